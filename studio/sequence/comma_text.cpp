/*
 * Converts between a list of strings and one comma-separated text. Items holding blanks, control
 * characters, quotes or commas are quoted, with inner quotes doubled. fromCommaText reads that
 * form back and also trims blanks around unquoted items.
 */
#include "studio/sequence/comma_text.h"

namespace mirabo::studio {

namespace {

// Every code unit up to 32, meaning control characters and the space, counts as a blank, both for
// quoting and for trimming.
bool isBlank(QChar c)
{
    return c.unicode() <= 32;
}

bool needsQuotes(const QString& item)
{
    for (QChar c : item)
        if (isBlank(c) || c == u'"' || c == u',')
            return true;
    return false;
}

}  // namespace

QString toCommaText(const QStringList& lines)
{
    // A single empty item is written as "" so it reads back as one empty item. An empty list gives
    // empty text, which reads back as no items.
    if (lines.size() == 1 && lines.front().isEmpty())
        return QStringLiteral("\"\"");
    QString text;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            text += u',';
        const QString& item = lines[i];
        // For example, the items a b and "c" are written as "a b","""c""".
        if (needsQuotes(item)) {
            QString quoted = item;
            quoted.replace(u'"', QStringLiteral("\"\""));
            text += u'"' + quoted + u'"';
        } else {
            text += item;
        }
    }
    return text;
}

// A character 0 ends the text outside quotes, as it ended the original
// null-terminated strings; inside quotes it is kept, since the writer quotes
// every item that holds one.
QStringList fromCommaText(const QString& text)
{
    QStringList lines;
    const qsizetype n = text.size();
    qsizetype p = 0;
    auto atEnd = [&] { return p >= n || text[p].unicode() == 0; };
    auto skipBlanks = [&] {
        while (!atEnd() && isBlank(text[p]))
            ++p;
    };
    skipBlanks();
    while (!atEnd()) {
        QString item;
        if (text[p] == u'"') {
            ++p;
            for (;;) {
                const qsizetype quote = text.indexOf(u'"', p);
                // An unclosed quote takes the rest of the text as the item, character 0 included.
                if (quote < 0) {
                    item += QStringView(text).mid(p);
                    p = n;
                    break;
                }
                item += QStringView(text).mid(p, quote - p);
                p = quote + 1;
                // A doubled quote puts one quote in the item, and a single quote ends the item.
                // Text right after the closing quote starts a new item, so "a"b reads as a and b.
                if (p < n && text[p] == u'"') {
                    item += u'"';
                    ++p;
                    continue;
                }
                break;
            }
        } else {
            const qsizetype start = p;
            while (!atEnd() && !isBlank(text[p]) && text[p] != u',')
                ++p;
            item = text.mid(start, p - start);
        }
        lines.append(item);
        skipBlanks();
        // A trailing comma yields a final empty item, so "a," reads as a and an empty string.
        // "a,,b" reads as a, an empty item and b, because an unquoted item stops at once at the
        // second comma.
        if (!atEnd() && text[p] == u',') {
            ++p;
            if (atEnd()) {
                lines.append(QString());
                break;
            }
            skipBlanks();
        }
    }
    return lines;
}

}  // namespace mirabo::studio
