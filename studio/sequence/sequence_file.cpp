/*
 * Converts between the object list plus header and the lines of a .SEQ file, in both directions.
 * Writing goes through a Writer that appends each field as one line and refuses any value holding
 * a line break. Reading first checks that the line count fits the header and whole blocks, then
 * checks each block's corners and copies every line into a new object. Parsed objects collect in a
 * local list and replace the caller's list and header only after every block has passed, so
 * parseSequence never leaves a half-read sequence behind.
 */
#include "studio/sequence/sequence_file.h"

#include <optional>
#include <utility>

#include "studio/sequence/comma_text.h"
#include "studio/sequence/sequence_error.h"
#include "studio/sequence/sequence_object.h"

namespace mirabo::studio {

namespace {

bool hasBreak(const QString& text)
{
    // Either character alone counts, so a bare \r is caught as well as \n and \r\n.
    return text.contains(u'\r') || text.contains(u'\n');
}

class Writer {
public:
    explicit Writer(QStringList& lines)
        : lines_(lines)
    {
    }
    // The start value -1 makes errors name the header; sequenceLines sets the object index before
    // each block.
    void where(int position) { position_ = position; }

    void text(const QString& value, const char* field)
    {
        if (hasBreak(value))
            broken(field);
        lines_.append(value);
    }
    void list(const QStringList& value, const char* field)
    {
        for (const QString& line : value)
            if (hasBreak(line))
                broken(field);
        // A list takes one line as comma text; every item is checked first, so a break in any item
        // refuses the whole list.
        lines_.append(toCommaText(value));
    }

private:
    [[noreturn]] void broken(const char* field) const
    {
        // Example: a break in object 3's FMAX_ gives "object 3: FMAX_ holds a line break and
        // cannot be stored".
        const QString who
            = position_ < 0 ? QStringLiteral("header") : QStringLiteral("object %1").arg(position_);
        throw SequenceError(
            QStringLiteral("%1: %2 holds a line break and cannot be stored").arg(who, QLatin1String(field)));
    }

    QStringList& lines_;
    int position_ = -1;
};

void writeObject(Writer& out, const SequenceObject& o)
{
    // The order of these writes is the block layout of sequence_file.h and must match readObject:
    // 8 scalar lines, 12 connection lines, 3 table names, 32 parameter lines and 6 list lines, 61
    // in all. Fields not written here, such as SELECTED__ and PAR_VAL_, are not stored in the
    // file.
    out.text(o.FOBJECT_NUMBER_, "FOBJECT_NUMBER_");
    out.text(o.TOPLEFTX_, "TOPLEFTX_");
    out.text(o.TOPLEFTY_, "TOPLEFTY_");
    out.text(o.BOTTOMRIGHTX_, "BOTTOMRIGHTX_");
    out.text(o.BOTTOMRIGHTY_, "BOTTOMRIGHTY_");
    out.text(o.FMAX_, "FMAX_");
    out.text(o.SHAPE_, "SHAPE_");
    out.text(o.COLOR___, "COLOR___");
    // Each slot writes its outgoing field, then its incoming one, giving the interleaved order
    // that offsets 8 to 19 expect: CONNTO_, CONNFROM_, CONNTO_1_, CONNFROM_1_ and so on.
    for (int slot = 0; slot < connectionSlots; ++slot) {
        out.text(o.connTo(slot), SequenceObject::connectionFieldName(slot));
        out.text(o.connFrom(slot), SequenceObject::connectionFieldName(connectionSlots + slot));
    }
    out.text(o.TABLE_NAME_OFF_OBJECT_, "TABLE_NAME_OFF_OBJECT_");
    out.text(o.TABLE_NAME_TO_NEXT_TABLE_, "TABLE_NAME_TO_NEXT_TABLE_");
    out.text(o.TABLE_NAME_TO_PRED_TABLE_, "TABLE_NAME_TO_PRED_TABLE_");
    for (const QStringList& param : o.PARAM_)
        out.list(param, "PARAM_");
    out.list(o.GIVEN_COMMAND_, "GIVEN_COMMAND_");
    out.list(o.FOBJECT_DESC_, "FOBJECT_DESC_");
    // Offset 57 is written as an empty line and skipped by readObject, which keeps the later
    // offsets in place.
    out.text(QString(), "reserved");
    out.list(o.ANALYZE_RESULT_, "ANALYZE_RESULT_");
    out.list(o.MACRO_EXEC_, "MACRO_EXEC_");
    out.list(o.SCRIPT_EXEC_, "SCRIPT_EXEC_");
}

// Boxes are drawn on a canvas of 2000 by 2000; coordinates this far out
// leave room for every sum the layout and the checks make of them, so a
// file cannot push a computation past the range of int.
constexpr int kCoordinateLimit = 1000000;

// A coordinate beyond the limit refuses the file, naming where it lies:
// clamping would move an object silently.
void checkCoordinates(const QStringList& lines, int position, const QString& fileName)
{
    static constexpr std::pair<int, const char*> fields[]
        = {{block::topLeftX, "TOPLEFTX_"}, {block::topLeftY, "TOPLEFTY_"},
            {block::bottomRightX, "BOTTOMRIGHTX_"}, {block::bottomRightY, "BOTTOMRIGHTY_"}};
    for (const auto& [offset, field] : fields) {
        const int at = lineOf(position, offset);
        const std::optional<int> value = parseNumber(lines[at]);
        // A field that is not a number passes here and is kept as text; only a number beyond the
        // limit refuses the file.
        if (value && (*value > kCoordinateLimit || *value < -kCoordinateLimit))
            throw SequenceError(QStringLiteral("%1: line %2: object %3: %4 %5 lies outside -%6 to %6")
                                    .arg(fileName)
                                    .arg(at + 1)
                                    .arg(position)
                                    .arg(QLatin1String(field))
                                    .arg(*value)
                                    .arg(kCoordinateLimit));
    }
}

void readObject(const QStringList& lines, int first, SequenceObject& o)
{
    // Every offset up to 60 must lie inside lines; parseSequence checks that the block is whole
    // before calling.
    auto line = [&](int offset) -> const QString& { return lines[first + offset]; };
    auto list = [&](int offset) { return fromCommaText(line(offset)); };
    o.FOBJECT_NUMBER_ = line(block::number);
    o.TOPLEFTX_ = line(block::topLeftX);
    o.TOPLEFTY_ = line(block::topLeftY);
    o.BOTTOMRIGHTX_ = line(block::bottomRightX);
    o.BOTTOMRIGHTY_ = line(block::bottomRightY);
    o.FMAX_ = line(block::max);
    o.SHAPE_ = line(block::shape);
    o.COLOR___ = line(block::color);
    // Offsets 8 to 19 map to connection fields through connectionFieldAt, which undoes
    // writeObject's interleaving.
    for (int offset = block::firstConnection; offset < block::tableName; ++offset)
        o.*SequenceObject::connectionFields()[static_cast<size_t>(connectionFieldAt(offset))] = line(offset);
    o.TABLE_NAME_OFF_OBJECT_ = line(block::tableName);
    o.TABLE_NAME_TO_NEXT_TABLE_ = line(block::nextTable);
    o.TABLE_NAME_TO_PRED_TABLE_ = line(block::predTable);
    for (int n = 0; n < parameterCount; ++n)
        o.PARAM_[static_cast<size_t>(n)] = list(block::firstParam + n);
    o.GIVEN_COMMAND_ = list(block::command);
    o.FOBJECT_DESC_ = list(block::description);
    o.ANALYZE_RESULT_ = list(block::analyzeResult);
    o.MACRO_EXEC_ = list(block::macro);
    o.SCRIPT_EXEC_ = list(block::script);
}

}  // namespace

int connectionFieldAt(int offset)
{
    // An even k is the outgoing field of slot k/2, an odd k the incoming one at index 6 + k/2.
    // Example: offset 11 gives k = 3, so 1 * 6 + 1 = 7, which is CONNFROM_1_.
    const int k = offset - block::firstConnection;
    return (k % 2) * connectionSlots + k / 2;
}

QStringList sequenceLines(const ObjectList& objects, const SequenceHeader& header)
{
    QStringList lines;
    lines.reserve(headerLines + blockLines * objects.count());
    Writer out(lines);
    out.text(header.description, "line 0");
    out.list(header.list, "line 1");
    out.text(header.fileName, "line 2");
    out.text(header.extra, "line 3");
    for (int i = 0; i < objects.count(); ++i) {
        out.where(i);
        writeObject(out, objects.at(i));
    }
    return lines;
}

// The text must hold the header and whole blocks; the count of lines decides
// where reading stops. An incomplete block is a text cut short or with stray
// lines at its end.
void parseSequence(
    const QStringList& lines, const QString& fileName, ObjectList& objects, SequenceHeader& header)
{
    objects.clear();
    const int total = static_cast<int>(lines.size());
    if (total < headerLines)
        throw SequenceError(
            QStringLiteral("%1: line %2: the text ends inside the header, which needs %3 lines")
                .arg(fileName)
                .arg(total + 1)
                .arg(headerLines));
    ObjectList parsed;
    parsed.reserve((total - headerLines) / blockLines);
    for (int i = 0; lineOf(i, 0) != total; ++i) {
        if (lineOf(i + 1, 0) > total)
            throw SequenceError(
                QStringLiteral("%1: line %2: the text ends inside object %3: a sequence of n objects has "
                               "4 + 61 * n lines, this one has %4")
                    .arg(fileName)
                    .arg(total + 1)
                    .arg(i)
                    .arg(total));
        // Blocks are checked in order, and the first corner out of range throws before that block
        // is read.
        checkCoordinates(lines, i, fileName);
        readObject(lines, lineOf(i, 0), parsed.append());
    }
    // The header is taken only after every block has passed, so a failure leaves the caller's
    // header as it was.
    header.description = lines[0];
    header.list = fromCommaText(lines[1]);
    header.fileName = lines[2];
    header.extra = lines[3];
    objects = std::move(parsed);
}

SequenceHeader parseHeaderOnly(const QStringList& lines)
{
    SequenceHeader header;
    header.description = lines.value(0);
    // With a second line present, even an empty one, the list holds exactly one item; with fewer
    // lines it stays empty.
    if (lines.size() > 1)
        header.list = QStringList{lines[1]};
    header.fileName = lines.value(2);
    header.extra = lines.value(3);
    return header;
}

}  // namespace mirabo::studio
