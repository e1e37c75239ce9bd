#pragma once

// The comment box "Create Script Description" writes at the top of a script.

#include <QString>
#include <QStringList>

#include "studio/workbench/script_text.h"

namespace mirabo::studio {

// A border line, one boxed line per description line, the "Created by:"
// line with the name, two spaces and the date, and the border again. A
// boxed line is "//* " and its text padded with spaces to 65 characters,
// then "*//"; a longer one is closed without padding.
QStringList descriptionBlock(const QStringList& description, const QString& createdBy, const QString& date);

// Puts the block at lines 0 onward; the caret stays on its line of text.
void insertDescription(ScriptText& script, const QStringList& block);

}  // namespace mirabo::studio
