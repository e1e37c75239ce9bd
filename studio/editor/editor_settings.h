#pragma once

// The set-up values and check boxes the editor reads; the main window owns
// them and keeps them in the user's settings.

namespace mirabo::studio {

struct EditorSettings {
    // "AutoCon": new objects are connected below the last one. A press in
    // Connect/Unconnect Mode turns it off.
    bool autoCon = true;
    // "AutoeditScript": the script editor opens on a new command object.
    bool autoEditScript = false;
    // "Show SeqNname": sequence objects show the called sequence's name.
    bool showSequenceName = false;
    // "Max objects in one row:", 3 to 40: a column holds this many objects.
    int maxObjectsInRow = 8;
    // "Insert new objects".
    bool insertNewObjects = true;
};

}  // namespace mirabo::studio
