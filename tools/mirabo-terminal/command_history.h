#pragma once

// The commands an operator typed at one channel, recalled with Up and Down
// as a shell recalls them: Up goes back one command, Down forward, and
// Down past the newest gives back what was being typed before Up.

#include <QString>
#include <QStringList>

namespace mirabo::terminal {

class CommandHistory {
public:
    // A command sent: it becomes the newest entry (a repeat of the newest is
    // kept once) and the recall starts again from the newest.
    void add(const QString& command);
    // The text to show after Up or Down; `typed` is the line as it stands.
    QString up(const QString& typed);
    QString down(const QString& typed);
    const QStringList& entries() const { return entries_; }

private:
    QStringList entries_;
    // The entry shown, entries_.size() while none is.
    qsizetype at_ = 0;
    QString draft_;
};

}  // namespace mirabo::terminal
