#include "studio/mousecode/function_index.h"

namespace mirabo::mousecode {

namespace {

QString field(const QString& line, int from, int width)
{
    return line.mid(from, width).trimmed();
}

}  // namespace

IndexEntry entryOf(const QString& line)
{
    return {field(line, 0, titleColumns), field(line, titleColumns, fileColumns),
        line.mid(titleColumns + fileColumns).trimmed()};
}

QString indexLine(const IndexEntry& entry)
{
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
    for (auto line = index.lines.crbegin(); line != index.lines.crend(); ++line) {
        if (line->contains(title))
            return entryOf(*line);
    }
    return std::nullopt;
}

std::optional<IndexEntry> takeFunction(FunctionIndex& index, const QString& title)
{
    if (title.isEmpty())
        return std::nullopt;
    for (qsizetype i = 0; i < index.lines.size(); ++i) {
        const IndexEntry entry = entryOf(index.lines.at(i));
        if (entry.title.contains(title)) {
            index.lines.removeAt(i);
            return entry;
        }
    }
    return std::nullopt;
}

bool isPlainFileName(const QString& name)
{
    if (name.isEmpty() || name.startsWith(u'.') || name.contains(QStringLiteral("..")))
        return false;
    for (const QChar c : name) {
        if (c == u'/' || c == u'\\' || c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    }
    return true;
}

}  // namespace mirabo::mousecode
