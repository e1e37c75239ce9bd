#pragma once

#include <QString>

namespace mirabo::studio {

// A name that may become a file of a given folder as it stands: not empty,
// no "/" or "\", no "..", no leading "." and no control character. Names
// that come from outside (an index file, a script, a browser's request) pass
// here before any file is read, written or deleted, so none of them reaches
// a file outside its folder.
bool isPlainFileName(const QString& name);

}  // namespace mirabo::studio
