// The canvas editor in the window: the tool and insert buttons, the edit
// menu, AutoCon, the canvas's mouse, find object and the object information.
#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QInputDialog>
#include <QMessageBox>
#include <QScrollArea>

#include "studio/canvas/canvas_ops.h"
#include "studio/editor/document_edits.h"
#include "studio/window/canvas_view.h"
#include "studio/window/main_window.h"
#include "studio/window/object_info_dialog.h"
#include "studio/window/studio_actions.h"

namespace mirabo::studio {

void MainWindow::connectEditor()
{
    StudioActions& a = *actions_;
    // An action that ends up unchecked after the trigger sends the editor back to Idle; a checked
    // one sets the tool whose int value the action carries in its data.
    connect(a.tools, &QActionGroup::triggered, this, [this](QAction* action) {
        editor_.setTool(action->isChecked() ? EditTool(action->data().toInt()) : EditTool::Idle);
    });
    // Tool changes that come from the editor itself, such as the reset to Idle after the object
    // information, are mirrored onto the buttons by comparing each action's data with the tool's
    // int value.
    connect(&editor_, &CanvasEditor::toolChanged, this, [this](EditTool tool) {
        for (QAction* action : actions_->tools->actions())
            action->setChecked(action->data().toInt() == int(tool));
    });
    // Each insert action carries its object kind as a character in its data, narrowed to Latin-1
    // before it reaches insertObject.
    for (QAction* insert : {a.insertCommand, a.insertAnalyze, a.insertSequenceObject}) {
        connect(insert, &QAction::triggered, this,
            [this, insert] { editor_.insertObject(char(insert->data().toChar().toLatin1())); });
    }
    connect(a.copy, &QAction::triggered, &editor_, &CanvasEditor::copy);
    connect(a.paste, &QAction::triggered, &editor_, &CanvasEditor::paste);
    connect(a.select, &QAction::triggered, &editor_, &CanvasEditor::select);
    // The checkbox and the editor feed each other: a toggle writes the setting, and the editor's
    // own change sets the box, whose toggle then writes the same value again.
    connect(autoCon_, &QCheckBox::toggled, this, [this](bool on) { editorSettings_.autoCon = on; });
    connect(&editor_, &CanvasEditor::autoConChanged, autoCon_, &QCheckBox::setChecked);
    connect(a.insertNewObjects, &QAction::toggled, this,
        [this](bool on) { editorSettings_.insertNewObjects = on; });

    connect(&editor_, &CanvasEditor::statusText, this, &MainWindow::setStatusPanel);
    connect(&editor_, &CanvasEditor::errorMessage, this,
        [this](const QString& caption, const QString& text) { QMessageBox::critical(this, caption, text); });
    // selected_ tracks the editor's selection; it is where Run from Selected Object and the next
    // find start.
    connect(&editor_, &CanvasEditor::selectionChanged, this, [this](int position) { selected_ = position; });
    connect(&editor_, &CanvasEditor::overlayChanged, canvas_, qOverload<>(&QWidget::update));
    connect(&editor_, &CanvasEditor::objectInfoRequested, this, &MainWindow::showObjectInfo);

    connect(canvas_, &CanvasView::pressed, &editor_, &CanvasEditor::press);
    connect(canvas_, &CanvasView::moved, &editor_, &CanvasEditor::move);
    connect(canvas_, &CanvasView::released, &editor_, &CanvasEditor::release);
    // The editor's transient drawing is left out while a run is active, so the canvas then shows
    // only the run.
    canvas_->setOverlay([this](CanvasOps& ops) {
        if (!session_->runner.running())
            editor_.drawTransient(ops);
    });
}

void MainWindow::findObject()
{
    bool ok = false;
    const QString text = QInputDialog::getText(this, QStringLiteral("Find object"),
        QStringLiteral("Number, command, sequence name or note:"), QLineEdit::Normal, {}, &ok);
    // A cancelled dialog or blank text does nothing.
    if (!ok || text.trimmed().isEmpty())
        return;
    // The search starts from the current selection, so repeating a find can move on to a later
    // match.
    const int found = editor_.find(text, selected_);
    if (found < 0) {
        setStatusPanel(2, QStringLiteral("Not found: ") + text);
        return;
    }
    selectObject(found);
    const SequenceObject& object = document_.objects().at(found);
    // The object's top-left is in sequence coordinates; it is turned into widget coordinates and
    // scrolled into view with an 80-pixel margin.
    const QPoint at = canvas_->toWidget(QPoint(object.TOPLEFTX_.toInt(), object.TOPLEFTY_.toInt()));
    canvasArea_->ensureVisible(at.x(), at.y(), 80, 80);
}

void MainWindow::showObjectInfo(int position)
{
    // Positions outside the document's objects are ignored.
    if (position < 0 || position >= document_.objects().count())
        return;
    ObjectInfoDialog dialog(document_.objects().at(position), settings_.sequencePath, this);
    // The note is written back only when the dialog is accepted and the note was editable; the
    // tool goes back to Idle either way.
    if (dialog.exec() == QDialog::Accepted && dialog.noteEditable())
        setNote(document_, position, dialog.note());
    editor_.setTool(EditTool::Idle);
}

}  // namespace mirabo::studio
