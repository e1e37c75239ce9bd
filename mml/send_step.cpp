/*
 * Prepares the bytes of one command: tabs are expanded to 4-column stops within a 260-byte work
 * buffer, each byte is mapped through a 256-entry table built from the platform's ANSI/OEM
 * conversions, and the terminator is appended. composeCommand also records the upper-cased command
 * for echo matching unless it is a follow-up. Sequence numbers wrap from UINT32_MAX to 1, skipping
 * 0.
 */
#include "mml/send_step.h"

#include <cctype>
#include <cstring>

#include "platform/codepage.h"

namespace mirabo::mml {

namespace {

constexpr std::size_t kWorkBuffer = 260;
constexpr std::size_t kCommandText = 256;

std::string upper(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

uint32_t nextSequence(uint32_t last)
{
    return last == UINT32_MAX ? 1 : last + 1;
}

Translation sendTranslation()
{
    Translation table;
    // Bytes below 32 and byte 255 map to themselves, so control bytes pass through untranslated.
    for (int c = 0; c < 256; ++c)
        table[c] = (c >= 32 && c <= 254)
            ? mirabo::platform::codepage::ansiToOem(static_cast<unsigned char>(c))
            : static_cast<unsigned char>(c);
    return table;
}

Translation receiveTranslation()
{
    Translation table;
    for (int c = 0; c < 256; ++c)
        table[c] = (c >= 32 && c <= 254)
            ? mirabo::platform::codepage::oemToAnsi(static_cast<unsigned char>(c))
            : static_cast<unsigned char>(c);
    return table;
}

bool keepsAscii(const Translation& table)
{
    for (int c = 0; c < 128; ++c)
        if (table[c] != c)
            return false;
    return true;
}

void translate(const Translation& table, bool asciiKept, const char* in, std::size_t size, char* out)
{
    // Text is mostly plain ASCII: where the table keeps it, eight such bytes
    // at a time are copied, and only the others are looked up.
    constexpr uint64_t kHighBits = 0x8080808080808080ull;
    std::size_t i = 0;
    if (asciiKept) {
        for (; i + 8 <= size; i += 8) {
            uint64_t word;
            std::memcpy(&word, in + i, 8);
            // A word with any high bit set ends the fast path; from that word on, every byte goes
            // through the table.
            if (word & kHighBits)
                break;
            std::memcpy(out + i, &word, 8);
        }
    }
    for (; i < size; ++i)
        out[i] = char(table[static_cast<unsigned char>(in[i])]);
}

std::string expandTabs(std::string_view text)
{
    std::string out;
    for (const char c : text) {
        if (c == '\t') {
            // A tab always adds at least one space: column 4 moves to 8, and column 5 also moves
            // to 8.
            do
                out.push_back(' ');
            while (out.size() % 4 != 0);
        } else {
            out.push_back(c);
        }
        // Stops at 259 characters; a tab that overshoots is cut back by the resize below, e.g. 257
        // characters plus a tab reach 260 and become 259.
        if (out.size() >= kWorkBuffer - 1)
            break;
    }
    if (out.size() > kWorkBuffer - 1)
        out.resize(kWorkBuffer - 1);
    return out;
}

bool fitsCommand(std::string_view text)
{
    std::size_t length = 0;
    for (const char c : text) {
        // Applies the same column rule as expandTabs without building the string; e.g. a length of
        // 258 plus a tab becomes 260 and is refused.
        length = c == '\t' ? (length / 4 + 1) * 4 : length + 1;
        if (length > kMaxCommandLength)
            return false;
    }
    return true;
}

std::string composeCommand(std::string_view text, const StringList& followUps, std::string& lastCommand,
    const Translation& table, char terminator)
{
    const std::string expanded = expandTabs(text);
    // The follow-up test ignores leading blanks, but the stored command keeps them and is capped
    // at 255 characters.
    if (!followUps.contains(upper(skipBlanks(expanded))))
        lastCommand = upper(std::string_view(expanded).substr(0, kCommandText - 1));
    std::string bytes;
    bytes.reserve(expanded.size() + 1);
    // Only the command's own bytes go through the table; the terminator is appended as given.
    for (const char c : expanded)
        bytes.push_back(char(table[static_cast<unsigned char>(c)]));
    bytes.push_back(terminator);
    return bytes;
}

}  // namespace mirabo::mml
