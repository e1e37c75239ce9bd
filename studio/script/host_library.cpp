/*
 * Builds the script host. The constructor records the program directory, hands the runner's form
 * host to the script controls, registers each row of the host-function table as a method of the
 * windowed-control class, then binds the shared variables and constants. Every handler gets a copy
 * of one Context that holds references to this library, the runner, its run state, lists, channel
 * and UI, so all of them must outlive the engine's use of the methods. functions() reads the same
 * table without an engine, so the published order matches the registered one.
 */
#include "studio/script/host_library.h"

#include <QCoreApplication>
#include <QStringList>
#include <optional>
#include <stdexcept>

#include "studio/runner/sequence_runner.h"

namespace mirabo::studio {

QStringList printoutLines(const QString& text)
{
    QStringList lines = text.split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QString& line : lines)
        if (line.endsWith(u'\r'))
            line.chop(1);
    return lines;
}

std::optional<QString> fetchParameter(
    const QString& printout, const QString& keyword, int down, int up, int left, int right)
{
    const QStringList lines = printoutLines(printout);
    std::optional<QString> result;
    for (int i = 0; i < lines.size(); ++i) {
        const int found = lines[i].indexOf(keyword);
        if (found < 0)
            continue;
        int p = found + 1;
        const int source = up != 0 ? i - up : down != 0 ? i + down : i;
        if (source < 0 || source >= lines.size())
            throw std::out_of_range("List index out of bounds (" + std::to_string(source) + ")");
        p += right;
        p -= left;
        // A start that offsets push below 1 is clamped to the line's first character; the value is
        // at most 256 characters and ends before its first space.
        QString v = lines[source].mid(std::max(p, 1) - 1, 256);
        const int blank = v.indexOf(u' ');
        if (blank >= 0)
            v.truncate(blank);
        result = v;
    }
    return result;
}

HostLibrary::HostLibrary(script::Engine& engine, SequenceRunner& runner)
    : engine_(engine)
    , runner_(runner)
    , controls_(engine)
    , logView_(runner.ui())
{
    // Ends in '/' so a script can append a file name directly.
    programDirectory = QCoreApplication::applicationDirPath() + u'/';
    controls_.setFormHost(runner.ui().formHost());
    registerFunctions();
    registerValues();
}

void HostLibrary::registerFunctions()
{
    const script::ClassId control = controls_.windowedControl();
    // Built once and copied into every handler lambda; it holds only references, so nothing here
    // is captured by value.
    const Context context{
        *this, runner_, runner_.state(), runner_.state().data.lists, runner_.channel(), runner_.ui()};
    for (const HostFunction& function : hostFunctions()) {
        engine_.defineMethod(control, function.name, function.args, function.result,
            [context, handler = function.handler](script::Call& call) { handler(context, call); });
        // One entry per defineMethod call, in the same order, which is what registered() reports.
        registered_.append({QString::fromLatin1(function.name), function.args});
    }
}

QList<LibraryFunction> HostLibrary::functions()
{
    QList<LibraryFunction> list;
    for (const HostFunction& function : hostFunctions())
        list.append({QString::fromLatin1(function.name), function.args,
            QString::fromLatin1(function.parameters), QString::fromLatin1(function.description)});
    return list;
}

const QStringList* HostLibrary::objectParameters()
{
    const SequenceObject* object = runner_.currentObject();
    // nullptr when no object is current, which list 1000 then reads as an empty list.
    return object ? &object->PARAMETERS_ : nullptr;
}

void HostLibrary::LogWindow::showText(const QString& text)
{
    ui.showLog(text);
}

void HostLibrary::registerValues()
{
    // The engine gets the members' addresses, so script assignments change these fields directly
    // and the HostLibrary must not move while the engine runs.
    engine_.bindVariable("X", &X);
    engine_.bindVariable("I", &I);
    engine_.bindVariable("lstnum", &lstnum);
    engine_.bindVariable("listfilename", &listfilename);
    engine_.bindVariable("parnum", &parnum);
    engine_.bindVariable("parval", &parval);
    engine_.bindVariable("sitem", &sitem);
    engine_.bindVariable("S", &S);
    engine_.defineConstant("PI", 3.141592653589793);
    engine_.defineConstant("mrOk", 1);
    engine_.defineConstant("mrCancel", 2);
    engine_.defineEnumeration(
        {"bsNone", "bsSingle", "bsSizeable", "bsDialog", "bsToolWindow", "bsSizeToolWin"});
    engine_.defineEnumeration({"bkCustom", "bkOK", "bkCancel", "bkHelp", "bkYes", "bkNo", "bkClose",
        "bkAbort", "bkRetry", "bkIgnore", "bkAll"});
}

}  // namespace mirabo::studio
