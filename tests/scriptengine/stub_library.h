// Registers the names of a host_names.txt table (library functions,
// variables, constants, enumerations, classes, properties, objects) with
// handlers that do nothing: enough to compile scripts against it.
#pragma once

#include "scriptengine/include/mirabo_script.h"

#include <deque>
#include <string>

namespace mirabo::script::testing {

class StubLibrary {
public:
    // Throws std::runtime_error on a line it cannot read.
    StubLibrary(Engine& engine, const std::string& table);

private:
    std::deque<Value> storage_;
};

}  // namespace mirabo::script::testing
