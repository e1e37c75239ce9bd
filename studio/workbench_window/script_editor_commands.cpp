// The script editor's commands that insert or change text: templates, the
// generators and their dialogs, Find and Replace, the case commands.
#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>

#include "studio/workbench/command_generators.h"
#include "studio/workbench/script_description.h"
#include "studio/workbench_window/script_editor_dialogs.h"
#include "studio/workbench_window/script_editor_window.h"

namespace mirabo::studio {

void ScriptEditorWindow::insertCodeTemplate(const CodeTemplate& entry)
{
    // The entry decides whether its text is appended to the caret line or inserted as lines above
    // it.
    edit([&entry](ScriptText& s) {
        if (entry.append)
            appendTemplate(s, entry.text);
        else
            insertTemplate(s, entry.text);
    });
    // Sent after the text change, and only for entries flagged to clear the printout.
    if (entry.clearsPrintout)
        emit printoutClearRequested();
}

void ScriptEditorWindow::insertCommandBlock(const QString& command)
{
    edit([&command](ScriptText& s) { mirabo::studio::insertCommandBlock(s, command); });
}

void ScriptEditorWindow::insertFromLogFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QMessageBox::critical(this, QStringLiteral("Error"),
            QStringLiteral("Cannot open file \"%1\". %2").arg(path, file.errorString()));
        return;
    }
    // The file's bytes are decoded with the local 8-bit codec and split like a template, so CRLF
    // line ends and a final line break are handled. If commandsOfLines returns nothing, the script
    // is left unchanged.
    const QStringList commands = commandsOfLines(templateLines(QString::fromLocal8Bit(file.readAll())));
    if (!commands.isEmpty())
        edit([&commands](ScriptText& s) { insertCommandBlocks(s, commands); });
}

void ScriptEditorWindow::insertFromClipboard()
{
    const QString text = QApplication::clipboard()->text();
    // An empty clipboard changes nothing; any other text follows the same path as a log file.
    if (text.isEmpty())
        return;
    const QStringList commands = commandsOfLines(templateLines(text));
    if (!commands.isEmpty())
        edit([&commands](ScriptText& s) { insertCommandBlocks(s, commands); });
}

void ScriptEditorWindow::fromLogFileDialog()
{
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("OPEN CMD/LOG FILE"), QString(),
        QStringLiteral("Log file (*.LOG);;Cmd file(*.CMD)"));
    // An empty path means the dialog was cancelled.
    if (!path.isEmpty())
        insertFromLogFile(path);
}

void ScriptEditorWindow::createVar()
{
    bool ok = false;
    const QString name = QInputDialog::getText(this, QStringLiteral("Variable Name"),
        QStringLiteral("Give Variable Name:"), QLineEdit::Normal, {}, &ok);
    // Cancel leaves both the script and the clipboard untouched. An accepted empty name is still
    // passed to variableText.
    if (!ok)
        return;
    const QString text = variableText(name, QApplication::clipboard()->text());
    if (text.isEmpty())
        return;
    // The generated text replaces the clipboard content it was built from and is then inserted at
    // the caret directly through the control.
    QApplication::clipboard()->setText(text);
    text_->insert(text);
}

void ScriptEditorWindow::scriptDescription()
{
    ScriptDescriptionDialog dialog(createdBy_, this);
    // Save stores the name and announces it at once, even if the dialog is cancelled afterwards.
    connect(&dialog, &ScriptDescriptionDialog::saveCreatedBy, this, [this](const QString& name) {
        createdBy_ = name;
        emit createdByChanged(name);
    });
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The description is split like a template, so a trailing line break adds no empty boxed line.
    const QStringList block = descriptionBlock(
        templateLines(dialog.description->toPlainText()), dialog.createdBy->text(), dialog.date->text());
    edit([&block](ScriptText& s) { insertDescription(s, block); });
}

void ScriptEditorWindow::resultHandling()
{
    CreateCommandDialog dialog(this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const ResultHandling request = dialog.request();
    edit([&request](ScriptText& s) { insertResultHandling(s, request); });
}

void ScriptEditorWindow::changeCase(bool upper)
{
    const QString selected = text_->selectedText();
    // Nothing happens without a selection.
    if (!selected.isEmpty())
        text_->replaceSelectedText(upper ? selected.toUpper() : selected.toLower());
}

bool ScriptEditorWindow::find(const QString& text)
{
    // Plain text, case-insensitive, not whole words, with wrapping. An empty search reports "not
    // found" without searching.
    if (!text.isEmpty() && text_->findFirst(text, false, false, false, true))
        return true;
    QMessageBox::information(this, QStringLiteral("Find"), QStringLiteral("Text not found"));
    return false;
}

int ScriptEditorWindow::replaceAll(const QString& text, const QString& with)
{
    int count = 0;
    if (!text.isEmpty()) {
        // The begin/end pair turns all the replacements into one undo step in the control.
        text_->beginUndoAction();
        bool found = text_->findFirst(text, false, false, false, false, true, 0, 0);
        while (found) {
            text_->replace(with);
            ++count;
            found = text_->findNext();
        }
        text_->endUndoAction();
    }
    // An empty search counts as zero replacements and also shows the message.
    if (count == 0)
        QMessageBox::information(this, QStringLiteral("Replace"), QStringLiteral("Text not found"));
    return count;
}

void ScriptEditorWindow::findDialog()
{
    bool ok = false;
    const QString text = QInputDialog::getText(
        this, QStringLiteral("Find"), QStringLiteral("Find:"), QLineEdit::Normal, text_->selectedText(), &ok);
    if (ok)
        find(text);
}

void ScriptEditorWindow::replaceDialog()
{
    ReplaceDialog dialog(text_->selectedText(), this);
    // Text is replaced only when the dialog is accepted.
    if (dialog.exec() == QDialog::Accepted)
        replaceAll(dialog.search->text(), dialog.replacement->text());
}

}  // namespace mirabo::studio
