#pragma once

// The Pascal functions with which scripts build their own dialogs, written
// into a script when a template needs them, and the templates that build
// whole example dialogs ("Form..") or one control ("Visual Obejct Creation...").

#include <QString>
#include <QStringList>

#include "studio/workbench/script_text.h"

namespace mirabo::studio {

enum class BuildingFunction {
    CreateForm,
    CreateBitBtn,
    CreateLabel,
    CreateEdit,
    CreateCheckBox,
    CreateRadioButton,
    CreateListBox,
    CreateMemo,
    CreateComboBox,
    AddToComboBox
};

// The definition as it is written into a script, its closing line included.
QStringList definitionOf(BuildingFunction function);

// Writes the definition unless the script already holds its header line:
// at column 0 of the first line without "//", so definitions go below the
// leading comments and above everything else. The caret ends below it.
void ensureDefined(ScriptText& script, BuildingFunction function);

// "//Main Program" at the caret, unless the script holds it already.
void insertMainProgramMarker(ScriptText& script);

// Tools, "Form..": the item texts, and the insertion of item i.
QStringList formTemplateItems();
void insertFormTemplate(ScriptText& script, int item);

// "Visual Obejct Creation...": the item texts, and the insertion of item i.
QStringList controlTemplateItems();
void insertControlTemplate(ScriptText& script, int item);

}  // namespace mirabo::studio
