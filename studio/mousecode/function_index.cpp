/*
 * Converts between index lines and their fields by fixed column widths, and looks titles up in the
 * lines. Lines are kept as read: entryOf cuts fields out on demand, and indexLine builds a line
 * from fields. findFunction and takeFunction search by title, preferring an exact title over one
 * that merely contains the text.
 */
#include "studio/mousecode/function_index.h"

namespace mirabo::mousecode {

namespace {

QString field(const QString& line, int from, int width)
{
    // mid on a short line gives a shorter or empty string, so a truncated line yields empty fields
    // instead of failing.
    return line.mid(from, width).trimmed();
}

}  // namespace

IndexEntry entryOf(const QString& line)
{
    // The title is characters 0 to 198, the file 199 to 398, and the header everything from 399
    // on.
    return {field(line, 0, titleColumns), field(line, titleColumns, fileColumns),
        line.mid(titleColumns + fileColumns).trimmed()};
}

QString indexLine(const IndexEntry& entry)
{
    // A 3-character title becomes the title plus 196 spaces, followed by the file padded to 200,
    // then the header unpadded.
    return entry.title.left(titleColumns).leftJustified(titleColumns, u' ')
        + entry.file.leftJustified(fileColumns, u' ') + entry.header;
}

bool fitsColumns(const IndexEntry& entry)
{
    return entry.file.size() <= fileColumns;
}

bool isBuiltInTitle(const QString& title)
{
    return title.startsWith(u'*');
}

bool isSendCommand(const QString& title)
{
    return title.trimmed() == sendCommandTitle;
}

QStringList paletteTitles(const FunctionIndex& index)
{
    QStringList titles{sendCommandTitle};
    for (const QString& line : index.lines) {
        const QString title = entryOf(line).title;
        if (!title.isEmpty() && !isSendCommand(title))
            titles.append(title);
    }
    return titles;
}

std::optional<IndexEntry> findFunction(const FunctionIndex& index, const QString& title)
{
    if (title.isEmpty())
        return std::nullopt;
    std::optional<IndexEntry> holding;
    // Walking from the end makes the last containing line the fallback, while an exact title
    // returns at once.
    for (auto line = index.lines.crbegin(); line != index.lines.crend(); ++line) {
        if (!line->contains(title))
            continue;
        IndexEntry entry = entryOf(*line);
        if (entry.title == title.trimmed())
            return entry;
        if (!holding)
            holding = std::move(entry);
    }
    return holding;
}

std::optional<IndexEntry> takeFunction(FunctionIndex& index, const QString& title)
{
    if (title.isEmpty())
        return std::nullopt;
    qsizetype holding = -1;
    for (qsizetype i = 0; i < index.lines.size(); ++i) {
        const QString lineTitle = entryOf(index.lines.at(i)).title;
        // Here the first containing line is the fallback, but a later exact title still overrides
        // it and ends the search.
        if (lineTitle == title.trimmed()) {
            holding = i;
            break;
        }
        if (holding < 0 && lineTitle.contains(title))
            holding = i;
    }
    if (holding < 0)
        return std::nullopt;
    const IndexEntry entry = entryOf(index.lines.at(holding));
    index.lines.removeAt(holding);
    return entry;
}

}  // namespace mirabo::mousecode
