#pragma once

// The runner: walks the open sequence object by object, sends the commands
// of command objects, runs object scripts, descends into called sequences and
// returns through the call stack. Every wait is a nested event loop, so Stop,
// Pause and the channel's answers act while a command is outstanding.

#include <QString>
#include <QTimer>
#include <optional>

#include "studio/runner/host_ui.h"
#include "studio/runner/run_state.h"
#include "studio/runner/runner_channel.h"
#include "studio/sequence/object_list.h"
#include "studio/sequence/sequence_cache.h"
#include "studio/sequence/sequence_header.h"

namespace mirabo::studio {

class ObjectScripts;

inline const QString sessionRunning = QStringLiteral("Session Running...");
inline const QString sessionFinished = QStringLiteral("Session Finished...");
inline const QString runningFromSelected = QStringLiteral("Running from Selected...");
inline const QString sessionPaused = QStringLiteral("Paused...");
inline const QString simulationOn = QStringLiteral("Simulation on");

// How deep sequences may call each other before the run is stopped.
inline constexpr int maxCallDepth = 1000;

// The command a line sends: its text up to the first ";", in capitals; empty
// when the line has no ";", which is no command.
QString commandOf(const QString& text);

class SequenceRunner {
public:
    SequenceRunner(RunState& state, ObjectList& objects, SequenceHeader& header, const SequenceCache& cache,
        RunnerChannel& channel, HostUi& ui);

    void setObjectScripts(ObjectScripts* scripts) { scripts_ = scripts; }
    // The pause after every printout that lets the prompt settle.
    void setPromptDelay(int milliseconds) { promptDelay_.setInterval(milliseconds); }
    int promptDelay() const { return promptDelay_.interval(); }
    // The listen timer: while a script's listen mode is on and the channel
    // is connected, it copies what the channel collected into the printout
    // window every interval.
    void setListenTimer(bool on);
    void setListenInterval(int milliseconds) { listenTimer_.setInterval(milliseconds); }
    // A simulated run gets a printout only from a listening script, so its
    // analyses wait for one until the operator stops the run. A run with
    // nobody to stop it passes them instead, with the verdict it has.
    void setPassAnalysesWhenSimulating(bool on) { passAnalysesWhenSimulating_ = on; }
    // The blink timer runs from the first walk step on; a new object or a
    // new sequence in the editor stops it.
    void stopBlinking() { blinkTimer_.stop(); }
    void setBlinkInterval(int milliseconds) { blinkTimer_.setInterval(milliseconds); }
    // The open sequence differs from its file.
    void setModified(bool modified) { modified_ = modified; }
    bool modified() const { return modified_; }
    bool running() const { return active_; }

    void runFromStart();
    // Run from Start asked for from any thread (the HTTP server's
    // connection threads): the run itself happens on the thread that owns
    // the run state, and the caller waits until it has ended.
    void requestRunFromStart();
    void runFromSelected(int position);
    void stop();
    // Pauses a running walk, or continues a paused one.
    void pause();
    void toggleSimulationMode();
    void programReset();

    // Sends one command and waits for its printout; returns the printout's
    // lines, each ended by CR LF.
    QString sendCommandAndWait(const QString& text);

    // The object being executed, for the script library.
    SequenceObject* currentObject();

    RunState& state() { return state_; }
    RunnerChannel& channel() { return channel_; }
    HostUi& ui() { return ui_; }

private:
    bool simulating() const { return state_.SequenceSimulation || state_.SetupSimulation; }
    // Runs the walk and ends the run cleanly whatever leaves it.
    void guardedWalk(int position);
    void walk(int position);
    // Walks the loaded sequence; true when a sequence object has loaded the
    // sequence it calls.
    bool walkObjects(int position);
    // Reloads the caller of the sequence that ended; its return position.
    int returnFromCall();
    // After an error inside called sequences: back to the sequence the run
    // started in, with no return point left.
    void unwindCalls();
    void endOfWalk();
    void commandObject(int position);
    void analyzeObject(int position);
    void showPrintout(const QStringList& lines);
    bool callSequence(int position);
    std::optional<int> nextPosition(int position);
    void finishRun();

    RunState& state_;
    ObjectList& objects_;
    SequenceHeader& header_;
    const SequenceCache& cache_;
    RunnerChannel& channel_;
    HostUi& ui_;
    ObjectScripts* scripts_ = nullptr;
    // The lines the printout window shows: what analysis objects read.
    QStringList printoutWindow_;
    QTimer promptDelay_;
    QTimer listenTimer_;
    QTimer blinkTimer_;
    bool blinkWhite_ = false;
    // Lives on the thread that owns the run state; runs are posted to it.
    QObject owner_;
    // The positions of the sequence objects of the calls on the CallStack,
    // newest first.
    QList<int> callers_;
    bool modified_ = false;
    bool passAnalysesWhenSimulating_ = false;
    // Why the printout the window shows is incomplete; empty when whole.
    QString printoutCut_;
    bool active_ = false;
};

// "<param01>" … "<param32>" replaced by the parameters in one pass over the
// tags; whatever else looks like a tag is left as it is.
QString substituteParameters(const QString& command, const GlobalParameters& parameters);

}  // namespace mirabo::studio
