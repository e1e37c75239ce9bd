/*
 * Decodes the backslash escapes of the text formats into bytes in one pass over the view. It fails
 * at the first broken escape and puts the reason in error. hexDigit reads each digit of \xHH.
 */
#include "transcript/escapes.h"

namespace mirabo::transcript {

namespace {

// -1 marks a non-digit; both cases of a to f are accepted.
int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<std::string> unescape(std::string_view s, std::string& error)
{
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\') {
            out += s[i];
            continue;
        }
        // A backslash that ends the text is an error rather than a literal backslash.
        if (++i == s.size()) {
            error = "backslash at the end of the line";
            return std::nullopt;
        }
        switch (s[i]) {
        case '\\':
            out += '\\';
            break;
        case 't':
            out += '\t';
            break;
        case 'r':
            out += '\r';
            break;
        case 'n':
            out += '\n';
            break;
        case 's':
            out += ' ';
            break;
        case 'x': {
            // The index checks keep a short "\x4" at the end of the text from reading past the
            // view, and it fails the same way as a non-digit.
            const int hi = i + 1 < s.size() ? hexDigit(s[i + 1]) : -1;
            const int lo = i + 2 < s.size() ? hexDigit(s[i + 2]) : -1;
            if (hi < 0 || lo < 0) {
                error = "\\x needs two hexadecimal digits";
                return std::nullopt;
            }
            // For example, \x4A gives 4*16+10 = 74; i then skips both digits, so the loop's ++i
            // lands after them.
            out += char(hi * 16 + lo);
            i += 2;
            break;
        }
        default:
            error = std::string("unknown escape \\") + s[i];
            return std::nullopt;
        }
    }
    return out;
}

}  // namespace mirabo::transcript
