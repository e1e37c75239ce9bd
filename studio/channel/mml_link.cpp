/*
 * Wraps one libmml channel selected by its channel ID string: open selects and opens it, then
 * registers a source and a sink whose events reach handle through a private message window, and
 * close undoes those steps in reverse order. connect, send and release drive the session, while
 * handle turns the module's notifications into the public fields (LastReceived, LastPrintout,
 * ATPort, KelmName) and the On callbacks. traffic reports each step and line to OnTraffic and
 * keeps the last line for callers waiting on a question. pumpMessages lets a caller wait for these
 * events without returning to an event loop.
 */
#include "studio/channel/mml_link.h"

#include <QDeadlineTimer>
#include <QThread>
#include <climits>
#include <pwd.h>
#include <unistd.h>

#include "norvel.h"
#include "platform/msgwnd.h"
#include "trelan_login.h"

namespace mirabo::studio {

namespace {

// Login, host, port and kelm names are cut to this many characters.
constexpr int kNameLimit = 128;
// Between two connect requests of one wait, so that the exchange's answer
// can arrive before the next request.
constexpr int kConnectPollMs = 50;

QString loginName()
{
    if (const passwd* entry = getpwuid(getuid()))
        return QString::fromLocal8Bit(entry->pw_name).left(kNameLimit);
    return QString::fromLocal8Bit(qgetenv("USER")).left(kNameLimit);
}

QString hostName()
{
    char name[HOST_NAME_MAX + 1] = {};
    // name is zero-filled and gethostname gets one byte less than its size, so the text ends in a
    // null even when the host name is cut short.
    gethostname(name, sizeof name - 1);
    return QString::fromLocal8Bit(name).left(kNameLimit);
}

// Why norvel did not select the channel of `id`: it says little itself when
// the file is no channel file, or another program holds the channel.
QString selectFailure(const QByteArray& id)
{
    const uint32_t code = NCGetLastError(0);
    // A zero code means norvel set no error; the reason then names the part of the ID before its
    // first ";".
    if (code == 0)
        return QStringLiteral("%1 cannot be read as a channel file")
            .arg(QString::fromLocal8Bit(id.split(';').first()));
    char text[256] = {};
    NCFormatError(code, text, sizeof text, nullptr);
    QString reason = QString::fromLocal8Bit(text);
    if (code == NCERR_INVALID_IDSTRING)
        reason += QStringLiteral(": another program holds the channel");
    return reason;
}

// Why libmml did not open a selected channel: its last error, or the
// missing target driver it leaves unsaid.
QString openFailure(NCCHANNEL channel)
{
    const uint32_t code = MML_IMaster_GetLastError(channel);
    NCDRIVER target{};
    // Error code 0 or 1 with no readable target property is reported as a channel without a target
    // driver; any other case uses libmml's own error text.
    if ((code == 0 || code == 1) && !NCGetProp(channel, &NCPROP_TARGET, 0, &target, sizeof target))
        return QStringLiteral("the channel names no target driver");
    char text[1024] = {};
    MML_IMaster_FormatError(code, text, sizeof text, 0);
    return QString::fromLocal8Bit(text);
}

// What the log-on engine knows will keep its log-on from succeeding.
QString logonError(NCCHANNEL channel)
{
    char text[512] = {};
    NCGetProp(channel, &LOGINPROP_ERROR, 0, text, sizeof text - 1);
    return QString::fromLocal8Bit(text);
}

}  // namespace

HeaderFields headerFields(const QString& line)
{
    HeaderFields fields;
    // Example: in "ABCDEFGHWEST KELM7 AT-12", " AT-" starts at 18, so p is 19. port is "AT-12",
    // and mid(8, 10) gives "WEST KELM7", whose part after the first space is "KELM7".
    const qsizetype p = line.indexOf(QLatin1String(" AT-")) + 1;  // 1-based, 0 when absent
    QString port = line.mid(p, 5);
    while (port.endsWith(QLatin1Char(' ')))
        port.chop(1);
    fields.atPort = port;
    // p above 9 leaves at least one character between column 8 and the space before "AT-";
    // otherwise the kelm name stays empty.
    if (p > 9) {
        QString name = line.mid(8, p - 9);
        const qsizetype space = name.indexOf(QLatin1Char(' '));
        name = space < 0 ? QString() : name.mid(space);
        fields.kelmName = name.trimmed();
    }
    return fields;
}

MmlLink::MmlLink(MsgWnd* ownerWindow)
    : window_(msgwnd_create(&MmlLink::windowProc, this))
    , owner_(ownerWindow)
{
    // Only a link with an owner window starts norvel, and started_ makes the destructor shut it
    // down only then.
    if (owner_)
        started_ = NCStartup(NC_API_VERSION, nullptr) != 0;
    LocalUserName = loginName();
    WorkstationName = hostName();
}

MmlLink::~MmlLink()
{
    // Cleared first so that the close during destruction does not call back into an owner that may
    // already be going away.
    OnPortClosed = nullptr;
    close();
    if (started_)
        NCShutDown();
    msgwnd_destroy(window_);
}

void MmlLink::fire(const MmlLinkNotify& event)
{
    if (event)
        event(*this);
}

void MmlLink::traffic(LinkTraffic kind, std::string_view text)
{
    // Partial lines count too, so a question such as "USERNAME:" that has no line end yet can
    // still be seen as the last line.
    if (kind == LinkTraffic::Line || kind == LinkTraffic::PartLine)
        lastLine_ = QString::fromLatin1(text.data(), qsizetype(text.size()));
    if (OnTraffic)
        OnTraffic(*this, kind, text);
}

void MmlLink::pumpMessages(int ms, const std::function<bool()>& until)
{
    QDeadlineTimer deadline(ms);
    // Pending messages are dispatched at least once even when ms is zero or negative, and once
    // more after the deadline passes; until is not asked after that last pass.
    do {
        msgwnd_process_pending();
        if (until && until())
            return;
        QThread::msleep(1);
    } while (!deadline.hasExpired());
    msgwnd_process_pending();
}

bool MmlLink::open(bool connectNow)
{
    Active = false;
    // The interactive selection dialog does not exist here: the channel is
    // named by its channel ID string.
    const QByteArray id = ChannelName.toLocal8Bit();
    // Also returns false on a link that is already open, without touching its channel.
    if (ChannelID != 0 || id.isEmpty())
        return Active;
    OpenError.clear();
    NCCHANNEL channel = NCSelectChannelDirectly(id.constData(), 0);
    if (channel == 0) {
        OpenError = selectFailure(id);
        return Active;
    }
    // Notifications go to the owner window when there is one, else to this link's own window.
    if (MML_IMaster_OpenChannel(channel, 0, owner_ ? owner_ : window_)) {
        ChannelID = channel;
        traffic(LinkTraffic::Opened, id.toStdString());
        registerClient();
    } else {
        OpenError = openFailure(channel);
        NCDeselectChannel(channel);
    }
    // noPromptReason runs before close, while the channel can still give the log-on engine's
    // error.
    if (connectNow && ChannelID != 0 && !connect()) {
        OpenError = noPromptReason();
        close();
    }
    return Active && ChannelID != 0;
}

void MmlLink::registerClient()
{
    MMLSOURCE source{};
    source.size = sizeof source;
    source.name = "Corvane Source";
    source.window = window_;
    source.message = mmlLinkMessage;
    // If the source fails, Active stays false but the channel stays open. If the sink fails, the
    // source is undone so that no half registration is left.
    if (!MML_ISource_Init(ChannelID, &source)) {
        SinkID = 0;
        return;
    }
    MMLSINK sink{};
    sink.size = sizeof sink;
    sink.reserved1 = "Corvane Sink";
    sink.window = window_;
    sink.message = mmlLinkMessage;
    SinkID = MML_ISink_Init(ChannelID, &sink);
    if (SinkID == 0) {
        MML_ISource_Done(ChannelID);
        return;
    }
    traffic_ = MMLTRAFFIC{};
    traffic_.size = sizeof traffic_;
    MML_ISource_GetTrafficSettings(ChannelID, &traffic_);
    // One session carries all commands: a release after each printout would
    // cost a reconnect per command and cut the printout notice short.
    traffic_.settings[MMLTS_AUTO_RELEASE] = 0;
    Active = true;
}

bool MmlLink::close()
{
    const bool wasOpen = ChannelID != 0;
    if (wasOpen) {
        const NCCHANNEL channel = ChannelID;
        // An exchange that hangs up on a failed log-on closes the channel
        // before anybody asked why.
        logonError_ = logonError(channel);
        if (SinkID != 0) {
            // The sink slot goes with the source: a channel reopened later
            // would otherwise run out of sink slots.
            MML_ISink_Done(channel, SinkID);
            SinkID = 0;
            Active = !MML_ISource_Done(channel);
        }
        if (NCIsChannelSelected(channel)) {
            MML_IMaster_CloseChannel(channel);
            // If deselecting fails, ChannelID keeps its value: close returns false and
            // OnPortClosed does not fire.
            if (NCDeselectChannel(channel))
                ChannelID = 0;
        } else {
            ChannelID = 0;
        }
    }
    Active = ChannelID != 0;
    if (ChannelID == 0) {
        // After a hang-up, Hangup has already been reported, so Closed is not reported as well.
        if (wasOpen && !hungUp_)
            traffic(LinkTraffic::Closed);
        hungUp_ = false;
        ATPort.clear();
        KelmName.clear();
        fire(OnPortClosed);
    }
    return ChannelID == 0;
}

bool MmlLink::connectedBit() const
{
    uint32_t status = 0;
    return ChannelID != 0 && MML_ISource_Status(ChannelID, &status) && (status & MMLSTATUS_CONNECTED);
}

bool MmlLink::connect()
{
    if (ChannelID == 0)
        return false;
    if (connectedBit())
        return true;
    // With no TimeOut the link makes one connect request and does not wait for the answer.
    if (TimeOut <= 0) {
        traffic(LinkTraffic::Connect);
        return MML_ISource_Connect(ChannelID, 1) != 0;
    }
    // TimeOut is in seconds. Example: 3 gives a 3000 ms deadline, with a new request about every
    // 50 ms, so roughly 60 requests at most. The result is the last request's return value.
    QDeadlineTimer deadline(qint64(TimeOut) * 1000);
    bool result = false;
    while (!deadline.hasExpired() && ChannelID != 0) {
        traffic(LinkTraffic::Connect);
        result = MML_ISource_Connect(ChannelID, 1) != 0;
        pumpMessages(kConnectPollMs, [this] { return connectedBit(); });
        if (connectedBit())
            return result;
    }
    return result;
}

bool MmlLink::release()
{
    if (ChannelID == 0)
        return false;
    traffic(LinkTraffic::Release);
    if (!MML_ISource_Release(ChannelID, 1))
        return false;
    // The answer fields are cleared only once the module accepts the release.
    LastPrintout.clear();
    LastReceived.clear();
    received_.clear();
    return true;
}

bool MmlLink::send(const QString& text)
{
    if (ChannelID == 0)
        return false;
    // Clearing before sending means every line and printout gathered afterwards belongs to this
    // command. The Sent traffic is reported even if the send then fails.
    LastReceived.clear();
    LastPrintout.clear();
    received_.clear();
    const QByteArray command = text.toLocal8Bit();
    traffic(LinkTraffic::Sent, std::string_view(command.constData(), std::size_t(command.size())));
    const bool sent = MML_ISource_SendCommand(ChannelID, command.constData(), &traffic_, nullptr) != 0;
    if (!sent)
        LastError = errorText();
    return sent;
}

QString MmlLink::noPromptReason() const
{
    QString reason = QStringLiteral("the exchange showed no prompt");
    // The live log-on error while the channel is open, else the one saved by the last close.
    const QString logon = ChannelID != 0 ? logonError(ChannelID) : logonError_;
    if (!logon.isEmpty())
        reason += QStringLiteral("; ") + logon;
    if (!LastReceived.isEmpty())
        reason += QStringLiteral("; its last line: ") + LastReceived;
    return reason;
}

bool MmlLink::verifyConnection()
{
    const QByteArray user = Username.toLocal8Bit();
    const QByteArray password = Password.toLocal8Bit();
    // The wait is given in seconds but the module reads milliseconds; kept
    // as the callers have always had it.
    return MML_IMaster_VerifyConnection(ChannelID, user.constData(), password.constData(), uint32_t(TimeOut))
        != 0;
}

QString MmlLink::errorText() const
{
    char buffer[1024] = {};
    MML_IMaster_FormatError(MML_IMaster_GetLastError(ChannelID), buffer, sizeof buffer, 0);
    return QString::fromLocal8Bit(buffer);
}

intptr_t MmlLink::windowProc(MsgWnd*, uint32_t msg, uintptr_t wParam, intptr_t lParam, void* user)
{
    if (msg != mmlLinkMessage)
        return 0;
    // user is the this pointer given to msgwnd_create in the constructor.
    return static_cast<MmlLink*>(user)->handle(uint32_t(wParam), lParam);
}

intptr_t MmlLink::handle(uint32_t event, intptr_t lParam)
{
    // Events arriving before registration or after close are ignored.
    if (SinkID == 0 || ChannelID == 0)
        return 0;
    const auto* source = reinterpret_cast<const MMLMSG*>(lParam);
    const auto* sink = reinterpret_cast<const MMLSINKMSG*>(lParam);
    switch (event) {
    case MMLEV_PROMPT:
        if (OnPrompt && source) {
            const bool subMode = (source->status & MMLSTATUS_SUBCOMMAND) != 0;
            promptMode = subMode ? PromptMode::SubMode : PromptMode::Normal;
            // A prompt leaves LastPrintout holding a single empty line.
            LastPrintout.clear();
            LastPrintout.append(QString());
            OnPrompt(*this, *source, subMode);
        }
        break;
    case MMLEV_CONNECTED:
        fire(OnConnected);
        break;
    case MMLEV_RELEASED:
        fire(OnReleased);
        break;
    case MMLEV_TRYING:
        fire(OnTrying);
        break;
    case MMLEV_CLOSED:
        // Reported while this link is still registered, the port was lost
        // under it: its own close unregisters first.
        hangUp();
        break;
    case MMLEV_MAY_RECEIVE:
        if (OnCanReceive)
            OnCanReceive(*this, uintptr_t(lParam));
        // The return value tells the module whether this link accepts the data.
        return AllowReceive ? 1 : 0;
    case MMLEV_PART_LINE:
        if (sink && sink->line)
            traffic(LinkTraffic::PartLine, sink->line);
        if (OnInComplete && sink)
            OnInComplete(*this, *sink);
        break;
    case MMLEV_LINE:
        if (sink) {
            traffic(LinkTraffic::Line, sink->line ? sink->line : "");
            lineReceived(*sink);
        }
        break;
    case MMLEV_PRINTOUT:
        if (sink) {
            // While the notice runs, the channel's last error is the
            // printout's own.
            LastPrintoutCut = MML_IMaster_GetLastError(ChannelID) != 0 ? errorText() : QString();
            LastPrintout.clear();
            const char* line = sink->buffer;
            // The notice holds lineCount lines, walked one after another with
            // MML_ISink_GetNextLine.
            for (uint32_t i = 0; line && i < sink->lineCount; ++i, line = MML_ISink_GetNextLine(line))
                LastPrintout.append(QString::fromLocal8Bit(line));
            if (OnPrintOut)
                OnPrintOut(*this, *sink);
        }
        break;
    case MMLEV_FAR_END_CLOSED:
        hangUp();
        fire(OnRemoteClose);
        break;
    case MMLEV_REOPEN:
        hangUp();
        fire(OnReOpenPort);
        break;
    default:
        break;
    }
    return 0;
}

void MmlLink::hangUp()
{
    traffic(LinkTraffic::Hangup);
    hungUp_ = true;
    close();
}

void MmlLink::lineReceived(const MMLSINKMSG& msg)
{
    LastReceived = QString::fromLocal8Bit(msg.line ? msg.line : "");
    // received_ collects every line since the last send or release, up to the limit that
    // receivedLimit_ keeps.
    receivedLimit_.append(received_, {LastReceived});
    // A line of class 1 is read as the header, which gives the AT port and the kelm name.
    if (msg.lineClass == 1) {
        const HeaderFields fields = headerFields(LastReceived);
        ATPort = fields.atPort;
        KelmName = fields.kelmName;
    }
    if (LastReceived.contains(QLatin1String("       TIME OUT"))) {
        fire(OnTimeOut);
        // With ConnectOnTimeout set, a timed-out session is verified and connected again at once.
        if (ConnectOnTimeout) {
            verifyConnection();
            connect();
        }
    }
    if (OnReceived)
        OnReceived(*this, msg);
    // Once the session is no longer connected, an END line closes the answer: the lines gathered
    // since the send become the printout, and it is marked as cut if the limit dropped any.
    if (!connectedBit() && LastReceived.contains(QLatin1String("        END"))) {
        LastPrintout = received_;
        LastPrintoutCut = receivedLimit_.cut(received_) ? printoutCutText() : QString();
        if (OnPrintOut)
            OnPrintOut(*this, msg);
    }
}

}  // namespace mirabo::studio
