/*
 * Recalls commands through the cursor at_: add moves it past the newest entry, up saves the typed
 * line before leaving there, and down gives that draft back.
 */
#include "tools/mirabo-terminal/command_history.h"

namespace mirabo::terminal {

void CommandHistory::add(const QString& command)
{
    if (!command.isEmpty() && (entries_.isEmpty() || entries_.back() != command))
        entries_.append(command);
    at_ = entries_.size();
    draft_.clear();
}

QString CommandHistory::up(const QString& typed)
{
    if (at_ == entries_.size())
        draft_ = typed;
    // At the oldest entry Up keeps showing it; with no entries, the typed line stays.
    if (at_ == 0)
        return entries_.isEmpty() ? typed : entries_.front();
    return entries_.at(--at_);
}

QString CommandHistory::down(const QString& typed)
{
    if (at_ >= entries_.size())
        return typed;
    ++at_;
    return at_ == entries_.size() ? draft_ : entries_.at(at_);
}

}  // namespace mirabo::terminal
