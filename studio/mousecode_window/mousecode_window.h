#pragma once

// The MouseCode palette (`TCreateProgram`, caption "MouseCode"): the
// functions of the current function directory, "*Send Command" first, and
// the list of function directories it switches to. A double-click on a
// function writes its call into the script editor's text, through the
// variable dialog, as one undo step of the text; "*Send Command" writes a
// command block through the command dialog. The rules are studio/mousecode's;
// this window reads the editor, applies a rule and shows its messages.
//
// The palette belongs to one script editor: the editor's "MouseCode" shows
// and hides it, its "Add New Function/Procedure for MouseCode" adds the
// selection to the current directory, and closing the editor hides it.

#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <functional>

#include "studio/mousecode/function_index.h"
#include "studio/mousecode_window/command_dialog.h"
#include "studio/mousecode_window/variable_dialog.h"

class QLabel;
class QListWidget;
class QStackedWidget;

namespace mirabo::studio {
class ScriptEditorWindow;
}

namespace mirabo::mousecode_window {

class MouseCodeActions;

class MouseCodeWindow : public QMainWindow {
    Q_OBJECT
public:
    // Chooses a directory: the dialog's title and the directory it starts
    // in; an empty answer is a cancel.
    using DirectoryChooser = std::function<QString(const QString& title, const QString& start)>;

    explicit MouseCodeWindow(studio::ScriptEditorWindow& editor);
    ~MouseCodeWindow() override;

    // The main window's directory dialog, for import and creation; a file
    // dialog until one is given.
    void setDirectoryChooser(DirectoryChooser chooser) { chooser_ = std::move(chooser); }

    // Shows the palette at the editor's top, 5 pixels right of it, in front.
    void present();
    // Hides the palette when it is shown, else presents it.
    void toggle();

    // A double-click on the palette row with the title.
    void choose(const QString& title);
    // The editor's "Add New Function/Procedure for MouseCode".
    void addSelection();
    // File, "Delete Function", on the selected row.
    void deleteSelectedFunction();

    QListWidget* palette() const { return palette_; }
    QListWidget* directoryList() const { return directories_; }
    MouseCodeActions& actions() const { return *actions_; }
    // 0 the mode or the directory pointed at, 1 the current alias.
    QString statusField(int field) const;
    QString directory() const { return directory_; }
    QString alias() const { return alias_; }
    // The dialog of the choice in progress, or null.
    VariableDialog* variableDialog() const { return variableDialog_; }
    CommandDialog* commandDialog() const { return commandDialog_; }

protected:
    bool event(QEvent* event) override;

private:
    void buildLayout();
    void connectActions();
    void showDirectories(bool shown);
    void fillDirectoryList();
    void openDirectory(const QString& alias);
    void reloadPalette();
    void setIndex(const mousecode::FunctionIndex& index);
    void showMode();
    void removeDirectory();
    void importDirectory();
    void createDirectory();
    void openCommandDialog();
    void openVariableDialog(const mousecode::IndexEntry& entry);
    void insertCall(const mousecode::IndexEntry& entry, const QString& text);
    void placeDialog(QWidget* dialog, int left);
    void closeDialogs();
    void report(const QString& message);

    studio::ScriptEditorWindow& editor_;
    MouseCodeActions* actions_;
    QStackedWidget* pages_ = nullptr;
    QListWidget* palette_ = nullptr;
    QListWidget* directories_ = nullptr;
    QLabel* fields_[2] = {};
    DirectoryChooser chooser_;
    QPointer<VariableDialog> variableDialog_;
    QPointer<CommandDialog> commandDialog_;
    mousecode::FunctionIndex index_;
    QString alias_;
    QString directory_;
    // The error of opening the current directory at start-up, shown when
    // the palette is first shown.
    QString startError_;
};

}  // namespace mirabo::mousecode_window
