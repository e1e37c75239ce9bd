/*
 * Turns recorded or imported commands into command objects. appendRecordedCommands places the
 * objects one by one on a bare list. addRecordedCommands runs that same loop inside one document
 * edit, so the whole batch is a single undo step. removeStopObjectForRecording is a separate edit
 * of its own.
 */
#include "studio/recording/record_edits.h"

#include "studio/editor/placement.h"
#include "studio/editor/sequence_document.h"
#include "studio/recording/recorded_command.h"

namespace mirabo::studio {

std::vector<int> appendRecordedCommands(
    ObjectList& objects, SequenceHeader& header, const QStringList& commands, int maxObjectsInRow)
{
    std::vector<int> made;
    for (const QString& command : commands) {
        // Stops at the first negative position, so the positions made always match a leading run
        // of the commands: with three commands and a failure on the second, one position is
        // returned.
        const int position = placeObject(objects, header, kind::command, true, maxObjectsInRow);
        if (position < 0)
            break;
        objects.at(position).SCRIPT_EXEC_ = recordedScript(command);
        made.push_back(position);
    }
    return made;
}

std::vector<int> addRecordedCommands(
    SequenceDocument& document, const QStringList& commands, int maxObjectsInRow, const QString& stepText)
{
    std::vector<int> made;
    // An empty list returns before document.edit is called.
    if (commands.isEmpty())
        return made;
    // made is captured by reference and filled inside the callback, with positions in the list
    // that edit passes in.
    document.edit(stepText, [&](ObjectList& objects, SequenceHeader& header) {
        made = appendRecordedCommands(objects, header, commands, maxObjectsInRow);
    });
    return made;
}

bool removeStopObjectForRecording(SequenceDocument& document)
{
    // An empty sequence returns false without an edit; otherwise the result is whatever edit
    // returns.
    if (document.objects().isEmpty())
        return false;
    return document.edit(QStringLiteral("Remove stop object"),
        [](ObjectList& objects, SequenceHeader&) { objects.removeStopObject(); });
}

}  // namespace mirabo::studio
