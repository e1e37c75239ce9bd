// Compiles and runs the input as a script for a bounded number of
// statements: whatever the script does, the engine must end with a result
// or a run-time error, never a crash.
#include "scriptengine/include/mirabo_script.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static int steps = 0;
    static mirabo::script::Engine* engine = [] {
        auto* e = new mirabo::script::Engine;
        e->setOutput([](std::string_view) {});
        e->setInput([](std::string& line) {
            line = "42";
            return true;
        });
        // Stepping into every statement bounds the run: loops and
        // recursion end after a few hundred statements.
        e->setDebugHandler([](int) {
            return ++steps > 300 ? mirabo::script::DebugAction::Reset : mirabo::script::DebugAction::StepInto;
        });
        return e;
    }();
    engine->setSource(std::string(reinterpret_cast<const char*>(data), size));
    try {
        engine->compile();
        steps = 0;
        engine->setStepIntoStart(true);
        engine->execute();
    } catch (const mirabo::script::Error&) {
    }
    return 0;
}
