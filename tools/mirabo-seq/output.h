/*
 * Print one line to standard output or standard error, control characters escaped.
 */
#pragma once

#include <QString>

namespace mirabo::seqtool {

void out(const QString& text);
void err(const QString& text);

}  // namespace mirabo::seqtool
