/*
 * Builds the script editor's main window around a QScintilla text area, which gets a Pascal lexer,
 * a prepared completion word list and a symbol margin for markers. Around the text area it adds
 * template menus, a tabbed procedure and object tree, OK and Cancel buttons in a bottom strip, and
 * a three-field status bar. Rule-based edits go through edit: it snapshots the text and caret with
 * current, lets the rule change a copy, and then apply rewrites only the differing middle lines as
 * one undo step. open stores a pointer to the caller's object list, and loadObject, the object
 * tree's double-click and every window activation read it, so open must come first.
 */
#include "studio/workbench_window/script_editor_window.h"

#include <Qsci/qsciapis.h>
#include <Qsci/qscilexerpascal.h>
#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "studio/help/manual.h"
#include "studio/workbench/building_functions.h"
#include "studio/workbench/completion_list.h"
#include "studio/workbench/script_outline.h"
#include "studio/workbench_window/script_editor_actions.h"
#include "studio/workbench_window/script_marks.h"

namespace mirabo::studio {

using namespace script_marks;

namespace {

const QColor navy(0, 0, 128);
const QColor green(0, 128, 0);
const QColor fuchsia(255, 0, 255);

// The style hint and fixed pitch steer Qt's font matching toward a monospace face when the named
// family is absent.
QFont editorFont()
{
    QFont font(QStringLiteral("Courier New"), 10);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    return font;
}

// Style -1 gives the plain font to every style first, so each later setFont only overrides the
// listed styles. The bold and italic fonts are copies of plain, so family and size stay the same.
void colourLexer(QsciLexerPascal* lexer)
{
    const QFont plain = editorFont();
    lexer->setDefaultFont(plain);
    lexer->setFont(plain, -1);
    QFont bold = plain;
    bold.setBold(true);
    QFont italic = plain;
    italic.setItalic(true);
    lexer->setColor(green, QsciLexerPascal::Keyword);
    lexer->setFont(bold, QsciLexerPascal::Keyword);
    for (int style :
        {QsciLexerPascal::Comment, QsciLexerPascal::CommentParenthesis, QsciLexerPascal::CommentLine}) {
        lexer->setColor(navy, style);
        lexer->setFont(italic, style);
    }
    for (int style : {QsciLexerPascal::Number, QsciLexerPascal::HexNumber}) {
        lexer->setColor(fuchsia, style);
        lexer->setFont(bold, style);
    }
    for (int style :
        {QsciLexerPascal::SingleQuotedString, QsciLexerPascal::Character, QsciLexerPascal::UnclosedString})
        lexer->setColor(Qt::blue, style);
    lexer->setColor(Qt::red, QsciLexerPascal::Operator);
}

}  // namespace

ScriptEditorWindow::ScriptEditorWindow(script::Engine& engine, QWidget* parent)
    : QMainWindow(parent, Qt::Window)
    , engine_(engine)
    , actions_(new ScriptEditorActions(this))
{
    setWindowTitle(QStringLiteral("Parameters"));
    buildTextArea();
    buildMenus();
    buildLayout();
    connectActions();
    // The timer only runs between setRecording(true) and setRecording(false), re-emitting
    // recordTick every 400 ms.
    recordTimer_.setInterval(400);
    connect(&recordTimer_, &QTimer::timeout, this, &ScriptEditorWindow::recordTick);
    resize(960, 600);
}

// The completion list is prepared on a thread of QScintilla's that reads the
// lexer; the lexer goes before the list (its child) does, so the thread must
// be done first.
ScriptEditorWindow::~ScriptEditorWindow()
{
    apis_->cancelPreparation();
}

void ScriptEditorWindow::buildTextArea()
{
    text_ = new QsciScintilla(this);
    auto* lexer = new QsciLexerPascal(text_);
    colourLexer(lexer);
    text_->setLexer(lexer);
    text_->setFont(editorFont());
    text_->setUtf8(true);
    text_->setEolMode(QsciScintilla::EolUnix);
    text_->setAutoIndent(true);
    text_->setTabWidth(4);
    text_->setIndentationsUseTabs(false);
    text_->setWrapMode(QsciScintilla::WrapNone);
    text_->setSelectionForegroundColor(Qt::white);
    text_->setSelectionBackgroundColor(navy);

    // Margin 0 starts wide enough for one line; the linesChanged handler below widens it as the
    // line count grows.
    text_->setMarginType(0, QsciScintilla::NumberMargin);
    text_->setMarginLineNumbers(0, true);
    text_->setMarginWidth(0, gutterWidth(1));
    text_->setMarginType(symbolMargin, QsciScintilla::SymbolMargin);
    text_->setMarginWidth(symbolMargin, 16);
    text_->setMarginSensitivity(symbolMargin, true);
    // With markers 0, 2 and 3 this mask is 1 + 4 + 8 = 13. pausedLineMarker (1) is left out, so
    // only its Background shading of the line shows.
    text_->setMarginMarkerMask(
        symbolMargin, (1 << breakpointMarker) | (1 << errorMarker) | (1 << pausedArrowMarker));
    text_->markerDefine(QsciScintilla::Circle, breakpointMarker);
    text_->setMarkerBackgroundColor(Qt::red, breakpointMarker);
    text_->markerDefine(QsciScintilla::Background, pausedLineMarker);
    text_->setMarkerBackgroundColor(QColor(255, 255, 160), pausedLineMarker);
    text_->markerDefine(QsciScintilla::RightArrow, pausedArrowMarker);
    text_->setMarkerBackgroundColor(Qt::darkYellow, pausedArrowMarker);
    text_->markerDefine(QsciScintilla::RightTriangle, errorMarker);
    text_->setMarkerBackgroundColor(Qt::red, errorMarker);
    text_->indicatorDefine(QsciScintilla::SquiggleIndicator, errorIndicator);
    text_->setIndicatorForegroundColor(Qt::red, errorIndicator);

    // The word list belongs to the lexer. All entries are added before prepare, which builds the
    // list in the background and sets completionReady_ when done.
    apis_ = new QsciAPIs(lexer);
    for (const CompletionEntry& entry : completionEntries())
        apis_->add(apiLine(entry));
    connect(apis_, &QsciAPIs::apiPreparationFinished, this, [this] { completionReady_ = true; });
    apis_->prepare();
    text_->setAutoCompletionSource(QsciScintilla::AcsAPIs);
    // Completion pops up after three typed characters, ignores case, and replaces the whole word
    // at the caret.
    text_->setAutoCompletionThreshold(3);
    text_->setAutoCompletionCaseSensitivity(false);
    text_->setAutoCompletionReplaceWord(true);
    text_->setCallTipsStyle(QsciScintilla::CallTipsNoContext);
    text_->setCallTipsVisible(0);

    // Breakpoint markers move with inserted or deleted lines, so every line-count change lets
    // reportBreakpoints compare them with the last reported set.
    connect(text_, &QsciScintilla::linesChanged, this, [this] {
        text_->setMarginWidth(0, gutterWidth(text_->lines()));
        reportBreakpoints();
    });
    connect(text_, &QsciScintilla::cursorPositionChanged, this, [this](int line, int index) {
        fields_[0]->setText(QStringLiteral("%1:%2").arg(line).arg(index + 1));
    });
    connect(text_, &QsciScintilla::selectionChanged, this,
        [this] { actions_->addFunction->setEnabled(text_->hasSelectedText()); });
    connect(text_, &QsciScintilla::marginClicked, this, [this](int margin, int line, Qt::KeyboardModifiers) {
        // Margin clicks give a 0-based line, while toggleBreakpoint counts from 1.
        if (margin == symbolMargin)
            toggleBreakpoint(line + 1);
    });
    // The custom policy replaces QScintilla's own menu with whichever template menu contextMenu
    // picks at the moment of the click.
    text_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(text_, &QWidget::customContextMenuRequested, this,
        [this](const QPoint& at) { contextMenu()->popup(text_->mapToGlobal(at)); });
}

// Each entry is captured by value, so its action still works after the list is gone. simulateOn_
// keeps the last flagged entry of every menu built, so if several templates carry startObjectOnly,
// the latest one wins.
QMenu* ScriptEditorWindow::templateMenu(
    const QString& title, const QList<CodeTemplate>& entries, QWidget* parent)
{
    auto* menu = new QMenu(title, parent);
    for (const CodeTemplate& entry : entries) {
        QAction* action = menu->addAction(entry.item);
        connect(action, &QAction::triggered, this, [this, entry] { insertCodeTemplate(entry); });
        if (entry.startObjectOnly)
            simulateOn_ = action;
    }
    return menu;
}

void ScriptEditorWindow::buildMenus()
{
    actions_->buildMenus(menuBar());
    actions_->buildToolBar(addToolBar(QStringLiteral("Script")));

    pascalMenu_ = templateMenu(QStringLiteral("Pascal"), pascalTemplates(), this);
    pascalMenu_->addMenu(templateMenu(QStringLiteral("Get / Set..."), getSetTemplates(), pascalMenu_));
    pascalMenu_->addMenu(templateMenu(QStringLiteral("List Functions..."), listTemplates(), pascalMenu_));
    QMenu* controls = pascalMenu_->addMenu(QStringLiteral("Visual Obejct Creation..."));
    const QStringList controlItems = controlTemplateItems();
    // Each control item is bound to its index. The insertion runs through edit, so only the lines
    // it changes are rewritten and one undo undoes it.
    for (int i = 0; i < controlItems.size(); ++i)
        connect(controls->addAction(controlItems[i]), &QAction::triggered, this,
            [this, i] { edit([i](ScriptText& s) { insertControlTemplate(s, i); }); });
    fileMenu_ = templateMenu(QStringLiteral("File Routines"), fileTemplates(), this);
    terminalMenu_ = templateMenu(QStringLiteral("Corvane"), terminalTemplates(), this);

    // The Form and Loop submenus hang off the Tools menu built by the actions object, so
    // buildMenus on the actions must run first.
    formMenu_ = actions_->toolsMenu->addMenu(QStringLiteral("Form.."));
    const QStringList formItems = formTemplateItems();
    for (int i = 0; i < formItems.size(); ++i)
        connect(formMenu_->addAction(formItems[i]), &QAction::triggered, this,
            [this, i] { edit([i](ScriptText& s) { insertFormTemplate(s, i); }); });
    loopMenu_ = templateMenu(QStringLiteral("Loop Templates.."), loopTemplates(), actions_->toolsMenu);
    actions_->toolsMenu->addMenu(loopMenu_);
}

void ScriptEditorWindow::buildLayout()
{
    tabs_ = new QTabWidget(this);
    procedures_ = new QTreeWidget(tabs_);
    procedures_->setHeaderHidden(true);
    objectsTree_ = new QTreeWidget(tabs_);
    objectsTree_->setHeaderHidden(true);
    tabs_->addTab(procedures_, QStringLiteral("Pros"));
    tabs_->addTab(objectsTree_, QStringLiteral("Obj"));

    auto* splitter = new QSplitter(this);
    splitter->addWidget(tabs_);
    splitter->addWidget(text_);
    // Only the text area, at index 1, stretches, so resizing the window grows the editor while the
    // tree tab keeps its 140 pixels.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({140, 600});

    bottom_ = new QWidget(this);
    // The buttons sit in no layout and placeButtons positions them. autoFillBackground lets the
    // red palette set while recording actually paint the strip.
    bottom_->setFixedHeight(40);
    bottom_->setAutoFillBackground(true);
    ok_ = new QPushButton(QStringLiteral("OK"), bottom_);
    cancel_ = new QPushButton(QStringLiteral("Cancel"), bottom_);
    for (QPushButton* button : {ok_, cancel_}) {
        button->resize(80, 28);
        button->setAutoDefault(false);
    }

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter, 1);
    layout->addWidget(bottom_);
    setCentralWidget(central);

    // Fields 0 and 1 are 120 pixels wide; field 2, the message, is at least 300 pixels and takes
    // the stretch.
    for (int i = 0; i < 3; ++i) {
        fields_[i] = new QLabel(this);
        fields_[i]->setMinimumWidth(i == 2 ? 300 : 120);
        statusBar()->addWidget(fields_[i], i == 2 ? 1 : 0);
    }
}

void ScriptEditorWindow::connectActions()
{
    ScriptEditorActions& a = *actions_;
    connect(a.undo, &QAction::triggered, text_, &QsciScintilla::undo);
    connect(a.redo, &QAction::triggered, text_, &QsciScintilla::redo);
    connect(a.cut, &QAction::triggered, text_, &QsciScintilla::cut);
    connect(a.copy, &QAction::triggered, text_, &QsciScintilla::copy);
    connect(a.paste, &QAction::triggered, text_, &QsciScintilla::paste);
    connect(a.deleteSelection, &QAction::triggered, text_, &QsciScintilla::removeSelectedText);
    // Line deletion goes straight to the Scintilla command, which removes the caret's line.
    connect(a.deleteLine, &QAction::triggered, this,
        [this] { text_->SendScintilla(QsciScintillaBase::SCI_LINEDELETE); });
    connect(a.selectAll, &QAction::triggered, this, [this] { text_->selectAll(true); });
    connect(a.uppercase, &QAction::triggered, this, [this] { changeCase(true); });
    connect(a.lowercase, &QAction::triggered, this, [this] { changeCase(false); });
    connect(a.find, &QAction::triggered, this, &ScriptEditorWindow::findDialog);
    connect(a.replace, &QAction::triggered, this, &ScriptEditorWindow::replaceDialog);
    connect(a.syntaxCheck, &QAction::triggered, this, &ScriptEditorWindow::syntaxCheck);
    connect(a.debug, &QAction::triggered, this, [this] { emit debugRequested(text_->text()); });
    connect(a.helpIndex, &QAction::triggered, this, [this] { emit helpRequested(manualPage()); });
    connect(a.functionHelp, &QAction::triggered, this, [this] {
        int line = 0;
        int index = 0;
        text_->getCursorPosition(&line, &index);
        // F1 on a word opens that function's entry; with no word under the caret it opens the
        // functions page instead.
        const QString word = text_->wordAtLineIndex(line, index);
        emit helpRequested(
            word.isEmpty() ? manualPage(QStringLiteral("functions.html")) : functionEntry(word));
    });
    connect(a.toggleBreakpoint, &QAction::triggered, this, [this] {
        int line = 0;
        int index = 0;
        text_->getCursorPosition(&line, &index);
        toggleBreakpoint(line + 1);
    });
    // The action is wired on toggled, not triggered. This way a setChecked inside setRecording
    // comes back through here, and the nested call finds the box already matching.
    connect(a.recordToObject, &QAction::toggled, this, &ScriptEditorWindow::setRecording);
    connect(a.fromLogFile, &QAction::triggered, this, &ScriptEditorWindow::fromLogFileDialog);
    connect(a.fromClipboard, &QAction::triggered, this, &ScriptEditorWindow::insertFromClipboard);
    connect(a.createVar, &QAction::triggered, this, &ScriptEditorWindow::createVar);
    connect(a.scriptDescription, &QAction::triggered, this, &ScriptEditorWindow::scriptDescription);
    connect(a.resultHandling, &QAction::triggered, this, &ScriptEditorWindow::resultHandling);
    // Registering every child action on the window lets their shortcuts fire while the window has
    // focus.
    for (QAction* action : a.findChildren<QAction*>())
        addAction(action);

    connect(ok_, &QPushButton::clicked, this, [this] { finish(true); });
    connect(cancel_, &QPushButton::clicked, this, [this] { finish(false); });
    connect(procedures_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        // A negative line means the procedure was not found in the current text, and the click is
        // ignored.
        const int line = procedureLine(script(), item->text(0));
        if (line < 0)
            return;
        text_->setCursorPosition(line, 0);
        text_->setFocus();
    });
    connect(objectsTree_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        // The current text is first stored against the object shown; the chosen one is then loaded
        // with a blank script replaced by the default.
        const int chosen = positionOfNode(item->text(0));
        if (!objects_ || chosen < 0 || chosen >= objects_->count())
            return;
        emit storeRequested(position_, script());
        loadObject(chosen, true);
    });
}

// If the file popup is checked it takes precedence, then the terminal popup; otherwise the Pascal
// menu is used.
QMenu* ScriptEditorWindow::contextMenu() const
{
    if (actions_->filePopup->isChecked())
        return fileMenu_;
    return actions_->terminalPopup->isChecked() ? terminalMenu_ : pascalMenu_;
}

QString ScriptEditorWindow::statusField(int field) const
{
    // Any index outside 0 to 2 yields an empty string.
    return field >= 0 && field < 3 ? fields_[field]->text() : QString();
}

void ScriptEditorWindow::open(const ObjectList& objects, int position)
{
    objects_ = &objects;
    fillObjectTree();
    // The text area gets the script as stored; the activation that follows
    // puts the default script in place of a blank one.
    loadObject(position, false);
    tabs_->setCurrentIndex(0);
    show();
    raise();
    activateWindow();
}

void ScriptEditorWindow::loadObject(int position, bool defaultWhenBlank)
{
    position_ = position;
    // Positions count from 0 but the title counts from 1: position 0 shows "Write code to object:
    // 1".
    setWindowTitle(QStringLiteral("Write code to object: ") + QString::number(position + 1));
    const QStringList& stored = objects_->at(position).SCRIPT_EXEC_;
    // open passes false and leaves the blank-script swap to the activation handler; the object
    // tree passes true.
    setScriptText(defaultWhenBlank && isBlankScript(stored) ? defaultScript() : stored);
    if (simulateOn_)
        simulateOn_->setVisible(position == 0);
    rebuildProcedureTree();
    emit objectLoaded(position);
}

void ScriptEditorWindow::setScriptText(const QStringList& lines)
{
    clearError();
    markPausedLine(-1);
    // A new text comes without breakpoints; they are the owner's to set, and
    // dropping the old text's markers is no change to report against the
    // object shown before.
    text_->markerDeleteAll(breakpointMarker);
    reportedBreakpoints_.clear();
    text_->setText(lines.join(u'\n'));
    // Emptying the undo buffer keeps undo from bringing back the previous object's text.
    text_->SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
    text_->setCursorPosition(0, 0);
    text_->setMarginWidth(0, gutterWidth(text_->lines()));
}

QStringList ScriptEditorWindow::script() const
{
    const QString text = text_->text().remove(u'\r');
    // An empty text returns an empty list, because splitting an empty string would give one empty
    // line.
    if (text.isEmpty())
        return {};
    return text.split(u'\n');
}

QString ScriptEditorWindow::selectedText() const
{
    return text_->selectedText().remove(u'\r');
}

ScriptText ScriptEditorWindow::current() const
{
    ScriptText s{script(), 0, 0};
    text_->getCursorPosition(&s.line, &s.column);
    return s;
}

void ScriptEditorWindow::apply(const ScriptText& before, const ScriptText& after)
{
    const QStringList& was = before.lines;
    const QStringList& now = after.lines;
    const int shorter = static_cast<int>(std::min(was.size(), now.size()));
    int prefix = 0;
    while (prefix < shorter && was[prefix] == now[prefix])
        ++prefix;
    int suffix = 0;
    // The suffix is capped at shorter - prefix so it never overlaps the prefix. With was = [a,a]
    // and now = [a], the prefix is 1 and the suffix stays 0.
    while (suffix < shorter - prefix && was[was.size() - 1 - suffix] == now[now.size() - 1 - suffix])
        ++suffix;
    const QStringList middle = now.mid(prefix, now.size() - prefix - suffix);
    const int wasEnd = static_cast<int>(was.size()) - suffix;

    text_->beginUndoAction();
    // When nothing differs, no replacement is made, but the caret still moves and the tree is
    // rebuilt.
    if (prefix < wasEnd || !middle.isEmpty()) {
        int from = 0;
        int to = 0;
        QString replacement = middle.join(u'\n');
        if (suffix > 0) {
            // Whole lines in the middle, each ended by its line break.
            from = static_cast<int>(text_->positionFromLineIndex(prefix, 0));
            to = static_cast<int>(text_->positionFromLineIndex(wasEnd, 0));
            if (!middle.isEmpty())
                replacement += u'\n';
        } else if (prefix < was.size()) {
            // The middle runs to the end of the text.
            from = static_cast<int>(text_->positionFromLineIndex(prefix, 0));
            to = text_->length();
            // Removing trailing lines also removes the line break before them. With was = [a,b]
            // and now = [a], the range starts one byte early and "\nb" is removed.
            if (middle.isEmpty() && prefix > 0)
                --from;
        } else {
            // All old lines are kept and new ones are appended after a leading break. With was =
            // [a] and now = [a,b], "\nb" is added at the end.
            from = text_->length();
            to = from;
            replacement.prepend(u'\n');
        }
        // Positions and the length count bytes, so the replacement is passed as UTF-8 with its
        // byte count.
        text_->SendScintilla(QsciScintillaBase::SCI_SETTARGETSTART, from);
        text_->SendScintilla(QsciScintillaBase::SCI_SETTARGETEND, to);
        const QByteArray bytes = replacement.toUtf8();
        text_->SendScintilla(QsciScintillaBase::SCI_REPLACETARGET, bytes.size(), bytes.constData());
    }
    text_->endUndoAction();
    text_->setCursorPosition(after.line, after.column);
    rebuildProcedureTree();
}

void ScriptEditorWindow::edit(const std::function<void(ScriptText&)>& rule)
{
    const ScriptText before = current();
    ScriptText after = before;
    rule(after);
    apply(before, after);
}

void ScriptEditorWindow::rebuildProcedureTree()
{
    procedures_->clear();
    for (const ProcedureNode& node : mirabo::studio::procedureTree(script())) {
        // Functions get a file icon and other procedures a details icon.
        auto* item = new QTreeWidgetItem(procedures_, {node.name});
        item->setIcon(0,
            style()->standardIcon(node.isFunction ? QStyle::SP_FileIcon : QStyle::SP_FileDialogDetailedView));
    }
}

void ScriptEditorWindow::fillObjectTree()
{
    objectsTree_->clear();
    for (const ObjectNode& node : mirabo::studio::objectTree(*objects_)) {
        auto* item = new QTreeWidgetItem(objectsTree_, {node.text});
        item->setIcon(0,
            style()->standardIcon(node.kind == kind::sequence ? QStyle::SP_DirIcon
                    : node.kind == kind::analyze              ? QStyle::SP_FileDialogContentsView
                                                              : QStyle::SP_CommandLink));
    }
}

void ScriptEditorWindow::showMessage(const QString& text)
{
    fields_[2]->setText(text);
}

void ScriptEditorWindow::setRecording(bool on)
{
    // setChecked emits toggled, which re-enters here. For example, a finish while recording
    // unchecks the box; the nested call stops the timer, and the outer call then returns at the
    // next check.
    if (actions_->recordToObject->isChecked() != on)
        actions_->recordToObject->setChecked(on);
    if (on == recordTimer_.isActive())
        return;
    QPalette palette = bottom_->palette();
    if (on) {
        recordTimer_.start();
        palette.setColor(QPalette::Window, Qt::red);
        fields_[1]->setText(QStringLiteral("Recording to Object..."));
    } else {
        recordTimer_.stop();
        // Stopping restores the application's palette for the strip rather than a saved copy.
        palette = QApplication::palette(bottom_);
        fields_[1]->clear();
    }
    bottom_->setPalette(palette);
}

void ScriptEditorWindow::finish(bool store)
{
    // Recording stops before the window hides. OK sends the text with the position; Cancel sends
    // nothing to store.
    setRecording(false);
    hide();
    if (store)
        emit accepted(position_, script());
    else
        emit cancelled();
}

bool ScriptEditorWindow::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate && objects_ && position_ >= 0
        && position_ < objects_->count()) {
        // Every activation stores the text: edits made before a dialog of
        // the editor took the focus are in the object even after Cancel.
        emit storeRequested(position_, script());
        // The check reads the stored script after storeRequested. If the receiver stores
        // synchronously, an editor left blank is refilled with the default script.
        if (isBlankScript(objects_->at(position_).SCRIPT_EXEC_))
            setScriptText(defaultScript());
        placeButtons();
    }
    return QMainWindow::event(event);
}

void ScriptEditorWindow::closeEvent(QCloseEvent* event)
{
    // A window already hidden by OK or Cancel emits no second cancelled when it closes.
    if (isVisible()) {
        setRecording(false);
        emit cancelled();
    }
    QMainWindow::closeEvent(event);
}

void ScriptEditorWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    placeButtons();
}

// Both buttons are centred about the window's middle. At width 960 the middle is 480, so OK goes
// to x 360 and Cancel to x 520, each 80 wide. A 40-pixel strip with 28-pixel buttons gives a top
// of 6.
void ScriptEditorWindow::placeButtons()
{
    const int middle = width() / 2;
    const int top = (bottom_->height() - ok_->height()) / 2;
    ok_->move(middle - 120, top);
    cancel_->move(middle + 40, top);
}

}  // namespace mirabo::studio
