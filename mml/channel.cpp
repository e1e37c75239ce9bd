/*
 * Carries out a channel's operations and serves as the host that line assembly calls back into.
 * Each poll tick runs receiveStep, which reads driver chunks, translates them into `received` and
 * feeds them to the Assembler; the Assembler then calls classify, passLine, endPrintouts and the
 * rest. sendCommand picks a settings block, rebuilds the command flags, and then either sends at
 * once, queues the command behind a connect, or fails. Notices reach the source and each sink
 * through a callback or, without one, a window message. BusyGuard counts nested calls, so sinks
 * retired during a notice are freed only when the outermost call ends.
 */
#include "mml/channel.h"

#include <cstring>

#include "mml/errors.h"
#include "platform/msgwnd.h"
#include "trelan.h"

namespace mirabo::mml {

namespace {

// The two default blocks differ only in word 8 (kSetAutoRelease): 1 here and 2 for simple
// commands. sendCommand only tests that word for non-zero.
constexpr std::array<uint32_t, kSettingCount> kSourceDefaults
    = {1, 1, 1, 1, 0, 1, 1, 0, 1, 1, 0, 1, 1, 1, 0, 0, 0};
constexpr std::array<uint32_t, kSettingCount> kSimpleDefaults
    = {1, 1, 1, 1, 0, 1, 1, 0, 2, 1, 0, 1, 1, 1, 0, 0, 0};

// Event code of each connection state.
constexpr uint32_t kStateEvents[] = {26, 25, 24, 21, 20, 22, 23};

// Line class of each TRG_IsPrintout result.
int lineClassOf(int32_t result)
{
    // Any result not listed, including error results, is treated as plain text.
    switch (result) {
    case TRG_LINE_HEADER:
        return TRG_CLASS_HEADER;
    case TRG_LINE_ORDERED:
        return TRG_CLASS_ORDERED;
    case TRG_LINE_EXECUTED:
        return TRG_CLASS_EXECUTED;
    case TRG_LINE_CONTINUED:
        return TRG_CLASS_CONTINUED;
    case TRG_LINE_QUIET:
        return TRG_CLASS_QUIET;
    default:
        return TRG_CLASS_TEXT;
    }
}

}  // namespace

// receiveKeepsAscii is computed from receiveTable in its member initializer, which works only
// because it is declared after receiveTable.
Channel::Channel(NCCHANNEL channel)
    : id(channel)
    , sendTable(sendTranslation())
    , receiveTable(receiveTranslation())
    , sourceBlock(kSourceDefaults)
    , simpleBlock(kSimpleDefaults)
{
    assembler.flags = kCmdTransmission;
    useBlock(false);
}

Channel::~Channel() = default;

BusyGuard::~BusyGuard()
{
    // Only the outermost guard frees retired sinks, so a sink dropped during its own notice stays
    // alive until every call using it has returned.
    if (--channel_->busy == 0)
        channel_->retiredSinks.clear();
}

void Channel::useBlock(bool simple)
{
    // current_ points into the channel's own array, so a later copy into sourceBlock changes what
    // the assembler reads without another setSettings call.
    current_ = simple ? simpleBlock.data() : sourceBlock.data();
    assembler.setSettings(current_);
}

void Channel::setConnectionState(int state)
{
    // Without a driver the state is stored nowhere, and connectionState() reports 0.
    if (driver)
        driver->init.state = state;
}

uint32_t Channel::status() const
{
    uint32_t bits = transmissionActive() ? uint32_t(MMLSTATUS_TRANSMITTING) : 0u;
    if (transmissionPaused())
        bits |= MMLSTATUS_PAUSED;
    if (connectionState() == TRG_STATE_CONNECTED) {
        bits |= MMLSTATUS_CONNECTED;
        // Prompt kind 1 is reported as a subcommand only while connected; in any other state the
        // bit is left out.
        if (assembler.promptKind() == 1)
            bits |= MMLSTATUS_SUBCOMMAND;
    }
    return bits;
}

int32_t Channel::notifySource(uint32_t event, const char* text, char* buffer)
{
    // A closed channel, one without a source, or one sending a command file notifies nobody and
    // answers 0.
    if (!source || closed || source->file)
        return 0;
    MMLMSG msg{};
    msg.buffer = buffer;
    msg.bufferSize = buffer ? MML_TEXT_SIZE : 0;
    msg.size = sizeof msg;
    msg.channel = id;
    msg.userData = source->userData;
    msg.text = text;
    msg.status = status();
    // A callback takes precedence over the window. The window path passes the address of this
    // local message.
    if (source->proc)
        return source->proc(event, &msg);
    return int32_t(msgwnd_send(source->window, source->message, event, reinterpret_cast<intptr_t>(&msg)));
}

int32_t Channel::notifySink(Sink& sink, uint32_t event, const char* line, int lineClass)
{
    MMLSINKMSG msg{};
    MMLSINKMSG* record = nullptr;
    // The three connection events carry no record, so the receiver gets a null pointer.
    if (event != MMLEV_MAY_RECEIVE && event != MMLEV_FAR_END_CLOSED && event != MMLEV_REOPEN) {
        const Printout& p = sink.printout;
        msg.size = sizeof msg;
        msg.channel = id;
        msg.sink = sink.handle;
        msg.userData = sink.userData;
        msg.line = line;
        msg.lineClass = uint32_t(lineClass);
        msg.buffer = p.buffer();
        msg.length = p.length();
        msg.lineCount = p.lineCount();
        msg.flags = p.flags();
        msg.faultCode = p.faultCode();
        msg.command
            = (p.flags() & (kStoredClass2 | kStoredClass3 | kStoredClass5)) ? nullptr : p.command().c_str();
        record = &msg;
    }
    if (sink.proc)
        return sink.proc(event, record);
    return int32_t(msgwnd_send(sink.window, sink.message, event, reinterpret_cast<intptr_t>(record)));
}

Sink* Channel::findSink(MMLSINKHANDLE handle)
{
    // A zero handle never matches, even a sink whose handle is zero.
    for (auto& sink : sinks)
        if (handle && sink && sink->handle == handle)
            return sink.get();
    return nullptr;
}

void Channel::dropSinks()
{
    // Moving empties each slot at once, so later loops skip it, while the object lives on in
    // retiredSinks until no BusyGuard is active.
    for (auto& sink : sinks)
        if (sink)
            retiredSinks.push_back(std::move(sink));
    if (busy == 0)
        retiredSinks.clear();
}

bool Channel::sinksAllow()
{
    // Any sink can refuse by answering 0. closed is checked before each sink and at the end
    // because a callback may close the channel, which then counts as a refusal.
    for (int i = 0; i < kSinkSlots && !closed; ++i)
        if (sinks[i] && !notifySink(*sinks[i], MMLEV_MAY_RECEIVE, nullptr, 0))
            return false;
    return !closed;
}

void Channel::reportState()
{
    const int state = connectionState();
    // Only changes in states 0 to 6, which index kStateEvents, are reported. lastReported_ starts
    // at 0, so an initial state 0 is never reported.
    if (!source || state == lastReported_ || state < 0 || state > 6)
        return;
    lastReported_ = state;
    notifySource(kStateEvents[state]);
}

void Channel::assembleReceived()
{
    // The chunk leaves `received` before feeding, so a nested receiveStep during the callbacks
    // does not assemble the same bytes again.
    const std::string chunk = std::move(received);
    received.clear();
    assembler.feed(chunk);
}

void Channel::receiveStep()
{
    if (!hasHandle())
        return;
    BusyGuard guard(this);
    // Bytes held back by a sink's refusal on an earlier tick are assembled first, and nothing new
    // is read in this tick.
    if (!received.empty()) {
        if (sinksAllow())
            assembleReceived();
        return;
    }
    bool first = true;
    while (!closed && commState == kCommOpen && sinksAllow()) {
        char buffer[256];
        // At most 255 bytes are read so the terminator fits at buffer[255]. A negative or larger
        // count ends the tick without assembling anything.
        const int32_t count = driver->fn.read(driver->handle, buffer, 255);
        if (count < 0 || count > 255)
            return;
        buffer[count] = '\0';
        reportState();
        if (closed)
            return;
        // Only a tick whose first read is empty counts as quiet. An empty read after data just
        // ends the tick, so a pending prompt is not completed while bytes are still flowing.
        if (count == 0) {
            if (first)
                assembler.quietTick();
            return;
        }
        first = false;
        // This call comes before the chunk is fed, so a pending prompt is withdrawn before the new
        // text is assembled.
        assembler.bytesArrived();
        // translate writes count bytes straight into the string's storage, so the string is sized
        // first. If a sink then refuses, the chunk waits there for the next tick.
        received.resize(std::size_t(count));
        translate(receiveTable, receiveKeepsAscii, buffer, std::size_t(count), received.data());
        if (!sinksAllow())
            return;
        assembleReceived();
    }
}

uint32_t Channel::sendCommand(const char* text, const uint32_t* settings, int kind, uint32_t* sequenceOut)
{
    if (!text || !*text || !fitsCommand(text))
        return kErrBadCommand;
    if (kind == kKindSimple && source)
        return kErrSourceExists;
    const int state = connectionState();
    if (state == TRG_STATE_CLOSED || state == TRG_STATE_DOWN)
        return kErrPortClosed;
    // The sequence advances before the connection check, so even a kErrNotConnected answer hands
    // the caller a new number.
    sequence = nextSequence(sequence);
    useBlock(kind == kKindSimple);
    // Caller settings replace all 17 words of the source block. Because current_ already points at
    // that block, they apply to this command.
    if (kind == kKindSource && settings)
        std::memcpy(sourceBlock.data(), settings, sizeof(uint32_t) * kSettingCount);
    // The flags are rebuilt from scratch, so nothing the previous command left set carries over.
    assembler.flags = (current_[kSetEcho] ? uint32_t(kCmdEchoArmed) : 0u)
        | (current_[kSetAutoRelease] ? uint32_t(kCmdReleaseArmed) : 0u);
    uint32_t error = kErrSuccess;
    if (state == TRG_STATE_CONNECTED) {
        assembler.clearErrorState();
        sendStep(text);
    } else if (current_[kSetAutoConnect]) {
        queued_ = Queued{text, assembler.flags, kind, sequence};
        connectWithSourceTexts(1);
        // The bit is added after connect(), whose flag clearing cannot touch it. The queued copy
        // lacks it, and sendQueued later restores that copy.
        assembler.flags |= kCmdConnectForQueued;
    } else {
        error = kErrNotConnected;
    }
    if (sequenceOut)
        *sequenceOut = sequence;
    return error;
}

void Channel::sendStep(const std::string& text)
{
    const TRGINIT* init = driver ? &driver->init : nullptr;
    // The driver's send control byte (its low 8 bits) ends commands only when TRG_CTRL_USED is
    // set; otherwise a carriage return does.
    const char terminator = (init && (init->ctrlSend & TRG_CTRL_USED)) ? char(init->ctrlSend & 0xFF) : '\r';
    const std::string bytes
        = composeCommand(text, assembler.list(kListFollowUp), assembler.lastCommand, sendTable, terminator);
    // Without a handle the bytes are built but not written, and the semicolon check still runs.
    if (hasHandle())
        driver->fn.write(driver->handle, bytes.data(), uint32_t(bytes.size()));
    semicolonCheck(text);
}

void Channel::modalWait(uint32_t timeoutMs, int reason)
{
    if (timeoutMs == 0 || closed || !window)
        return;
    waitReason = reason;
    // Flag 1 waits without a timer, and 2 arms a one-shot timer. The wait ends when something sets
    // waitFlag to 0, as promptCompleted and endPrintouts do for their wait reasons.
    if (timeoutMs == 0xFFFFFFFFu) {
        waitFlag = 1;
    } else {
        waitFlag = 2;
        msgwnd_set_timer_once(window, kWaitTimerId, timeoutMs);
    }
    msgwnd_wait_while(&waitFlag);
    // The channel may have closed or lost its window during the wait, so the timer is killed only
    // when both remain.
    if (!closed && window)
        msgwnd_kill_timer(window, kWaitTimerId);
    waitFlag = 0;
}

void Channel::connect(uint32_t value, const char* text1, const char* text2)
{
    if (!hasHandle() || !driver->fn.canConnect(driver->handle))
        return;
    // A pending wait request is dropped only when the hold-until-connect bit was set, and the bit
    // itself is cleared next.
    if (assembler.flags & kCmdHoldUntilConnect)
        assembler.waitRequest = false;
    assembler.flags &= ~(kCmdWatchConnectionEnd | kCmdHoldUntilConnect | kCmdContinuation);
    // The state is reported only when the driver accepted the connect.
    if (driver->fn.connect(driver->handle, text1, text2, value))
        reportState();
}

void Channel::connectWithSourceTexts(uint32_t value)
{
    const char* text1 = source && source->connectText1 ? source->connectText1->c_str() : nullptr;
    const char* text2 = source && source->connectText2 ? source->connectText2->c_str() : nullptr;
    connect(value, text1, text2);
}

void Channel::release(uint32_t value)
{
    // While connected without a completed prompt, the request is only recorded in the flags, and
    // the driver is not called.
    if (connectionState() == TRG_STATE_CONNECTED && assembler.promptState() != kPromptComplete) {
        assembler.flags |= kCmdReleaseRequested;
        return;
    }
    if (hasHandle() && driver->fn.release(driver->handle, value))
        reportState();
}

void Channel::breakOff()
{
    if (hasHandle() && driver->fn.breakOff(driver->handle))
        reportState();
}

void Channel::portEvent(uintptr_t kind)
{
    uint32_t event;
    if (kind == 1 || kind == 2)
        event = MMLEV_REOPEN;
    else if (kind == 3)
        event = MMLEV_FAR_END_CLOSED;
    else
        return;
    BusyGuard guard(this);
    // The dialogue is dropped before printouts end, so endPrintouts finishes what was collected,
    // and no queued command survives the port event.
    queued_.reset();
    received.clear();
    assembler.reset();
    waitFlag = 0;
    endPrintouts();
    if (commState == kCommOpen) {
        // A failed close only records kErrTrelan; the state still falls back to started.
        if (!COMMClose(id, 1))
            lastError = kErrTrelan;
        commState = kCommStarted;
    }
    setConnectionState(TRG_STATE_CLOSED);
    reportState();
    for (int i = 0; i < kSinkSlots && !closed; ++i)
        if (sinks[i])
            notifySink(*sinks[i], event, nullptr, 0);
    if (!closed)
        notifySource(event);
}

int Channel::classify(const std::string& line)
{
    return hasHandle() ? lineClassOf(driver->fn.isPrintout(driver->handle, 0, line.c_str())) : TRG_CLASS_TEXT;
}

bool Channel::faultCode(const std::string& line, uint32_t& code)
{
    return hasHandle() && driver->fn.faultCode(driver->handle, line.c_str(), &code) != 0;
}

void Channel::startPrintouts()
{
    for (auto& sink : sinks)
        if (sink)
            sink->printout.start(assembler.flags, assembler.lastCommand);
    // The simple printout restarts only when a result printout is still due.
    if (simple && simpleDue)
        simple->start(assembler.flags, assembler.lastCommand);
}

void Channel::endPrintouts()
{
    if (simple && simple->end()) {
        lastError = simple->error();
        // Only an order announces a later result printout; after any other
        // answer the caller has all there is.
        simpleDue = (simple->flags() & kStoredClass2) != 0;
        // A simple-command wait ends here only when no result printout follows.
        if (!simpleDue && waitReason == kWaitSimple && waitFlag)
            waitFlag = 0;
    }
    for (int i = 0; i < kSinkSlots && !closed; ++i) {
        Sink* sink = sinks[i].get();
        if (sink && sink->printout.end()) {
            // The notice has no field for it: a sink learns that its
            // printout was cut (18) or lost its memory (2) from the
            // channel's last error while the notice runs.
            const uint32_t kept = lastError;
            lastError = sink->printout.error();
            notifySink(*sink, MMLEV_PRINTOUT, nullptr, 0);
            lastError = kept;
            // The printout is cleared only after the notice, because the record handed to the sink
            // points at its buffer.
            sink->printout.clearAfterNotify();
        }
    }
}

void Channel::markPrintouts(uint32_t flags)
{
    // The simple printout is marked only while active, while every sink's printout is marked
    // regardless.
    if (simple && simple->active())
        simple->addFlags(flags);
    for (auto& sink : sinks)
        if (sink)
            sink->printout.addFlags(flags);
}

void Channel::storeFaultCode(uint32_t code)
{
    if (simple && simple->active())
        simple->setFaultCode(code);
    for (auto& sink : sinks)
        if (sink)
            sink->printout.setFaultCode(code);
}

void Channel::passLine(const std::string& line, int lineClass, bool complete)
{
    if (simple)
        simple->addLine(line, lineClass, complete, assembler.headerLine());
    for (int i = 0; i < kSinkSlots && !closed; ++i) {
        Sink* sink = sinks[i].get();
        if (!sink)
            continue;
        sink->printout.addLine(line, lineClass, complete, assembler.headerLine());
        // A line still being assembled (complete false) goes out as MMLEV_PART_LINE.
        notifySink(*sink, complete ? MMLEV_LINE : MMLEV_PART_LINE, line.c_str(), lineClass);
    }
}

void Channel::errorLine(const char* reason)
{
    // Error lines reach the source only while a transmission exists.
    if (transmission)
        notifySource(MMLEV_ERROR_LINE, reason);
}

void Channel::releaseSeen()
{
    setConnectionState(TRG_STATE_RELEASED);
    notifySource(MMLEV_RELEASE_SEEN);
    reportState();
}

void Channel::connectAgain()
{
    connectWithSourceTexts(1);
}

void Channel::promptCompleted()
{
    setConnectionState(TRG_STATE_CONNECTED);
    notifySource(MMLEV_PROMPT);
    reportState();
    // waitReason 1 is kWaitConnect: a completed prompt ends a connect wait.
    if (waitReason == 1 && waitFlag)
        waitFlag = 0;
}

void Channel::answerPage()
{
    // Any key shows the next page; a space is one no pager takes for more.
    if (hasHandle())
        driver->fn.write(driver->handle, " ", 1);
}

void Channel::sendText(const char* text)
{
    sendStep(text);
}

void Channel::sendQueued()
{
    if (!queued_)
        return;
    // The command leaves queued_ before sending, so a nested call finds nothing queued. Its saved
    // flags replace the current ones, which drops kCmdConnectForQueued.
    const Queued queued = std::move(*queued_);
    queued_.reset();
    assembler.flags = queued.flags;
    sendStep(queued.text);
}

}  // namespace mirabo::mml
