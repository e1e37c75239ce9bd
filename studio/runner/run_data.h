#pragma once

// The run data that lives for the whole program session and that analysis
// objects and scripts read and write: the 32 global parameters, the 33
// numbered lists and the hidden result memo. The runner owns one RunData; the
// analysis and the script library take it by reference. Nothing here is
// cleared between runs.

#include <QString>
#include <QStringList>
#include <array>

#include "studio/runner/numbered_lists.h"

namespace mirabo::studio {

// Parameter values 1 to 32, substituted for <param01> ... <param32> in
// commands.
class GlobalParameters {
public:
    static constexpr int count = 32;

    static bool isNumber(long long number) { return number >= 1 && number <= count; }
    // number 1 to 32; anything else is a caller's fault (std::out_of_range).
    QString& at(int number) { return values_.at(static_cast<size_t>(number - 1)); }
    const QString& at(int number) const { return values_.at(static_cast<size_t>(number - 1)); }

private:
    std::array<QString, count> values_;
};

struct RunData {
    GlobalParameters parameters;
    NumberedLists lists;
    // The lines of the last analysis object's ANALYZE_RESULT_; emptied by
    // every command sent and waited for.
    QStringList resultMemo;
};

}  // namespace mirabo::studio
