#pragma once

// The index of a function directory, "FuncProp.txt": one line per function
// in fixed columns, the title in 1-199, the source file name in 200-399 and
// the function's header line from column 400 on. The index is kept as the
// lines it was read as, so an index that nothing changed is written back
// byte for byte; entries are cut out of a line only where a rule needs them.

#include <QString>
#include <QStringList>
#include <optional>

#include "studio/settings/file_names.h"

namespace mirabo::mousecode {

inline const QString indexFileName = QStringLiteral("FuncProp.txt");
inline constexpr int titleColumns = 199;
inline constexpr int fileColumns = 200;
// The built-in palette entry that writes an MML command block. Titles
// starting with "*" are reserved for built-in entries.
inline const QString sendCommandTitle = QStringLiteral("*Send Command");

// One line of the index, its fields without their padding.
struct IndexEntry {
    QString title;
    QString file;
    QString header;

    bool operator==(const IndexEntry&) const = default;
};

struct FunctionIndex {
    QStringList lines;

    bool operator==(const FunctionIndex&) const = default;
};

// The fields of a line by their columns; a short line gives empty fields.
IndexEntry entryOf(const QString& line);
// The line for an entry: the title padded to 199 columns, the file to 200,
// then the header. A title longer than 199 characters is cut to 199 so the
// columns stay where every reader looks for them (the name survives in the
// file and header fields); a file name longer than 200 characters cannot be
// written, see fitsColumns().
QString indexLine(const IndexEntry& entry);
// Whether the entry's file name fits its column (the title is cut to fit).
bool fitsColumns(const IndexEntry& entry);

// What the palette lists: "*Send Command" first, always, then the title of
// every index line in file order (blank titles and a stored "*Send Command"
// left out, so it shows once).
QStringList paletteTitles(const FunctionIndex& index);

bool isBuiltInTitle(const QString& title);
bool isSendCommand(const QString& title);

// The entry a palette row with that title chooses: the last index line whose
// text contains the title. A line whose title is exactly the one chosen
// comes first, so "Procedure Show" never picks a later "Procedure ShowAll".
// None when no line holds the title.
std::optional<IndexEntry> findFunction(const FunctionIndex& index, const QString& title);

// Delete Function: takes out the first line whose title contains the given
// title and gives its entry, a line titled exactly so before any other (so
// deleting "Procedure Show" never deletes "Procedure ShowAll"); none, and the
// index unchanged, when no title holds it (the built-in entries are in no
// line).
std::optional<IndexEntry> takeFunction(FunctionIndex& index, const QString& title);

// Names taken from the index or from a script pass this check before any
// file of the function directory is read, written or deleted.
using studio::isPlainFileName;

}  // namespace mirabo::mousecode
