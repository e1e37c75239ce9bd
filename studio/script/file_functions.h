#pragma once

// The local file functions of the script library. Their results follow one
// convention scripts test for: 0 for success, -1 for failure. Only a file
// that cannot be created or closed, or a refused change of directory, ends
// the script (ScriptError).

#include <QString>

#include "studio/runner/numbered_lists.h"

namespace mirabo::studio::scriptfiles {

// 0 when a file (not a directory) of that name exists, -1 otherwise.
int fileexists(const QString& fileName);
// Removes an existing file: 0, whether or not the removal worked; -1 when
// there is no such file.
int deletefile(const QString& fileName);
// Makes an existing directory the program's current one: 0; -1 when there
// is no such directory.
int chdir(const QString& directory);
// Fills list n with "name" + ten blanks + size for every entry matching the
// mask ("dir/pattern" or a bare pattern for the current directory): 0; -1
// and list n untouched when nothing matches.
int dir(NumberedLists& lists, int n, const QString& mask);
// Writes data plus CR LF in Windows-1252: mode 0 replaces the file, mode 1
// appends, any mode creates a missing file. -1 when an existing file is not
// opened (another mode) or cannot be written.
int savetofile(const QString& data, const QString& fileName, int mode);

}  // namespace mirabo::studio::scriptfiles
