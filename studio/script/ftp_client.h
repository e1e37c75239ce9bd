#pragma once

// The program's one FTP client. Its connection outlives a script: a sequence
// may connect in one object's script, transfer in later ones and disconnect
// at the end. Results are the texts and numbers scripts test for; no call
// raises except a port that is not a number.

#include <QString>
#include <memory>

#include "studio/runner/numbered_lists.h"

class QTcpSocket;

namespace mirabo::studio {

class FtpClient {
public:
    FtpClient();
    ~FtpClient();
    FtpClient(const FtpClient&) = delete;
    FtpClient& operator=(const FtpClient&) = delete;

    // autoLogin "TRUE" connects and logs in, "FALSE" only connects (any
    // case): 0 when that worked, 1 when not. Any other text connects nothing
    // and gives 0. Throws ScriptError for a port that is not a decimal number.
    int connect(const QString& host, const QString& user, const QString& password, const QString& port,
        const QString& autoLogin);
    void disconnect();
    // The remote working directory as the server reports it, "\failed".
    QString changeDir(const QString& directory);
    // The listing, each entry ended by CR LF; also the text of list n when n
    // is 0 to 30. "DIR FAILED" and list n untouched when it fails.
    QString list(NumberedLists& lists, const QString& specifier, const QString& details, int n);
    QString download(const QString& remote, const QString& local);
    int upload(const QString& local, const QString& remote);
    QString rename(const QString& from, const QString& to);
    QString remove(const QString& remote);

private:
    struct Transfer;
    bool loggedIn() const { return handle_ != nullptr; }
    QString absolute(const QString& name) const;
    QString url(const QString& path) const;
    bool perform(Transfer& transfer);
    bool quote(const QStringList& commands);

    QString host_;
    int port_ = 21;
    QString user_;
    QString password_;
    QString directory_ = QStringLiteral("/");
    void* handle_ = nullptr;
    // The control connection of a client that connected without logging in.
    std::unique_ptr<QTcpSocket> bare_;
};

}  // namespace mirabo::studio
