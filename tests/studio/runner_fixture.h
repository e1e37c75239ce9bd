#pragma once

// One studio without windows: a sequence directory of .SEQ files written by
// the test, the table-driven channel, the headless host and a session over
// them. The session's parts keep their short names for the tests.

#include <QStringList>
#include <memory>

#include "studio/runner/headless_ui.h"
#include "studio/session/session.h"
#include "tests/studio/sequence_builder.h"
#include "tests/studio/test_channel.h"
#include "tests/support/temp_dir.h"

namespace mirabo::studio::test {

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
    TestChannel channel;
    QStringList output;
    HeadlessUi ui;
    Session session;
    SequenceCache& cache = session.cache;
    ObjectList& objects = session.objects;
    SequenceHeader& header = session.header;
    RunState& state = session.state;
    mirabo::script::Engine& engine = session.engine;
    ScriptBridge& bridge = session.bridge;
    SequenceRunner& runner = session.runner;
    HostLibrary& library = session.library;
};

// A command object's script as lines.
QStringList script(const QString& text);

}  // namespace mirabo::studio::test
