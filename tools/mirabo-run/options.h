#pragma once

// mirabo-run's command line.

#include <QString>
#include <optional>

namespace mirabo::run {

struct Options {
    QString seqDir;
    QString channelFile;
    int terminal = 0;  // the terminal program's channel number; 0: none
    QString answersFile;
    QString transcriptFile;
    QString sequence;
    // Run as if the HTTP remote control had started it; the browser's
    // response goes to this file.
    QString httpResponseFile;
    // Serve the remote control's pages on this address and port instead of
    // running one sequence; a negative port: no server.
    QString httpAddress = QStringLiteral("127.0.0.1");
    int httpPort = -1;
    // The pause after every printout for this run; negative: the user's
    // PromptDelay setting.
    int promptDelayMs = -1;
    bool simulate = false;
    bool help = false;
};

extern const char* const usage;

// nullopt with the reason in `error` when the line is not valid.
std::optional<Options> parseOptions(const QStringList& args, QString& error);

}  // namespace mirabo::run
