/*
 * Checks CalcCRC, which takes data, a length and a running start value and returns the register
 * without a final inversion. It is checked against a known value, against zlib's crc32 over many
 * lengths and alignments, and for chaining at every split point.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>
#include <zlib.h>

#include "vireo.h"

TEST(CalcCRC, KnownValueAndChaining)
{
    // With a zero length the start value must come back unchanged; feeding the result for "ab" in
    // as the start for "c" must match the single pass.
    EXPECT_EQ(CalcCRC("abc", 3, 0xFFFFFFFFu), 0xCADBBE3Du);
    EXPECT_EQ(CalcCRC("c", 1, CalcCRC("ab", 2, 0xFFFFFFFFu)), 0xCADBBE3Du);
    EXPECT_EQ(CalcCRC("", 0, 0x12345678u), 0x12345678u);
}

// zlib's crc32 is the same CRC with the inversions; every length around the
// 8-byte steps and every start alignment must agree.
TEST(CalcCRC, MatchesZlibOverRandomBuffers)
{
    // A fixed seed makes any mismatch reproducible with the same offset and length.
    std::mt19937 rng(258);
    std::vector<unsigned char> bytes(70000);
    for (auto& b : bytes)
        b = static_cast<unsigned char>(rng());
    // 65536 at offset 7 reads up to byte 65543, still inside the 70000-byte buffer.
    const size_t lengths[] = {0, 1, 7, 8, 9, 15, 16, 17, 63, 64, 65, 1000, 4093, 65536};
    for (size_t offset = 0; offset < 8; ++offset) {
        for (size_t length : lengths) {
            const unsigned char* p = bytes.data() + offset;
            const uLong expected = crc32(crc32(0L, Z_NULL, 0), p, static_cast<uInt>(length));
            // zlib inverts at both ends, so the test requires that CalcCRC seeded with all ones
            // and then inverted equal zlib's result.
            EXPECT_EQ(~CalcCRC(p, static_cast<uint32_t>(length), 0xFFFFFFFFu), expected)
                << "offset " << offset << " length " << length;
        }
    }
}

TEST(CalcCRC, ChainingAtAnySplitGivesTheWholeCrc)
{
    const std::string text = "The quick brown fox jumps over the lazy dog, twice over.";
    const uint32_t whole = CalcCRC(text.data(), static_cast<uint32_t>(text.size()), 0xFFFFFFFFu);
    // Covers the empty first part at split 0 and the empty second part at split equal to the size.
    for (size_t split = 0; split <= text.size(); ++split) {
        const uint32_t first = CalcCRC(text.data(), static_cast<uint32_t>(split), 0xFFFFFFFFu);
        EXPECT_EQ(CalcCRC(text.data() + split, static_cast<uint32_t>(text.size() - split), first), whole)
            << "split " << split;
    }
}
