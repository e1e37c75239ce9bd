#pragma once

// What goes on the wire for one command, and the character translation
// between the display set and the exchange's terminal set.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "mml/string_list.h"

namespace mirabo::mml {

using Translation = std::array<unsigned char, 256>;

// Display -> terminal for bytes 32-254; every other byte maps to itself.
Translation sendTranslation();
// The reverse of sendTranslation.
Translation receiveTranslation();

// True when the table maps every byte below 128 to itself.
bool keepsAscii(const Translation& table);
// Passes `size` bytes through the table into `out`; `asciiKept` as
// keepsAscii(table) says.
void translate(const Translation& table, bool asciiKept, const char* in, std::size_t size, char* out);

// The sequence number after `last`. 0 never numbers a command: a client
// passes it to mean "no command".
uint32_t nextSequence(uint32_t last);

// The longest command text, tabs expanded, that goes on the wire whole.
inline constexpr std::size_t kMaxCommandLength = 259;

// Tabs expanded to the next multiple of 4 columns, at most 259 characters.
std::string expandTabs(std::string_view text);
// Whether `text` with its tabs expanded fits kMaxCommandLength: a longer
// command is refused rather than cut, since a cut command would still be
// sent with its terminator and the exchange would run what is left of it.
bool fitsCommand(std::string_view text);

// The bytes to write for `text`: tabs expanded, translated, terminator
// appended. Unless the command is one of the follow-up commands, its
// upper-cased form becomes `lastCommand` (for echo recognition).
std::string composeCommand(std::string_view text, const StringList& followUps, std::string& lastCommand,
    const Translation& table, char terminator);

}  // namespace mirabo::mml
