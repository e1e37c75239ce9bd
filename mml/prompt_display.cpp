/*
 * Converts prompt text to and from a form where control characters show as decimal codes in
 * parentheses, and packs or unpacks double-NUL string lists. codeAt is the one parser both
 * directions use, so what toDisplayForm escapes is exactly what fromDisplayForm reads back.
 */
#include "mml/prompt_display.h"

#include <cstring>

namespace mirabo::mml {

namespace {

// The length of a code "(" digits ")" at `at`, or 0; its value in *value.
size_t codeAt(const std::string& text, size_t at, int* value)
{
    if (text[at] != '(')
        return 0;
    size_t end = at + 1;
    long number = 0;
    // At most 7 digits are read, so an overlong run fails the 6-digit test without the number
    // overflowing.
    while (end < text.size() && end - at <= 7 && text[end] >= '0' && text[end] <= '9')
        number = number * 10 + (text[end++] - '0');
    const size_t digits = end - at - 1;
    // Rejects "(256)" by its value and "(12" for lacking a closing ")".
    if (digits < 1 || digits > 6 || end >= text.size() || text[end] != ')' || number > 255)
        return 0;
    *value = static_cast<int>(number);
    return digits + 2;
}

}  // namespace

std::string toDisplayForm(const std::string& prompt)
{
    std::string out;
    for (size_t i = 0; i < prompt.size(); ++i) {
        const auto c = static_cast<unsigned char>(prompt[i]);
        int ignored = 0;
        // A "(" that begins a readable code is itself escaped: the text "(13)" shows as "(40)13)"
        // and reads back unchanged.
        if (c <= 32 || c == 127 || codeAt(prompt, i, &ignored) > 0) {
            out += '(';
            out += std::to_string(c);
            out += ')';
        } else
            out += static_cast<char>(c);
    }
    return out;
}

std::string fromDisplayForm(const std::string& shown)
{
    std::string out;
    for (size_t i = 0; i < shown.size();) {
        int value = 0;
        if (const size_t length = codeAt(shown, i, &value)) {
            out += static_cast<char>(value);
            i += length;
        } else {
            out += shown[i++];
        }
    }
    return out;
}

std::vector<std::string> unpackStrings(const char* packed)
{
    std::vector<std::string> strings;
    for (const char* p = packed; p && *p; p += std::strlen(p) + 1)
        strings.emplace_back(p);
    return strings;
}

std::string packStrings(const std::vector<std::string>& strings)
{
    std::string packed;
    // strlen stops at an embedded NUL, so such a string is cut there rather than split into two
    // entries.
    for (const std::string& s : strings)
        packed.append(s.c_str(), std::strlen(s.c_str()) + 1);
    packed += '\0';
    return packed;
}

}  // namespace mirabo::mml
