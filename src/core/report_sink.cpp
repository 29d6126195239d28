/*
 * Builds the text that one report line appends to a document's text.
 */
#include "report_sink.h"

namespace quorvane {

std::string reportLineText(const std::string& text, bool newLine)
{
    return newLine ? "\r\n" + text : text;
}

} // namespace quorvane
