#pragma once
// Limits an HTML document before the rich-text parser sees it, so that any
// document the program accepts opens quickly and in bounded memory:
// - a table nested deeper than documentLimits().tableDepth, or beyond
//   tableCount tables, becomes its text (cells apart, each row a line);
// - an element nested deeper than elementDepth is left out, its text kept;
// - a picture beyond pictureCount becomes the text "[图片]";
// - embedded pictures beyond the byte, pixel or total-pixel limits are
//   counted here and shown as placeholders by ContainedDocument (they stay in
//   the text, undecoded).
// Text is never dropped: what is limited is the structure around it.

#include <QString>

namespace quorvane {

struct LimitedHtml {
    QString html;                 // what the parser is given
    int tablesTooDeep = 0;        // tables turned into text for their depth
    int tablesTooMany = 0;        // ... for being beyond the count
    int elementsTooDeep = 0;      // tags left out for their depth
    int picturesTooLarge = 0;     // embedded pictures beyond the byte or pixel limit
    int picturesBeyondTotal = 0;  // ... beyond the total of pixels
    int picturesTooMany = 0;      // pictures beyond the count, written as "[图片]"
    bool onlyText = false;        // the structure could not be read within the limits

    bool limited() const
    {
        return tablesTooDeep + tablesTooMany + elementsTooDeep + picturesTooLarge
                   + picturesBeyondTotal + picturesTooMany
            > 0;
    }
};

// Should the parser read malformed tables other than the pre-pass does and
// still go beyond the table limits, every table becomes its text; should
// even that not do, the document is given as its plain text.
LimitedHtml limitHtml(const QString& html);

// What was limited, one line each, for the notice shown after opening; empty
// when nothing was.
QString limitsNotice(const LimitedHtml& limited);

} // namespace quorvane
