/*
 * Evaluates an analysis object. Each runnable parameter program runs over a snapshot of the
 * printout, then the object's script runs, and the OkFlag the script leaves becomes the outcome.
 */
#include "studio/runner/printout_analysis.h"

namespace mirabo::studio {

std::optional<QString> runParameterProgram(
    const QStringList& program, int n, RunData& data, AnalysisHost& host)
{
    QStringList printout = host.printoutLines();
    // The snapshot is retaken after every round of events; the program then runs on this copy, so
    // lines arriving later are not seen.
    while (printout.isEmpty()) {
        if (host.stopRequested())
            return std::nullopt;
        host.processEvents();
        printout = host.printoutLines();
    }
    ProgramContext context{printout, data.lists.at(n), host.listenMode(), [&host] { host.processEvents(); }};
    return runParameterProgram(program, n, context);
}

AnalysisOutcome analyseObject(const SequenceObject& object, RunData& data, AnalysisHost& host)
{
    for (int n = 1; n <= GlobalParameters::count; ++n) {
        // Program n sits at PARAM_ index n-1. Its value goes to global parameter n, and numbered
        // list n is its collected list.
        const QStringList& program = object.PARAM_[static_cast<size_t>(n - 1)];
        if (!isRunnableProgram(program))
            continue;
        const std::optional<QString> value = runParameterProgram(program, n, data, host);
        if (!value)
            return AnalysisOutcome::Stopped;
        data.parameters.at(n) = *value;
    }
    if (object.SCRIPT_EXEC_.size() > 3)
        host.runScript(object);
    const bool ok = host.okFlag();
    data.resultMemo = object.ANALYZE_RESULT_;
    return ok ? AnalysisOutcome::Ok : AnalysisOutcome::NotOk;
}

}  // namespace mirabo::studio
