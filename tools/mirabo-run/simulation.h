#pragma once

// --simulate: a run that walks every object and sends nothing.

#include "studio/session/session.h"

namespace mirabo::run {

// Writes the simulation marker into the start object of every sequence of
// the session's cache, in memory only; the files stay as they are. The
// caller opens the sequence to run afterwards.
void markForSimulation(studio::Session& session);

}  // namespace mirabo::run
