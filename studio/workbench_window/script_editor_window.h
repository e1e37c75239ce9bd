#pragma once

// The script editor window: the code editor on one object's script, the
// procedure and object trees beside it, the template menus, the generators,
// Syntax Check and the breakpoint gutter. The rules it applies live in
// studio/workbench; this window reads the caret and the text, applies a
// rule, and writes back only the lines that changed, so markers and the
// undo history of the rest stay put.
//
// The window never changes the sequence itself: it asks for a store
// (storeRequested on activation and when another object is chosen,
// accepted on OK) and whoever opened it pushes the undo step.

#include <QList>
#include <QMainWindow>
#include <QStringList>
#include <QTimer>
#include <functional>

#include "scriptengine/include/mirabo_script.h"
#include "studio/sequence/object_list.h"
#include "studio/workbench/code_templates.h"
#include "studio/workbench/script_text.h"

class QLabel;
class QMenu;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QsciAPIs;
class QsciScintilla;

namespace mirabo::studio {

class ScriptEditorActions;

class ScriptEditorWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit ScriptEditorWindow(script::Engine& engine, QWidget* parent = nullptr);
    ~ScriptEditorWindow() override;

    // Opens on the object at the position; the list stays the caller's and
    // is read again when another object is chosen in the object tree.
    void open(const ObjectList& objects, int position);
    int position() const { return position_; }
    QStringList script() const;

    QsciScintilla* textArea() const { return text_; }
    ScriptEditorActions& actions() const { return *actions_; }
    QTreeWidget* procedureTree() const { return procedures_; }
    QTreeWidget* objectTree() const { return objectsTree_; }
    QTabWidget* trees() const { return tabs_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }
    // The context menu the chosen popup shows, and the Tools submenus.
    QMenu* contextMenu() const;
    QMenu* formMenu() const { return formMenu_; }
    QMenu* loopMenu() const { return loopMenu_; }
    // 0 the caret, 1 the recording, 2 the last message.
    QString statusField(int field) const;
    // The completion's word list has been prepared.
    bool completionReady() const { return completionReady_; }

    // A script error at a line and column (from 1): the caret goes there,
    // the line gets the error marker and the word an underline, and the
    // message goes to the status bar.
    void showScriptError(const QString& message, int line, int column);
    // The line (from 1) that shows the error marker, 0 when none.
    int errorLine() const;
    // Compiles the text; true, and "Syntax Check Ok", when it compiles.
    bool syntaxCheck();

    // The generators, past their file dialog.
    void insertFromLogFile(const QString& path);
    void insertFromClipboard();
    void insertCommandBlock(const QString& command);
    void insertCodeTemplate(const CodeTemplate& entry);
    bool find(const QString& text);

    // The text and the caret as the rules see them.
    ScriptText current() const;
    // Applies a rule to the text as one step of the text area's undo; only
    // the lines that changed are written.
    void edit(const std::function<void(ScriptText&)>& rule);
    // The selected text, lines joined by line breaks; empty without one.
    QString selectedText() const;
    int replaceAll(const QString& text, const QString& with);

    // "Created by:" of the description dialog (the DefUser setting).
    void setCreatedBy(const QString& name) { createdBy_ = name; }
    QString createdBy() const { return createdBy_; }

    // Breakpoints by line (from 1, as the engine counts); the markers follow
    // the text as it is edited.
    QList<int> breakpointLines() const;
    void setBreakpointLines(const QList<int>& lines);
    void toggleBreakpoint(int line);
    // Marks the line (from 1) a paused run stopped at; -1 clears.
    void markPausedLine(int line);

signals:
    void accepted(int position, const QStringList& script);
    // Cancel, or the window closed: nothing stored.
    void cancelled();
    void storeRequested(int position, const QStringList& script);
    void printoutClearRequested();
    void createdByChanged(const QString& name);
    // Every tick of the recording timer, while Record to Object is on.
    void recordTick();
    void breakpointsChanged();
    void debugRequested(const QString& source);
    // A page of the manual to show: Help > Index, or F1 on a function name.
    void helpRequested(const QUrl& page);
    // The window shows the script of the object at the position now.
    void objectLoaded(int position);

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildTextArea();
    void buildMenus();
    void buildLayout();
    void connectActions();
    void setScriptText(const QStringList& lines);
    // Writes the lines that differ as one undo step; the caret goes where
    // the rule left it.
    void apply(const ScriptText& before, const ScriptText& after);
    void loadObject(int position, bool defaultWhenBlank);
    void rebuildProcedureTree();
    void fillObjectTree();
    void clearError();
    void showMessage(const QString& text);
    void finish(bool store);
    void setRecording(bool on);
    void placeButtons();
    void reportBreakpoints();
    QMenu* templateMenu(const QString& title, const QList<CodeTemplate>& entries, QWidget* parent);

    // The editor's rules and dialogs.
    void findDialog();
    void replaceDialog();
    void fromLogFileDialog();
    void createVar();
    void scriptDescription();
    void resultHandling();
    void changeCase(bool upper);

    script::Engine& engine_;
    ScriptEditorActions* actions_;
    QsciScintilla* text_ = nullptr;
    QsciAPIs* apis_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    QTreeWidget* procedures_ = nullptr;
    QTreeWidget* objectsTree_ = nullptr;
    QWidget* bottom_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QLabel* fields_[3] = {};
    QMenu* pascalMenu_ = nullptr;
    QMenu* fileMenu_ = nullptr;
    QMenu* terminalMenu_ = nullptr;
    QMenu* formMenu_ = nullptr;
    QMenu* loopMenu_ = nullptr;
    QAction* simulateOn_ = nullptr;
    QTimer recordTimer_;
    const ObjectList* objects_ = nullptr;
    int position_ = -1;
    QString createdBy_;
    QList<int> reportedBreakpoints_;
    bool completionReady_ = false;
};

}  // namespace mirabo::studio
