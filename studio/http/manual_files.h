#pragma once

// The user manual as the remote control serves it, under /htmlhelp/ where
// the left page's help link points: "helpindex.html" is the manual's
// contents page, any other name one file of the manual's own folder. A
// request names a file, never a path, so nothing outside that folder can
// be read through it.

#include <QByteArray>
#include <QString>
#include <optional>

namespace mirabo::studio {

inline constexpr char manualPrefix[] = "/htmlhelp/";

struct ManualFile {
    QString path;
    QByteArray contentType;
};

// The file a request path below manualPrefix names in `folder`, or nullopt
// when it names no file of the manual that the server may hand out.
std::optional<ManualFile> manualFile(const QString& requestPath, const QString& folder);

}  // namespace mirabo::studio
