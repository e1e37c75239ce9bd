#pragma once

// mirabo-run --http: the remote control's pages served from a session
// without windows, until SIGINT or SIGTERM.

#include <QString>
#include <functional>

#include "studio/runner/headless_ui.h"
#include "studio/session/session.h"
#include "tools/mirabo-run/options.h"

namespace mirabo::run {

// Serves the directory of --seqdir on the session's open channel; every log
// line of the server goes to `print` on the main thread. The exit status.
int serveHttp(const Options& options, studio::Session& session, studio::HeadlessUi& ui,
    const std::function<void(const QString&)>& print);

}  // namespace mirabo::run
