#include "document_report_writer.h"

#include <QRegularExpression>
#include <QStringList>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QUrl>

namespace quorvane::ui {

DocumentReportWriter::DocumentReportWriter(ReportDocuments& documents)
    : documents_(documents)
{
}

DocumentReportWriter::~DocumentReportWriter()
{
    finish();
}

bool DocumentReportWriter::openTarget()
{
    if (target_ && stepOpen_)
        return true;
    closeStep();   // a target that went away mid-report
    QTextEdit* edit = documents_.activeTextWindow();
    if (!edit)
        edit = documents_.newDocument();
    if (!edit)
        return false;
    target_ = edit;
    cursor_ = QTextCursor(edit->document());
    cursor_.beginEditBlock();
    stepOpen_ = true;
    return true;
}

void DocumentReportWriter::putText(const std::string& text, bool newLine)
{
    if (!openTarget())
        return;

    // The control's default format: no character formatting of its own (the
    // document's default font) and a plain left-aligned paragraph.
    const QTextCharFormat plainChars;
    const QTextBlockFormat plainBlock;

    // The text the line adds to the end of the document; each line break in
    // it starts a new paragraph.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    const QStringList pieces =
        QString::fromStdString(reportLineText(text, newLine)).split(lineBreak);

    cursor_.movePosition(QTextCursor::End);
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (i > 0)
            cursor_.insertBlock(plainBlock, plainChars);
        if (!pieces[i].isEmpty())
            cursor_.insertText(pieces[i], plainChars);
    }
}

void DocumentReportWriter::putImage(const QImage& image, const QString& name)
{
    if (image.isNull() || !openTarget())
        return;
    QTextDocument* document = target_->document();
    // Each picture a name of its own. The document is not asked whether a
    // name is taken: a document window's document answers every picture
    // name (with a placeholder for one it does not hold).
    const char* const kCount = "quorvanePicturesAdded";
    const int n = document->property(kCount).toInt() + 1;
    document->setProperty(kCount, n);
    const QUrl url(n == 1 ? name : name + QStringLiteral("-%1").arg(n));
    document->addResource(QTextDocument::ImageResource, url, image);

    QTextImageFormat picture;
    picture.setName(url.toString());
    picture.setWidth(image.width());
    picture.setHeight(image.height());
    cursor_.movePosition(QTextCursor::End);
    cursor_.insertBlock(QTextBlockFormat(), QTextCharFormat());
    cursor_.insertImage(picture);
}

void DocumentReportWriter::closeStep()
{
    if (!stepOpen_)
        return;
    stepOpen_ = false;
    if (target_)
        cursor_.endEditBlock();
    cursor_ = QTextCursor();
}

void DocumentReportWriter::finish()
{
    const bool wrote = stepOpen_;
    closeStep();
    if (wrote && target_) {
        // Leave the caret after the report, so the user sees where it ended.
        QTextCursor end(target_->document());
        end.movePosition(QTextCursor::End);
        target_->setTextCursor(end);
        target_->ensureCursorVisible();
    }
}

} // namespace quorvane::ui
