/*
 * Drives recording and listening from two timers. record and listen check the channel and switch
 * mode through setMode, which starts only the timer of the new mode. Each tick reads the printout
 * list it shares with the channel and clears it once consumed. recordTick waits for a complete
 * printout, puts any typed command in front, and turns the picked command into a command object.
 * listenTick only mirrors printouts, and turns the mode off at ORDERED.
 */
#include "studio/recording/recorder.h"

#include "studio/editor/editor_settings.h"
#include "studio/editor/sequence_document.h"
#include "studio/recording/record_edits.h"
#include "studio/recording/recorded_command.h"
#include "studio/runner/runner_channel.h"

namespace mirabo::studio {

namespace {
constexpr int recordIntervalMs = 400;
constexpr int listenIntervalMs = 1000;
const QString errorCaption = QStringLiteral("Error");
}  // namespace

Recorder::Recorder(SequenceDocument& document, const EditorSettings& settings, QObject* parent)
    : QObject(parent)
    , document_(document)
    , settings_(settings)
{
    recordTimer_.setInterval(recordIntervalMs);
    listenTimer_.setInterval(listenIntervalMs);
    connect(&recordTimer_, &QTimer::timeout, this, &Recorder::recordTick);
    connect(&listenTimer_, &QTimer::timeout, this, &Recorder::listenTick);
}

void Recorder::setIntervals(int recordMs, int listenMs)
{
    recordTimer_.setInterval(recordMs);
    listenTimer_.setInterval(listenMs);
}

bool Recorder::channelConnected() const
{
    return channel_ && channel_->connected();
}

void Recorder::setMode(Mode mode)
{
    // Setting the current mode again returns here: the timers are not restarted and no modeChanged
    // is emitted.
    if (mode_ == mode)
        return;
    mode_ = mode;
    // Both timers stop before one starts, so at most one ticks; Off leaves both stopped.
    recordTimer_.stop();
    listenTimer_.stop();
    if (mode == Mode::Recording)
        recordTimer_.start();
    else if (mode == Mode::Listening)
        listenTimer_.start();
    emit modeChanged(mode);
}

bool Recorder::record()
{
    // A channel reporting the closed port is closed before the connection check below.
    if (channel_ && channel_->statusText() == statusPortClosed)
        channel_->closeChannel();
    // This runs before the check, so the stop object is gone even when record then returns false.
    removeStopObjectForRecording(document_);
    if (!channelConnected()) {
        emit errorMessage(errorCaption, recording_text::noConnection);
        return false;
    }
    setMode(Mode::Recording);
    return true;
}

void Recorder::stop()
{
    if (!recording())
        return;
    // The collected printout becomes one blank line before the mode goes Off.
    if (channel_)
        channel_->printout() = QStringList{QStringLiteral(" ")};
    setMode(Mode::Off);
}

bool Recorder::listen()
{
    if (!channelConnected()) {
        emit errorMessage(errorCaption, recording_text::noConnection);
        return false;
    }
    setMode(Mode::Listening);
    return true;
}

void Recorder::commandTyped(const QString& command)
{
    typed_ = command;
}

void Recorder::recordTick()
{
    if (!recording() || !channel_)
        return;
    const QString printout = printoutText(channel_->printout());
    // An incomplete printout leaves the buffer and typed_ alone, so a later tick sees the printout
    // grown.
    if (!recordedPrintoutComplete(printout))
        return;
    const QString text
        = typed_.isEmpty() ? printout : QStringLiteral("<") + typed_ + QStringLiteral("\r\n") + printout;
    // Cleared here, so a typed command starts only the one printout that completed after it.
    typed_.clear();
    emit printoutShown(text);
    // The buffer is emptied before the command is checked, so a printout that yields no command is
    // dropped and not read again.
    channel_->printout().clear();
    const QString command = pickCommand(text);
    // A printout nobody asked for (an alarm ending in END) has no command
    // line: its pick runs over line breaks, which no object field may hold.
    if (command.contains(u'\r') || command.contains(u'\n'))
        return;
    const std::vector<int> made
        = addRecordedCommands(document_, {command}, settings_.maxObjectsInRow, recording_text::recordStep);
    // made is empty when there was no object to place below, and then nothing is signalled.
    if (!made.empty())
        emit commandRecorded(made.front(), command);
}

void Recorder::listenTick()
{
    if (!listening() || !channel_)
        return;
    QStringList& printout = channel_->printout();
    // ORDERED is tested before the receiving status, so it ends listening even while data is still
    // coming.
    if (listeningEnds(printoutText(printout))) {
        printout.clear();
        setMode(Mode::Off);
        return;
    }
    // A printout still coming is shown whole at a later tick.
    if (channel_->statusText() == recording_text::receivingData)
        return;
    if (!printout.isEmpty())
        emit printoutShown(printoutText(printout));
    // Cleared even when empty.
    printout.clear();
}

}  // namespace mirabo::studio
