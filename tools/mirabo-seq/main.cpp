// mirabo-seq: checks, lists, copies, lays out and draws .SEQ sequence files outside the studio,
// for sequences kept in version control or received from colleagues.

#include <QCoreApplication>
#include <QGuiApplication>
#include <QStringList>
#include <cstdio>
#include <cstring>
#include <memory>

#include "studio/sequence/sequence_layout.h"
#include "tools/mirabo-seq/commands.h"
#include "tools/mirabo-seq/output.h"

namespace {

// The usage text goes to standard output for --help and to standard error after each usage error;
// the exit codes it lists are those of the Exit enum.
const char usageText[] = R"(Usage:
  mirabo-seq check FILE...    parse each file, print its objects and connections and
                              report every broken rule with its object and line
  mirabo-seq dump FILE        list the objects, commands, scripts and connections
  mirabo-seq copy IN OUT      read IN as the studio does and write it to OUT
  mirabo-seq layout [--rows N] FILE...
                              place the objects as the studio's automatic placement
                              does, N to a column (default 8), and rewrite each file
  mirabo-seq import --into SEQ [--new] [--rows N] LOGFILE...
                              append a command object connected below the last one
                              for every command of the terminal logs or command files
                              (each line holding ";", as the studio's log import);
                              --new starts SEQ afresh with the start object alone;
                              SEQ is written only when every log was read whole
  mirabo-seq render [--scale N] [--names] FILE OUT.png|OUT.svg
                              draw the sequence as the studio does, N times its size
                              (default 1); --names shows the called sequence beside
                              each sequence object's number
  mirabo-seq --help           show this text

Exit status: 0 when every file is sound (check) or the command succeeded,
1 when a file is broken or cannot be read or written, 2 on a usage error.
)";

// Prints "mirabo-seq: message" and the whole usage text and returns usage (2), so each caller can
// return it directly.
int usageError(const QString& message)
{
    mirabo::seqtool::err(QStringLiteral("mirabo-seq: %1").arg(message));
    std::fputs(usageText, stderr);
    return mirabo::seqtool::usage;
}

// Options and names may come in any order; every argument other than --scale and --names counts as
// a file, so the sequence and the output are the first two of those.
int render(QStringList args)
{
    mirabo::seqtool::RenderOptions options;
    QStringList files;
    while (!args.isEmpty()) {
        const QString arg = args.takeFirst();
        if (arg == u"--scale") {
            bool ok = false;
            // A missing value leaves ok false, as text does; the !(scale > 0) form also rejects
            // NaN, which a scale <= 0 test would let through.
            options.scale = args.isEmpty() ? 0 : args.takeFirst().toDouble(&ok);
            if (!ok || !(options.scale > 0))
                return usageError(QStringLiteral("--scale needs a number above 0"));
        } else if (arg == u"--names") {
            options.showSequenceName = true;
        } else {
            files.append(arg);
        }
    }
    if (files.size() != 2)
        return usageError(QStringLiteral("render takes a sequence file and an output file"));
    // section with -1 takes the text after the last dot: "out.v2.SVG" gives "svg". A name with no
    // dot gives the whole name, so the indexOf test rejects a file named just "png".
    const QString suffix = files[1].section(u'.', -1).toLower();
    if (files[1].indexOf(u'.') < 0 || (suffix != u"png" && suffix != u"svg"))
        return usageError(QStringLiteral("the output of render ends in .png or .svg"));
    return mirabo::seqtool::render(files[0], files[1], options);
}

int import(QStringList args)
{
    QString sequence;
    bool fresh = false;
    int rows = mirabo::studio::layoutDefaultRows;
    QStringList logs;
    while (!args.isEmpty()) {
        const QString arg = args.takeFirst();
        // --into may be given again; the last one counts.
        if (arg == u"--into") {
            if (args.isEmpty())
                return usageError(QStringLiteral("--into needs a sequence file"));
            sequence = args.takeFirst();
        } else if (arg == u"--new") {
            fresh = true;
        } else if (arg == u"--rows") {
            bool ok = false;
            // A missing value sets rows to 0, which the check below rejects just like a non-number
            // or a number under 1.
            rows = args.isEmpty() ? 0 : args.takeFirst().toInt(&ok);
            if (!ok || rows < 1)
                return usageError(QStringLiteral("--rows needs a number of at least 1"));
        } else {
            // Any other argument, an unknown option included, is taken as a log file.
            logs.append(arg);
        }
    }
    // Both --into and at least one log are required, whatever else was given.
    if (sequence.isEmpty() || logs.isEmpty())
        return usageError(QStringLiteral("import needs --into SEQ and at least one log file"));
    return mirabo::seqtool::import(sequence, logs, fresh, rows);
}

}  // namespace

int main(int argc, char** argv)
{
    // Drawing needs fonts and so a GUI application; without a display it
    // draws on the offscreen platform.
    const bool drawing = argc > 1 && std::strcmp(argv[1], "render") == 0;
    // offscreen is chosen only when no platform was set and neither an X11 nor a Wayland display
    // is present.
    if (drawing && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")
        && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The command is read from argv before this, because the kind of application depends on it;
    // QCoreApplication::arguments below needs the application to exist.
    const std::unique_ptr<QCoreApplication> app = drawing ? std::make_unique<QGuiApplication>(argc, argv)
                                                          : std::make_unique<QCoreApplication>(argc, argv);
    QStringList args = QCoreApplication::arguments();
    // The first argument is the program itself.
    args.removeFirst();
    if (args.isEmpty())
        return usageError(QStringLiteral("a command is needed"));
    const QString command = args.takeFirst();
    if (command == u"--help" || command == u"-h" || command == u"help") {
        std::fputs(usageText, stdout);
        return mirabo::seqtool::sound;
    }
    if (command == u"check") {
        if (args.isEmpty())
            return usageError(QStringLiteral("check needs at least one file"));
        return mirabo::seqtool::check(args);
    }
    if (command == u"dump") {
        if (args.size() != 1)
            return usageError(QStringLiteral("dump takes one file"));
        return mirabo::seqtool::dump(args.front());
    }
    if (command == u"copy") {
        if (args.size() != 2)
            return usageError(QStringLiteral("copy takes an input and an output file"));
        return mirabo::seqtool::copy(args[0], args[1]);
    }
    if (command == u"layout") {
        int rows = mirabo::studio::layoutDefaultRows;
        // --rows is recognised only right after "layout"; anywhere later it is taken as a file
        // name.
        if (!args.isEmpty() && args.front() == u"--rows") {
            bool ok = false;
            rows = args.size() > 1 ? args[1].toInt(&ok) : 0;
            if (!ok || rows < 1)
                return usageError(QStringLiteral("--rows needs a number of at least 1"));
            // Drops --rows and its value, leaving only the files.
            args.remove(0, 2);
        }
        if (args.isEmpty())
            return usageError(QStringLiteral("layout needs at least one file"));
        return mirabo::seqtool::layout(args, rows);
    }
    if (command == u"render")
        return render(args);
    if (command == u"import")
        return import(args);
    // Anything else, an option given in place of a command included, is a usage error.
    return usageError(QStringLiteral("unknown command \"%1\"").arg(command));
}
