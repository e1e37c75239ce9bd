#pragma once

// One studio without windows: a sequence directory of .SEQ files written by
// the test, the run state, the table-driven channel, the headless host, the
// script engine with the library, and the runner over them.

#include <QStringList>
#include <memory>

#include "scriptengine/include/mirabo_script.h"
#include "studio/runner/HeadlessUi.h"
#include "studio/runner/SequenceRunner.h"
#include "studio/script/HostLibrary.h"
#include "studio/script/ScriptBridge.h"
#include "tests/studio/sequence_builder.h"
#include "tests/studio/test_channel.h"
#include "tests/support/temp_dir.h"

namespace runnertest {

using namespace mirabo::studio;

class Studio {
public:
    explicit Studio(QStringList answers = {});

    // Writes the sequence as a file of the directory and reloads the cache
    // from the directory, as the sequence list's refresh does.
    void save(const QString& name, const ObjectList& objects);
    // Opens a saved sequence as the current one.
    void open(const QString& name);
    // Saves and opens.
    void load(const QString& name, const ObjectList& objects);
    // The lines the headless host showed that start with the prefix.
    QStringList shown(const QString& prefix) const;

    mirabo::test::TempDir dir;
    TSeqLoader cache;
    ObjectList objects;
    SequenceHeader header;
    RunState state;
    TestChannel channel;
    QStringList output;
    HeadlessUi ui;
    mirabo::script::Engine engine;
    ScriptBridge bridge;
    SequenceRunner runner;
    HostLibrary library;
};

// A command object's script as lines.
QStringList script(const QString& text);

}  // namespace runnertest
