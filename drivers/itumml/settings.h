#pragma once

// The generic target driver's settings: its string lists, the line patterns
// of its classes, the fault-code prefixes and the control characters, with
// their defaults and the text form kept in the channel property
// ITUMMLPROP_SETTINGS (itumml.h describes the text).

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "mml_target.h"

namespace mirabo::itumml {

using List = std::vector<std::string>;

struct Settings {
    std::array<List, TRG_LIST_COUNT + 1> lists;     // [TRG_LIST_PROMPT .. TRG_LIST_CONNECTION_END]
    std::array<List, TRG_LINE_QUIET + 1> patterns;  // [TRG_LINE_HEADER .. TRG_LINE_QUIET]
    List faultPrefixes;                             // a fault-code line starts with one of them
    std::array<uint32_t, 4> control{};              // connect, release, send, break (TRGINIT words)
    std::string releaseCommand;                     // written by a release; empty: none

    bool operator==(const Settings&) const = default;
};

enum Control { kConnect, kRelease, kSend, kBreak };

// The defaults: the conventions of mml-sim's built-in table.
const Settings& defaultSettings();

// Applies the settings text over `base`. Lines it cannot use (unknown name,
// bad number, a NUL in a value) are skipped and described in `problems`.
Settings parseSettings(
    std::string_view text, const Settings& base, std::vector<std::string>* problems = nullptr);

// The settings text that turns `base` into `settings`: only what differs.
std::string formatSettings(const Settings& settings, const Settings& base);

// A list as libmml reads it: each string with its NUL, then one more NUL.
std::string packList(const List& list);
// The strings of a double-NUL-terminated list; an empty list for NULL.
List unpackList(const char* packed);

}  // namespace mirabo::itumml
