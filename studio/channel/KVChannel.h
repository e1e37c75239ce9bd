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

struct MsgWnd;

namespace mirabo::studio {

class TKVChannel;

enum class TprModes { prNormal, prSubMode };

using TKVNotify = std::function<void(TKVChannel&)>;
using TKVSinkEvent = std::function<void(TKVChannel&, const MMLSINKMSG&)>;
using TKVPromptEvent = std::function<void(TKVChannel&, const MMLMSG&, bool subMode)>;
using TKVCanReceive = std::function<void(TKVChannel&, uintptr_t message)>;

// What passes between the channel and the module, in the order it passes,
// for whoever records the dialogue with the exchange.
enum class TKVTraffic {
    Opened,    // the channel was opened; the text is its channel name
    Sent,      // a text handed to the module as a command
    Connect,   // one connect request
    Release,   // one release request
    Line,      // a complete line received, without its line end
    PartLine,  // the incomplete line received so far
    Hangup,    // the far end closed the connection or the port was lost
    Closed,    // the channel was closed
};
using TKVTrafficEvent = std::function<void(TKVChannel&, TKVTraffic, std::string_view text)>;

// The message number given to the module for both the source and the sink.
inline constexpr uint32_t kvChannelMessage = 1024;

struct HeaderFields {
    QString atPort;
    QString kelmName;
};

// The exchange port and element name carried by a printout's header line.
HeaderFields headerFields(const QString& line);

class TKVChannel {
public:
    // ownerWindow may be null: the naming module is then not started here.
    explicit TKVChannel(MsgWnd* ownerWindow);
    ~TKVChannel();
    TKVChannel(const TKVChannel&) = delete;
    TKVChannel& operator=(const TKVChannel&) = delete;

    bool Open(bool connect);
    bool Close();
    bool Connect();
    bool Release();
    bool Send(const QString& text);
    bool VerifyConnection();
    QString ErrorText() const;

    bool Active = false;
    NCCHANNEL ChannelID = 0;
    MMLSINKHANDLE SinkID = 0;
    QString ATPort;
    QString KelmName;
    // The channel ID string of the channel to open.
    QString ChannelName;
    QString LastReceived;
    QStringList LastPrintout;
    QString LocalUserName;
    QString WorkstationName;
    QString Password;
    QString Username;
    QString Version = QStringLiteral("1.0 R1C");
    int TimeOut = 5;
    QString LastError;
    bool ConnectOnTimeout = false;
    TprModes PromptMode = TprModes::prNormal;
    bool AllowReceive = true;

    TKVNotify OnBreak, OnConnected, OnReleased, OnPortClosed, OnTrying, OnTimeOut, OnRemoteClose,
        OnReOpenPort;
    TKVSinkEvent OnPrintOut, OnReceived, OnInComplete;
    TKVPromptEvent OnPrompt;
    TKVCanReceive OnCanReceive;
    TKVTrafficEvent OnTraffic;

    // Lets the thread's messages run for the given time, or until `until`
    // (when given) turns true.
    static void pumpMessages(int ms, const std::function<bool()>& until = {});

private:
    static intptr_t windowProc(MsgWnd*, uint32_t msg, uintptr_t wParam, intptr_t lParam, void* user);
    intptr_t handle(uint32_t event, intptr_t lParam);
    void lineReceived(const MMLSINKMSG& msg);
    void registerClient();
    bool connectedBit() const;
    void fire(const TKVNotify& event);
    void traffic(TKVTraffic kind, std::string_view text = {});

    MsgWnd* window_ = nullptr;
    MsgWnd* owner_ = nullptr;
    bool started_ = false;
    QStringList received_;
    MMLTRAFFIC traffic_{};
};

}  // namespace mirabo::studio
