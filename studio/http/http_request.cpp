/*
 * Turns a raw request target and a form body into a checked path and an ordered parameter list,
 * and reads credentials from a Basic header. parseTarget and parseForm both go through parsePairs,
 * which splits on '&' and '=' and passes every piece through decoded. Any bad escape, control
 * character or non-UTF-8 byte refuses the whole request instead of dropping the pair. The other
 * functions read the parsed list: parameter searches by name, while requestedScript and
 * requestedDirectory look only at the first pair.
 */
#include "studio/http/http_request.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QStringDecoder>

#include "studio/http/manual_files.h"

namespace mirabo::studio {

namespace {

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Percent-decoded UTF-8 without control characters, or nullopt.
std::optional<QString> decoded(std::string_view text, bool plusIsSpace)
{
    QByteArray bytes;
    bytes.reserve(static_cast<qsizetype>(text.size()));
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // An escape needs two characters after '%': "%4A" gives 4*16+10 = 74. A trailing "%4" or a
        // non-hex digit refuses the text.
        if (c == '%') {
            if (i + 2 >= text.size())
                return std::nullopt;
            const int high = hexValue(text[i + 1]);
            const int low = hexValue(text[i + 2]);
            if (high < 0 || low < 0)
                return std::nullopt;
            bytes.append(static_cast<char>(high * 16 + low));
            i += 2;
        } else if (c == '+' && plusIsSpace) {
            bytes.append(' ');
        } else {
            bytes.append(c);
        }
    }
    // Checked after decoding, so an escaped "%0A" is refused as well as a raw one. Bytes from 0x80
    // up pass here and are judged by the UTF-8 decoder.
    for (const char c : bytes)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            return std::nullopt;
    // A fresh stateless decoder on each call, so an invalid sequence such as a lone "%FF" sets
    // hasError and refuses the text.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString result = utf8(bytes);
    if (utf8.hasError())
        return std::nullopt;
    return result;
}

std::optional<QueryParameters> parsePairs(std::string_view text)
{
    QueryParameters parameters;
    // Empty pieces are skipped, so "a=1&&b=2" gives two pairs. A pair without '=' has an empty
    // value, and repeated names are all kept in order.
    while (!text.empty()) {
        const std::size_t end = text.find('&');
        const std::string_view pair = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (pair.empty())
            continue;
        // Tested before appending, so the 33rd non-empty pair refuses the whole list.
        if (parameters.size() >= maxParameters)
            return std::nullopt;
        const std::size_t equals = pair.find('=');
        const auto name = decoded(pair.substr(0, equals), true);
        const auto value
            = decoded(equals == std::string_view::npos ? std::string_view() : pair.substr(equals + 1), true);
        if (!name || !value)
            return std::nullopt;
        parameters.append({*name, *value});
    }
    return parameters;
}

}  // namespace

HttpPage pageOf(const QString& path)
{
    if (path == QLatin1String("/"))
        return HttpPage::Frames;
    if (path == QLatin1String("/MiraboLeftpage.html"))
        return HttpPage::Left;
    if (path == QLatin1String("/miraboseqpage.html"))
        return HttpPage::Sequences;
    if (path == QLatin1String("/changefavdir.html"))
        return HttpPage::ChangeDirectory;
    if (path == QLatin1String("/executescript.html"))
        return HttpPage::Execute;
    // Matches in any case and whatever follows the prefix: "/SESSION" and "/sessions/x" both name
    // the session pages.
    if (path.startsWith(QLatin1String("/session"), Qt::CaseInsensitive))
        return HttpPage::Session;
    if (path.startsWith(QLatin1String(manualPrefix)))
        return HttpPage::Manual;
    return HttpPage::None;
}

ParsedTarget parseTarget(std::string_view target)
{
    ParsedTarget parsed;
    const std::size_t mark = target.find('?');
    const std::string_view path = target.substr(0, mark);
    const std::string_view query
        = mark == std::string_view::npos ? std::string_view() : target.substr(mark + 1);
    // The limits apply to the raw, still encoded text, so "%41" counts as three characters toward
    // maxPathLength.
    if (path.size() > maxPathLength || query.size() > maxQueryLength) {
        parsed.refusal = 414;
        return parsed;
    }
    const auto decodedPath = decoded(path, false);
    const auto parameters = parsePairs(query);
    // The path must begin with '/' once decoded, so an absolute-form target or "*" is malformed.
    if (!decodedPath || !decodedPath->startsWith(QLatin1Char('/')) || !parameters) {
        parsed.refusal = 400;
        return parsed;
    }
    parsed.path = *decodedPath;
    parsed.parameters = *parameters;
    return parsed;
}

std::optional<QueryParameters> parseForm(std::string_view body)
{
    if (body.size() > maxQueryLength)
        return std::nullopt;
    return parsePairs(body);
}

QString parameter(const QueryParameters& parameters, const QString& name)
{
    // The match is exact-case and the first one wins. A missing name and an empty value both give
    // an empty text.
    for (const auto& [key, value] : parameters)
        if (key == name)
            return value;
    return {};
}

std::optional<QString> requestedScript(const QueryParameters& parameters)
{
    // Only the first pair counts, so "?x=1&script=A" names no sequence. Query pairs come before
    // form fields, so a query's script wins over a posted one.
    if (parameters.isEmpty() || parameters.first().first != QLatin1String("script"))
        return std::nullopt;
    return parameters.first().second;
}

std::optional<QString> requestedDirectory(const QueryParameters& parameters)
{
    if (parameters.isEmpty() || parameters.first().first != QLatin1String("dir"))
        return std::nullopt;
    return parameters.first().second;
}

bool isPlainSetName(const QString& name)
{
    // Refuses '/', '\\' and ':' in any position, as well as "." and "..", which leaves a single
    // directory name.
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
        && !name.contains(QLatin1Char(':'));
}

std::optional<Credentials> basicCredentials(std::string_view header)
{
    constexpr std::string_view scheme = "Basic ";
    if (header.size() <= scheme.size() || header.substr(0, scheme.size()) != scheme)
        return std::nullopt;
    const QByteArray encoded(
        header.data() + scheme.size(), static_cast<qsizetype>(header.size() - scheme.size()));
    // Surrounding whitespace is trimmed. Any invalid Base64 character refuses the header instead
    // of being skipped.
    const auto result
        = QByteArray::fromBase64Encoding(encoded.trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    if (!result)
        return std::nullopt;
    const QByteArray pair = *result;
    // Split at the first colon, so a password may hold colons: "u:p:q" gives user "u" and password
    // "p:q".
    const qsizetype colon = pair.indexOf(':');
    if (colon < 0)
        return std::nullopt;
    return Credentials{QString::fromUtf8(pair.left(colon)), QString::fromUtf8(pair.mid(colon + 1))};
}

bool sameSecret(const QString& a, const QString& b)
{
    // Digests have one length whatever the texts', so neither the length
    // nor the first differing byte shows in the time taken.
    const QByteArray x = QCryptographicHash::hash(a.toUtf8(), QCryptographicHash::Sha256);
    const QByteArray y = QCryptographicHash::hash(b.toUtf8(), QCryptographicHash::Sha256);
    unsigned char difference = 0;
    for (qsizetype i = 0; i < x.size(); ++i)
        difference |= static_cast<unsigned char>(x[i] ^ y[i]);
    return difference == 0;
}

}  // namespace mirabo::studio
