#pragma once

// What a request asks for, read from its raw target without the HTTP
// library, so that the rules can be checked (and fuzzed) on their own: which
// page a path names, the query's parameters in their order, the limits a
// request must keep, and the names a request may switch to.

#include <QList>
#include <QPair>
#include <QString>
#include <optional>
#include <string_view>

namespace mirabo::studio {

enum class HttpPage { Frames, Left, Sequences, ChangeDirectory, Execute, Session, Manual, None };

// The left and sequence pages are named in exactly this case; the session
// pages by any path that begins with "/session" in any case; the manual's
// files by a path below "/htmlhelp/", in exactly this case.
HttpPage pageOf(const QString& path);

// A path or query longer than these is refused with 414, more parameters
// than this with 400.
inline constexpr std::size_t maxPathLength = 512;
inline constexpr std::size_t maxQueryLength = 2048;
inline constexpr int maxParameters = 32;

using QueryParameters = QList<QPair<QString, QString>>;

struct ParsedTarget {
    // 0 when the target is usable, else the status that refuses it (414
    // too long, 400 malformed).
    int refusal = 0;
    QString path;
    QueryParameters parameters;
};

// Splits "path?query", checks the limits and decodes both: '+' is a space
// in the query, a bad percent escape, a control character or text that is
// not UTF-8 makes the target malformed.
ParsedTarget parseTarget(std::string_view target);
// Form fields of a POST body, with the same rules as a query.
std::optional<QueryParameters> parseForm(std::string_view body);

// The value of the first parameter named so, or an empty text.
QString parameter(const QueryParameters& parameters, const QString& name);

// The sequence name of executescript: the first parameter when it is
// "script=..."; nullopt when the request names none.
std::optional<QString> requestedScript(const QueryParameters& parameters);
// The directory of changefavdir: the first parameter when it is "dir=...".
std::optional<QString> requestedDirectory(const QueryParameters& parameters);

// A name a request may switch the built-in sequence set to: a plain name
// of one directory, nothing that leaves Basicseqs.
bool isPlainSetName(const QString& name);

// The user name and password of a Basic Authorization header; nullopt
// when the header is missing or not Basic.
struct Credentials {
    QString user;
    QString password;
};
std::optional<Credentials> basicCredentials(std::string_view header);
// Equal texts, in a time that tells nothing about where they differ.
bool sameSecret(const QString& a, const QString& b);

}  // namespace mirabo::studio
