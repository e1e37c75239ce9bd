#pragma once

// The texts the editor's template menus insert, menu by menu, in menu order.

#include <QList>
#include <QString>

namespace mirabo::studio {

struct CodeTemplate {
    QString item;
    QString text;
    // Added to the end of the caret line instead of above it.
    bool append = false;
    // Also empties the main window's printout view.
    bool clearsPrintout = false;
    // Offered only while the edited object is the start object.
    bool startObjectOnly = false;
};

// The Pascal context menu: its top level, and its "Get / Set..." submenu.
QList<CodeTemplate> pascalTemplates();
QList<CodeTemplate> getSetTemplates();
// "List Functions..." of the Pascal context menu.
QList<CodeTemplate> listTemplates();
// The File Routines context menu.
QList<CodeTemplate> fileTemplates();
// The terminal program's context menu.
QList<CodeTemplate> terminalTemplates();
// Tools, "Loop Templates..".
QList<CodeTemplate> loopTemplates();

// Whether the item is offered while the object at that position is edited.
bool templateShown(const CodeTemplate& entry, int position);

// The command generators' block for one MML command, without the text of
// the caret line that its first line starts with (insertCommandBlock()).
QString commandBlock(const QString& command);

}  // namespace mirabo::studio
