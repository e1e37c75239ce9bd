#pragma once

// The log-on questions a terminal's exchange asks ("Usr", "Psw"), answered
// by the person at the controlling terminal. The password is read without
// echo and never printed.

#include <QString>
#include <optional>

namespace mirabo::run {

// nullopt when there is no terminal to ask (the run then cannot log on).
std::optional<QString> askOnTerminal(const QString& caption);

}  // namespace mirabo::run
