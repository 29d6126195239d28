// Renders the program's scalable icon into the square PNG sizes of the hicolor
// icon theme: render_icon ICON.svg OUTPUT_DIR SIZE...  writes OUTPUT_DIR/SIZE.png.

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

int main(int argc, char* argv[])
{
    // Needs no display: the picture is drawn into memory.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Built first, because arguments() reads the command line from it.
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Program, SVG, directory and at least one size make four arguments; usage errors return 2,
    // read or write failures return 1.
    if (args.size() < 4) {
        std::fprintf(stderr, "usage: render_icon ICON.svg OUTPUT_DIR SIZE...\n");
        return 2;
    }
    QSvgRenderer renderer(args[1]);
    if (!renderer.isValid()) {
        std::fprintf(stderr, "render_icon: cannot read %s\n", qPrintable(args[1]));
        return 1;
    }
    const QDir output(args[2]);
    // mkpath(".") creates the directory with any missing parents and succeeds if it already
    // exists.
    if (!output.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "render_icon: cannot create %s\n", qPrintable(args[2]));
        return 1;
    }
    for (qsizetype i = 3; i < args.size(); ++i) {
        bool ok = false;
        const int size = args[i].toInt(&ok);
        // Sizes are checked one by one, so for "16 x" the file 16.png is already written when x is
        // rejected.
        if (!ok || size <= 0) {
            std::fprintf(stderr, "render_icon: bad size %s\n", qPrintable(args[i]));
            return 2;
        }
        // Premultiplied ARGB filled transparent keeps whatever the SVG does not paint see-through.
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // Given no bounds, the renderer draws the document over the whole image, so each size gets
        // the full icon.
        renderer.render(&painter);
        // Ends painting so the image is complete before it is saved.
        painter.end();
        // For size 48 this is OUTPUT_DIR/48.png.
        const QString path = output.filePath(QStringLiteral("%1.png").arg(size));
        if (!image.save(path, "PNG")) {
            std::fprintf(stderr, "render_icon: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
