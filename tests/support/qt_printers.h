/*
 * PrintTo overloads that GoogleTest uses to show these Qt values in failure messages, as quoted
 * text, lists, points and colour names.
 */
#pragma once

// Readable texts in test failures instead of byte dumps.

#include <QColor>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <optional>
#include <ostream>

// CR and LF are escaped, so "a\r\nb" prints on one line and a line-ending mismatch stays visible.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toUtf8().replace("\r", "\\r").replace("\n", "\\n").toStdString() << '"';
}

inline void PrintTo(const QStringList& list, std::ostream* os)
{
    *os << '{';
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (i)
            *os << ", ";
        PrintTo(list.at(i), os);
    }
    *os << '}';
}

inline void PrintTo(const std::optional<QString>& value, std::ostream* os)
{
    // An empty optional prints (nothing), which stays distinct from an empty string's "".
    if (value)
        PrintTo(*value, os);
    else
        *os << "(nothing)";
}

inline void PrintTo(const QPoint& p, std::ostream* os)
{
    *os << '(' << p.x() << ',' << p.y() << ')';
}

inline void PrintTo(const QColor& c, std::ostream* os)
{
    *os << c.name().toStdString();
}
