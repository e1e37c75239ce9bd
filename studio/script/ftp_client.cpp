/*
 * Implements the FTP client on libcurl's easy interface, plus a plain TCP socket for a connection
 * made without logging in. Each operation fills a Transfer with a path, an optional custom
 * request, commands to run before and after, and an optional upload source. It then hands the
 * Transfer to perform, which resets the single curl handle, sets the options and gathers the
 * server's replies and the body into byte arrays. The remote working directory is tracked locally
 * in directory_: a PWD after login seeds it and changeDir updates it. Relative names are resolved
 * against it before a root-anchored URL is built. Login must come first, since perform fails while
 * no curl handle exists.
 */
#include "studio/script/ftp_client.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>
#include <QTcpSocket>
#include <QThread>
#include <QUrl>
#include <algorithm>
#include <cstring>
#include <curl/curl.h>
#include <optional>

#include "studio/runner/script_error.h"

namespace mirabo::studio {

namespace {

// Connection timeout that perform gives curl for every transfer, in seconds.
constexpr long connectTimeoutSeconds = 15;
// How long a connect without login waits for the TCP connection, in milliseconds; the same 15
// seconds as the curl timeout.
constexpr int bareTimeoutMs = 15000;

// Shared curl callback for both the reply lines and the body: it appends every byte it is given
// and returns the full count, because curl treats any other return as an error and aborts the
// transfer.
size_t collect(char* data, size_t size, size_t count, void* target)
{
    static_cast<QByteArray*>(target)->append(data, static_cast<qsizetype>(size * count));
    return size * count;
}

// Bytes being uploaded and how many of them curl has already taken; sent runs from 0 up to
// bytes.size().
struct Source {
    QByteArray bytes;
    qsizetype sent = 0;
};

// Gives curl at most size*count of the bytes not yet sent. For 10 bytes and a 4-byte buffer it
// returns 4, 4, 2 and then 0, and the 0 tells curl the upload is complete.
size_t supply(char* buffer, size_t size, size_t count, void* source)
{
    auto* s = static_cast<Source*>(source);
    const qsizetype n = std::min(static_cast<qsizetype>(size * count), s->bytes.size() - s->sent);
    std::memcpy(buffer, s->bytes.constData() + s->sent, static_cast<size_t>(n));
    s->sent += n;
    return static_cast<size_t>(n);
}

// Owns a curl_slist built from QStrings as UTF-8 and frees it on destruction. It is not copyable,
// so the list is freed exactly once. An empty QStringList leaves get() null.
class SList {
public:
    explicit SList(const QStringList& lines)
    {
        for (const QString& line : lines)
            list_ = curl_slist_append(list_, line.toUtf8().constData());
    }
    ~SList() { curl_slist_free_all(list_); }
    SList(const SList&) = delete;
    SList& operator=(const SList&) = delete;
    curl_slist* get() const { return list_; }

private:
    curl_slist* list_ = nullptr;
};

// The path of a "257" reply: between the first and the last double quote,
// with doubled quotes standing for one.
std::optional<QString> replyPath(const QByteArray& replies)
{
    // Each matching line overwrites found, so the last parsable 257 line wins. Example: 257 "/a
    // ""b""" gives /a ""b"" between the outer quotes, and then /a "b" after the doubled quotes are
    // collapsed. A 257 line without two quotes is skipped.
    std::optional<QString> found;
    for (const QByteArray& line : replies.split('\n')) {
        if (!line.startsWith("257"))
            continue;
        const qsizetype first = line.indexOf('"');
        const qsizetype last = line.lastIndexOf('"');
        if (first >= 0 && last > first)
            found = QString::fromUtf8(line.mid(first + 1, last - first - 1))
                        .replace(QStringLiteral("\"\""), QStringLiteral("\""));
    }
    return found;
}

// Blocks the calling thread for one millisecond; used after every connect and after a successful
// directory change.
void pause()
{
    QThread::msleep(1);
}

}  // namespace

// One curl operation. path empty means the current remote directory. body false makes curl skip
// any data transfer, so only the login, directory change and quoted commands happen. request
// replaces curl's default command (e.g. LIST). before and after become QUOTE and POSTQUOTE. A
// non-null upload turns it into an upload. received gets the body and replies gets the
// control-connection reply lines.
struct FtpClient::Transfer {
    QString path;
    bool body = false;
    QString request;
    QStringList before;
    QStringList after;
    Source* upload = nullptr;
    QByteArray received;
    QByteArray replies;
};

FtpClient::FtpClient() = default;

// Frees the curl handle and closes the bare socket when the client is destroyed.
FtpClient::~FtpClient()
{
    disconnect();
}

int FtpClient::connect(const QString& host, const QString& user, const QString& password, const QString& port,
    const QString& autoLogin)
{
    // The port is parsed before anything is stored, so a bad port throws and leaves the previous
    // settings and connection untouched.
    bool ok = false;
    const int number = port.trimmed().toInt(&ok);
    if (!ok)
        throw ScriptError(QStringLiteral("'%1' is not a valid integer value").arg(port));
    host_ = host;
    user_ = user;
    password_ = password;
    port_ = number;
    // Host, user, password and port are stored even when the mode matches neither text. In that
    // case the existing connection stays as it was and 0 is returned.
    const QString mode = autoLogin.toUpper();
    int result = 0;
    if (mode == u"TRUE" || mode == u"FALSE") {
        disconnect();
        // A fresh handle with directory_ reset to "/". The PWD transfer below uses an empty path,
        // so it logs in at the root URL. If no 257 path can be read, directory_ stays "/"; if the
        // transfer fails, the handle is dropped and 1 is returned.
        if (mode == u"TRUE") {
            handle_ = curl_easy_init();
            directory_ = QStringLiteral("/");
            Transfer t;
            t.after = {QStringLiteral("PWD")};
            if (perform(t)) {
                if (auto reported = replyPath(t.replies))
                    directory_ = *reported;
            } else {
                disconnect();
                result = 1;
            }
        } else {
            // Only a TCP connection is made. No curl handle exists, so loggedIn stays false and
            // every later transfer fails until a login connect.
            bare_ = std::make_unique<QTcpSocket>();
            bare_->connectToHost(host_, static_cast<quint16>(port_));
            if (!bare_->waitForConnected(bareTimeoutMs)) {
                bare_.reset();
                result = 1;
            }
        }
    }
    pause();
    return result;
}

// Each resource is nulled or reset after release, so calling this again, or with nothing
// connected, does nothing.
void FtpClient::disconnect()
{
    if (handle_) {
        curl_easy_cleanup(static_cast<CURL*>(handle_));
        handle_ = nullptr;
    }
    bare_.reset();
}

// With directory_ "/pub", "a.txt" becomes "/pub/a.txt"; with directory_ "/" it becomes "/a.txt".
// Names beginning with '/' are taken as they are, and "." or ".." are not resolved.
QString FtpClient::absolute(const QString& name) const
{
    if (name.startsWith(u'/'))
        return name;
    return directory_.endsWith(u'/') ? directory_ + name : directory_ + u'/' + name;
}

QString FtpClient::url(const QString& path) const
{
    // "%2F" first makes the path start at the server's root rather than at
    // the login directory.
    QString result = QStringLiteral("ftp://%1:%2/").arg(host_).arg(port_) + QStringLiteral("%2F");
    const QStringList parts = path.split(u'/', Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i)
            result += u'/';
        result += QString::fromLatin1(QUrl::toPercentEncoding(parts[i]));
    }
    if (path.endsWith(u'/'))
        result += u'/';
    return result;
}

// Reset clears every option left by the previous transfer, such as UPLOAD or CUSTOMREQUEST, before
// this one's options are set. The byte arrays and SLists are locals that must live until
// curl_easy_perform returns, because curl keeps pointers to the slists. Success means CURLE_OK;
// reply texts are not inspected here.
bool FtpClient::perform(Transfer& t)
{
    if (!loggedIn())
        return false;
    CURL* curl = static_cast<CURL*>(handle_);
    curl_easy_reset(curl);
    // An empty path means the current directory: directory_ "/pub" becomes the URL for "/pub/".
    const QByteArray address = url(t.path.isEmpty() ? directory_ + u'/' : t.path).toUtf8();
    const QByteArray user = user_.toUtf8();
    const QByteArray password = password_.toUtf8();
    const QByteArray request = t.request.toUtf8();
    SList before(t.before);
    SList after(t.after);
    curl_easy_setopt(curl, CURLOPT_URL, address.constData());
    curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, connectTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, collect);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &t.replies);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t.received);
    if (!t.body)
        curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    if (!t.request.isEmpty())
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.constData());
    if (!t.before.isEmpty())
        curl_easy_setopt(curl, CURLOPT_QUOTE, before.get());
    if (!t.after.isEmpty())
        curl_easy_setopt(curl, CURLOPT_POSTQUOTE, after.get());
    // The size is announced up front from the buffered bytes; supply then feeds them out.
    if (t.upload) {
        curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(curl, CURLOPT_READFUNCTION, supply);
        curl_easy_setopt(curl, CURLOPT_READDATA, t.upload);
        curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(t.upload->bytes.size()));
    }
    return curl_easy_perform(curl) == CURLE_OK;
}

// Commands go out as QUOTE, before curl changes to the current directory; there is no body.
bool FtpClient::quote(const QStringList& commands)
{
    Transfer t;
    t.before = commands;
    return perform(t);
}

// The trailing '/' makes curl enter the path as a directory, and the PWD after reports where the
// server really is. directory_ changes only when both the transfer and the reply parse succeed, so
// a failure keeps the old directory.
QString FtpClient::changeDir(const QString& directory)
{
    const QString failed = QStringLiteral("\\failed");
    Transfer t;
    t.path = absolute(directory) + u'/';
    t.after = {QStringLiteral("PWD")};
    if (!perform(t))
        return failed;
    pause();
    const auto reported = replyPath(t.replies);
    if (!reported)
        return failed;
    directory_ = *reported;
    return directory_;
}

// "TRUE" in any case sends LIST, and anything else sends NLST. A specifier is appended, e.g. NLST
// *.txt. The empty path runs the command in directory_.
QString FtpClient::list(NumberedLists& lists, const QString& specifier, const QString& details, int n)
{
    Transfer t;
    t.body = true;
    t.request = details.toUpper() == u"TRUE" ? QStringLiteral("LIST") : QStringLiteral("NLST");
    if (!specifier.isEmpty())
        t.request += u' ' + specifier;
    if (!perform(t))
        return QStringLiteral("DIR FAILED");
    QString listing;
    // Line ends are normalised: "a\nb\r\n" becomes "a\r\nb\r\n". Empty lines are dropped, so an
    // empty listing yields an empty text.
    for (QString entry : QString::fromUtf8(t.received).split(u'\n', Qt::SkipEmptyParts)) {
        if (entry.endsWith(u'\r'))
            entry.chop(1);
        listing += entry + QStringLiteral("\r\n");
    }
    // Lists 31 and 32 belong to the studio itself.
    if (n >= 0 && n <= 30)
        listtext::setText(lists.at(n), listing);
    return listing;
}

QString FtpClient::download(const QString& remote, const QString& local)
{
    // Any existing entry at that path, file or directory, stops the call before the server is
    // contacted.
    if (QFileInfo::exists(local))
        return QStringLiteral("FILEEXISTS");
    const QString failed = QStringLiteral("DOWNLOAD FAILED");
    Transfer t;
    t.body = true;
    t.path = absolute(remote);
    if (!perform(t))
        return failed;
    // Written whole or not at all: a failed transfer leaves no partial file.
    QSaveFile file(local);
    if (!file.open(QIODevice::WriteOnly) || file.write(t.received) != t.received.size() || !file.commit())
        return failed;
    return QStringLiteral("DOWNLOAD OK");
}

int FtpClient::upload(const QString& local, const QString& remote)
{
    // Unlike download and list, this answers with numbers: 0 for success, 1 for any failure. The
    // whole file is read into memory first, and a read error ends the call before any transfer.
    QFile file(local);
    if (!file.open(QIODevice::ReadOnly))
        return 1;
    Source source{file.readAll(), 0};
    if (file.error() != QFileDevice::NoError)
        return 1;
    Transfer t;
    t.path = absolute(remote);
    t.upload = &source;
    return perform(t) ? 0 : 1;
}

// An empty text means success.
QString FtpClient::rename(const QString& from, const QString& to)
{
    // Quoted commands run before any change of directory, so they carry
    // paths from the root.
    return quote({QStringLiteral("RNFR ") + absolute(from), QStringLiteral("RNTO ") + absolute(to)})
        ? QString()
        : QStringLiteral("RENAME FAILED");
}

QString FtpClient::remove(const QString& remote)
{
    // DELE with the absolute path; an empty text means success.
    return quote({QStringLiteral("DELE ") + absolute(remote)}) ? QString() : QStringLiteral("DELETE FAILED");
}

}  // namespace mirabo::studio
