#pragma once
// The pages of the built-in help, in the order of its contents list.

#include <QList>
#include <QString>
#include <QUrl>

namespace quorvane::help {

struct HelpPage {
    QString file;  // name inside the help resource, e.g. "design.html"
    QString title; // as the contents list shows it
};

const QList<HelpPage>& helpPages();

// The page the help opens on.
const HelpPage& firstHelpPage();

// Where a page lives inside the program.
QUrl helpPageUrl(const QString& file);

// A page's file name from a URL inside the help ("design.html" for
// qrc:/help/design.html#step3); empty for anything else.
QString helpPageFile(const QUrl& url);

// A page's text without markup; empty when the page does not exist.
QString helpPageText(const QString& file);

} // namespace quorvane::help
