/*
 * Builds the server window's fields and lists, keeps the server and the controls in step, and
 * passes the server's callbacks to the window's thread. The checkable Activate action is the
 * switch: the Activate box triggers it, and setActive saves the fields' settings and starts the
 * server, or stops it. showState then copies the server's running state back into the action, the
 * box, the enabled fields, the title and the status bar. The export button visits every favourite
 * through the host and lists its sequences as text.
 */
#include "studio/window/http_server_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStatusBar>
#include <QVBoxLayout>

#include "studio/http/http_pages.h"

namespace mirabo::studio {

HttpServerWindow::HttpServerWindow(RemoteHost& host, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , host_(host)
    , server_(host)
    , activate_(new QAction(QStringLiteral("&Activate"), this))
    , port_(new QLineEdit(this))
    , binding_(new QLineEdit(this))
    , root_(new QLineEdit(this))
    , user_(new QLineEdit(this))
    , password_(new QLineEdit(this))
    , authentication_(new QCheckBox(QStringLiteral("Require authentication"), this))
    , sessions_(new QCheckBox(QStringLiteral("Manage user sessions"), this))
    , log_(new QCheckBox(QStringLiteral("Enable log"), this))
    , active_(new QCheckBox(this))
    , logList_(new QListWidget(this))
    , sessionList_(new QListWidget(this))
    , memo_(new QPlainTextEdit(this))
    , exportButton_(new QPushButton(QStringLiteral("Sequence list"), this))
    , status_(new QStatusBar(this))
{
    setObjectName(QStringLiteral("httpServerWindow"));
    port_->setObjectName(QStringLiteral("edPort"));
    binding_->setObjectName(QStringLiteral("Edit1"));
    root_->setObjectName(QStringLiteral("edRoot"));
    logList_->setObjectName(QStringLiteral("lbLog"));
    sessionList_->setObjectName(QStringLiteral("lbSessionList"));
    memo_->setObjectName(QStringLiteral("Memo1"));
    exportButton_->setObjectName(QStringLiteral("Button1"));
    // Only digits; an emptied field is the default port again.
    port_->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,5}")), port_));
    connect(port_, &QLineEdit::editingFinished, this, [this] {
        // This runs only when editing finishes, so the field may stay empty while the user types.
        if (port_->text().isEmpty())
            port_->setText(QStringLiteral("80"));
    });
    password_->setEchoMode(QLineEdit::Password);
    memo_->setReadOnly(true);
    activate_->setCheckable(true);
    // The box shows the action's text, so it carries the same mnemonic.
    active_->setText(activate_->text());
    // A click on the box goes to the action's trigger. On a checkable action, trigger toggles the
    // check and emits triggered with the new state. setActive then sets both controls from the
    // server's real state.
    connect(active_, &QCheckBox::clicked, activate_, &QAction::trigger);
    connect(activate_, &QAction::triggered, this, [this](bool on) { setActive(on); });
    connect(sessionList_, &QListWidget::itemDoubleClicked, this,
        [this](QListWidgetItem* item) { server_.endSession(item->text()); });
    connect(exportButton_, &QPushButton::clicked, this, &HttpServerWindow::exportSequenceList);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Port:"), port_);
    form->addRow(QStringLiteral("Binding"), binding_);
    form->addRow(QStringLiteral("Root"), root_);
    form->addRow(QStringLiteral("User name"), user_);
    form->addRow(QStringLiteral("Password"), password_);
    auto* boxes = new QHBoxLayout;
    for (QCheckBox* box : {authentication_, sessions_, log_, active_})
        boxes->addWidget(box);
    auto* lists = new QHBoxLayout;
    lists->addWidget(logList_, 3);
    lists->addWidget(sessionList_, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(boxes);
    layout->addLayout(lists, 2);
    layout->addWidget(memo_, 1);
    layout->addWidget(exportButton_);
    layout->addWidget(status_);

    // The server's lines come from its connection threads.
    server_.onLog = [this](const QString& line) {
        // The call is queued so that appendLog runs on the window's thread. The line is captured
        // by value because the callback's argument is only a reference.
        QMetaObject::invokeMethod(
            this, [this, line] { appendLog(line); }, Qt::QueuedConnection);
    };
    server_.onSessions = [this](const QStringList& ids) {
        // The ids are captured by value for the same reason, and showSessions replaces the whole
        // list with them.
        QMetaObject::invokeMethod(
            this, [this, ids] { showSessions(ids); }, Qt::QueuedConnection);
    };

    HttpSettings settings = readHttpSettings();
    // The saved root is overridden by the application's folder each time the window is built, so
    // the field always opens on it.
    settings.root = QCoreApplication::applicationDirPath();
    showSettings(settings);
    showState();
}

HttpServerWindow::~HttpServerWindow()
{
    // The server is stopped here, in the destructor body, before any member of the window is
    // destroyed.
    server_.stop();
}

HttpSettings HttpServerWindow::fieldSettings() const
{
    HttpSettings settings;
    settings.port = portOfText(port_->text());
    // Only the binding is trimmed; the user name and the password keep their spaces.
    settings.address = binding_->text().trimmed();
    settings.root = root_->text();
    settings.authenticate = authentication_->isChecked();
    settings.manageSessions = sessions_->isChecked();
    settings.log = log_->isChecked();
    settings.user = user_->text();
    settings.password = password_->text();
    return settings;
}

void HttpServerWindow::showSettings(const HttpSettings& settings)
{
    port_->setText(QString::number(settings.port));
    binding_->setText(settings.address);
    root_->setText(settings.root);
    authentication_->setChecked(settings.authenticate);
    sessions_->setChecked(settings.manageSessions);
    log_->setChecked(settings.log);
    user_->setText(settings.user);
    password_->setText(settings.password);
}

bool HttpServerWindow::setActive(bool on)
{
    // The session list is cleared on every call, even when the server's state does not change.
    showSessions({});
    // A request for the state already in force starts or stops nothing, but it still refreshes the
    // controls and emits activeChanged.
    if (on && !server_.running()) {
        const HttpSettings settings = fieldSettings();
        // The settings are saved before the start, so they are kept even when the start fails.
        writeHttpSettings(settings);
        server_.start(settings);
    } else if (!on && server_.running()) {
        server_.stop();
    }
    showState();
    emit activeChanged(server_.running());
    // This returns the server's state after the attempt, so a failed start returns false.
    return server_.running();
}

void HttpServerWindow::showState()
{
    const bool running = server_.running();
    activate_->setChecked(running);
    active_->setChecked(running);
    // The settings fields are disabled while the server runs, since setActive reads them only when
    // it starts the server. The lists and the export button stay usable.
    for (QWidget* field : std::initializer_list<QWidget*>{
             port_, binding_, root_, user_, password_, authentication_, log_, sessions_})
        field->setEnabled(!running);
    setWindowTitle(running ? QStringLiteral("active") : QStringLiteral("inactive"));
    // The status bar shows the server's own port, not the field's text.
    status_->showMessage(running ? QStringLiteral("Port %1").arg(server_.port()) : QString());
}

void HttpServerWindow::appendLog(const QString& line)
{
    logList_->addItem(line);
    // Selecting the new last row scrolls the log to it.
    logList_->setCurrentRow(logList_->count() - 1);
}

void HttpServerWindow::showSessions(const QStringList& ids)
{
    sessionList_->clear();
    sessionList_->addItems(ids);
}

void HttpServerWindow::exportSequenceList()
{
    QList<DirectoryListing> listings;
    for (const QString& alias : host_.favouriteAliases()) {
        // Each favourite is switched to in turn before its sequence names are read. Nothing here
        // switches back afterwards.
        host_.switchToFavourite(alias);
        listings.append({alias, host_.sequenceNames()});
    }
    // The text replaces any earlier export.
    memo_->setPlainText(sequenceListExport(listings));
}

void HttpServerWindow::closeEvent(QCloseEvent* event)
{
    // Closing switches the server off and so emits activeChanged(false) before the window goes.
    setActive(false);
    event->accept();
}

}  // namespace mirabo::studio
