#pragma once

// The display form of the prompts on the Target page: every character whose
// code is at most 32, and character 127, is shown as its decimal code in
// parentheses, "<" + CR as "<(13)"; other characters as they are (codes
// above 127 as the Latin-1 character of that code).
//
// Read back, "(" + 1 to 6 decimal digits + ")" with a value up to 255 is that
// character. Anything else stays as typed: "()", "(x)", "(1234567)" and
// "(256)" are text. So that a prompt holding such text itself, like "(40)",
// comes back unchanged, a "(" that would read back as a code is shown as
// "(40)".

#include <string>
#include <vector>

namespace mirabo::mml {

std::string toDisplayForm(const std::string& prompt);
std::string fromDisplayForm(const std::string& shown);

// The strings of a double-NUL-terminated list (none for null), and back.
std::vector<std::string> unpackStrings(const char* packed);
std::string packStrings(const std::vector<std::string>& strings);

}  // namespace mirabo::mml
