/*
 * Turns objects into fixed-size text records and back, and appends pasted records to a list.
 * appendRecord writes one object's fields at the record offsets below, and fromRecord reads the
 * same offsets. pasteRecords works on a copy of the list, so a thrown SequenceError leaves the
 * caller's list as it was. The connection lines are written empty and not read back, so pasted
 * objects keep whatever connections fillDefaults gives them.
 */
#include "studio/editor/copy_buffer.h"

#include <algorithm>
#include <limits>

#include "studio/sequence/comma_text.h"
#include "studio/sequence/sequence_error.h"
#include "studio/sequence/sequence_layout.h"

namespace mirabo::studio {

namespace {

// Lines of a record.
namespace record {
// These are the offsets of each field within one record of copyRecordLines lines. The
// static_asserts check that the connection and parameter blocks fill the record exactly.
constexpr int number = 0;
constexpr int note = 1;
constexpr int box = 2;  // TOPLEFTX_, TOPLEFTY_, BOTTOMRIGHTX_, BOTTOMRIGHTY_
constexpr int shape = 6;
constexpr int colour = 7;
constexpr int connections = 8;  // twelve lines, always empty
constexpr int command = 20;
static_assert(connections + 12 == command);
constexpr int commandFile = 21;
constexpr int analyzeResult = 22;
constexpr int description = 23;
constexpr int tableName = 24;
constexpr int nextTable = 25;
constexpr int predTable = 26;
constexpr int params = 27;
constexpr int values = params + parameterCount;
constexpr int macro = values + parameterCount;
constexpr int script = macro + 1;
static_assert(script + 1 == copyRecordLines);
}  // namespace record

void appendRecord(QStringList& out, const SequenceObject& o)
{
    // The list starts with copyRecordLines empty strings, so every line not set below, the
    // connections among them, stays empty.
    QStringList lines(copyRecordLines);
    lines[record::number] = o.FOBJECT_NUMBER_;
    // List fields are folded into one line as comma text, and plain string fields are stored
    // unchanged; fromRecord must undo each in the same way.
    lines[record::note] = toCommaText(o.FOBJECT_DESC_);
    lines[record::box] = o.TOPLEFTX_;
    lines[record::box + 1] = o.TOPLEFTY_;
    lines[record::box + 2] = o.BOTTOMRIGHTX_;
    lines[record::box + 3] = o.BOTTOMRIGHTY_;
    lines[record::shape] = o.SHAPE_;
    lines[record::colour] = o.COLOR___;
    lines[record::command] = toCommaText(o.GIVEN_COMMAND_);
    lines[record::commandFile] = toCommaText(o.COMMAND_FILE_);
    lines[record::analyzeResult] = toCommaText(o.ANALYZE_RESULT_);
    lines[record::description] = toCommaText(o.SEQUENCE_DECRIPTION_);
    lines[record::tableName] = o.TABLE_NAME_OFF_OBJECT_;
    lines[record::nextTable] = o.TABLE_NAME_TO_NEXT_TABLE_;
    lines[record::predTable] = o.TABLE_NAME_TO_PRED_TABLE_;
    for (int i = 0; i < parameterCount; ++i) {
        lines[record::params + i] = toCommaText(o.PARAM_[static_cast<size_t>(i)]);
        lines[record::values + i] = o.PAR_VAL_[static_cast<size_t>(i)];
    }
    lines[record::macro] = toCommaText(o.MACRO_EXEC_);
    lines[record::script] = toCommaText(o.SCRIPT_EXEC_);
    out += lines;
}

SequenceObject fromRecord(const QStringList& buffer, int first)
{
    // Reads line first + offset. pasteRecords has already checked that the buffer holds whole
    // records, so at() stays in range.
    const auto line = [&](int offset) { return buffer.at(first + offset); };
    SequenceObject o;
    // Defaults come first, so any field a record does not carry keeps its default value.
    o.fillDefaults(0);
    o.FOBJECT_NUMBER_ = line(record::number);
    o.FOBJECT_DESC_ = fromCommaText(line(record::note));
    o.TOPLEFTX_ = line(record::box);
    o.TOPLEFTY_ = line(record::box + 1);
    o.BOTTOMRIGHTX_ = line(record::box + 2);
    o.BOTTOMRIGHTY_ = line(record::box + 3);
    o.SHAPE_ = line(record::shape);
    o.COLOR___ = line(record::colour);
    o.GIVEN_COMMAND_ = fromCommaText(line(record::command));
    o.COMMAND_FILE_ = fromCommaText(line(record::commandFile));
    o.ANALYZE_RESULT_ = fromCommaText(line(record::analyzeResult));
    o.SEQUENCE_DECRIPTION_ = fromCommaText(line(record::description));
    o.TABLE_NAME_OFF_OBJECT_ = line(record::tableName);
    o.TABLE_NAME_TO_NEXT_TABLE_ = line(record::nextTable);
    o.TABLE_NAME_TO_PRED_TABLE_ = line(record::predTable);
    for (int i = 0; i < parameterCount; ++i) {
        o.PARAM_[static_cast<size_t>(i)] = fromCommaText(line(record::params + i));
        o.PAR_VAL_[static_cast<size_t>(i)] = line(record::values + i);
    }
    o.MACRO_EXEC_ = fromCommaText(line(record::macro));
    o.SCRIPT_EXEC_ = fromCommaText(line(record::script));
    return o;
}

}  // namespace

QStringList copyRecords(const ObjectList& objects, const std::vector<int>& positions)
{
    QStringList out;
    for (int position : positions)
        appendRecord(out, objects.at(position));
    return out;
}

std::vector<int> pasteRecords(ObjectList& objects, const QStringList& buffer)
{
    // A buffer that is not a whole multiple of the record length is refused before anything is
    // parsed or changed.
    if (buffer.size() % copyRecordLines != 0)
        throw SequenceError(QStringLiteral("the copied objects are cut short"));
    // All changes are made to this copy, and objects is replaced only at the end, once every
    // number has parsed.
    ObjectList work = objects;
    work.removeAllStopObjects();

    // lowest starts one row above layoutTop. If no objects remain after the stop objects are
    // removed, dy = layoutTop - top, which puts the group's top at layoutTop.
    int lowest = layoutTop - layoutRowStep;
    for (int i = 0; i < work.count(); ++i)
        lowest = std::max(lowest, toNumber(work.at(i).TOPLEFTY_, i, "TOPLEFTY_"));
    std::vector<SequenceObject> pasted;
    int top = std::numeric_limits<int>::max();
    // An empty buffer passes the size check and appends nothing, but the stop objects are still
    // removed from the list.
    for (qsizetype first = 0; first < buffer.size(); first += copyRecordLines) {
        pasted.push_back(fromRecord(buffer, static_cast<int>(first)));
        top = std::min(
            top, toNumber(pasted.back().TOPLEFTY_, static_cast<int>(pasted.size()) - 1, "TOPLEFTY_"));
    }
    // Shifting every copy by the same dy puts the group's top one row step below the lowest
    // remaining object and keeps the group's inner offsets. For instance, with lowest 200, a row
    // step of 40 and copied tops 80 and 120, dy is 160 and the tops become 240 and 280.
    const int dy = lowest + layoutRowStep - top;

    std::vector<int> positions;
    for (SequenceObject& object : pasted) {
        const int position = work.count();
        // Each pasted object is renumbered to its new position. Only the Y corners move; the X
        // corners stay as copied.
        object.FOBJECT_NUMBER_ = QString::number(position);
        object.TOPLEFTY_ = QString::number(toNumber(object.TOPLEFTY_, position, "TOPLEFTY_") + dy);
        object.BOTTOMRIGHTY_
            = QString::number(toNumber(object.BOTTOMRIGHTY_, position, "BOTTOMRIGHTY_") + dy);
        work.append(std::move(object));
        positions.push_back(position);
    }
    objects = std::move(work);
    return positions;
}

}  // namespace mirabo::studio
