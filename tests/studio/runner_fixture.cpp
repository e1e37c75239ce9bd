/*
 * Builds the windowless studio that runner tests use: HeadlessUi appends every line it shows to
 * output, and the session runs over the test's channel. save writes a sequence into the temporary
 * directory and then reloads the whole library from it. load is save followed by open, so the
 * cache, the current objects and the file on disk agree.
 */
#include "tests/studio/runner_fixture.h"

#include "studio/sequence/sequence_commands.h"

namespace mirabo::studio::test {

namespace {

// The test's channel, and a short pause after each printout.
SessionOptions sessionOptions(TestChannel& channel)
{
    SessionOptions options;
    options.channel = &channel;
    // Kept short so that tests which wait through printouts still finish quickly.
    options.promptDelayMs = 5;
    return options;
}

}  // namespace

Studio::Studio(QStringList answers)
    : ui([this](const QString& line) { output << line; }, std::move(answers))
    , session(sessionOptions(channel), ui)
{
}

void Studio::save(const QString& name, const ObjectList& list)
{
    SequenceHeader h;
    h.fileName = name;
    writeSequence(list, h, QString::fromStdString(dir.file(name.toStdString())), cache);
    // The library is reloaded after every save, so a sequence saved later is visible to calls from
    // one saved earlier.
    session.loadLibrary(QString::fromStdString(dir.path().string()));
}

void Studio::open(const QString& name)
{
    session.open(name);
}

void Studio::load(const QString& name, const ObjectList& list)
{
    save(name, list);
    open(name);
}

QStringList Studio::shown(const QString& prefix) const
{
    QStringList out;
    for (const QString& line : output)
        if (line.startsWith(prefix))
            out << line;
    return out;
}

QStringList script(const QString& text)
{
    // Each text line becomes one script line: "begin\nsetno;\nend;" gives three, which matters
    // because the runner tests show that scripts of fewer lines are not run.
    return text.split(u'\n');
}

}  // namespace mirabo::studio::test
