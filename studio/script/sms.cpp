/*
 * Sends a text message by building a URL from the gateway prefix, the number and the encoded
 * message, then fetching it with one blocking libcurl GET. The answer body is returned decoded
 * from the ANSI code page. gatewayText folds a few accented letters to plain ones and
 * percent-encodes the rest. sendsms rejects a bad number before any request is made.
 */
#include "studio/script/sms.h"

#include <QByteArray>
#include <curl/curl.h>
#include <memory>

#include "platform/codepage.h"
#include "studio/runner/script_error.h"

namespace mirabo::studio::scriptsms {

namespace {

// CURLOPT_TIMEOUT covers the whole transfer, connecting included, so a script waits at most a
// minute for the gateway.
constexpr long timeoutSeconds = 60;

// This is libcurl's write callback. It appends each chunk to the QByteArray given as WRITEDATA and
// returns the full count, because a smaller return makes libcurl abort the transfer.
size_t collect(char* data, size_t size, size_t count, void* target)
{
    static_cast<QByteArray*>(target)->append(data, static_cast<qsizetype>(size * count));
    return size * count;
}

// An empty number passes, as does a lone "+". Only a character other than "+" or an ASCII digit
// fails.
bool isNumber(const QString& number)
{
    for (const QChar c : number)
        if (c != u'+' && (c < u'0' || c > u'9'))
            return false;
    return true;
}

}  // namespace

QString gatewayText(const QString& message)
{
    QString text;
    for (const QChar c : message) {
        switch (c.unicode()) {
        case u'ä':
        case u'å':
            text += u'a';
            break;
        case u'Ä':
        case u'Å':
            text += u'A';
            break;
        case u'ö':
            text += u'o';
            break;
        case u'Ö':
            text += u'O';
            break;
        default:
            text += c;
        }
    }
    // Every byte that is not a letter, digit or one of "-._~" is
    // percent-encoded ("%20" for a blank), so that a printout's "&", "#" or
    // "%" stays message text instead of adding or cutting gateway parameters.
    const std::string bytes = platform::codepage::toAnsi(text);
    // libcurl requires the escaped string to be released with curl_free, which the unique_ptr
    // deleter does.
    std::unique_ptr<char, decltype(&curl_free)> escaped(
        curl_easy_escape(nullptr, bytes.data(), static_cast<int>(bytes.size())), curl_free);
    if (!escaped)
        throw ScriptError(QStringLiteral("The message could not be encoded"));
    return QString::fromLatin1(escaped.get());
}

QString sendsms(const QString& message, const QString& number, const QString& gateway)
{
    if (!isNumber(number))
        return QStringLiteral("Err");
    // The gateway text is used as given, so it must end where the number belongs: a gateway ending
    // "?to=" yields "?to=+123&text=Hei%20sinne".
    const std::string url
        = platform::codepage::toAnsi(gateway + number + QStringLiteral("&text=") + gatewayText(message));
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl)
        throw ScriptError(QStringLiteral("The HTTP client could not be created"));
    QByteArray body;
    char error[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl.get(), CURLOPT_HTTPGET, 1L);
    // FAILONERROR turns an HTTP status of 400 or more into an error, so a refused message throws
    // instead of returning the error page. NOSIGNAL keeps libcurl from using signals for its
    // timeouts.
    curl_easy_setopt(curl.get(), CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT, timeoutSeconds);
    curl_easy_setopt(curl.get(), CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &body);
    const CURLcode result = curl_easy_perform(curl.get());
    if (result != CURLE_OK)
        throw ScriptError(QString::fromUtf8(error[0] ? error : curl_easy_strerror(result)));
    return platform::codepage::fromAnsi(std::string_view(body.constData(), static_cast<size_t>(body.size())));
}

}  // namespace mirabo::studio::scriptsms
