#pragma once

// Runs a script against a studio outside a walk; what it writes with
// writeln comes back.

#include <QString>

#include "tests/studio/runner_fixture.h"

namespace mirabo::studio::test {

QString runScript(Studio& s, const QString& text);

}  // namespace mirabo::studio::test
