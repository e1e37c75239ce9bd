/*
 * Drives a sequence document through hundreds of random edits and checks undo and redo against
 * saved bytes. RandomEditor calls the edit functions directly, while MouseSeries works through
 * CanvasEditor's tool, press, move and release calls. Both open MAIN.SEQ from the demo examples
 * through a SequenceCache. Undoing everything must give back the bytes of the opened file, and
 * redoing everything the bytes saved after the edits. Fixed seeds make any failure repeat.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>

#include "studio/editor/canvas_editor.h"
#include "studio/editor/copy_buffer.h"
#include "studio/editor/document_edits.h"
#include "studio/editor/sequence_document.h"
#include "studio/sequence/file_lines.h"
#include "studio/sequence/sequence_file.h"
#include "tests/support/temp_dir.h"

using namespace mirabo::studio;
using mirabo::test::readFile;
using mirabo::test::TempDir;

namespace {

// The demo examples folder; its MAIN.SEQ is opened by both tests and compared at the end.
const QString demo = QStringLiteral(MIRABO_SOURCE_DIR "/examples/demo");

// Random edits of every kind the editor makes, each through the same calls
// the editor uses; a drag moves the objects first and pushes the step after,
// as the mouse does.
class RandomEditor {
public:
    RandomEditor(SequenceDocument& document, uint32_t seed)
        : document_(document)
        , rng_(seed)
    {
    }

    // One attempt; false when it changed nothing (a refused connection, a
    // delete of a connected object).
    bool step()
    {
        // Nine kinds, numbered as in made.
        const int kind = pick(9);
        const bool changed = attempt(kind);
        // Kinds 2 and 3 both connect, doubling the chance of a connection, and both count under 2,
        // so made[3] stays zero.
        if (changed)
            ++made[static_cast<size_t>(kind == 3 ? 2 : kind)];
        return changed;
    }

    // How many steps of each kind were made: insert, delete, connect or
    // disconnect, (unused), move, group move, paste, simulation, text.
    std::array<int, 9> made{};

private:
    bool attempt(int kind)
    {
        switch (kind) {
        case 0:
            return insert();
        case 1:
            return remove();
        case 2:
        case 3:
            return connect();
        case 4:
            return move({pick(count())});
        case 5:
            return move(subset());
        case 6:
            // Copies a subset and pastes it back; this counts as a change only when the paste
            // returns new positions.
            return !pasteObjects(document_, copyRecords(document_.objects(), subset())).empty();
        case 7:
            return toggleSimulation(document_);
        default:
            return setText();
        }
    }

    // Uniform over 0 to n - 1.
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    int count() const { return document_.objects().count(); }
    PickSide side() { return pick(2) ? PickSide::Right : PickSide::Left; }

    // Up to four distinct positions in list order, so that pasting keeps
    // the sequence small.
    std::vector<int> subset()
    {
        std::vector<int> positions;
        // One to four picks; sorting and unique drop repeats, so picks 5, 2, 5 give {2, 5}.
        for (int n = 1 + pick(4); n > 0; --n)
            positions.push_back(pick(count()));
        std::sort(positions.begin(), positions.end());
        positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
        return positions;
    }

    bool insert()
    {
        static const QString kinds[] = {QStringLiteral("2"), QStringLiteral("5"), QStringLiteral("4")};
        EditorSettings settings;
        // Auto-connect is on three times in four, and the row limit runs from 3 to 40.
        settings.autoCon = pick(4) != 0;
        settings.maxObjectsInRow = 3 + pick(38);
        // A negative position means nothing was inserted.
        return insertObject(document_, kinds[pick(3)], settings) >= 0;
    }

    bool remove()
    {
        std::vector<int> free;
        for (int i = 0; i < count(); ++i)
            if (!document_.objects().at(i).hasConnections())
                free.push_back(i);
        // Prefers an object without connections. With none, it tries any object, and a refused
        // delete counts as no change.
        if (free.empty())
            return deleteObject(document_, pick(count()));
        return deleteObject(document_, free[static_cast<size_t>(pick(static_cast<int>(free.size())))]);
    }

    bool connect()
    {
        const ConnectionChange change
            = connectObjects(document_, pick(count()), side(), pick(count()), side());
        return change.action != ConnectionAction::None;
    }

    bool move(const std::vector<int>& positions)
    {
        // Offsets run from -40 to 40 on each axis.
        const int dx = pick(81) - 40;
        const int dy = pick(81) - 40;
        std::vector<ObjectMove> moves;
        for (int position : positions) {
            SequenceObject& object = document_.objects().at(position);
            // Keeps the corners before the shift and after it. The objects move first, and
            // moveObjects then receives all moves in one call, as a drag does.
            ObjectMove move{position, cornersOf(object), {}};
            object.TOPLEFTX_ = QString::number(object.TOPLEFTX_.toInt() + dx);
            object.TOPLEFTY_ = QString::number(object.TOPLEFTY_.toInt() + dy);
            object.BOTTOMRIGHTX_ = QString::number(object.BOTTOMRIGHTX_.toInt() + dx);
            object.BOTTOMRIGHTY_ = QString::number(object.BOTTOMRIGHTY_.toInt() + dy);
            move.after = cornersOf(object);
            moves.push_back(move);
        }
        return moveObjects(document_, std::move(moves));
    }

    bool setText()
    {
        const int position = pick(count());
        QStringList lines;
        for (int n = pick(4); n > 0; --n)
            lines.append(QStringLiteral("x := '%1, \"%2\"';").arg(pick(1000)).arg(pick(10)));
        // Half the time the lines become the script, otherwise the note.
        return pick(2) ? setScript(document_, position, lines) : setNote(document_, position, lines);
    }

    SequenceDocument& document_;
    std::mt19937 rng_;
};

QStringList linesOf(const SequenceDocument& document)
{
    // The document as file lines, the form every undo check compares.
    return sequenceLines(document.objects(), document.header());
}

class UndoSeries : public testing::TestWithParam<uint32_t> { };

// Every step undone gives back the exact lines before it, down to the bytes
// of the file that was opened; every step redone gives back the lines after
// it, up to the bytes saved after the edits.
TEST_P(UndoSeries, UndoAllGivesBackTheFileAndRedoAllTheEditedOne)
{
    TempDir dir;
    SequenceCache cache;
    cache.loadAll(demo, QStringLiteral("*.SEQ"), false);
    SequenceDocument document;
    document.open(cache, QStringLiteral("MAIN.SEQ"));

    RandomEditor editor(document, GetParam());
    // states[i] is the text after i changes. The stack index must equal the number of changes, so
    // each change pushes exactly one step and a refused one pushes none.
    std::vector<QStringList> states{linesOf(document)};
    int kinds = 0;
    for (int attempt = 0; attempt < 400; ++attempt) {
        if (!editor.step())
            continue;
        ++kinds;
        states.push_back(linesOf(document));
        ASSERT_EQ(document.undoStack()->index(), static_cast<int>(states.size()) - 1);
    }
    // At least 150 of the 400 attempts must change something, and each kind but the unused 3 must
    // occur.
    ASSERT_GT(kinds, 150);
    for (int kind : {0, 1, 2, 4, 5, 6, 7, 8})
        EXPECT_GT(editor.made[static_cast<size_t>(kind)], 0) << "no step of kind " << kind;
    const auto save = [&](const char* name) {
        const std::string path = dir.file(name);
        document.save(QString::fromStdString(path), cache, SequenceDocument::SaveMode::AsIs);
        return readFile(path);
    };
    const std::string edited = save("EDITED.SEQ");
    // Saving clears the modified flag.
    EXPECT_FALSE(document.isModified());

    // Steps back from the last change, checking each undo against the text recorded before that
    // change.
    for (int index = static_cast<int>(states.size()) - 2; index >= 0; --index) {
        document.undoStack()->undo();
        ASSERT_EQ(linesOf(document), states[static_cast<size_t>(index)]) << "undone to step " << index;
    }
    // Undoing after the save makes the document modified again.
    EXPECT_TRUE(document.isModified());
    // With everything undone, the saved bytes must equal the original file exactly.
    EXPECT_EQ(save("UNDONE.SEQ"), readFile((demo + "/MAIN.SEQ").toStdString()));

    while (document.undoStack()->canRedo())
        document.undoStack()->redo();
    EXPECT_EQ(linesOf(document), states.back());
    EXPECT_EQ(save("REDONE.SEQ"), edited);
}

INSTANTIATE_TEST_SUITE_P(Seeds, UndoSeries, testing::Values(1u, 17u, 2026u));

// The same through the mouse: random tools, presses on objects and beside
// them, drags and rubber bands, with inserts, copy and paste in between.
// Grouping and selecting change no saved byte, so undoing every step still
// gives back the file.
class MouseSeries : public testing::TestWithParam<uint32_t> { };

TEST_P(MouseSeries, UndoAllGivesBackTheFileAndRedoAllTheEditedOne)
{
    TempDir dir;
    SequenceCache cache;
    cache.loadAll(demo, QStringLiteral("*.SEQ"), false);
    SequenceDocument document;
    document.open(cache, QStringLiteral("MAIN.SEQ"));
    EditorSettings settings;
    CanvasEditor editor(document, settings);
    std::mt19937 rng(GetParam());
    // Uniform over 0 to n - 1.
    const auto pick = [&rng](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    // Inside a random object's box, on either half, or anywhere near.
    const auto point = [&] {
        const ObjectList& objects = document.objects();
        // One time in five, or whenever there are no objects, the point lands anywhere in 400 by
        // 500.
        if (objects.isEmpty() || pick(5) == 0)
            return QPoint(pick(400), pick(500));
        const SequenceObject& o = objects.at(pick(objects.count()));
        // Otherwise it lands inside a chosen object's box: 1 to 33 right of its left edge and 1 to
        // 18 below TOPLEFTY_, which holds the larger y.
        return QPoint(o.TOPLEFTX_.toInt() + 1 + pick(33), o.TOPLEFTY_.toInt() - 1 - pick(18));
    };
    static const EditTool tools[] = {EditTool::Connect, EditTool::Select, EditTool::Move,
        EditTool::GroupSelect, EditTool::MoveGroup, EditTool::Delete, EditTool::Idle};
    for (int action = 0; action < 1500; ++action) {
        switch (pick(12)) {
        case 0:
            settings.autoCon = pick(3) != 0;
            // Indexes the string literal for one of the characters '2', '5' or '4'.
            editor.insertObject("254"[pick(3)]);
            break;
        case 1:
            editor.copy();
            break;
        case 2:
            // Paste stops at 60 objects so the sequence stays small.
            if (document.objects().count() < 60)
                editor.paste();
            break;
        case 3:
            // Simulation flips on one pick in four.
            if (pick(4) == 0)
                editor.toggleSimulation();
            break;
        case 7: {
            // A delete where it is allowed, if anywhere.
            editor.setTool(EditTool::Delete);
            const ObjectList& objects = document.objects();
            // Clicks 5 inside the corner of the first unconnected object; with none, there is no
            // click.
            for (int i = 0; i < objects.count(); ++i)
                if (!objects.at(i).hasConnections()) {
                    const QPoint p(objects.at(i).TOPLEFTX_.toInt() + 5, objects.at(i).TOPLEFTY_.toInt() - 5);
                    editor.press(p, Qt::LeftButton);
                    editor.release(p);
                    break;
                }
            break;
        }
        case 6: {
            // Two picks, and often the same two again, which takes away a
            // connection the first two made.
            editor.setTool(EditTool::Connect);
            const QPoint from = point();
            const QPoint to = point();
            // Clicks from then to, once or twice; a second round can take away what the first
            // connected.
            for (int times = 1 + pick(2); times > 0; --times)
                for (QPoint p : {from, to}) {
                    editor.press(p, Qt::LeftButton);
                    editor.release(p);
                }
            break;
        }
        case 4:
        case 5:
            // Cases 4 and 5 only change the tool.
            editor.setTool(tools[pick(std::size(tools))]);
            break;
        default: {
            // Cases 8 to 11: a press, up to three moves and a release, with the right button one
            // time in five.
            editor.press(point(), pick(5) ? Qt::LeftButton : Qt::RightButton);
            for (int moves = pick(4); moves > 0; --moves)
                editor.move(point());
            editor.release(point());
        }
        }
    }
    QStringList made;
    // Collects each step's undo text to prove that every kind of step happened.
    for (int i = 0; i < document.undoStack()->count(); ++i)
        made.append(document.undoStack()->text(i));
    ASSERT_GT(made.size(), 150);
    for (const char* step : {"Insert object", "Delete object", "Connect", "Disconnect", "Move object",
             "Move objects", "Paste", "Toggle simulation mode"})
        EXPECT_TRUE(made.contains(step)) << "no step " << step;
    const auto save = [&](const char* name) {
        const std::string path = dir.file(name);
        document.save(QString::fromStdString(path), cache, SequenceDocument::SaveMode::AsIs);
        return readFile(path);
    };
    const std::string edited = save("EDITED.SEQ");
    // Undo and redo run to the ends without per-step checks; only the saved bytes are compared.
    while (document.undoStack()->canUndo())
        document.undoStack()->undo();
    EXPECT_EQ(save("UNDONE.SEQ"), readFile((demo + "/MAIN.SEQ").toStdString()));
    while (document.undoStack()->canRedo())
        document.undoStack()->redo();
    EXPECT_EQ(save("REDONE.SEQ"), edited);
}

INSTANTIATE_TEST_SUITE_P(Seeds, MouseSeries, testing::Values(3u, 99u));

}  // namespace
