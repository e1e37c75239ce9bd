#pragma once

#include <QString>
#include <algorithm>

namespace mirabo::studio {

// The one column cut of the studio: at most `length` characters of `line`
// from `column` (counted from 1; below 1 counts as 1). Empty when the column
// lies beyond the end or the length is not positive.
inline QString cutColumns(const QString& line, long long column, long long length)
{
    const long long from = column < 1 ? 0 : column - 1;
    if (length <= 0 || from >= line.size())
        return {};
    return line.mid(
        static_cast<qsizetype>(from), static_cast<qsizetype>(std::min<long long>(length, line.size())));
}

}  // namespace mirabo::studio
