/*
 * Tests TDeskTop, a keyed item store behind a fixed header. Items sit in the area in insertion
 * order, each as a key, a length that counts its own 4-byte head, and the data, followed by an
 * ending zero key. The tests walk the raw area directly, round-trip a hand-built file, and check
 * the result code of each read and write failure. They also check that a failed read keeps or
 * drops the old items as the code requires, and that damaged item lengths never lead the walk out
 * of the area.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "tests/vireo/size_limit.h"
#include "vireo.h"

using mirabo::test::fromHex;
using mirabo::test::readFile;
using mirabo::test::TempDir;
using mirabo::test::writeFile;

namespace {

// A selection-dialog desktop written out by hand from the layout: tag "CNF",
// name "---", version 256, items 1 "ab" and 2 "xyz", the ending 0.
const std::string kHeader = fromHex("43 4e 46 03 2d 2d 2d 00 00 00 00 00 00 01 0f 00");
// Each item head is a two-byte key and a two-byte length, both stored low byte first.
const std::string kArea = fromHex("01 00 06 00 61 62  02 00 07 00 78 79 7a  00 00");
const std::string kFixture = kHeader + kArea;

// Keys of the area in order, walked by the stored lengths.
std::vector<uint16_t> keys(const TDeskTop& desk)
{
    std::vector<uint16_t> out;
    const uint8_t* a = desk.Area();
    // The walk ends at the zero key, at a null area, or when a 4-byte head would no longer fit
    // inside Header().size. Example: items of 3, 1 and 5 bytes sit at offsets 0, 7 and 12.
    for (uint32_t at = 0; a && at + 4 <= desk.Header().size && a[at] | a[at + 1];
         at += static_cast<uint32_t>(a[at + 2] | a[at + 3] << 8))
        out.push_back(static_cast<uint16_t>(a[at] | a[at + 1] << 8));
    return out;
}

std::string item(const TDeskTop& desk, uint16_t key)
{
    // The first Get with a null buffer returns the full length; the second fills a string of
    // exactly that size.
    std::string out(desk.Get(key, nullptr, 0), '\0');
    desk.Get(key, out.data(), static_cast<uint32_t>(out.size()));
    return out;
}

}  // namespace

TEST(DeskTop, NewDesktopHasJustTheEndingZero)
{
    // The tag is cut to three characters and the name to eight, as the header fields hold no more.
    TDeskTop desk("CNFX", "longername", 256);
    EXPECT_EQ(std::string(desk.Header().tag, 3), "CNF");
    EXPECT_EQ(desk.Header().nameLength, 8);
    EXPECT_EQ(std::string(desk.Header().name, 8), "longerna");
    ASSERT_EQ(desk.Header().size, 2);
    EXPECT_EQ(desk.Area()[0] | desk.Area()[1], 0);
}

TEST(DeskTop, PutReplaceAndRemoveKeepTheOrder)
{
    TDeskTop desk("CNF", "---", 256);
    ASSERT_EQ(desk.Put(1, "one", 3), 1);
    ASSERT_EQ(desk.Put(2, "two", 3), 1);
    ASSERT_EQ(desk.Put(3, "three", 5), 1);
    EXPECT_EQ(keys(desk), (std::vector<uint16_t>{1, 2, 3}));
    ASSERT_EQ(desk.Put(2, "two, but longer", 15), 1);
    EXPECT_EQ(keys(desk), (std::vector<uint16_t>{1, 2, 3}));
    EXPECT_EQ(item(desk, 2), "two, but longer");
    // Replacing an item keeps its place even when the new value is shorter; the size sum below
    // counts each 4-byte head, with 2 for the ending zero.
    ASSERT_EQ(desk.Put(2, "2", 1), 1);
    EXPECT_EQ(item(desk, 2), "2");
    EXPECT_EQ(desk.Header().size, (4 + 3) + (4 + 1) + (4 + 5) + 2);
    // A zero size or a null data pointer removes the item, and removing a key that is not there
    // still returns 1.
    ASSERT_EQ(desk.Put(2, "ignored", 0), 1);
    EXPECT_EQ(keys(desk), (std::vector<uint16_t>{1, 3}));
    ASSERT_EQ(desk.Put(1, nullptr, 5), 1);
    EXPECT_EQ(keys(desk), (std::vector<uint16_t>{3}));
    EXPECT_EQ(desk.Put(7, nullptr, 0), 1) << "removing a missing item";
    EXPECT_EQ(item(desk, 3), "three");
}

TEST(DeskTop, GetCases)
{
    TDeskTop desk("CNF", "---", 256);
    desk.Put(5, "abcdef", 6);
    char buf[16] = {};
    struct Case {
        uint16_t key;
        bool withBuffer;
        uint32_t size;
        uint32_t expected;
    };
    // A null buffer or a zero size returns the full length; a smaller buffer returns the count
    // actually copied; a missing key gives 0 either way.
    const Case cases[] = {
        {5, false, 0, 6},
        {5, true, 0, 6},
        {5, true, 4, 4},
        {5, true, 16, 6},
        {6, true, 16, 0},
        {6, false, 0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(desk.Get(c.key, c.withBuffer ? buf : nullptr, c.size), c.expected)
            << "key " << c.key << " size " << c.size;
    std::fill(std::begin(buf), std::end(buf), '.');
    desk.Get(5, buf, 4);
    // Only the four copied bytes change; the fifth keeps its '.', so Get adds no terminator.
    EXPECT_EQ(std::string(buf, 5), "abcd.");
}

TEST(DeskTop, PutRefusesWhatTheLayoutCannotHold)
{
    TDeskTop desk("CNF", "---", 256);
    EXPECT_EQ(desk.Put(0, "x", 1), 0) << "key 0 ends the area";
    const std::string big(0xFFFF, 'x');
    // 65531 data bytes plus a 4-byte head plus the 2-byte ending come to 65537, which the 16-bit
    // size cannot hold. The next case, with 65529 bytes, totals exactly 65535.
    EXPECT_EQ(desk.Put(1, big.data(), 0xFFFF - 4), 0) << "area size above 16 bits";
    EXPECT_EQ(desk.Put(1, big.data(), 0xFFFF - 6), 1) << "exactly 65535 with the ending 0";
    EXPECT_EQ(desk.Header().size, 0xFFFF);
    // Without an area, Put and Get fail and Write creates no file; the path below points into a
    // folder that does not exist, so any attempt to write there would fail.
    desk.FreeData();
    EXPECT_EQ(desk.Put(1, "x", 1), 0);
    EXPECT_EQ(desk.Get(1, nullptr, 0), 0u);
    EXPECT_EQ(desk.Write("/nonexistent/never-written"), 1) << "no area: nothing written";
}

TEST(DeskTop, ReadsAndWritesTheFixture)
{
    TempDir dir;
    ASSERT_TRUE(writeFile(dir.file("in.cnf"), kFixture));
    TDeskTop desk("CNF", "---", 256);
    ASSERT_EQ(desk.Read(dir.file("in.cnf").c_str(), 0), VIREO_DT_OK);
    EXPECT_EQ(keys(desk), (std::vector<uint16_t>{1, 2}));
    EXPECT_EQ(item(desk, 1), "ab");
    EXPECT_EQ(item(desk, 2), "xyz");

    TDeskTop built("CNF", "---", 256);
    built.Put(1, "ab", 2);
    built.Put(2, "xyz", 3);
    ASSERT_EQ(built.Write(dir.file("out.cnf").c_str()), VIREO_DT_OK);
    EXPECT_EQ(readFile(dir.file("out.cnf")), kFixture);
    // Only in.cnf and out.cnf may remain, so Write must not leave a temporary file behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2) << "temporary file left";
}

TEST(DeskTop, ReadResultCodes)
{
    auto withVersion = [](uint16_t v) {
        std::string h = kHeader;
        // Bytes 12 and 13 hold the version, low byte first; byte 6 is part of the name and byte 3
        // its length.
        h[12] = static_cast<char>(v & 0xFF);
        h[13] = static_cast<char>(v >> 8);
        return h + kArea;
    };
    std::string otherName = kFixture;
    otherName[6] = '+';
    std::string longerName = kFixture;
    longerName[3] = 4;
    std::string lowerTag = kFixture;
    lowerTag[0] = 'c';
    struct Case {
        const char* what;
        std::string bytes;  // empty: no file at all
        uint16_t lowest;
        int expected;
        bool areaKept;  // the old item 9 is still there
    };
    // A lowest version of 0 accepts only the desktop's own version; a higher lowest accepts
    // versions from it up to its own, and a newer version is never accepted. Failures in the
    // header keep the old items, while an area that is cut short drops them and leaves Area()
    // null.
    const Case cases[] = {
        {"the fixture", kFixture, 0, VIREO_DT_OK, false},
        {"no file", "", 0, VIREO_DT_CANNOT_OPEN, true},
        {"header cut short", kFixture.substr(0, 15), 0, VIREO_DT_SHORT_FILE, true},
        {"tag in lower case", lowerTag, 0, VIREO_DT_HEADER_MISMATCH, true},
        {"other name", otherName, 0, VIREO_DT_HEADER_MISMATCH, true},
        {"other name length", longerName, 0, VIREO_DT_HEADER_MISMATCH, true},
        {"newer version", withVersion(257), 0, VIREO_DT_HEADER_MISMATCH, true},
        {"older version, lowest 0 = own", withVersion(255), 0, VIREO_DT_HEADER_MISMATCH, true},
        {"older version, lowest 255", withVersion(255), 255, VIREO_DT_OK, false},
        {"older version below lowest", withVersion(254), 255, VIREO_DT_HEADER_MISMATCH, true},
        {"area cut short", kFixture.substr(0, kFixture.size() - 1), 0, VIREO_DT_SHORT_FILE, false},
    };
    TempDir dir;
    for (const auto& c : cases) {
        const std::string name = dir.file("d.cnf");
        // Cleared before every case so that the no-file case really finds nothing; remove does not
        // throw for a missing path.
        std::filesystem::remove(name);
        if (!c.bytes.empty()) {
            ASSERT_TRUE(writeFile(name, c.bytes));
        }
        TDeskTop desk("CNF", "---", 256);
        desk.Put(9, "old", 3);
        EXPECT_EQ(desk.Read(name.c_str(), c.lowest), c.expected) << c.what;
        EXPECT_EQ(item(desk, 9), c.areaKept ? "old" : "") << c.what;
        if (c.expected == VIREO_DT_SHORT_FILE && !c.areaKept) {
            EXPECT_EQ(desk.Area(), nullptr) << c.what;
        }
    }
}

TEST(DeskTop, DamagedAreaIsNeverWalkedPastItsEnd)
{
    // Item lengths that point outside the area: the walk stops there, and a
    // Put rebuilds the area from the sound items before it.
    struct Case {
        const char* what;
        std::string area;
    };
    const Case cases[] = {
        {"length beyond the area", fromHex("01 00 06 00 61 62  02 00 ff 00 78")},
        {"length below 4", fromHex("01 00 06 00 61 62  02 00 02 00 00 00")},
        {"no ending 0", fromHex("01 00 06 00 61 62")},
        {"half an item head", fromHex("01 00 06 00 61 62  02")},
    };
    TempDir dir;
    for (const auto& c : cases) {
        std::string header = kHeader;
        // Byte 14 takes the area length; every area here is shorter than 256 bytes, so one byte is
        // enough.
        header[14] = static_cast<char>(c.area.size());
        ASSERT_TRUE(writeFile(dir.file("d.cnf"), header + c.area));
        TDeskTop desk("CNF", "---", 256);
        ASSERT_EQ(desk.Read(dir.file("d.cnf").c_str(), 0), VIREO_DT_OK) << c.what;
        EXPECT_EQ(item(desk, 1), "ab") << c.what;
        EXPECT_EQ(desk.Get(2, nullptr, 0), 0u) << c.what;
        ASSERT_EQ(desk.Put(3, "new", 3), 1) << c.what;
        EXPECT_EQ(keys(desk), (std::vector<uint16_t>{1, 3})) << c.what;
        // Put rebuilds the area from the sound items only: item 1 takes 6 bytes, item "new" 7, and
        // the ending 2, which makes 15.
        EXPECT_EQ(desk.Header().size, 6 + 7 + 2) << c.what;
    }
}

TEST(DeskTop, WriteResultCodesAndFailedWriteKeepsThePreviousFile)
{
    TempDir dir;
    const std::string target = dir.file("keep.cnf");
    ASSERT_TRUE(writeFile(target, kFixture));
    // A 20-byte file size limit makes the write fail partway, since a 16-byte header plus a
    // 33-byte item does not fit. The old file must stay whole, and no second file may be left
    // beside it.
    const int result = withFileSizeLimit(20, [&] {
        TDeskTop desk("CNF", "---", 256);
        desk.Put(1, "a value longer than the limit", 29);
        return desk.Write(target.c_str());
    });
    EXPECT_EQ(result, VIREO_DT_WRITE_FAILED);
    EXPECT_EQ(readFile(target), kFixture);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << "temporary file left";

    TDeskTop desk("CNF", "---", 256);
    std::filesystem::create_directory(dir.file("adir"));
    EXPECT_EQ(desk.Write(dir.file("adir").c_str()), VIREO_DT_WRITE_FAILED) << "target is a directory";
    // A directory as the target fails at the write stage, whereas a missing parent folder fails at
    // creation.
    EXPECT_EQ(desk.Write(dir.file("no/such/dir.cnf").c_str()), VIREO_DT_CANNOT_CREATE);
    EXPECT_EQ(desk.Write(target.c_str()), VIREO_DT_OK);
    // An empty desktop writes the header with its area size of 2, then only the two-byte ending
    // zero.
    EXPECT_EQ(readFile(target), kHeader.substr(0, 14) + fromHex("02 00 00 00"));
}
