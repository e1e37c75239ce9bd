/*
 * Computes a table-driven CRC over a byte buffer, continuing from the caller's start value, so a
 * long stream can be fed in pieces by passing each result back in. Eight compile-time tables fold
 * eight bytes per loop step, and the last zero to seven bytes go through table 0 one at a time. No
 * inversion is applied on entry or exit, so the caller supplies the initial value and any final
 * complement.
 */
#include "vireo.h"

#include <array>

namespace {

// Eight tables let the loop fold 8 bytes per step; table 0 alone is the
// classic byte-at-a-time table and gives the same results.
constexpr std::array<std::array<uint32_t, 256>, 8> makeTables()
{
    std::array<std::array<uint32_t, 256>, 8> t{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int bit = 0; bit < 8; ++bit)
            c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
        t[0][i] = c;
    }
    for (uint32_t i = 0; i < 256; ++i)
        for (size_t k = 1; k < 8; ++k)
            t[k][i] = (t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFF];
    return t;
}

constexpr auto kTables = makeTables();

inline uint32_t loadLittle32(const unsigned char* p)
{
    // Reads little-endian from any alignment on any host, matching the low-bit-first order of the
    // tables.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

}  // namespace

extern "C" VIREO_API uint32_t CalcCRC(const void* data, uint32_t length, uint32_t start)
{
    const auto* p = static_cast<const unsigned char*>(data);
    uint32_t crc = start;
    // Null data returns the start value unchanged, whatever the length.
    if (!p)
        return crc;
    while (length >= 8) {
        const uint32_t lo = loadLittle32(p) ^ crc;
        const uint32_t hi = loadLittle32(p + 4);
        // The first byte of the block still has seven bytes to pass through, so it uses table 7;
        // the last byte uses table 0.
        crc = kTables[7][lo & 0xFF] ^ kTables[6][(lo >> 8) & 0xFF] ^ kTables[5][(lo >> 16) & 0xFF]
            ^ kTables[4][lo >> 24] ^ kTables[3][hi & 0xFF] ^ kTables[2][(hi >> 8) & 0xFF]
            ^ kTables[1][(hi >> 16) & 0xFF] ^ kTables[0][hi >> 24];
        p += 8;
        length -= 8;
    }
    while (length--)
        crc = (crc >> 8) ^ kTables[0][(crc ^ *p++) & 0xFF];
    return crc;
}
