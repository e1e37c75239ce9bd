#pragma once

// The HTTP server window: port, binding, root folder, authentication and
// its credentials, sessions, the log, the session list and the export of
// every favourite's sequence list. It owns the server; the main window's
// toolbar toggle and this window's Activate box both switch it.

#include <QAction>
#include <QWidget>
#include <memory>

#include "studio/http/http_server.h"
#include "studio/http/remote_host.h"

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;

namespace mirabo::studio {

class HttpServerWindow : public QWidget {
    Q_OBJECT
public:
    HttpServerWindow(RemoteHost& host, QWidget* parent = nullptr);
    ~HttpServerWindow() override;

    // Switches the server on or off with the fields' settings; whether it
    // is on afterwards.
    bool setActive(bool on);
    bool isActive() const { return server_.running(); }
    HttpServer& server() { return server_; }
    // "&Activate": checked while the server is on.
    QAction* activateAction() const { return activate_; }

    // The fields, for the tests.
    QLineEdit* portField() const { return port_; }
    QLineEdit* bindingField() const { return binding_; }
    QLineEdit* rootField() const { return root_; }
    QLineEdit* userField() const { return user_; }
    QLineEdit* passwordField() const { return password_; }
    QCheckBox* authenticationBox() const { return authentication_; }
    QCheckBox* sessionsBox() const { return sessions_; }
    QCheckBox* logBox() const { return log_; }
    QCheckBox* activeBox() const { return active_; }
    QListWidget* logList() const { return logList_; }
    QListWidget* sessionList() const { return sessionList_; }
    QPlainTextEdit* exportText() const { return memo_; }
    QPushButton* exportButton() const { return exportButton_; }

signals:
    void activeChanged(bool on);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    HttpSettings fieldSettings() const;
    void showSettings(const HttpSettings& settings);
    void appendLog(const QString& line);
    void showSessions(const QStringList& ids);
    void exportSequenceList();
    void showState();

    RemoteHost& host_;
    HttpServer server_;
    QAction* activate_;
    QLineEdit* port_;
    QLineEdit* binding_;
    QLineEdit* root_;
    QLineEdit* user_;
    QLineEdit* password_;
    QCheckBox* authentication_;
    QCheckBox* sessions_;
    QCheckBox* log_;
    QCheckBox* active_;
    QListWidget* logList_;
    QListWidget* sessionList_;
    QPlainTextEdit* memo_;
    QPushButton* exportButton_;
    QStatusBar* status_;
};

}  // namespace mirabo::studio
