/*
 * Prints a parsed sequence for the dump subcommand: the header fields, then each object with its
 * box, fields, connection slots and text lists. Empty fields and empty lists are left out. A file
 * that fails to parse is reported on standard error and gives broken.
 */
#include <QStringList>

#include "studio/sequence/file_lines.h"
#include "studio/sequence/sequence_check.h"
#include "studio/sequence/sequence_error.h"
#include "studio/sequence/sequence_file.h"
#include "tools/mirabo-seq/commands.h"
#include "tools/mirabo-seq/output.h"

using namespace mirabo::studio;

namespace mirabo::seqtool {

namespace {

void text(const char* label, const QString& value)
{
    // An empty value prints nothing, so each object shows only the fields it sets.
    if (!value.isEmpty())
        out(QStringLiteral("  %1: %2").arg(QLatin1String(label), value));
}

// Lines of a list indented under their label, so that leading and trailing
// spaces of a script stay visible against the bar.
void list(const QString& label, const QStringList& lines)
{
    // An empty list prints not even its label.
    if (lines.isEmpty())
        return;
    out(QStringLiteral("  %1:").arg(label));
    for (const QString& line : lines)
        out(QStringLiteral("    | %1").arg(line));
}

void connections(const SequenceObject& o)
{
    // A slot with neither end set is skipped; one with both prints as the slot's name followed by
    // "to 4, from 2".
    for (int slot = 0; slot < connectionSlots; ++slot) {
        if (o.connTo(slot).isEmpty() && o.connFrom(slot).isEmpty())
            continue;
        QStringList parts;
        if (!o.connTo(slot).isEmpty())
            parts.append(QStringLiteral("to %1").arg(o.connTo(slot)));
        if (!o.connFrom(slot).isEmpty())
            parts.append(QStringLiteral("from %1").arg(o.connFrom(slot)));
        out(QStringLiteral("  %1: %2").arg(slotName(slot), parts.join(QStringLiteral(", "))));
    }
}

void object(const SequenceObject& o, int i)
{
    // A blank line separates each object from the one before.
    out(QString());
    out(QStringLiteral("Object %1: %2 at (%3,%4)-(%5,%6)")
            .arg(o.FOBJECT_NUMBER_, kindName(o.SHAPE_, i), o.TOPLEFTX_, o.TOPLEFTY_, o.BOTTOMRIGHTX_,
                o.BOTTOMRIGHTY_));
    text("colour", o.COLOR___);
    text("max", o.FMAX_);
    text("calls", o.TABLE_NAME_OFF_OBJECT_);
    text("next table", o.TABLE_NAME_TO_NEXT_TABLE_);
    text("previous table", o.TABLE_NAME_TO_PRED_TABLE_);
    connections(o);
    list(QStringLiteral("note"), o.FOBJECT_DESC_);
    list(QStringLiteral("command"), o.GIVEN_COMMAND_);
    // The parameterCount lists of PARAM_ are numbered from 1, so PARAM_[0] shows as "parameter 1".
    for (int n = 0; n < parameterCount; ++n)
        list(QStringLiteral("parameter %1").arg(n + 1), o.PARAM_[static_cast<size_t>(n)]);
    list(QStringLiteral("analyze result"), o.ANALYZE_RESULT_);
    list(QStringLiteral("macro"), o.MACRO_EXEC_);
    list(QStringLiteral("script"), o.SCRIPT_EXEC_);
}

}  // namespace

int dump(const QString& file)
{
    ObjectList objects;
    SequenceHeader header;
    try {
        parseSequence(loadLines(file), file, objects, header);
    } catch (const SequenceError& e) {
        err(e.message());
        return broken;
    }
    out(QStringLiteral("Sequence %1: %2 object(s)").arg(file).arg(objects.count()));
    text("description", header.description);
    list(QStringLiteral("header list"), header.list);
    text("sequence file", header.fileName);
    text("header line 3", header.extra);
    // The number printed after "Object" is the object's FOBJECT_NUMBER_ field, not its index i.
    for (int i = 0; i < objects.count(); ++i)
        object(objects.at(i), i);
    return sound;
}

}  // namespace mirabo::seqtool
