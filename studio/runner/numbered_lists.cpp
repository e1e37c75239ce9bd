/*
 * Gives range-checked access to the 33 session lists and converts a list to and from its CR LF
 * text. Both at overloads check the number before indexing, so a bad number raises ScriptError and
 * never reaches the array. entries and text are the two directions of that conversion, and setText
 * applies entries to a list.
 */
#include "studio/runner/numbered_lists.h"

#include "studio/runner/script_error.h"

namespace mirabo::studio {

QStringList& NumberedLists::at(long long number)
{
    if (!isListNumber(number))
        throwListIndexError(number);
    return lists_[static_cast<size_t>(number)];
}

const QStringList& NumberedLists::at(long long number) const
{
    if (!isListNumber(number))
        throwListIndexError(number);
    return lists_[static_cast<size_t>(number)];
}

void NumberedLists::clearAll()
{
    for (QStringList& list : lists_)
        list.clear();
}

namespace listtext {

QString text(const QStringList& list)
{
    QString result;
    for (const QString& entry : list) {
        result += entry;
        result += QLatin1String("\r\n");
    }
    return result;
}

QStringList entries(const QString& text)
{
    QStringList result;
    qsizetype start = 0;
    const qsizetype length = text.size();
    for (qsizetype i = 0; i < length; ++i) {
        const QChar c = text.at(i);
        if (c != u'\r' && c != u'\n')
            continue;
        result.append(text.mid(start, i - start));
        // A CR directly followed by LF is one break: skipping the LF keeps "a\r\nb" as two entries
        // instead of three with an empty middle one.
        if (c == u'\r' && i + 1 < length && text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    // After a final break start equals length, so a trailing break adds no empty entry.
    if (start < length)
        result.append(text.mid(start));
    return result;
}

void setText(QStringList& list, const QString& text)
{
    list = entries(text);
}

}  // namespace listtext

}  // namespace mirabo::studio
