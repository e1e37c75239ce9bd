#pragma once

// FuncDir, "Add FuncDir": a directory of Pascal files becomes a function
// directory with an index of its own and an alias in the settings.

#include <QString>
#include <QStringList>

#include "studio/mousecode/function_index.h"
#include "studio/settings/studio_settings.h"

namespace mirabo::mousecode {

// The index a directory of sources gets: for every file matching "*.pas*"
// (in name order), its first line holding "function" or "procedure"
// (compared in upper case) is the header; the title is the header up to its
// first "(", else ":", else ";", else the whole header, trimmed; the file
// field is the file's own name, so the function's source is found whatever
// it is called. Files without such a line, or whose name does not fit its
// column, are left out and named in `skipped`.
struct ImportedIndex {
    FunctionIndex index;
    QStringList skipped;
    // Empty when the directory was read; else names it and the reason.
    QString error;
};
ImportedIndex indexOfSources(const QString& directory);

struct Import {
    // The alias (the directory's last component) and the directory.
    studio::NamedDirectory registered;
    ImportedIndex imported;
    // How many functions the index holds.
    int functions() const { return static_cast<int>(imported.index.lines.size()); }
};
// Writes the directory's index (replacing the one there when at least one
// function was found; an existing index is kept when none was, and a missing
// one is written empty) and registers the alias under the Procedures key.
// Nothing is written or registered when the directory cannot be read or the
// index cannot be saved; imported.error says why.
Import importDirectory(const QString& directory);

}  // namespace mirabo::mousecode
