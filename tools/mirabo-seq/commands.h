#pragma once

// The subcommands of mirabo-seq. Each returns the program's exit status.

#include <QStringList>

namespace mirabo::seqtool {

enum Exit { sound = 0, broken = 1, usage = 2 };

int check(const QStringList& files);
int dump(const QString& file);
int copy(const QString& in, const QString& out);
int layout(const QStringList& files, int rows);
// Appends a connected command object with the recorded script for every
// command of the logs to the sequence (or to a new one when `fresh`).
int import(const QString& sequence, const QStringList& logs, bool fresh, int rows);

struct RenderOptions {
    double scale = 1.0;
    bool showSequenceName = false;
};
// The drawing of a sequence as the studio shows it, to a PNG or an SVG file
// chosen by the output's extension. Needs a QGuiApplication.
int render(const QString& file, const QString& out, const RenderOptions& options);

}  // namespace mirabo::seqtool
