#pragma once

// The state of a run, held by the main window for the life of the program and
// read and written by the runner, the navigation walk and the script library.

#include <QString>
#include <QStringList>

#include "studio/runner/run_data.h"

namespace mirabo::studio {

struct RunState {
    // True while no run is active or the user asked the running one to stop.
    bool StopFlag = true;
    bool PausedFlag = false;
    // The verdict of the last decision; it decides the exit the walk takes.
    bool OkFlag = true;
    // The start object's script holds the simulation marker.
    bool SequenceSimulation = false;
    // Switched on by the setup dialog or a script; off again after a walk.
    bool SetupSimulation = false;
    bool SequenceLoaded = false;
    bool ListenMode = false;
    bool PromptDelayDone = false;
    QString CurrentSequenceName;
    int CurrentIndex = 0;
    // Return points, newest first: caller's file name then the position,
    // e.g. "MAIN.SEQ12".
    QStringList CallStack;
    // The global parameters, the numbered lists and the result memo; kept
    // across runs.
    RunData data;
    // The break point: the position from the hidden edit box that "Doit"
    // fills, and the navigation item it belongs to.
    QString BreakPointPosition;
    int BreakPointItem = -1;
    // The navigation tree's selected item; -1 while the tree is hidden.
    int NavigationItem = -1;
};

// The sequence's simulation marker: the start object's script names it.
bool sequenceSimulation(const QStringList& startScript);
// The start object's script that sets the marker.
QStringList simulationMarkerScript();

}  // namespace mirabo::studio
