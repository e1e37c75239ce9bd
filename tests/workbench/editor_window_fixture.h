#pragma once

// The studio's main window on a copy of the demo sequences, with the script
// editor opened from the canvas as the operator opens it, and the modal
// boxes answered while the test waits.

#include <QStringList>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "studio/window/main_window.h"
#include "studio/workbench_window/script_editor_window.h"
#include "tests/support/temp_dir.h"

class QDialog;

namespace mirabo::studio::test {

// While it lives, every modal box is recorded ("caption: text") and closed;
// any other modal dialog goes to the handler, or is rejected.
class ModalAnswerer {
public:
    ModalAnswerer();
    std::function<void(QDialog*)> handler;
    QStringList boxes;

private:
    QTimer timer_;
};

class EditorWindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Clicks the object with Edit Script Mode down; the editor opens on it.
    void openEditorOn(int position);
    ScriptEditorWindow& editor() { return *window_->scriptEditor(); }
    const SequenceObject& object(int position) { return window_->document().objects().at(position); }
    // Replaces the text and puts the caret at the line (from 0), column 0.
    void setText(const QString& text, int line = 0);

    mirabo::test::TempDir dir_;
    std::unique_ptr<MainWindow> window_;
};

// The first command object of the demo's main sequence.
constexpr int demoCommand = 1;

}  // namespace mirabo::studio::test
