#pragma once

// The two single-byte character sets of the system: the display set (ANSI,
// Windows-1252), in which every file of the system is stored, and the
// terminal set (OEM, code page 850), in which command files are written.
// ANSI <-> OEM is a permutation of the 256 byte values: every byte survives a
// round trip. Characters one set lacks are paired with the other set's spare
// byte values.

#include <QString>
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/export.h"

namespace mirabo::platform::codepage {

MIRABO_PLATFORM_API char16_t ansiToUnicode(unsigned char c);
MIRABO_PLATFORM_API char16_t oemToUnicode(unsigned char c);
// The ANSI byte of a character; `replacement` when Windows-1252 has none.
MIRABO_PLATFORM_API unsigned char unicodeToAnsi(char16_t u, unsigned char replacement = '?');
MIRABO_PLATFORM_API unsigned char ansiToOem(unsigned char c);
MIRABO_PLATFORM_API unsigned char oemToAnsi(unsigned char c);

// In place over a buffer, as the terminal conversions of the libraries need.
MIRABO_PLATFORM_API void ansiToOem(char* text, std::size_t length);
MIRABO_PLATFORM_API void oemToAnsi(char* text, std::size_t length);

// File boundary of the studio: bytes on disk <-> text in memory.
MIRABO_PLATFORM_API QString fromAnsi(std::string_view bytes);
MIRABO_PLATFORM_API std::string toAnsi(const QString& text, unsigned char replacement = '?');

}  // namespace mirabo::platform::codepage
