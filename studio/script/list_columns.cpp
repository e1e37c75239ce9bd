#include <vector>

#include "studio/runner/column_cut.h"
#include "studio/script/list_functions.h"

namespace mirabo::studio::scriptlists {

namespace {

QString withoutTrailingSpaces(QString piece)
{
    qsizetype end = piece.size();
    while (end > 0 && piece.at(end - 1) == u' ')
        --end;
    piece.truncate(end);
    return piece;
}

// An entry that came from a C string may carry a NUL; the text after the
// first one is what counts, at most 256 characters of it.
QString afterNul(const QString& entry)
{
    const qsizetype nul = entry.indexOf(QChar(u'\0'));
    return nul < 0 ? entry : entry.mid(nul + 1, 256);
}

// Column widths from 1 up; a width counts a word and the one space after it.
class ColumnWidths {
public:
    void raise(qsizetype column, qsizetype width)
    {
        if (static_cast<size_t>(column) >= widths_.size())
            widths_.resize(static_cast<size_t>(column) + 1, 0);
        qsizetype& w = widths_[static_cast<size_t>(column)];
        w = std::max(w, width);
    }
    qsizetype at(qsizetype column) const
    {
        return static_cast<size_t>(column) < widths_.size() ? widths_[static_cast<size_t>(column)] : 0;
    }

private:
    std::vector<qsizetype> widths_;
};

// First pass over one entry: words separated by single spaces, widths
// noted. nullopt for an entry that holds at most one character after its
// leading spaces; it stays as it is.
std::optional<QString> squeezeSpaces(const QString& entry, ColumnWidths& widths)
{
    qsizetype first = 0;
    while (first < entry.size() && entry.at(first) == u' ')
        ++first;
    if (first >= entry.size() - 1)
        return std::nullopt;
    QString rebuilt;
    qsizetype word = 1;
    qsizetype wordLength = 0;
    bool inSpaces = false;
    for (qsizetype i = first; i < entry.size(); ++i) {
        const QChar c = entry.at(i);
        if (c != u' ') {
            rebuilt += c;
            ++wordLength;
            inSpaces = false;
        } else if (!inSpaces) {
            rebuilt += c;
            widths.raise(word, wordLength + 1);
            ++word;
            wordLength = 0;
            inSpaces = true;
        }
    }
    widths.raise(word, wordLength);
    return rebuilt;
}

// Second pass: every word followed by a space padded to its column's width
// plus one, the last word as it is.
QString padColumns(const QString& squeezed, const ColumnWidths& widths)
{
    const QStringList words = squeezed.split(u' ');
    QString result;
    for (qsizetype i = 0; i + 1 < words.size(); ++i)
        result += words.at(i).leftJustified(widths.at(i + 1) + 1, u' ', true);
    result += words.last();
    return afterNul(result);
}

}  // namespace

void columnfromlist(NumberedLists& lists, int start, int stop, int n, int m, int mode)
{
    // Taken before the target is emptied, so that a list can be cut in place.
    const QStringList source = lists.at(n);
    QStringList& target = lists.at(m);
    target.clear();
    if (mode != 0 && mode != 1)
        return;
    const long long length = static_cast<long long>(stop) - start;
    for (const QString& entry : source) {
        QString piece = cutColumns(entry, start, length);
        if (mode == 0)
            piece = withoutTrailingSpaces(piece);
        if (!piece.isEmpty())
            target.append(piece);
    }
}

void columnize(NumberedLists& lists, int n)
{
    QStringList& list = lists.at(n);
    QStringList copy = list;
    std::vector<bool> squeezed(static_cast<size_t>(copy.size()), false);
    ColumnWidths widths;
    for (qsizetype i = 0; i < copy.size(); ++i) {
        const QString entry = afterNul(copy.at(i));
        const std::optional<QString> rebuilt = squeezeSpaces(entry, widths);
        copy[i] = rebuilt.value_or(entry);
        squeezed[static_cast<size_t>(i)] = rebuilt.has_value();
    }
    for (qsizetype i = 0; i < copy.size(); ++i) {
        if (squeezed[static_cast<size_t>(i)])
            copy[i] = padColumns(copy.at(i), widths);
    }
    list = copy;
}

}  // namespace mirabo::studio::scriptlists
