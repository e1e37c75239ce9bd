/*
 * Converts single bytes and buffers between the ANSI set, the OEM set and UTF-16 by indexing the
 * four 256-entry tables. Only unicodeToAnsi searches, and only over one row.
 */
#include "platform/codepage.h"

#include "platform/codepage_tables.h"

namespace mirabo::platform::codepage {

using namespace tables;

char16_t ansiToUnicode(unsigned char c)
{
    return kAnsiToUnicode[c];
}
char16_t oemToUnicode(unsigned char c)
{
    return kOemToUnicode[c];
}
unsigned char ansiToOem(unsigned char c)
{
    return kAnsiToOem[c];
}
unsigned char oemToAnsi(unsigned char c)
{
    return kOemToAnsi[c];
}

unsigned char unicodeToAnsi(char16_t u, unsigned char replacement)
{
    // Windows-1252 is Latin-1 outside 0x80..0x9F; only that row needs a search.
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return static_cast<unsigned char>(u);
    // For example, 0x100 falls outside both direct ranges and is looked up among the 32 bytes
    // 0x80..0x9F; if none of them maps to it, replacement is returned.
    for (unsigned c = 0x80; c < 0xA0; ++c) {
        if (kAnsiToUnicode[c] == u)
            return static_cast<unsigned char>(c);
    }
    return replacement;
}

void ansiToOem(char* text, std::size_t length)
{
    for (std::size_t i = 0; i < length; ++i)
        text[i] = static_cast<char>(kAnsiToOem[static_cast<unsigned char>(text[i])]);
}

void oemToAnsi(char* text, std::size_t length)
{
    for (std::size_t i = 0; i < length; ++i)
        text[i] = static_cast<char>(kOemToAnsi[static_cast<unsigned char>(text[i])]);
}

QString fromAnsi(std::string_view bytes)
{
    // Sized to the byte count up front, because each byte gives exactly one UTF-16 unit.
    QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
    QChar* out = text.data();
    for (unsigned char c : bytes)
        *out++ = QChar(kAnsiToUnicode[c]);
    return text;
}

std::string toAnsi(const QString& text, unsigned char replacement)
{
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(text.size()));
    // Each UTF-16 unit is converted on its own, so the output has one byte per unit.
    for (QChar c : text)
        bytes.push_back(static_cast<char>(unicodeToAnsi(c.unicode(), replacement)));
    return bytes;
}

}  // namespace mirabo::platform::codepage
