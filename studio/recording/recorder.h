#pragma once

// Recording and listening mode without widgets. While recording, a tick every
// 400 ms (Timer3) reads what the channel collected; once the exchange has
// finished the printout (END or EXECUTED and a line end), the printout is
// shown, emptied, and the command picked out of it becomes a connected
// command object with the recorded script, one undo step. Listening mode
// ticks every second (Timer5) and only mirrors incoming printouts until one
// says ORDERED. The window shows what the recorder says and greys its tools.

#include <QObject>
#include <QString>
#include <QTimer>

namespace mirabo::studio {

class RunnerChannel;
class SequenceDocument;
struct EditorSettings;

namespace recording_text {
inline const QString recording = QStringLiteral("Recording...");
inline const QString noConnection = QStringLiteral("No Connection to Corvane");
inline const QString stopRecordingHint = QStringLiteral("Stop recording");
inline const QString stopHint = QStringLiteral("Stop the sequence before next object which is executed");
inline const QString receivingData = QStringLiteral("Receiving data...");
inline const QString recordStep = QStringLiteral("Record command");
}  // namespace recording_text

class Recorder : public QObject {
    Q_OBJECT
public:
    enum class Mode { Off, Recording, Listening };

    Recorder(SequenceDocument& document, const EditorSettings& settings, QObject* parent = nullptr);

    // The channel whose printout is watched; null: none (not connected).
    void setChannel(RunnerChannel* channel) { channel_ = channel; }
    Mode mode() const { return mode_; }
    bool recording() const { return mode_ == Mode::Recording; }
    bool listening() const { return mode_ == Mode::Listening; }

    // Record: a channel whose port closed is closed first; the stop object
    // goes; with a connected channel recording starts. False (and
    // errorMessage) when the channel is not connected.
    bool record();
    // Stop while recording: the collected printout becomes a single blank and
    // the ticks end. Nothing when not recording.
    void stop();
    // Listening mode; false (and errorMessage) when not connected.
    bool listen();

    // The operator typed the command at the studio's own command line: the
    // printout the channel collects does not show it, so the recorded
    // printout starts with it after a prompt, as a terminal shows it.
    void commandTyped(const QString& command);

    // One tick of each timer, also for tests that step by hand.
    void recordTick();
    void listenTick();

    // Timer3 and Timer5; tests make them short.
    void setIntervals(int recordMs, int listenMs);

signals:
    void modeChanged(Mode mode);
    // The printout window shows this text.
    void printoutShown(const QString& text);
    // A command object was made at the position for the command.
    void commandRecorded(int position, const QString& command);
    void errorMessage(const QString& caption, const QString& text);

private:
    bool channelConnected() const;
    void setMode(Mode mode);

    SequenceDocument& document_;
    const EditorSettings& settings_;
    RunnerChannel* channel_ = nullptr;
    Mode mode_ = Mode::Off;
    QString typed_;
    QTimer recordTimer_;
    QTimer listenTimer_;
};

}  // namespace mirabo::studio
