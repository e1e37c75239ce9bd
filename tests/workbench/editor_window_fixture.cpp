/*
 * Test support for the script editor. ModalAnswerer checks every 20 ms for the active modal
 * widget: it records each message box as "title: text" and closes it, and it passes any other
 * dialog to its handler, or rejects it when there is no handler. EditorWindowTest copies the demo
 * files into the test's temporary directory, shows a main window on that copy and opens MAIN.SEQ.
 * openEditorOn then opens the script editor by clicking an object in Edit Script mode, so SetUp
 * must run before it, and editor() is only valid once the editor exists.
 */
#include "tests/workbench/editor_window_fixture.h"

#include <Qsci/qsciscintilla.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QTest>

#include "studio/window/canvas_view.h"
#include "studio/window/studio_actions.h"
#include "tests/studio/window_helpers.h"
#include "tests/support/qt_checks.h"

namespace mirabo::studio::test {

ModalAnswerer::ModalAnswerer()
{
    // Timer events are still handled inside a modal dialog's own event loop, so the answerer can
    // act while a test is blocked in that dialog.
    QObject::connect(&timer_, &QTimer::timeout, [this] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            boxes << box->windowTitle() + QStringLiteral(": ") + box->text();
            box->done(QMessageBox::Ok);
        } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
            if (handler)
                handler(dialog);
            else
                dialog->reject();
        }
    });
    // The modal widget is checked every 20 ms for as long as the answerer lives.
    timer_.start(20);
}

void EditorWindowTest::SetUp()
{
    const QString directory = QString::fromStdString(dir_.path().string());
    // MIRABO_SOURCE_DIR comes from the build; the test works on copies of the demo files, never on
    // the originals.
    const QDir demo(QStringLiteral(MIRABO_SOURCE_DIR "/examples/demo"));
    for (const QString& file : demo.entryList(QDir::Files))
        QFile::copy(demo.filePath(file), QDir(directory).filePath(file));
    StudioOptions options;
    options.sequenceDirectory = directory;
    window_ = std::make_unique<MainWindow>(options);
    window_->show();
    ASSERT_TRUE(activate(*window_));
    // The sequence is opened from the copied directory set as sequenceDirectory.
    ASSERT_TRUE(window_->openSequence(QStringLiteral("MAIN.SEQ")));
}

void EditorWindowTest::TearDown()
{
    // The editor is hidden while window_ still exists, before reset destroys the window.
    if (window_ && window_->scriptEditor())
        window_->scriptEditor()->hide();
    window_.reset();
}

void EditorWindowTest::openEditorOn(int position)
{
    window_->actions().editScriptTool->trigger();
    const SequenceObject& o = object(position);
    // The click goes to the centre of the object's rectangle. For example, (10,20) to (110,60)
    // gives (60,40), which toWidget then turns into widget coordinates.
    const QPoint centre((o.TOPLEFTX_.toInt() + o.BOTTOMRIGHTX_.toInt()) / 2,
        (o.TOPLEFTY_.toInt() + o.BOTTOMRIGHTY_.toInt()) / 2);
    CanvasView& canvas = *window_->canvas();
    QTest::mouseClick(&canvas, Qt::LeftButton, {}, canvas.toWidget(centre));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor()));
    ASSERT_TRUE(activate(editor()));
    // Opening the editor hides the main window, and this waits for that.
    QTRY_VERIFY(!window_->isVisible());
}

void EditorWindowTest::setText(const QString& text, int line)
{
    // Replaces the whole text, then places the caret, since setting the text moves it.
    editor().textArea()->setText(text);
    editor().textArea()->setCursorPosition(line, 0);
}

}  // namespace mirabo::studio::test
