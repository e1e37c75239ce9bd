#pragma once

// The functions, variables and constants the studio adds to the script
// language: run control, parameters, sending commands, the terminal
// program's macros and the dialogs. Registered once for the life of the
// program; every object's script is compiled against them.

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <optional>
#include <span>

#include "scriptengine/include/mirabo_script.h"
#include "studio/runner/host_ui.h"
#include "studio/script/ftp_client.h"
#include "studio/script/list_functions.h"
#include "studio/script/remote_run.h"
#include "studio/script/script_controls.h"

namespace mirabo::studio {

class SequenceRunner;
struct RunState;
class RunnerChannel;

// One library function as its readers see it (the editor's completion and
// call tips, the manual's function reference): the registered name, the
// argument count, the parameters as a Pascal declaration, and one line on
// what it does.
struct LibraryFunction {
    QString name;
    int args = 0;
    QString parameters;
    QString description;
};

class HostLibrary {
public:
    HostLibrary(script::Engine& engine, SequenceRunner& runner);

    // The variables scripts share with the host, bound by reference.
    script::Value X = 1234500.0;
    script::Value I = 0;
    script::Value lstnum = 0;
    script::Value listfilename = "";
    script::Value parnum = 1;
    script::Value parval = 1;
    script::Value sitem = "";
    script::Value S = "";

    // The browser's side of a run the HTTP remote control started.
    RemoteRun remote;

    // The directory of the program, with a trailing separator.
    QString programDirectory;

    // The engine component, the editor window and the forms scripts built.
    ScriptControls& controls() { return controls_; }

    // Every registered function's name and argument count, in order.
    const QList<QPair<QString, int>>& registered() const { return registered_; }

    // The library in its registered order, read from the same rows the
    // registration reads, without an engine.
    static QList<LibraryFunction> functions();

private:
    // What a host function's handler reaches besides its call.
    struct Context {
        HostLibrary& library;
        SequenceRunner& runner;
        RunState& state;
        NumberedLists& lists;
        RunnerChannel& channel;
        HostUi& ui;
    };
    // One function scripts see: its name, argument count, what its
    // readers are told about it, its result kind and the handler that runs it.
    struct HostFunction {
        const char* name;
        int args;
        const char* parameters;
        const char* description;
        script::ResultKind result;
        void (*handler)(const Context&, script::Call&);
    };
    // Every host function, in the library's published order.
    static std::span<const HostFunction> hostFunctions();

    void registerFunctions();
    void registerValues();
    const QStringList* objectParameters();

    // The log view window lives in the host.
    struct LogWindow : scriptlists::LogView {
        explicit LogWindow(HostUi& host)
            : ui(host)
        {
        }
        void showText(const QString& text) override;
        HostUi& ui;
    };

    script::Engine& engine_;
    SequenceRunner& runner_;
    ScriptControls controls_;
    LogWindow logView_;
    FtpClient ftp_;
    QList<QPair<QString, int>> registered_;
};

// Splits a printout as scripts see it: at line ends, without an empty line
// after the last line end.
QStringList printoutLines(const QString& text);

// The value next to a keyword in a printout; nothing when no line holds it.
// The last matching line wins. Throws std::out_of_range when the offset
// leaves the printout.
std::optional<QString> fetchParameter(
    const QString& printout, const QString& keyword, int down, int up, int left, int right);

}  // namespace mirabo::studio
