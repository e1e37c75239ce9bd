#pragma once

#include <QString>

namespace seqtool {

void out(const QString& text);
void err(const QString& text);

}  // namespace seqtool
