// Drawing a sequence in the window with the mouse and the keyboard, as an
// operator does: insert buttons, the connect tool, a drag, delete, copy and
// paste, undo and redo, save through the file dialog, reopen from the list.
// Also what the canvas paints: the objects' fills at their places and the
// zoom.
#include <QAction>
#include <QCheckBox>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <QUndoStack>
#include <gtest/gtest.h>

#include "studio/canvas/sequence_drawing.h"
#include "studio/window/canvas_view.h"
#include "studio/window/main_window.h"
#include "studio/window/studio_actions.h"
#include "tests/studio/window_helpers.h"
#include "tests/support/qt_checks.h"
#include "tests/support/temp_dir.h"

using namespace mirabo::studio;
using namespace mirabo::studio::test;

namespace {

// The object's box from its stored corners.
QRect box(const SequenceObject& o)
{
    const int left = o.TOPLEFTX_.toInt();
    const int right = o.BOTTOMRIGHTX_.toInt();
    const int a = o.TOPLEFTY_.toInt();
    const int b = o.BOTTOMRIGHTY_.toInt();
    return QRect(QPoint(left, std::min(a, b)), QPoint(right, std::max(a, b)));
}

// A point well inside the object's right half (the connect tool's side).
QPoint rightOf(const SequenceObject& o)
{
    const QRect r = box(o);
    return QPoint(r.right() - 4, r.center().y());
}

class Drawing : public ::testing::Test {
protected:
    void SetUp() override
    {
        StudioOptions options;
        options.sequenceDirectory = QString::fromStdString(dir_.path().string());
        window_ = std::make_unique<MainWindow>(options);
        window_->show();
        ASSERT_TRUE(activate(*window_));
    }

    ObjectList& objects() { return window_->document().objects(); }
    CanvasView& canvas() { return *window_->canvas(); }

    void click(QPoint model) { QTest::mouseClick(&canvas(), Qt::LeftButton, {}, canvas().toWidget(model)); }

    void drag(QPoint from, QPoint to)
    {
        QTest::mousePress(&canvas(), Qt::LeftButton, {}, canvas().toWidget(from));
        QTest::mouseMove(&canvas(), canvas().toWidget((from + to) / 2));
        QTest::mouseMove(&canvas(), canvas().toWidget(to));
        QTest::mouseRelease(&canvas(), Qt::LeftButton, {}, canvas().toWidget(to));
    }

    void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::ControlModifier)
    {
        ASSERT_TRUE(activate(*window_));
        QTest::keyClick(window_.get(), k, modifiers);
    }

    mirabo::test::TempDir dir_;
    std::unique_ptr<MainWindow> window_;
};

TEST_F(Drawing, ANewSequenceIsDrawnEditedSavedAndReopenedAsDrawn)
{
    MainWindow& window = *window_;
    StudioActions& a = window.actions();
    DialogAnswerer answers;

    key(Qt::Key_N);
    ASSERT_EQ(objects().count(), 1);
    // Three commands and an analysis, each placed below the last and
    // connected to it while AutoCon is on.
    for (QAction* insert : {a.insertCommand, a.insertCommand, a.insertCommand, a.insertAnalyze})
        clickButton(window, insert);
    ASSERT_EQ(objects().count(), 5);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(objects().at(i).CONNTO_, QString::number(i + 1)) << i;
    EXPECT_EQ(objects().at(4).SHAPE_, "5");
    EXPECT_TRUE(window.isModified());

    // The analysis's loop-1 exit back to the second command: right side to
    // right side. The connect tool turns AutoCon off.
    clickButton(window, a.connectTool);
    click(rightOf(objects().at(4)));
    click(rightOf(objects().at(2)));
    EXPECT_EQ(objects().at(4).CONNTO_1_, "2");
    EXPECT_EQ(objects().at(2).CONNFROM_1_, "4");
    EXPECT_FALSE(window.autoCon()->isChecked());
    // The same picks again take it away; once more, it is back.
    click(rightOf(objects().at(4)));
    click(rightOf(objects().at(2)));
    EXPECT_EQ(objects().at(4).CONNTO_1_, "");
    EXPECT_EQ(objects().at(2).CONNFROM_1_, "");
    click(rightOf(objects().at(4)));
    click(rightOf(objects().at(2)));
    EXPECT_EQ(objects().at(4).CONNTO_1_, "2");

    // A drag moves the third command 100 pixels right.
    clickButton(window, a.moveTool);
    const int x3 = objects().at(3).TOPLEFTX_.toInt();
    const QPoint grip = box(objects().at(3)).center();
    drag(grip, grip + QPoint(100, 0));
    EXPECT_EQ(objects().at(3).TOPLEFTX_.toInt(), x3 + 100);

    // A connected object is not deleted.
    clickButton(window, a.deleteTool);
    click(box(objects().at(1)).center());
    QTRY_COMPARE(answers.boxes, QStringList{"Error: All connections must be removed before deleting"});
    EXPECT_EQ(objects().count(), 5);

    // Copy the first command with a rubber band, paste it: a sixth object,
    // unconnected, which Delete then removes.
    clickButton(window, a.groupSelectTool);
    const QRect first = box(objects().at(1));
    drag(first.topLeft() - QPoint(5, 5), first.bottomRight() + QPoint(5, 5));
    key(Qt::Key_C);
    key(Qt::Key_V);
    ASSERT_EQ(objects().count(), 6);
    EXPECT_FALSE(objects().at(5).hasConnections());
    EXPECT_EQ(objects().at(5).SHAPE_, "2");
    clickButton(window, a.deleteTool);
    click(box(objects().at(5)).center());
    EXPECT_EQ(objects().count(), 5);

    // Undo everything back to the new sequence, then redo it all.
    const ObjectList drawn = objects();
    QUndoStack* stack = window.document().undoStack();
    while (stack->canUndo())
        key(Qt::Key_Z);
    EXPECT_EQ(objects(), ObjectList::newSequence());
    while (stack->canRedo())
        key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(objects(), drawn);

    // Save under a new name, as the Save As dialog does with the name chosen
    // there. (Accepting a QFileDialog from a test hangs now and then, while
    // its directory model is still loading.)
    const QString path = QString::fromStdString(dir_.file("DRAWN.SEQ"));
    ASSERT_TRUE(window.saveSequenceAs(path));
    QTRY_COMPARE(window.windowTitle(), QString("DRAWN.SEQ"));
    EXPECT_FALSE(window.isModified());
    ASSERT_TRUE(QFileInfo::exists(path));
    const ObjectList saved = objects();

    // A new sequence, then the saved one again from the list.
    key(Qt::Key_N);
    EXPECT_EQ(objects().count(), 1);
    QListWidget* list = window.sequenceList();
    const QList<QListWidgetItem*> rows = list->findItems("DRAWN.SEQ", Qt::MatchExactly);
    ASSERT_EQ(rows.size(), 1);
    const QRect cell = list->visualItemRect(rows[0]);
    // A double-click is a click and a second press: the view opens the row
    // only when the first press chose it.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, cell.center());
    QTRY_COMPARE(window.windowTitle(), QString("DRAWN.SEQ"));
    // The selection mark is not stored: a read object has none.
    ObjectList expected = saved;
    for (int i = 0; i < expected.count(); ++i)
        expected.at(i).SELECTED__.clear();
    EXPECT_EQ(objects(), expected);
    // Saved again unchanged, the bytes are the same.
    const QString again = QString::fromStdString(dir_.file("AGAIN.SEQ"));
    ASSERT_TRUE(window.saveSequenceAs(again));
    EXPECT_EQ(mirabo::test::readFile(path.toStdString()), mirabo::test::readFile(again.toStdString()));
}

TEST_F(Drawing, TheCanvasPaintsEachKindsFillAtItsPlaceAndZoomsAroundIt)
{
    MainWindow& window = *window_;
    StudioActions& a = window.actions();
    key(Qt::Key_N);
    clickButton(window, a.insertCommand);
    clickButton(window, a.insertAnalyze);
    ASSERT_EQ(objects().count(), 3);
    const QImage picture = canvas().grab().toImage();
    // A point in each object's box, clear of its number and middle line.
    for (int i = 1; i < 3; ++i) {
        const QRect r = box(objects().at(i));
        const QPoint inside(r.left() + 6, r.center().y());
        EXPECT_EQ(picture.pixelColor(inside), kindFill(objects().at(i).SHAPE_)) << i;
    }
    EXPECT_EQ(picture.pixelColor(canvasSize - 5, canvasSize - 5), QColor(Qt::white));

    // Zoomed in, the same model point lands further out on the widget and
    // keeps its colour; Ctrl+0 fits the drawing into the view.
    const QRect r = box(objects().at(1));
    const QPoint inside(r.left() + 6, r.center().y());
    key(Qt::Key_Equal);
    ASSERT_GT(canvas().zoom(), 1.0);
    EXPECT_EQ(canvas().toModel(canvas().toWidget(inside)), inside);
    const QImage zoomed = canvas().grab().toImage();
    EXPECT_EQ(zoomed.pixelColor(canvas().toWidget(inside)), kindFill(objects().at(1).SHAPE_));
    key(Qt::Key_0);
    // The three small objects fill the view: their lowest box ends inside it,
    // and far from its top.
    const QRect last = box(objects().at(2));
    const QPoint lastCorner = canvas().toWidget(last.bottomRight());
    const QSize view = canvas().parentWidget()->size();
    EXPECT_LE(lastCorner.y(), view.height());
    EXPECT_GT(lastCorner.y(), view.height() / 2);
    const double fitted = canvas().zoom();
    key(Qt::Key_Minus);
    EXPECT_LT(canvas().zoom(), fitted);
}

}  // namespace

// View Object Note Mode: a click on a command object opens "Object Info" with
// its note; OK stores the edited note as one undo step, Cancel stores nothing,
// and an analysis's text cannot be edited there.
TEST_F(Drawing, TheObjectInfoWindowShowsAnObjectAndStoresACommandsNote)
{
    MainWindow& window = *window_;
    StudioActions& a = window.actions();
    key(Qt::Key_N);
    clickButton(window, a.insertCommand);
    clickButton(window, a.insertAnalyze);
    ASSERT_EQ(objects().count(), 3);
    const int steps = window.document().undoStack()->count();

    struct Case {
        int position;
        bool accept;
        const char* typeLabel;
        bool stored;
    };
    const Case cases[] = {
        {1, false, "Object Type: Command Object", false},
        {1, true, "Object Type: Command Object", true},
        {2, true, "Object Type: Analyze Result Object", false},
    };
    for (const Case& c : cases) {
        DialogAnswerer answers;
        QStringList labels;
        bool readOnly = false;
        answers.handler = [&](QWidget* dialog) {
            for (QLabel* label : dialog->findChildren<QLabel*>())
                labels << label->text();
            auto* note = dialog->findChild<QPlainTextEdit*>("note");
            readOnly = note->isReadOnly();
            if (!readOnly)
                note->setPlainText("checked\nby hand");
            c.accept ? static_cast<QDialog*>(dialog)->accept() : static_cast<QDialog*>(dialog)->reject();
        };
        clickButton(window, a.viewNoteTool);
        click(box(objects().at(c.position)).center());
        QTRY_VERIFY(!labels.isEmpty());
        const std::string what = std::to_string(c.position) + (c.accept ? " accepted" : " cancelled");
        EXPECT_TRUE(labels.contains(QString("Object Number: %1").arg(c.position + 1))) << what;
        EXPECT_TRUE(labels.contains(c.typeLabel)) << what;
        EXPECT_EQ(readOnly, c.position == 2) << what;
        EXPECT_EQ(
            objects().at(1).FOBJECT_DESC_ == QStringList({"checked", "by hand"}), c.stored || c.position == 2)
            << what;
    }
    EXPECT_EQ(window.document().undoStack()->count(), steps + 1);
}
