/*
 * Builds a session's parts in member order and wires the runner to the script bridge and to the
 * prompt delay; loading and opening sequences both go through the shared cache.
 */
#include "studio/session/session.h"

#include "studio/sequence/sequence_commands.h"
#include "studio/session/prompt_delay.h"

namespace mirabo::studio {

namespace {

std::unique_ptr<ChannelFacade> makeFacade(const SessionOptions& options)
{
    // When the caller gives a channel, no facade is made, so facade() returns null.
    if (options.channel)
        return nullptr;
    return std::make_unique<ChannelFacade>(options.channelName, options.linkKind);
}

}  // namespace

Session::Session(const SessionOptions& options, HostUi& ui)
    : facade_(makeFacade(options))
    , channel_(options.channel ? options.channel : facade_.get())
    , bridge(engine, state, ui)
    , runner(state, objects, header, cache, *channel_, ui)
    , library(engine, runner)
{
    runner.setObjectScripts(&bridge);
    // A negative option reads the stored setting instead.
    runner.setPromptDelay(options.promptDelayMs >= 0 ? options.promptDelayMs : promptDelaySetting());
}

QStringList Session::loadLibrary(const QString& directory, const QString& mask, bool recursive)
{
    QStringList failures;
    cache.loadAll(directory, mask, recursive, &failures);
    return failures;
}

void Session::open(const QString& name)
{
    readSequence(cache, name, objects, header);
    // These are set only after readSequence returns, so a sequence that throws leaves the name and
    // the modified flag as they were.
    state.CurrentSequenceName = name;
    runner.setModified(false);
}

}  // namespace mirabo::studio
