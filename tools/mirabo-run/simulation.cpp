#include "tools/mirabo-run/simulation.h"

#include "studio/sequence/sequence_commands.h"
#include "studio/sequence/sequence_error.h"
#include "studio/sequence/sequence_file.h"

namespace mirabo::run {

// The marker, not the setup switch, is what lets a walk go on without a
// channel; the setup switch alone ends an offline run before its walk. Every
// call and every return re-reads its sequence from the cache, so the called
// sequences carry the marker too. Marking the cached text rather than the
// open sequence leaves the sequence to run unmodified, which Run from Start
// requires.
void markForSimulation(studio::Session& session)
{
    for (const QString& name : session.cache.names()) {
        // A sequence that cannot be read stays as it is; the run reports it
        // if it gets there.
        studio::ObjectList objects;
        studio::SequenceHeader header;
        try {
            studio::readSequence(session.cache, name, objects, header);
        } catch (const studio::SequenceError&) {
            continue;
        }
        if (objects.isEmpty() || studio::sequenceSimulation(objects.at(0).SCRIPT_EXEC_))
            continue;
        objects.at(0).SCRIPT_EXEC_ = studio::simulationMarkerScript();
        session.cache.putText(name, studio::sequenceLines(objects, header));
    }
}

}  // namespace mirabo::run
