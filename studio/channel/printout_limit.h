#pragma once

// A list of printout lines that holds at most 1 MB of text, as libmml keeps
// of one printout: an exchange that never stops printing must not take the
// studio's memory. Once the list is full, later lines are dropped whole
// (never cut) and cut() says so until the list is emptied. The list belongs
// to its caller, who may clear or replace it at any time.

#include <QString>
#include <QStringList>

namespace mirabo::studio {

inline constexpr qsizetype printoutTextLimit = 1024 * 1024;

// Why a printout lost lines, for whoever shows or reports it.
QString printoutCutText();

class PrintoutLimit {
public:
    // Appends to `list` each of `lines` that still fits.
    void append(QStringList& list, const QStringList& lines);
    // True when `list`, as the last append left it, lost lines.
    bool cut(const QStringList& list) const { return cut_ && !list.isEmpty() && list.size() == lines_; }

private:
    // The list as the last append left it; a list changed since is counted
    // again.
    qsizetype lines_ = 0;
    qsizetype text_ = 0;
    bool cut_ = false;
};

}  // namespace mirabo::studio
