// Opening hostile rich documents of a few megabytes as a document window
// does (the limits pre-pass, the contained document, the whole layout at a
// window's width). Each must open within an interactive time -- well under a
// second or two -- where without the limits the nested tables alone would
// not finish. Reported per document; sizes in the benchmark's name.

#include "contained_document.h"
#include "html_limits.h"

#include <QGuiApplication>
#include <QImage>
#include <QBuffer>
#include <QString>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <functional>
#include <memory>

namespace {

QString repeated(const QString& piece, qsizetype size)
{
    QString text;
    text.reserve(size + piece.size());
    while (text.size() < size)
        text += piece;
    return text;
}

// 2 000 tables nested in each other: 66 KB that once took minutes.
QString nestedTables()
{
    QString open, close;
    for (int i = 0; i < 2000; ++i) {
        open += QStringLiteral("<table><tr><td>x");
        close += QStringLiteral("</td></tr></table>");
    }
    return open + close;
}

// 3 MB of tables nested six deep, side by side.
QString manyNestedTables()
{
    QString one, close;
    for (int i = 0; i < 6; ++i) {
        one += QStringLiteral("<table border=\"1\"><tr><td>砂石</td><td>");
        close += QStringLiteral("</td></tr></table>");
    }
    return repeated(one + QStringLiteral("水泥") + close, 3 << 20);
}

// 3 MB of elements nested 3 000 deep, again and again.
QString deepElements()
{
    QString one;
    for (int i = 0; i < 3000; ++i)
        one += QStringLiteral("<div><ul><li><b>");
    return repeated(one + QStringLiteral("细砂"), 3 << 20);
}

// 3 MB of pictures in one paragraph, all references outside the document.
QString manyPictures()
{
    return repeated(QStringLiteral("<img src=\"file:///dev/zero\">"), 3 << 20);
}

// A 12 MB picture of 25 million pixels, embedded.
QString hugePicture()
{
    QImage image(5000, 5000, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 7)
            image.setPixel(x, y, qRgb(x % 256, y % 256, (x * y) % 256));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QStringLiteral("<p>图</p><img src=\"data:image/png;base64,%1\">")
        .arg(QString::fromLatin1(png.toBase64()));
}

// 3 MB of plain paragraphs of a report: the cost of the text itself.
QString plainReport()
{
    return repeated(QStringLiteral("<p>砂石 细砂 水泥 34.5 MPa 合格</p>"), 3 << 20);
}

void open(benchmark::State& state, const QString& html)
{
    for (auto _ : state) {
        const quorvane::LimitedHtml limited = quorvane::limitHtml(html);
        quorvane::ContainedDocument document;
        document.setHtml(limited.html);
        document.setTextWidth(800);
        benchmark::DoNotOptimize(document.size());
    }
    state.counters["kchars"] = double(html.size()) / 1000;
}

void registerDocument(const char* name, const std::function<QString()>& make)
{
    auto html = std::make_shared<QString>();
    benchmark::RegisterBenchmark(name, [make, html](benchmark::State& state) {
        if (html->isEmpty())
            *html = make();
        open(state, *html);
    })->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
}

} // namespace

int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication application(argc, argv);
    registerDocument("DocumentOpen/NestedTables2000", nestedTables);
    registerDocument("DocumentOpen/TablesSixDeep3MB", manyNestedTables);
    registerDocument("DocumentOpen/Elements3000Deep3MB", deepElements);
    registerDocument("DocumentOpen/PictureReferences3MB", manyPictures);
    registerDocument("DocumentOpen/EmbeddedPicture25Mpx", hugePicture);
    registerDocument("DocumentOpen/PlainReport3MB", plainReport);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
