/*
 * Checks a stored sequence's bytes in two passes: line endings on the raw bytes, then each whole
 * object block after parsing it with parseSequence. A Checker appends every finding to the
 * SequenceCheck it was given, tallies kinds and collects outgoing connections that name an
 * existing object. Problems are sorted by line only at the end.
 */
#include "studio/sequence/sequence_check.h"

#include <algorithm>

#include "studio/sequence/file_lines.h"
#include "studio/sequence/sequence_file.h"

namespace mirabo::studio {

namespace {

class Checker {
public:
    explicit Checker(SequenceCheck& result)
        : result_(result)
    {
    }

    void problem(int line, int object, const QString& message)
    {
        result_.problems.push_back({line, object, message});
    }

    void lineEnds(std::string_view bytes)
    {
        struct Tally {
            int count = 0;
            int first = 0;
            // count++ is zero only on the first call, so first keeps the line of the first
            // occurrence.
            void add(int line) { first = count++ ? first : line; }
        } lf, cr;
        int line = 1;
        for (size_t i = 0; i < bytes.size(); ++i) {
            if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
            else if (bytes[i] == '\r')
                cr.add(line);
            else if (bytes[i] == '\n')
                lf.add(line);
            else
                continue;
            ++line;
        }
        if (lf.count)
            problem(lf.first, -1,
                QStringLiteral("%1 line(s) end in LF alone instead of CR LF, the first here").arg(lf.count));
        if (cr.count)
            problem(cr.first, -1,
                QStringLiteral("%1 line(s) end in CR alone instead of CR LF, the first here").arg(cr.count));
        if (!bytes.empty() && bytes.back() != '\n' && bytes.back() != '\r')
            problem(line, -1, QStringLiteral("the last line has no CR LF"));
    }

    void number(int i, const QString& value, int offset, const char* field)
    {
        // An empty field passes; only text that parseNumber rejects is reported.
        if (!value.isEmpty() && !parseNumber(value))
            notANumber(lineOf(i, offset) + 1, i, field, value);
    }

    void object(const ObjectList& objects, int i)
    {
        const SequenceObject& o = objects.at(i);
        const int numberLine = lineOf(i, block::number) + 1;
        // The number must be the position written plainly, so 07 at position 7 is reported.
        if (o.FOBJECT_NUMBER_ != QString::number(i))
            problem(numberLine, i,
                QStringLiteral("object at position %1 carries the number \"%2\"")
                    .arg(i)
                    .arg(o.FOBJECT_NUMBER_));
        const QString kind = kindName(o.SHAPE_, i);
        // kindName quotes codes it does not know, and the quoted code is still counted among the
        // kinds.
        if (kind.startsWith(u'"'))
            problem(lineOf(i, block::shape) + 1, i, QStringLiteral("unknown kind %1").arg(kind));
        ++result_.kinds[kind];
        number(i, o.TOPLEFTX_, block::topLeftX, "TOPLEFTX_");
        number(i, o.TOPLEFTY_, block::topLeftY, "TOPLEFTY_");
        number(i, o.BOTTOMRIGHTX_, block::bottomRightX, "BOTTOMRIGHTX_");
        number(i, o.BOTTOMRIGHTY_, block::bottomRightY, "BOTTOMRIGHTY_");
        // GROUP is the one color value allowed that is not a number.
        if (o.COLOR___ != u"GROUP")
            number(i, o.COLOR___, block::color, "COLOR___");
        for (int slot = 0; slot < connectionSlots; ++slot) {
            connection(objects, i, slot, true);
            connection(objects, i, slot, false);
        }
    }

private:
    void notANumber(int line, int i, const char* field, const QString& value)
    {
        problem(line, i, QStringLiteral("%1 \"%2\" is not a valid integer").arg(QLatin1String(field), value));
    }

    void connection(const ObjectList& objects, int i, int slot, bool outgoing)
    {
        const SequenceObject& o = objects.at(i);
        const QString& value = outgoing ? o.connTo(slot) : o.connFrom(slot);
        if (value.isEmpty())
            return;
        // In the field index, outgoing fields come first and incoming ones after them. In the
        // file, each slot's outgoing line is followed by its incoming line.
        const int field = (outgoing ? 0 : connectionSlots) + slot;
        const int line = lineOf(i, block::firstConnection + 2 * slot + (outgoing ? 0 : 1)) + 1;
        const char* name = SequenceObject::connectionFieldName(field);
        const std::optional<int> number = parseNumber(value);
        if (!number) {
            notANumber(line, i, name, value);
            return;
        }
        const int other = *number;
        // A number outside the list is reported and ends this field's check before the other side
        // is looked up.
        if (other < 0 || other >= objects.count()) {
            problem(line, i,
                QStringLiteral("%1 names object %2, which does not exist")
                    .arg(QLatin1String(name))
                    .arg(other));
            return;
        }
        // A link is whole only when the other object's opposite field in the same slot names this
        // position; otherwise the problem sits on this field's line.
        const QString& back = outgoing ? objects.at(other).connFrom(slot) : objects.at(other).connTo(slot);
        const char* backName = SequenceObject::connectionFieldName((outgoing ? connectionSlots : 0) + slot);
        if (back != QString::number(i))
            problem(line, i,
                QStringLiteral("%1 names object %2, but its %3 is \"%4\": the connection is stored on one "
                               "side only")
                    .arg(QLatin1String(name))
                    .arg(other)
                    .arg(QLatin1String(backName), back));
        // A connection is recorded even when its back side is missing.
        if (outgoing)
            result_.connections.push_back({i, other, slot});
    }

    SequenceCheck& result_;
};

}  // namespace

SequenceCheck checkSequence(std::string_view bytes)
{
    SequenceCheck result;
    Checker check(result);
    check.lineEnds(bytes);
    QStringList lines = linesFromBytes(bytes);
    const int total = static_cast<int>(lines.size());
    // With fewer lines than the header, the check stops before anything is parsed. The problem is
    // placed on the line after the text.
    if (total < headerLines) {
        check.problem(total + 1, -1, QStringLiteral("the text ends inside the header, which needs 4 lines"));
        return result;
    }
    // Example, with the 4 and 61 the messages name: 130 lines hold 2 whole objects and 4 stray
    // lines.
    const int whole = (total - headerLines) / blockLines;
    const int stray = (total - headerLines) % blockLines;
    if (stray)
        check.problem(lineOf(whole, 0) + 1, -1,
            QStringLiteral("%1 stray line(s) after the last whole object: a sequence of n objects has "
                           "4 + 61 * n lines")
                .arg(stray));
    // Cutting the text to whole blocks keeps parseSequence from seeing part of a block.
    lines.resize(lineOf(whole, 0));
    ObjectList objects;
    SequenceHeader header;
    parseSequence(lines, QString(), objects, header);
    result.objectCount = objects.count();
    for (int i = 0; i < objects.count(); ++i)
        check.object(objects, i);
    // stable_sort keeps the order in which problems on one line were found.
    std::stable_sort(result.problems.begin(), result.problems.end(),
        [](const SequenceProblem& a, const SequenceProblem& b) { return a.line < b.line; });
    return result;
}

QString kindName(const QString& kindCode, int position)
{
    if (kindCode == kind::command)
        return QStringLiteral("command");
    // Start and stop share one code; only position 0 makes it a start.
    if (kindCode == kind::startStop)
        return position == 0 ? QStringLiteral("start") : QStringLiteral("stop");
    if (kindCode == kind::sequence)
        return QStringLiteral("sequence");
    if (kindCode == kind::analyze)
        return QStringLiteral("analyze-printout");
    if (kindCode == kind::transmitFile)
        return QStringLiteral("transmit-file");
    return u'"' + kindCode + u'"';
}

QString slotName(int slot)
{
    if (slot == 0)
        return QStringLiteral("basic");
    // Every slot from 5 on is named slot 5.
    if (slot < 5)
        return QStringLiteral("loop %1").arg(slot);
    return QStringLiteral("slot 5");
}

}  // namespace mirabo::studio
