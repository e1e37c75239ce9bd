#pragma once

// Moving objects: a single drag or a group drag, one step for the whole drag.
// The editor moves the objects while the mouse moves and pushes this on
// release, with the corners before the drag and where it ended.

#include <QUndoCommand>
#include <array>
#include <vector>

namespace mirabo::studio {

class SequenceDocument;
class SequenceObject;

// The four stored corners: TOPLEFTX_, TOPLEFTY_, BOTTOMRIGHTX_, BOTTOMRIGHTY_.
using Corners = std::array<QString, 4>;
Corners cornersOf(const SequenceObject& object);
void setCorners(SequenceObject& object, const Corners& corners);

struct ObjectMove {
    int position;
    Corners before;
    Corners after;
};

class MoveCommand : public QUndoCommand {
public:
    MoveCommand(SequenceDocument& document, std::vector<ObjectMove> moves);

    void undo() override;
    void redo() override;

private:
    SequenceDocument& document_;
    std::vector<ObjectMove> moves_;
};

}  // namespace mirabo::studio
