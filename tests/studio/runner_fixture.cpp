#include "tests/studio/runner_fixture.h"

#include "studio/sequence/sequence_commands.h"

namespace runnertest {

Studio::Studio(QStringList answers)
    : ui([this](const QString& line) { output << line; }, std::move(answers))
    , bridge(engine, state, ui)
    , runner(state, objects, header, cache, channel, ui)
    , library(engine, runner)
{
    runner.setScriptBridge(&bridge);
    runner.setPromptDelay(5);
}

void Studio::save(const QString& name, const ObjectList& list)
{
    SequenceHeader h;
    h.fileName = name;
    writeSequence(list, h, QString::fromStdString(dir.file(name.toStdString())), cache);
    cache.LoadAll(QString::fromStdString(dir.path().string()), QStringLiteral("*.SEQ"), false);
}

void Studio::open(const QString& name)
{
    readSequence(cache, name, objects, header);
    state.CurrentSequenceName = name;
    runner.setModified(false);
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
    return text.split(u'\n');
}

}  // namespace runnertest
