#pragma once

// One studio session: the sequence cache, the open sequence, the run state,
// the script engine with the studio's library, the runner and the channel it
// talks to, wired once. The headless runner, the tests and the studio window
// all build their session here, so the parts meet the same way everywhere.

#include <QString>
#include <memory>

#include "scriptengine/include/mirabo_script.h"
#include "studio/channel/channel_facade.h"
#include "studio/runner/host_ui.h"
#include "studio/runner/run_state.h"
#include "studio/runner/runner_channel.h"
#include "studio/runner/sequence_runner.h"
#include "studio/script/host_library.h"
#include "studio/script/script_bridge.h"
#include "studio/sequence/object_list.h"
#include "studio/sequence/sequence_cache.h"
#include "studio/sequence/sequence_header.h"

namespace mirabo::studio {

struct SessionOptions {
    // The channel facade the session makes: its kind, and for the module
    // kind the channel ID string of the channel to open.
    LinkKind linkKind = LinkKind::Module;
    QString channelName;
    // A channel of the caller's instead of a facade (a test's channel); the
    // caller keeps it alive as long as the session.
    RunnerChannel* channel = nullptr;
    // The pause after every printout, in milliseconds; negative takes the
    // user's PromptDelay setting.
    int promptDelayMs = -1;
};

class Session {
public:
    Session(const SessionOptions& options, HostUi& ui);
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Fills the cache with every file of the directory that matches the
    // mask. A file that cannot be read is left out and its error returned,
    // one text each, naming the file: the others still load.
    QStringList loadLibrary(
        const QString& directory, const QString& mask = QStringLiteral("*.SEQ"), bool recursive = false);
    // Makes a sequence of the cache the open one, unmodified; a sequence
    // that cannot be read throws SequenceError.
    void open(const QString& name);

    // The facade the session made; null when the caller gave a channel.
    ChannelFacade* facade() { return facade_.get(); }
    RunnerChannel& channel() { return *channel_; }

    SequenceCache cache;
    ObjectList objects;
    SequenceHeader header;
    RunState state;
    script::Engine engine;

private:
    std::unique_ptr<ChannelFacade> facade_;
    RunnerChannel* channel_;

public:
    ScriptBridge bridge;
    SequenceRunner runner;
    HostLibrary library;
};

}  // namespace mirabo::studio
