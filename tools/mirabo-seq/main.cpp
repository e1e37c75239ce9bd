// mirabo-seq: checks, lists and copies .SEQ sequence files outside the studio,
// for sequences kept in version control or received from colleagues.

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

#include "studio/sequence/sequence_layout.h"
#include "tools/mirabo-seq/commands.h"
#include "tools/mirabo-seq/output.h"

namespace {

const char usageText[] = R"(Usage:
  mirabo-seq check FILE...    parse each file, print its objects and connections and
                              report every broken rule with its object and line
  mirabo-seq dump FILE        list the objects, commands, scripts and connections
  mirabo-seq copy IN OUT      read IN as the studio does and write it to OUT
  mirabo-seq layout [--rows N] FILE...
                              place the objects as the studio's automatic placement
                              does, N to a column (default 8), and rewrite each file
  mirabo-seq --help           show this text

Exit status: 0 when every file is sound (check) or the command succeeded,
1 when a file is broken or cannot be read or written, 2 on a usage error.
)";

int usageError(const QString& message)
{
    mirabo::seqtool::err(QStringLiteral("mirabo-seq: %1").arg(message));
    std::fputs(usageText, stderr);
    return mirabo::seqtool::usage;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments();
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
        if (!args.isEmpty() && args.front() == u"--rows") {
            bool ok = false;
            rows = args.size() > 1 ? args[1].toInt(&ok) : 0;
            if (!ok || rows < 1)
                return usageError(QStringLiteral("--rows needs a number of at least 1"));
            args.remove(0, 2);
        }
        if (args.isEmpty())
            return usageError(QStringLiteral("layout needs at least one file"));
        return mirabo::seqtool::layout(args, rows);
    }
    return usageError(QStringLiteral("unknown command \"%1\"").arg(command));
}
