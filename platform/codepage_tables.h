/*
 * Declares the four byte-indexed lookup tables that the codepage conversion functions read.
 */
#pragma once

namespace mirabo::platform::codepage::tables {

extern const char16_t kAnsiToUnicode[256];
extern const char16_t kOemToUnicode[256];
extern const unsigned char kAnsiToOem[256];
extern const unsigned char kOemToAnsi[256];

}  // namespace mirabo::platform::codepage::tables
