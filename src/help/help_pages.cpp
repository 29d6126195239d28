/*
 * Lists the help pages in contents order and maps page file names to and from qrc URLs under
 * /help/. Page text is read from the compiled-in resource and cached as plain text.
 */
#include "help_pages.h"

#include <QFile>
#include <QHash>
#include <QTextDocument>

// Q_INIT_RESOURCE has to be used outside any namespace, so this wrapper sits at file scope. It
// runs before a URL is built and before an uncached page is read.
static void initHelpResources()
{
    Q_INIT_RESOURCE(help);
}

namespace quorvane::help {

namespace {

const QString kPrefix = QStringLiteral("/help/");

} // namespace

const QList<HelpPage>& helpPages()
{
    static const QList<HelpPage> pages{
        {QStringLiteral("index.html"), QStringLiteral("入门")},
        {QStringLiteral("main-window.html"), QStringLiteral("主窗口与文档")},
        {QStringLiteral("classic.html"), QStringLiteral("质量法、体积法与标准差")},
        {QStringLiteral("design.html"), QStringLiteral("配合比设计（JGJ 55-2011）")},
        {QStringLiteral("trial.html"), QStringLiteral("试配、调整与施工配合比")},
        {QStringLiteral("acceptance.html"), QStringLiteral("强度检验评定（GB/T 50107-2010）")},
        {QStringLiteral("library.html"), QStringLiteral("原材料库与配合比库")},
        {QStringLiteral("files.html"), QStringLiteral("文件")},
        {QStringLiteral("command-line.html"), QStringLiteral("命令行 quorvane-mix")},
    };
    return pages;
}

const HelpPage& firstHelpPage()
{
    return helpPages().front();
}

QUrl helpPageUrl(const QString& file)
{
    initHelpResources();
    QUrl url;
    url.setScheme(QStringLiteral("qrc"));
    url.setPath(kPrefix + file);
    return url;
}

QString helpPageFile(const QUrl& url)
{
    if (url.scheme() != QLatin1String("qrc") || !url.path().startsWith(kPrefix))
        return {};
    // Only the path counts, so a fragment such as #step3 is dropped.
    return url.path().mid(kPrefix.size());
}

QString helpPageText(const QString& file)
{
    // The pages are part of the program and never change while it runs.
    static QHash<QString, QString> texts;
    if (const auto known = texts.constFind(file); known != texts.constEnd())
        return *known;
    initHelpResources();
    QFile page(QLatin1Char(':') + kPrefix + file);
    // A missing page is not cached, so each request for it tries the resource again.
    if (!page.open(QIODevice::ReadOnly))
        return {};
    QTextDocument document;
    // The page is parsed as HTML only to strip the markup. The plain text serves the help window's
    // search and its test of whether a page exists.
    document.setHtml(QString::fromUtf8(page.readAll()));
    return texts[file] = document.toPlainText();
}

} // namespace quorvane::help
