#pragma once

// The four lines ahead of the first object of a .SEQ file, kept by the editor
// between reads and written back unchanged.

#include <QString>
#include <QStringList>

namespace mirabo::studio {

struct SequenceHeader {
    QString description;  // copied into the note of an object that calls the sequence
    QStringList list;     // stored as comma text
    QString fileName;     // the sequence's own file name, the current sequence of a run
    QString extra;        // carried unchanged

    bool operator==(const SequenceHeader&) const = default;
};

}  // namespace mirabo::studio
