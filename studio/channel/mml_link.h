#pragma once

// One MML channel reached through libmml: selects and opens a channel,
// registers itself as its source and sink on a hidden message window, and
// turns the module's notifications into events and string lists.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <string_view>

#include "mml.h"
#include "studio/channel/printout_limit.h"

struct MsgWnd;

namespace mirabo::studio {

class MmlLink;

enum class PromptMode { Normal, SubMode };

using MmlLinkNotify = std::function<void(MmlLink&)>;
using MmlLinkSinkEvent = std::function<void(MmlLink&, const MMLSINKMSG&)>;
using MmlLinkPromptEvent = std::function<void(MmlLink&, const MMLMSG&, bool subMode)>;
using MmlLinkCanReceive = std::function<void(MmlLink&, uintptr_t message)>;

// What passes between the channel and the module, in the order it passes,
// for whoever records the dialogue with the exchange.
enum class LinkTraffic {
    Opened,    // the channel was opened; the text is its channel name
    Sent,      // a text handed to the module as a command
    Connect,   // one connect request
    Release,   // one release request
    Line,      // a complete line received, without its line end
    PartLine,  // the incomplete line received so far
    Hangup,    // the far end closed the connection or the port was lost
    Closed,    // the channel was closed
};
using LinkTrafficEvent = std::function<void(MmlLink&, LinkTraffic, std::string_view text)>;

// The message number given to the module for both the source and the sink.
inline constexpr uint32_t mmlLinkMessage = 1024;

struct HeaderFields {
    QString atPort;
    QString kelmName;
};

// The exchange port and element name carried by a printout's header line.
HeaderFields headerFields(const QString& line);

class MmlLink {
public:
    // ownerWindow may be null: the naming module is then not started here.
    explicit MmlLink(MsgWnd* ownerWindow);
    ~MmlLink();
    MmlLink(const MmlLink&) = delete;
    MmlLink& operator=(const MmlLink&) = delete;

    bool open(bool connectNow);
    bool close();
    bool connect();
    bool release();
    bool send(const QString& text);
    bool verifyConnection();
    QString errorText() const;
    // Why an open channel's exchange never showed its prompt, as far as is
    // known: the log-on engine's complaint, the exchange's last line.
    QString noPromptReason() const;
    // The lines received since the last command was sent: at most 1 MB of
    // text, later lines are dropped (LastPrintoutCut tells of a printout
    // made from them).
    const QStringList& receivedLines() const { return received_; }
    // True when receivedLines() lost lines.
    bool receivedCut() const { return receivedLimit_.cut(received_); }

    bool Active = false;
    NCCHANNEL ChannelID = 0;
    MMLSINKHANDLE SinkID = 0;
    QString ATPort;
    QString KelmName;
    // The channel ID string of the channel to open.
    QString ChannelName;
    QString LastReceived;
    QStringList LastPrintout;
    // Why the last finished printout lost lines (libmml keeps 1 MB of one
    // printout); empty when it is whole.
    QString LastPrintoutCut;
    QString LocalUserName;
    QString WorkstationName;
    QString Password;
    QString Username;
    QString Version = QStringLiteral("1.0 R1C");
    int TimeOut = 5;
    QString LastError;
    // Why the last open failed, in the words of the layer that refused it.
    QString OpenError;
    bool ConnectOnTimeout = false;
    PromptMode promptMode = PromptMode::Normal;
    bool AllowReceive = true;

    MmlLinkNotify OnBreak, OnConnected, OnReleased, OnPortClosed, OnTrying, OnTimeOut, OnRemoteClose,
        OnReOpenPort;
    MmlLinkSinkEvent OnPrintOut, OnReceived, OnInComplete;
    MmlLinkPromptEvent OnPrompt;
    MmlLinkCanReceive OnCanReceive;
    LinkTrafficEvent OnTraffic;

    // Lets the thread's messages run for the given time, or until `until`
    // (when given) turns true.
    static void pumpMessages(int ms, const std::function<bool()>& until = {});

    // The last line received, or the part of one received so far: a question
    // of the exchange waiting for its answer (a log-on question counted as a
    // prompt never reaches a printout).
    const QString& lastLine() const { return lastLine_; }

private:
    static intptr_t windowProc(MsgWnd*, uint32_t msg, uintptr_t wParam, intptr_t lParam, void* user);
    intptr_t handle(uint32_t event, intptr_t lParam);
    void lineReceived(const MMLSINKMSG& msg);
    // The far end closed the connection or the port was lost.
    void hangUp();
    void registerClient();
    bool connectedBit() const;
    void fire(const MmlLinkNotify& event);
    void traffic(LinkTraffic kind, std::string_view text = {});

    // The exchange ended the connection: the close that follows is not the
    // client's.
    bool hungUp_ = false;
    // The log-on engine's complaint, kept when the channel closed.
    QString logonError_;
    MsgWnd* window_ = nullptr;
    MsgWnd* owner_ = nullptr;
    bool started_ = false;
    QStringList received_;
    PrintoutLimit receivedLimit_;
    QString lastLine_;
    MMLTRAFFIC traffic_{};
};

}  // namespace mirabo::studio
