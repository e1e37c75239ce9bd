#pragma once

// The 33 numbered lists (0 to 32) that scripts and analysis objects share for
// the whole program session: collected printout columns, filtered rows,
// anything a script keeps between objects. Nothing empties them between runs.
//
// A list is a QStringList of entries. Its text is every entry followed by
// CR LF; setting the text cuts it at CR LF, lone CR and lone LF. An entry may
// itself hold line breaks when it was added as one entry.

#include <QString>
#include <QStringList>
#include <array>

namespace mirabo::studio {

class NumberedLists {
public:
    static constexpr int count = 33;

    static bool isListNumber(long long number) { return number >= 0 && number < count; }

    // A number outside 0 to 32 throws ScriptError: a script that names a list
    // the store does not have ends with a run-time error instead of touching
    // memory it does not own.
    QStringList& at(long long number);
    const QStringList& at(long long number) const;

    void clearAll();

private:
    std::array<QStringList, count> lists_;
};

namespace listtext {

QString text(const QStringList& list);
// Cuts at CR LF, CR and LF; a break at the very end makes no empty entry.
QStringList entries(const QString& text);
void setText(QStringList& list, const QString& text);

}  // namespace listtext

}  // namespace mirabo::studio
