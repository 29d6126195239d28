/*
 * Rewrites HTML in one forward pass before the rich-text parser reads it, keeping the text and
 * trimming the structure to documentLimits(). Limiter copies text between tags unchanged and hands
 * each tag to open or close. These keep a stack of open elements, with a side list of where tables
 * sit, so implied closes, table flattening and depth limits follow the nesting as it is read.
 * Counts of everything limited go into the LimitedHtml it returns. limitHtml then parses that
 * result to check the table limits, runs again with every table flattened if they still fail, and
 * as a last step keeps only the plain text; limitsNotice turns the counts into lines.
 */
#include "html_limits.h"

#include "contained_document.h"

#include <QRegularExpression>
#include <QTextFrame>
#include <QTextTable>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <vector>

namespace quorvane {

namespace {

// Elements with no content and no end tag: open() writes them and does not push them, so nothing
// waits for their close.
bool isVoid(const QString& name)
{
    static const QStringList names{
        QStringLiteral("area"), QStringLiteral("base"),  QStringLiteral("br"),
        QStringLiteral("col"),  QStringLiteral("embed"), QStringLiteral("hr"),
        QStringLiteral("img"),  QStringLiteral("input"), QStringLiteral("link"),
        QStringLiteral("meta"), QStringLiteral("param"), QStringLiteral("source"),
        QStringLiteral("track"), QStringLiteral("wbr")};
    return names.contains(name);
}

// Elements whose content tag() copies verbatim up to the matching end tag, instead of scanning it
// for '<'.
bool isRawText(const QString& name)
{
    return name == QLatin1String("style") || name == QLatin1String("script")
        || name == QLatin1String("title") || name == QLatin1String("textarea");
}

// Inside a table being written as text, these become separators or vanish instead of being
// written; a stray closing tag of any of them, or of table, is dropped.
bool isTablePart(const QString& name)
{
    static const QStringList names{
        QStringLiteral("tr"),    QStringLiteral("td"),    QStringLiteral("th"),
        QStringLiteral("thead"), QStringLiteral("tbody"), QStringLiteral("tfoot"),
        QStringLiteral("caption"), QStringLiteral("colgroup"), QStringLiteral("col")};
    return names.contains(name);
}

// Opening any of these ends an open p, but only when that p is the innermost open element.
bool closesParagraph(const QString& name)
{
    static const QStringList names{
        QStringLiteral("p"),  QStringLiteral("div"), QStringLiteral("table"),
        QStringLiteral("ul"), QStringLiteral("ol"),  QStringLiteral("dl"),
        QStringLiteral("h1"), QStringLiteral("h2"),  QStringLiteral("h3"),
        QStringLiteral("h4"), QStringLiteral("h5"),  QStringLiteral("h6"),
        QStringLiteral("pre"), QStringLiteral("blockquote"), QStringLiteral("hr"),
        QStringLiteral("center"), QStringLiteral("address"), QStringLiteral("li")};
    return names.contains(name);
}

// One entry on the stack of open elements. Entries that are not written still stay on the stack,
// so their closing tags find a match and the depth count includes them.
struct Open {
    QString name;
    bool kept = true;           // written out
    bool flatTable = false;     // a table written as its text
    bool rowStarted = false;    // for a flat table: a row was written already
};

class Limiter {
public:
    // The output is reserved at the input's size as a first guess.
    Limiter(const QString& html, bool allTablesAsText)
        : m_in(html)
        , m_allTablesAsText(allTablesAsText)
    {
        m_out.html.reserve(html.size());
    }

    // Text between tags goes out as is; each '<' passes control to tag(), whose returned position
    // may skip past a whole comment or raw-text content.
    LimitedHtml run()
    {
        const qsizetype n = m_in.size();
        qsizetype i = 0;
        while (i < n) {
            const qsizetype lt = m_in.indexOf(QLatin1Char('<'), i);
            if (lt < 0) {
                m_out.html += QStringView(m_in).mid(i);
                break;
            }
            m_out.html += QStringView(m_in).mid(i, lt - i);
            i = tag(lt);
        }
        // Moves the result out, so a Limiter serves one run.
        return std::move(m_out);
    }

private:
    // Handles the markup at `lt`; returns where the text goes on.
    qsizetype tag(qsizetype lt)
    {
        const QStringView rest = QStringView(m_in).mid(lt);
        // The end is searched from after "<!--", so "<!-->" does not close itself; an unclosed
        // comment takes the rest of the input.
        if (rest.startsWith(QLatin1String("<!--"))) {
            const qsizetype end = m_in.indexOf(QLatin1String("-->"), lt + 4);
            return copyThrough(lt, end < 0 ? m_in.size() : end + 3);
        }
        // As the parser reads a tag: blanks may follow "<" (and "</"); the
        // name runs to a blank, ">", "<", "=" or "/>".
        const auto blankFrom = [&](qsizetype i) {
            while (i < m_in.size() && m_in[i].isSpace())
                ++i;
            return i;
        };
        qsizetype at = blankFrom(lt + 1);
        // Example: "< / TD >" is a closing tag named "TD", lowered to "td" below.
        const bool closing = at < m_in.size() && m_in[at] == QLatin1Char('/');
        if (closing)
            at = blankFrom(at + 1);
        const qsizetype nameStart = at;
        qsizetype nameEnd = nameStart;
        while (nameEnd < m_in.size()) {
            const QChar c = m_in[nameEnd];
            if (c.isSpace() || c == QLatin1Char('>') || c == QLatin1Char('<') || c == QLatin1Char('=')
                || (c == QLatin1Char('/') && nameEnd + 1 < m_in.size()
                    && m_in[nameEnd + 1] == QLatin1Char('>')))
                break;
            ++nameEnd;
        }
        // "< >" and "</>" also land here, since their names are empty.
        if (nameEnd == nameStart || m_in[nameStart] == QLatin1Char('!')
            || m_in[nameStart] == QLatin1Char('?')) {
            // "<!DOCTYPE", "<?xml", "<>": passed on as they are.
            const qsizetype end = m_in.indexOf(QLatin1Char('>'), lt);
            return copyThrough(lt, end < 0 ? m_in.size() : end + 1);
        }
        const qsizetype end = tagEnd(nameEnd);
        // Matching uses the lowercased name, so "<TD>" and "</td>" pair up.
        const QString name = m_in.mid(nameStart, nameEnd - nameStart).toLower();
        const QStringView text = QStringView(m_in).mid(lt, end - lt);
        if (closing) {
            close(name, text);
            return end;
        }
        // Read from the whole tag text, so "<br/>" and "<div />" both count; apart from table
        // parts inside a flattened table, such a tag is written and never pushed.
        const bool selfClosing = text.endsWith(QLatin1String("/>"));
        open(name, text, selfClosing);
        if (isRawText(name) && !selfClosing) {
            // Its content is not markup: copied through to its end tag.
            const qsizetype close = m_in.indexOf(QLatin1String("</") + name, end, Qt::CaseInsensitive);
            const qsizetype stop = close < 0 ? m_in.size() : close;
            // The top of the stack is the raw-text element just pushed by open(), so its content
            // is copied only when that element was kept.
            if (m_stack.empty() || m_stack.back().kept)
                m_out.html += QStringView(m_in).mid(end, stop - end);
            return stop;
        }
        return end;
    }

    // The end of a tag whose name ends at `from`: past its ">". As the
    // parser reads it, a quote opens a quoted value only right after "=".
    qsizetype tagEnd(qsizetype from) const
    {
        // Example: in <a title="x>y"> the first '>' lies inside the quoted value and is passed
        // over; in <a b"c>d"> the quote follows no '=' and the tag ends at the first '>'.
        QChar quote;
        bool afterEquals = false;
        for (qsizetype i = from; i < m_in.size(); ++i) {
            const QChar c = m_in[i];
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
                continue;
            }
            if ((c == QLatin1Char('"') || c == QLatin1Char('\'')) && afterEquals) {
                quote = c;
            } else if (c == QLatin1Char('>')) {
                return i + 1;
            }
            // afterEquals survives blanks, so title = 'x' still opens a quote.
            if (c == QLatin1Char('='))
                afterEquals = true;
            else if (!c.isSpace())
                afterEquals = false;
        }
        // An unclosed tag takes the rest of the input.
        return m_in.size();
    }

    qsizetype copyThrough(qsizetype from, qsizetype to)
    {
        m_out.html += QStringView(m_in).mid(from, to - from);
        return to;
    }

    // How far down the open elements a closing tag or an implied close
    // looks: a document of well-formed tags finds its match at once, and a
    // hostile one costs no more than this per tag.
    static constexpr qsizetype kLookDown = 256;

    void push(Open open)
    {
        // Every table, kept or flattened, is recorded by its stack index, so openTables() counts
        // flattened tables toward the depth as well.
        if (open.name == QLatin1String("table"))
            m_tableAt.push_back(m_stack.size());
        m_stack.push_back(std::move(open));
    }

    // Closes the open elements from `k` up.
    void popTo(size_t k)
    {
        // Removes the element at k and all above it; table entries at or above k go with them,
        // keeping m_tableAt in step with the stack.
        m_stack.resize(k);
        while (!m_tableAt.empty() && m_tableAt.back() >= k)
            m_tableAt.pop_back();
    }

    // The innermost open table, or -1.
    qsizetype innermostTable() const
    {
        return m_tableAt.empty() ? -1 : qsizetype(m_tableAt.back());
    }

    int openTables() const
    {
        return int(m_tableAt.size());
    }

    // Example: with 300 open elements the searches stop at index 44; nothing below that is matched
    // or closed.
    qsizetype lowestLooked() const
    {
        return std::max<qsizetype>(0, qsizetype(m_stack.size()) - kLookDown);
    }

    // Closes, as HTML does, the open elements a new `name` ends.
    void closeImplied(const QString& name)
    {
        // Walks down from the innermost element: a name in stops ends the search with nothing
        // closed, while the first name in targets is closed together with everything above it.
        auto popThrough = [&](const QStringList& targets, const QStringList& stops) {
            for (qsizetype k = qsizetype(m_stack.size()) - 1; k >= lowestLooked(); --k) {
                const QString& open = m_stack[size_t(k)].name;
                if (stops.contains(open))
                    return;
                if (targets.contains(open)) {
                    popTo(size_t(k));
                    return;
                }
            }
        };
        static const QStringList cells{QStringLiteral("td"), QStringLiteral("th")};
        static const QStringList rowParts{QStringLiteral("tr"), QStringLiteral("td"),
                                          QStringLiteral("th")};
        static const QStringList sections{QStringLiteral("thead"), QStringLiteral("tbody"),
                                          QStringLiteral("tfoot"), QStringLiteral("tr"),
                                          QStringLiteral("td"), QStringLiteral("th")};
        static const QStringList table{QStringLiteral("table")};
        static const QStringList rowStops{QStringLiteral("table"), QStringLiteral("thead"),
                                          QStringLiteral("tbody"), QStringLiteral("tfoot")};
        static const QStringList cellStops{QStringLiteral("table"), QStringLiteral("tr")};
        static const QStringList lists{QStringLiteral("ul"), QStringLiteral("ol")};
        static const QStringList items{QStringLiteral("li")};
        static const QStringList terms{QStringLiteral("dt"), QStringLiteral("dd")};
        static const QStringList definitionLists{QStringLiteral("dl")};
        // Example: stack ul, li, b and a new li: b is neither target nor stop, li is a target, so
        // popTo(1) leaves ul. With stack ol alone, the search stops at ol and closes nothing.
        if (name == QLatin1String("tr"))
            popThrough(rowParts, rowStops);
        else if (name == QLatin1String("td") || name == QLatin1String("th"))
            popThrough(cells, cellStops);
        else if (name == QLatin1String("thead") || name == QLatin1String("tbody")
                 || name == QLatin1String("tfoot"))
            popThrough(sections, table);
        else if (name == QLatin1String("li"))
            popThrough(items, lists);
        else if (name == QLatin1String("dt") || name == QLatin1String("dd"))
            popThrough(terms, definitionLists);
        // Checked after the closes above, so a p that they uncover is closed too.
        if (closesParagraph(name) && !m_stack.empty() && m_stack.back().name == QLatin1String("p"))
            popTo(m_stack.size() - 1);
    }

    void open(const QString& name, QStringView text, bool selfClosing)
    {
        // Implied closes come first, so the depth and the innermost table below describe the stack
        // the new element joins.
        closeImplied(name);
        const DocumentLimits& limits = documentLimits();
        if (name == QLatin1String("img")) {
            // Many pictures in one paragraph cost the layout more for each one.
            if (m_pictures >= limits.pictureCount) {
                ++m_out.picturesTooMany;
                m_out.html += QStringLiteral("[图片]");
                return;
            }
            ++m_pictures;
            // Only pictures within the count are measured.
            countPicture(text);
        }

        // Parts of a table written as text.
        const qsizetype table = innermostTable();
        // Only the innermost table decides; a flattened table writes none of its parts' tags.
        if (isTablePart(name) && table >= 0 && m_stack[size_t(table)].flatTable) {
            Open& flat = m_stack[size_t(table)];
            if (name == QLatin1String("tr")) {
                // Example: a flattened 2x2 table of a, b, c, d comes out as "<br
                // />&emsp;a&emsp;b<br />&emsp;c&emsp;d<br />", with the outer breaks from the
                // table's open and close.
                if (flat.rowStarted)
                    m_out.html += QLatin1String("<br />");
                flat.rowStarted = true;
            } else if (name == QLatin1String("td") || name == QLatin1String("th")) {
                m_out.html += QLatin1String("&emsp;");
            }
            // Pushed as not kept so that its closing tag is matched and dropped; col is void and
            // not pushed.
            if (!selfClosing && !isVoid(name))
                push({name, false, false, false});
            return;
        }

        if (name == QLatin1String("table") && !selfClosing) {
            // Every open table counts toward the depth, flattened ones included; in the
            // all-as-text pass each table is counted as too deep.
            const bool tooDeep = openTables() >= limits.tableDepth || m_allTablesAsText;
            // Only kept tables count toward tableCount, and a table refused for depth is not also
            // counted as too many.
            const bool tooMany = !tooDeep && m_tables >= limits.tableCount;
            if (!tooDeep && !tooMany)
                ++m_tables;
            if (tooDeep || tooMany) {
                ++(tooDeep ? m_out.tablesTooDeep : m_out.tablesTooMany);
                m_out.html += QLatin1String("<br />");
                push({name, false, true, false});
                return;
            }
        }

        if (selfClosing || isVoid(name)) {
            m_out.html += text;
            return;
        }
        // The stack size includes entries that were left out, so once the limit is reached every
        // deeper opening tag is left out too, each adding to elementsTooDeep.
        if (qsizetype(m_stack.size()) >= limits.elementDepth) {
            ++m_out.elementsTooDeep;
            push({name, false, false, false});
            return;
        }
        m_out.html += text;
        push({name, true, false, false});
    }

    void close(const QString& name, QStringView text)
    {
        // Matches the innermost open element of that name within the look-down range; elements
        // above it close with it and their end tags are not written.
        for (qsizetype k = qsizetype(m_stack.size()) - 1; k >= lowestLooked(); --k) {
            if (m_stack[size_t(k)].name != name)
                continue;
            const Open closed = m_stack[size_t(k)];
            popTo(size_t(k));
            // A kept element writes its end tag, a flattened table ends with a line break, and
            // anything else that was left out writes nothing.
            if (closed.kept)
                m_out.html += text;
            else if (closed.flatTable)
                m_out.html += QLatin1String("<br />");
            return;
        }
        // Nothing of the name is open: the parser ignores it as well.
        if (isTablePart(name) || name == QLatin1String("table"))
            return;
        m_out.html += text;
    }

    void countPicture(QStringView text)
    {
        // Takes the first src attribute that follows a blank, quoted with double or single quotes
        // or bare up to a blank or '>'. Only one alternative captures, so the first non-null group
        // holds the value.
        static const QRegularExpression source(
            QStringLiteral("\\ssrc\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)'|([^\\s>]+))"),
            QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch match = source.match(text.toString());
        if (!match.hasMatch())
            return;
        QString url = match.captured(1);
        if (url.isNull())
            url = match.captured(2);
        if (url.isNull())
            url = match.captured(3);
        qint64 pixels = 0;
        const PictureCheck check = checkDataPicture(url.trimmed(), &pixels);
        // Pictures over a single limit are counted and add nothing to the total; any other result
        // besides Fits is not counted at all.
        if (check == PictureCheck::TooManyBytes || check == PictureCheck::TooManyPixels) {
            ++m_out.picturesTooLarge;
            return;
        }
        if (check != PictureCheck::Fits)
            return;
        // Example: with a total limit of 1,000,000 and 900,000 used, a 200,000-pixel picture is
        // counted beyond the total and the sum stays 900,000, so a later 100,000-pixel one still
        // fits.
        if (m_pixels + pixels > documentLimits().totalPicturePixels) {
            ++m_out.picturesBeyondTotal;
            return;
        }
        m_pixels += pixels;
    }

    // A reference to the caller's string, which must outlive the Limiter.
    const QString& m_in;
    const bool m_allTablesAsText;
    LimitedHtml m_out;
    // All open elements, kept or not, innermost last.
    std::vector<Open> m_stack;
    std::vector<size_t> m_tableAt; // where the open tables are in m_stack
    // Kept tables, compared with tableCount.
    int m_tables = 0;
    // Pictures within pictureCount so far.
    int m_pictures = 0;
    // Pixels of the pictures that fit, compared with totalPicturePixels.
    qint64 m_pixels = 0;
};

// Whether the parser, given the text, makes no more tables and no deeper
// ones than the limits allow. Parsing costs little beside the layout, where
// deep tables cost.
bool tablesWithinLimits(const QString& html)
{
    // Parses into a throwaway document and walks its frame tree; depth grows only at table frames,
    // so a table inside a plain frame inside a table is at depth 2.
    ContainedDocument probe;
    probe.setHtml(html);
    int tables = 0;
    int deepest = 0;
    const std::function<void(QTextFrame*, int)> walk = [&](QTextFrame* frame, int depth) {
        for (QTextFrame* child : frame->childFrames()) {
            const bool table = qobject_cast<QTextTable*>(child) != nullptr;
            tables += table;
            deepest = std::max(deepest, depth + table);
            walk(child, depth + table);
        }
    };
    walk(probe.rootFrame(), 0);
    return deepest <= documentLimits().tableDepth && tables <= documentLimits().tableCount;
}

} // namespace

LimitedHtml limitHtml(const QString& html)
{
    // Each check parses the very text that would be returned.
    LimitedHtml limited = Limiter(html, false).run();
    // Malformed markup may be read by the parser other than the pre-pass
    // reads it; should its tables still go beyond the limits, all become text.
    if (tablesWithinLimits(limited.html))
        return limited;
    // A fresh Limiter with every table flattened: its counts start at zero and every table lands
    // in tablesTooDeep.
    limited = Limiter(html, true).run();
    limited.tablesTooMany = 0;
    if (tablesWithinLimits(limited.html))
        return limited;
    // Beyond that, the text alone.
    ContainedDocument probe;
    probe.setHtml(limited.html);
    LimitedHtml plain;
    // WhiteSpacePre keeps the plain text's line breaks and runs of blanks.
    plain.html = Qt::convertFromPlainText(probe.toPlainText(), Qt::WhiteSpacePre);
    plain.onlyText = true;
    return plain;
}

QString limitsNotice(const LimitedHtml& limited)
{
    if (!limited.limited())
        return {};
    const DocumentLimits& limits = documentLimits();
    QStringList lines;
    if (limited.onlyText)
        lines << QStringLiteral("文档的结构无法在限制内读出，只显示了它的文字；");
    if (limited.tablesTooDeep > 0)
        lines << QStringLiteral("%1 个表格嵌套超过 %2 层，已显示为文字（单元格以空白分隔，每行一段）；")
                     .arg(limited.tablesTooDeep)
                     .arg(limits.tableDepth);
    if (limited.tablesTooMany > 0)
        lines << QStringLiteral("表格超过 %1 个，其后的 %2 个表格已显示为文字；")
                     .arg(limits.tableCount)
                     .arg(limited.tablesTooMany);
    if (limited.elementsTooDeep > 0)
        lines << QStringLiteral("有 %1 处格式嵌套超过 %2 层，这些格式已略去，文字保留；")
                     .arg(limited.elementsTooDeep)
                     .arg(limits.elementDepth);
    if (limited.picturesTooLarge > 0)
        lines << QStringLiteral("%1 张内嵌图片超过单张上限（%2 MB 或 %3 万像素），以占位图显示；")
                     .arg(limited.picturesTooLarge)
                     .arg(limits.pictureBytes >> 20)
                     .arg(limits.picturePixels / 10000);
    if (limited.picturesTooMany > 0)
        lines << QStringLiteral("图片超过 %1 张，其后的 %2 张只以“[图片]”标出；")
                     .arg(limits.pictureCount)
                     .arg(limited.picturesTooMany);
    if (limited.picturesBeyondTotal > 0)
        lines << QStringLiteral("内嵌图片合计超过 %1 万像素，其后的 %2 张以占位图显示；")
                     .arg(limits.totalPicturePixels / 10000)
                     .arg(limited.picturesBeyondTotal);
    // Joined with newlines, none after the last line.
    return lines.join(QLatin1Char('\n'));
}

} // namespace quorvane
