/*
 * Builds object lists and headers for the sequence tests. add appends a numbered object with its
 * box, connect writes a link into both ends, and chain links objects one after another behind a
 * new sequence's start object. generate draws every choice from one mt19937 seeded by the caller,
 * so the same seed always gives the same objects, connections and texts. Its texts mix fixed
 * samples, a non-ASCII phrase and random bytes decoded through the ANSI codepage. Connections only
 * go into slots whose target side is still empty.
 */
#include "tests/studio/sequence_builder.h"

#include <random>
#include <string>

#include "platform/codepage.h"

using namespace mirabo::studio;

namespace mirabo::studio::test {

SequenceObject& add(ObjectList& list, const QString& kind, int x, int y)
{
    // The count before appending is the new object's index. After the start object alone, the new
    // object gets position 1.
    const int position = list.count();
    SequenceObject& o = list.append();
    // Defaults come first, so the fields set below override them and every other field keeps its
    // default.
    o.fillDefaults(0);
    o.SHAPE_ = kind;
    o.FOBJECT_NUMBER_ = QString::number(position);
    o.TOPLEFTX_ = QString::number(x);
    o.TOPLEFTY_ = QString::number(y);
    // Runs after the coordinates are written, so the box is computed from them.
    o.updateBox(position);
    return o;
}

void connect(ObjectList& list, int from, int to, int slot)
{
    // Each end stores the other's index as text in the same slot. Whatever that slot held on
    // either side is replaced.
    list.at(from).connTo(slot) = QString::number(to);
    list.at(to).connFrom(slot) = QString::number(from);
}

ObjectList chain(const QStringList& kinds)
{
    // newSequence supplies the start object at position 0, so the first kind lands at 1 and links
    // from 0.
    ObjectList list = ObjectList::newSequence();
    for (const QString& kind : kinds) {
        // y is 40 plus 40 times the count before appending: with the start alone the first object
        // sits at 80, the next at 120.
        add(list, kind, 30, 40 + 40 * list.count());
        // After the append the new object is count-1 and its predecessor count-2, so each object
        // links from the one before it in slot 0.
        connect(list, list.count() - 2, list.count() - 1);
    }
    return list;
}

namespace {

// Wraps one seeded mt19937 so every random choice in generate comes from a single reproducible
// stream.
class Random {
public:
    explicit Random(uint32_t seed)
        : engine_(seed)
    {
    }
    // Gives a value in [0, n). n must be positive.
    int below(int n) { return static_cast<int>(engine_() % static_cast<uint32_t>(n)); }
    // below(100) gives 0 to 99, so chance(60) holds for the 60 values 0 to 59.
    bool chance(int percent) { return below(100) < percent; }

    // Any byte but the line breaks, read as the studio reads a file.
    QString anyBytes(int maxLength)
    {
        std::string bytes;
        // The length runs from 0 to maxLength inclusive, so empty strings occur too.
        for (int i = below(maxLength + 1); i > 0; --i) {
            char c;
            // CR and LF are drawn again, because a break inside a text would split it into two
            // file lines.
            do
                c = static_cast<char>(below(256));
            while (c == '\r' || c == '\n');
            bytes += c;
        }
        // Decoding through the ANSI codepage gives the same string that reading these bytes from a
        // file would.
        return mirabo::platform::codepage::fromAnsi(bytes);
    }

    QString item()
    {
        static const char* const samples[] = {
            "",
            "ZZZ;",
            "DISSUB:DIR=<param01>;",
            "x := 'a, b';",
            "s := 'one'#13#10'two';",
            "writeln(\"quoted\")",
            "\"",
            ",",
            " ",
            "  indented",
            "trailing ",
            "a,b,c",
            "tab\there",
            "begin",
            "end.",
        };
        // Each of the three sources has a one-in-three chance: a fixed sample, the fixed non-ASCII
        // phrase, or up to 12 random bytes.
        switch (below(3)) {
        case 0:
            return QString::fromUtf8(samples[below(std::size(samples))]);
        case 1:
            return QString::fromUtf8("Größe € – “Zitat” ‰ Œ ÿ");
        default:
            return anyBytes(12);
        }
    }

    QStringList list()
    {
        // Cases 0 and 1 give an empty list and a list of one empty string, which differ only in
        // their count. The other three cases give 1 to 5 items.
        switch (below(5)) {
        case 0:
            return {};
        case 1:
            return {QString()};
        default: {
            QStringList lines;
            for (int i = below(5) + 1; i > 0; --i)
                lines.append(item());
            return lines;
        }
        }
    }

    // Short bare texts most of the time, any bytes now and then: numbers
    // are not converted on the way through a file.
    QString text(const QString& usual) { return chance(10) ? anyBytes(8) : usual; }

private:
    std::mt19937 engine_;
};

}  // namespace

Generated generate(uint32_t seed)
{
    Random r(seed);
    Generated g;
    // The description is "Sequence <seed>" nine times in ten, otherwise up to 8 random bytes.
    g.header.description = r.text(QStringLiteral("Sequence %1").arg(seed));
    g.header.list = r.list();
    g.header.fileName = QStringLiteral("GEN%1.SEQ").arg(seed);
    g.header.extra = r.text(QString());

    static const QString kinds[]
        = {kind::command, kind::sequence, kind::analyze, kind::transmitFile, kind::startStop};
    ObjectList& list = g.objects;
    list = ObjectList::newSequence();
    // count is 2 to 9 and includes the start object, so the loop appends count-1 objects at
    // positions 1 to count-1. For example, below(8) returning 0 adds just one.
    const int count = r.below(8) + 2;
    for (int i = 1; i < count; ++i)
        add(list, kinds[r.below(5)], 30 + 50 * r.below(4), 40 + 40 * i);
    // In each slot every object gets one try. The target is drawn from all positions, including
    // the start. Self-links and targets already fed in that slot are skipped, and 60% of the rest
    // connect.
    for (int slot = 0; slot < mirabo::studio::connectionSlots; ++slot) {
        for (int from = 0; from < count; ++from) {
            const int to = r.below(count);
            if (to != from && list.at(to).connFrom(slot).isEmpty() && r.chance(60))
                connect(list, from, to, slot);
        }
    }
    // Every object, the start included, gets random texts and lists.
    for (int i = 0; i < count; ++i) {
        SequenceObject& o = list.at(i);
        o.FMAX_ = r.text(QString());
        // The colour is GROUP one time in five, otherwise a number below 0x1000000 or, now and
        // then, random bytes.
        o.COLOR___ = r.chance(20) ? QStringLiteral("GROUP") : r.text(QString::number(r.below(0x1000000)));
        // Only objects of the sequence kind name a called file, CALLED<i>.SEQ.
        o.TABLE_NAME_OFF_OBJECT_
            = o.SHAPE_ == kind::sequence ? QStringLiteral("CALLED%1.SEQ").arg(i) : QString();
        o.TABLE_NAME_TO_NEXT_TABLE_ = r.text(QString());
        o.TABLE_NAME_TO_PRED_TABLE_ = r.text(QString());
        // Each parameter list is filled 15% of the time and empty otherwise.
        for (QStringList& param : o.PARAM_)
            param = r.chance(15) ? r.list() : QStringList();
        o.GIVEN_COMMAND_ = r.list();
        o.FOBJECT_DESC_ = r.list();
        o.ANALYZE_RESULT_ = r.list();
        o.MACRO_EXEC_ = r.list();
        o.SCRIPT_EXEC_ = r.list();
        // Not stored in the file: they must come back empty.
        o.SELECTED__.clear();
    }
    return g;
}

}  // namespace mirabo::studio::test
