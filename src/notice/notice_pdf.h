#pragma once
// A mix notice printed on A4 as PDF: its HTML (with the header and masses
// tables) in a QTextDocument, through QPdfWriter, as the editor prints its
// documents. Needs a QGuiApplication (the offscreen platform will do).

#include "mix_notice.h"

#include <QByteArray>

class QTextDocument;

namespace quorvane::notice {

// The notice as a document in the program's 宋体 (or its stand-ins).
void fillNoticeDocument(QTextDocument& document, const MixNotice& notice);

// The PDF's bytes; empty when the writer failed.
QByteArray noticePdf(const MixNotice& notice);

} // namespace quorvane::notice
