// Opening a rich document (HTML) the way a document window does: the limits
// pre-pass, then the document that never reaches outside itself, laid out as
// the window would. Run with a per-input time limit (tools/fuzz.sh gives
// -timeout), so that a nesting that blows the layout up is found as a
// timeout.
//
// What must hold, for any input:
// - no resource is fetched past the document's own answer: Qt's fallback
//   resource providers are never asked, and every picture that is not a
//   data: URL shows the placeholder;
// - tables nest at most documentLimits().tableDepth deep and there are at
//   most tableCount of them;
// - the document has no more paragraphs than the input has characters (and
//   a few), and at most pictureCount pictures.
//
// Input: the file's bytes, read as UTF-8 (or as the charset they declare).

#include "contained_document.h"
#include "fuzz_support.h"
#include "html_limits.h"

#include <QGuiApplication>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextFrame>
#include <QTextImageFormat>
#include <QTextTable>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

using namespace quorvane;

namespace {

void countTables(QTextFrame* frame, int depth, int& deepest, int& tables)
{
    for (QTextFrame* child : frame->childFrames()) {
        const bool table = qobject_cast<QTextTable*>(child) != nullptr;
        tables += table;
        deepest = std::max(deepest, depth + table);
        countTables(child, depth + table, deepest, tables);
    }
}

} // namespace

// Qt's font database and fontconfig keep what they load until the program
// ends; that is not a leak of the code under test.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig\nleak:libfreetype\nleak:QFontDatabase\nleak:QGuiApplication\n"
           "leak:QFontconfigDatabase\nleak:QOffscreenIntegration\n";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static auto* application = new QGuiApplication(*argc, *argv);
    (void)application;
    // Whatever Qt would ask once the document did not answer.
    QTextDocument::setDefaultResourceProvider([](const QUrl& url) -> QVariant {
        fuzz::fail("a resource went past the document: " + url.toString().left(200).toStdString());
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QStringDecoder decoder = QStringDecoder::decoderForHtml(bytes);
    if (!decoder.isValid())
        decoder = QStringDecoder(QStringDecoder::Utf8);
    const QString html = decoder.decode(bytes);

    const LimitedHtml limited = limitHtml(html);
    ContainedDocument document;
    document.setResourceProvider([](const QUrl& url) -> QVariant {
        fuzz::fail("a resource went past the document: " + url.toString().left(200).toStdString());
    });
    document.setHtml(limited.html);
    document.setTextWidth(600);
    (void)document.size(); // the whole layout, as the window makes it

    const DocumentLimits& limits = documentLimits();
    int deepest = 0;
    int tables = 0;
    countTables(document.rootFrame(), 0, deepest, tables);
    QV_CHECK(deepest <= limits.tableDepth, "tables nested " + std::to_string(deepest) + " deep");
    QV_CHECK(tables <= limits.tableCount, std::to_string(tables) + " tables");
    QV_CHECK(document.blockCount() <= html.size() + 16,
             std::to_string(document.blockCount()) + " paragraphs from "
                 + std::to_string(html.size()) + " characters");

    int pictures = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (!format.isImageFormat())
                continue;
            ++pictures;
            const QString name = format.toImageFormat().name();
            if (name.startsWith(QLatin1String("data:"), Qt::CaseInsensitive))
                continue;
            const QVariant shown = document.resource(QTextDocument::ImageResource, QUrl(name));
            QV_CHECK(ContainedDocument::isPlaceholder(shown.value<QImage>()),
                     "a reference showed something: " + name.left(200).toStdString());
        }
    }
    QV_CHECK(pictures <= limits.pictureCount, std::to_string(pictures) + " pictures");
    return 0;
}
