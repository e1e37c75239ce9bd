#pragma once

// The evaluation of an analysis object: its 32 parameter programs fill the
// global parameters and the collected lists from the printout window, its
// script decides, and its ANALYZE_RESULT_ goes to the hidden result memo.

#include <QString>
#include <QStringList>
#include <optional>

#include "studio/runner/parameter_program.h"
#include "studio/runner/run_data.h"
#include "studio/sequence/sequence_object.h"

namespace mirabo::studio {

// What the analysis needs from the studio around it. Every call comes on the
// thread that owns the run.
class AnalysisHost {
public:
    virtual ~AnalysisHost() = default;
    // The printout window's lines as they stand now.
    virtual QStringList printoutLines() = 0;
    // Handles pending events: timers, buttons, channel notifications. While
    // the analysis waits for a printout it calls this in a loop, so it should
    // block until at least one event has been handled.
    virtual void processEvents() = 0;
    // The run's StopFlag.
    virtual bool stopRequested() = 0;
    virtual bool listenMode() = 0;
    // Runs the object's script and returns once it has ended.
    virtual void runScript(const SequenceObject& object) = 0;
    // The run's OkFlag, which scripts set with setyes and setno.
    virtual bool okFlag() = 0;
};

enum class AnalysisOutcome {
    Ok,
    NotOk,
    // The run was stopped while the analysis waited for a printout: the
    // remaining programs, the script and the result memo were skipped.
    Stopped,
};

// Waits, handling events, until the printout window holds a line (or the run
// is stopped: nullopt), then runs the program of parameter n over it. The
// value is not stored.
std::optional<QString> runParameterProgram(
    const QStringList& program, int n, RunData& data, AnalysisHost& host);

// Runs programs 1 to 32 in order, storing each value as soon as it is known,
// so that an AnalysisError leaves the earlier values in place. Programs of 10
// characters or less are skipped and leave their parameter unchanged. The
// script runs when it has more than 3 lines.
AnalysisOutcome analyseObject(const SequenceObject& object, RunData& data, AnalysisHost& host);

}  // namespace mirabo::studio
