#pragma once

// The subcommands of mirabo-seq. Each returns the program's exit status.

#include <QStringList>

namespace mirabo::seqtool {

enum Exit { sound = 0, broken = 1, usage = 2 };

int check(const QStringList& files);
int dump(const QString& file);
int copy(const QString& in, const QString& out);
int layout(const QStringList& files, int rows);

}  // namespace mirabo::seqtool
