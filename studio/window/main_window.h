#pragma once

// The studio's main window: the toolbar, the canvas in its scroll area, the
// stacked views on the right (sequence list, navigation tree, object
// listing, printout window, favourites), the three status panels, the menus,
// and the session the window runs sequences in.

#include <QMainWindow>
#include <QString>
#include <array>
#include <chrono>
#include <memory>

#include "studio/channel/channel_setup.h"
#include "studio/debugger/script_breakpoints.h"
#include "studio/debugger/script_debugger.h"
#include "studio/editor/canvas_editor.h"
#include "studio/editor/editor_settings.h"
#include "studio/editor/sequence_document.h"
#include "studio/runner/navigation.h"
#include "studio/session/session.h"
#include "studio/settings/studio_settings.h"
#include "studio/window/setup_dialog.h"
#include "studio/window/widget_host_ui.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QScrollArea;
class QSplitter;
class QStackedWidget;
class QTextEdit;

namespace mirabo::mousecode_window {
class MouseCodeWindow;
}

namespace mirabo::studio {

class CanvasView;
class HttpServerWindow;
class DebuggerWindow;
class LogView;
class Recorder;
class ScriptEditorWindow;
class StudioActions;
struct ImportedCommands;
class WindowRemoteHost;

struct StudioOptions {
    // The sequence directory; empty keeps the one of the settings.
    QString sequenceDirectory;
    // A channel file: the module's channel instead of the terminal program.
    QString channelFile;
    // A sequence of the directory to open.
    QString sequence;
    // How long the channel menu's set-up lets a fresh channel settle.
    std::chrono::milliseconds channelSettle{2000};
};

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(const StudioOptions& options);
    ~MainWindow() override;

    StudioActions& actions() { return *actions_; }
    Session& session() { return *session_; }
    SequenceDocument& document() { return document_; }
    CanvasEditor& editor() { return editor_; }
    // What the canvas shows: the run's sequence while a run is active (it
    // may be a called one), the edited document otherwise.
    ObjectList& shownObjects();

    // What the host shows.
    void setStatusPanel(int panel, const QString& text);
    QString statusPanel(int panel) const;
    void showPrintout(const QString& text);
    void highlightObject(int position);
    void blinkObject(int position, bool white);
    void markNoConnection(int position);
    void setRunActive(bool active);
    LogView* logView() const { return logView_; }
    // The HTTP remote control: its window, whether its server is on, and
    // the favourites' aliases its pages and scripts name.
    HttpServerWindow* httpServerWindow() const { return httpWindow_; }
    bool httpServerOn() const;
    QString favouriteAlias(int index) const;
    // The breakpoints of the object scripts, the debugger that stops runs
    // at them and its window, which opens by itself at a stop.
    ScriptBreakpoints& breakpoints() { return breakpoints_; }
    ScriptDebugger& debugger() { return *debugger_; }
    DebuggerWindow* debuggerWindow() const { return debuggerWindow_; }
    WidgetHostUi& hostUi() { return hostUi_; }
    ScriptEditorWindow* scriptEditor() const { return scriptEditor_; }
    mousecode_window::MouseCodeWindow* mouseCodeWindow() const { return mouseCode_; }
    // A run ended with a script error in the object the walk reached last;
    // the script editor shows it when it opens on that object.
    void rememberScriptError(const QString& message, int line, int column);

    // The stacked views and the toolbar's labels, for the tests and the
    // screenshots.
    QListWidget* sequenceList() const { return sequenceList_; }
    QListWidget* navigationTree() const { return navigationTree_; }
    QTextEdit* objectListing() const { return listing_; }
    QPlainTextEdit* printoutWindow() const { return printout_; }
    QListWidget* favouritesList() const { return favouritesList_; }
    QStackedWidget* views() const { return views_; }
    QLabel* countLabel() const { return countLabel_; }
    QCheckBox* autoCon() const { return autoCon_; }
    CanvasView* canvas() const { return canvas_; }

    // The object the walk reached last, -1 before any.
    int highlightedObject() const { return highlighted_; }
    // The open sequence differs from its file.
    bool isModified() const { return document_.isModified(); }
    // The object Run from Selected Object starts at, -1 when none.
    int selectedObject() const { return selected_; }
    void selectObject(int position);

    // Opens a sequence of the directory (after the save confirmation when
    // the open one is modified); false when it could not be read, which the
    // operator was told.
    bool openSequence(const QString& name, const QString& confirmCaption = QString());
    // Saves the open sequence to the path; false with the reason shown.
    bool saveSequenceAs(const QString& path);
    // Makes the directory the sequence directory and reloads the list.
    void changeSequenceDirectory(const QString& directory, bool scanSubDirs);

    // Recording and listening mode; the printout window's command line.
    Recorder& recorder() { return *recorder_; }
    QLineEdit* commandLine() const { return commandLine_; }
    // The import of "From log file to sequence" once a file is chosen.
    void importLogFile(const QString& path);

signals:
    // The walk reached an object; the canvas shows it highlighted.
    void objectHighlighted(int position);
    void runFinished();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildLayout();
    void buildStatusBar();
    void buildDebugger();
    void connectActions();
    void restoreWindowState();
    void loadSettings();
    void reloadSequenceList();
    void refreshListing();
    void bringToFront(QWidget* view);
    void showCaption();
    // The runner and the navigation walk read the session's list: before
    // either, the session gets the document's sequence; afterwards the
    // document opens the sequence they ended in.
    void lendToSession();
    void takeFromSession();
    void refreshDrawOptions();
    void connectEditor();
    void findObject();
    void showObjectInfo(int position);

    // The script editor (main_window_script_editor.cpp).
    void connectScriptEditor();
    void connectScriptEditorToDebugger();
    void openScriptEditor(int position);
    void closeScriptEditor();
    void recordToObject();

    // The file and sequence commands.
    void newSequence();
    void save();
    void saveAs();
    bool confirmSave(const QString& caption);
    void addSequence();
    void insertSequence();
    void deleteSequence();

    // Running.
    void runFromStart();
    void runFromSelected();
    void play();
    void stop();
    void pause();
    void showPauseState();
    void chooseChannel(int number);
    // The exit command to a connected channel, then its close.
    void closeChannel();

    // Navigation.
    void navigate();
    void openFromTree();
    void continueAt();
    void listingClicked();

    // Settings and favourites.
    void showSetup();
    void showSequencePath();
    // Opens a page of the manual in the desktop's browser, or says it cannot.
    void openManual(const QUrl& page);
    void toggleFavourites(bool shown);
    void favouriteClicked();
    void favouriteActivated();
    void addFavouriteDirectory();
    void removeFavouriteDirectory();
    void createFavouriteDirectory();
    void readFavouriteList();

    // Recording, listening mode, log and clipboard import, the printout
    // window's command line (main_window_recording.cpp).
    QWidget* buildPrintoutPage();
    void connectRecording();
    void record();
    void stopRecording();
    void showRecording(bool recording);
    void listeningMode();
    void toggleImportItem(QAction* item, QAction* other, const QString& status);
    void fromLogFile();
    void fromClipboard();
    void importCommands(const ImportedCommands& imported);
    void sendTypedCommand();
    // The HTTP remote control (main_window_http.cpp).
    friend class WindowRemoteHost;
    void buildHttpServer();
    void toggleHttpServer(bool on);
    void showHttpState();

    StudioOptions options_;
    SequenceDocument document_;
    EditorSettings editorSettings_;
    CanvasEditor editor_;
    WidgetHostUi hostUi_;
    std::unique_ptr<Session> session_;
    ScriptBreakpoints breakpoints_;
    std::unique_ptr<ScriptDebugger> debugger_;
    DebuggerWindow* debuggerWindow_ = nullptr;
    Navigation navigation_;
    std::unique_ptr<ChannelMenu> channelMenu_;
    StudioActions* actions_;

    QScrollArea* canvasArea_ = nullptr;
    CanvasView* canvas_ = nullptr;
    QSplitter* splitter_ = nullptr;
    QStackedWidget* views_ = nullptr;
    QListWidget* sequenceList_ = nullptr;
    QListWidget* navigationTree_ = nullptr;
    QTextEdit* listing_ = nullptr;
    QPlainTextEdit* printout_ = nullptr;
    QWidget* printoutPage_ = nullptr;
    QLineEdit* commandLine_ = nullptr;
    Recorder* recorder_ = nullptr;
    QListWidget* favouritesList_ = nullptr;
    std::array<QLabel*, 3> panels_{};
    QLabel* countLabel_ = nullptr;
    QLabel* httpLabel_ = nullptr;
    QCheckBox* autoCon_ = nullptr;
    LogView* logView_ = nullptr;
    std::unique_ptr<WindowRemoteHost> remoteHost_;
    HttpServerWindow* httpWindow_ = nullptr;
    ScriptEditorWindow* scriptEditor_ = nullptr;
    mousecode_window::MouseCodeWindow* mouseCode_ = nullptr;
    // Tells one opening of the script editor from the next: the stores of
    // one opening are one undo step.
    int scriptEditorOpening_ = 0;
    // The breakpoint key of the object the script editor shows.
    QString scriptEditorKey_;
    struct ScriptErrorPlace {
        int position = -1;
        QStringList script;
        QString message;
        int line = 0;
        int column = 0;
    } scriptError_;

    StudioSettings settings_;
    QList<NamedDirectory> favourites_;
    QStringList listingLines_;
    int highlighted_ = -1;
    int selected_ = -1;
    bool closing_ = false;
};

}  // namespace mirabo::studio
