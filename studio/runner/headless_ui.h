#pragma once

// The host of a run without windows: what a window would show is written as
// text lines, and what an input box would ask is answered from a list of
// prepared answers.

#include <QStringList>
#include <array>
#include <functional>

#include "studio/runner/host_ui.h"

namespace mirabo::studio {

class HeadlessUi : public HostUi {
public:
    // Every shown text goes to the writer as one line: "error: ...",
    // "message: ...", "input: <prompt> -> <answer>", "script error: ...", "log: ...",
    // "send: <command> (simulated)".
    explicit HeadlessUi(std::function<void(const QString&)> writer, QStringList answers = {});

    void showError(const QString& text) override;
    void showMessage(const QString& text) override;
    QString inputText(const QString& caption, const QString& prompt) override;
    void scriptError(const QString& message, int line, int column) override;
    void commandSimulated(const QString& command) override;
    void setStatus(int panel, const QString& text) override;
    QString status(int panel) const override;
    void showLog(const QString& text) override;
    bool httpServerOn() const override { return httpServer_; }
    QString directoryCaption(int index) const override { return directories_.value(index); }
    // Runs as if the HTTP server were on, with these directory captions.
    void setRemoteControl(bool on, QStringList directories)
    {
        httpServer_ = on;
        directories_ = std::move(directories);
    }

private:
    std::function<void(const QString&)> write_;
    QStringList answers_;
    std::array<QString, 3> status_;
    bool httpServer_ = false;
    QStringList directories_;
};

}  // namespace mirabo::studio
