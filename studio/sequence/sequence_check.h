#pragma once

// A close look at a .SEQ file as stored: everything the studio would read
// without complaint but that breaks the rules the editor and the runner rely
// on (numbers in order, both sides of every connection, whole blocks, CR LF).

#include <QString>
#include <map>
#include <string_view>
#include <vector>

namespace mirabo::studio {

struct SequenceProblem {
    int line = 0;     // from 1; 0 when the whole file is meant
    int object = -1;  // -1 when no object is meant
    QString message;
};

struct SequenceConnection {
    int from = 0;
    int to = 0;
    int slot = 0;
};

struct SequenceCheck {
    int objectCount = 0;                          // whole blocks found
    std::map<QString, int> kinds;                 // readable kind name -> count
    std::vector<SequenceConnection> connections;  // outgoing fields that name an object
    std::vector<SequenceProblem> problems;        // in the order of the file

    bool sound() const { return problems.empty(); }
};

SequenceCheck checkSequence(std::string_view bytes);

// "command", "start", "stop", ... for an object's kind at its position.
QString kindName(const QString& kindCode, int position);
// "basic", "loop 1" ... "loop 4", "slot 5".
QString slotName(int slot);

}  // namespace mirabo::studio
