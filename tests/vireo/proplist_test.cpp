/*
 * Tests TPropList, a list of values keyed by a GUID and an index that is written to and read from
 * a channel file. The file holds a 34-byte header, with the record count at byte 10 and the
 * checksum at byte 14, then a 24-byte head and the value for each non-empty property. kFixture is
 * the exact image of the list that fillABC builds; value and indexes read back a value and the
 * list order. The tests cover the layout, rereading and rewriting, Get and Set, header acceptance,
 * damaged files, and failed writes.
 */
#include <gtest/gtest.h>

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

const VIREO_GUID kA = {0x12345678, 0x9ABC, 0xDEF0, {1, 2, 3, 4, 5, 6, 7, 8}};
const VIREO_GUID kB = {0xA1A2A3A4, 0xB1B2, 0xC1C2, {0xD1, 0xD2, 0xD3, 0xD4, 0xD5, 0xD6, 0xD7, 0xD8}};
const VIREO_GUID kC = {1, 2, 3, {0, 0, 0, 0, 0, 0, 0, 9}};

// A channel file written out by hand from the layout: list order A "hi",
// B empty, C 01 02 03; writer word 7; checksum = ~crc32("hi" 01 02 03).
const std::string kFixture
    = fromHex("43 48 4e 00  22 00  07 00  00 01  03 00 00 00  e8 d5 4c 7c"
              "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"
              "78 56 34 12 bc 9a f0 de 01 02 03 04 05 06 07 08  01 00 00 00  02 00 00 00  68 69"
              "01 00 00 00 02 00 03 00 00 00 00 00 00 00 00 09  02 00 00 00  03 00 00 00  01 02 03");

std::string value(const TPropList& list, const VIREO_GUID& id, uint32_t index)
{
    // Get with no buffer gives the value's size; the string is sized to that and then filled.
    std::string out(list.Get(id, index, nullptr, 0), '\0');
    list.Get(id, index, out.data(), static_cast<uint32_t>(out.size()));
    return out;
}

std::vector<uint32_t> indexes(const TPropList& list)
{
    std::vector<uint32_t> out;
    // Walks from First along next, so the result shows the order the list keeps.
    for (const TProperty* p = list.First(); p; p = p->next)
        out.push_back(p->index);
    return out;
}

void fillABC(TPropList& list)
{
    // Set puts each new property at the front, so setting C, B and A yields the order A, B, C that
    // the fixture records.
    list.Set(kC, 2, "\x01\x02\x03", 3);
    list.Set(kB, 0, nullptr, 0);
    list.Set(kA, 1, "hi", 2);
}

}  // namespace

TEST(PropList, WritesExactlyTheLayout)
{
    TempDir dir;
    TPropList list("CHN", 256);
    fillABC(list);
    // Write returns 1 on success; 7 goes into the header as the writer word.
    ASSERT_EQ(list.Write(dir.file("a.chn").c_str(), 7), 1);
    EXPECT_EQ(readFile(dir.file("a.chn")), kFixture);
    // The directory must hold only a.chn, so no temporary file is left from the write.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << "temporary file left";
}

TEST(PropList, ReadsTheFixtureInReverseOrderAndWritesAMatchingChecksum)
{
    TempDir dir;
    ASSERT_TRUE(writeFile(dir.file("a.chn"), kFixture));
    TPropList list("CHN", 256);
    ASSERT_EQ(list.Read(dir.file("a.chn").c_str(), 256), 1);
    // The empty B is not in the file, and the list comes out C then A, the reverse of the file's
    // order.
    EXPECT_EQ(indexes(list), (std::vector<uint32_t>{2, 1}));
    EXPECT_EQ(value(list, kA, 1), "hi");
    EXPECT_EQ(value(list, kC, 2), "\x01\x02\x03");
    EXPECT_EQ(list.Get(kB, 0, nullptr, 0), 0u);

    ASSERT_EQ(list.Write(dir.file("b.chn").c_str(), 0), 1);
    const std::string again = readFile(dir.file("b.chn"));
    ASSERT_EQ(again.size(), kFixture.size());
    // The count is now 2, because B was never read back.
    EXPECT_EQ(again.substr(10, 4), fromHex("02 00 00 00")) << "count of the list read";
    // Records now come C then A; the checksum follows the new order.
    EXPECT_EQ(again.substr(34, 16), kFixture.substr(34 + 26, 16));
    // The checksum is chained over C's value and then A's, starting from all ones, following the
    // rewritten order.
    const uint32_t crc = CalcCRC("hi", 2, CalcCRC("\x01\x02\x03", 3, 0xFFFFFFFFu));
    EXPECT_EQ(again.substr(14, 4), std::string(reinterpret_cast<const char*>(&crc), 4));
    TPropList back("CHN", 256);
    ASSERT_EQ(back.Read(dir.file("b.chn").c_str(), 256), 1);
    EXPECT_EQ(indexes(back), (std::vector<uint32_t>{1, 2}));
}

TEST(PropList, GetAndSet)
{
    TPropList list("CHN", 256);
    fillABC(list);
    char buf[8] = {};
    struct Case {
        VIREO_GUID id;
        uint32_t index;
        bool withBuffer;
        uint32_t size;
        uint32_t expected;
    };
    // Get returns the bytes it copied, or the full size when there is no buffer or the size is 0.
    // A smaller size truncates, giving 2 of 3 here. A wrong index or a missing property gives 0,
    // the same as an empty one.
    const Case cases[] = {
        {kC, 2, false, 0, 3},  // size only
        {kC, 2, true, 0, 3},   // size 0: the whole value
        {kC, 2, true, 2, 2},   // truncated
        {kC, 2, true, 8, 3},   // larger buffer
        {kB, 0, true, 8, 0},   // empty property
        {kA, 2, true, 8, 0},   // identifier matches, index does not
        {kB, 1, false, 0, 0},  // missing
    };
    for (const auto& c : cases)
        EXPECT_EQ(list.Get(c.id, c.index, c.withBuffer ? buf : nullptr, c.size), c.expected)
            << "index " << c.index << " size " << c.size;

    ASSERT_EQ(list.Set(kC, 2, "longer value", 12), 1);
    EXPECT_EQ(value(list, kC, 2), "longer value");
    EXPECT_EQ(indexes(list), (std::vector<uint32_t>{1, 0, 2})) << "a replaced value keeps its place";
    // Size 0 empties the value even with non-null data, and the property keeps its place.
    ASSERT_EQ(list.Set(kA, 1, "x", 0), 1);
    EXPECT_EQ(list.Get(kA, 1, nullptr, 0), 0u);
    EXPECT_EQ(indexes(list), (std::vector<uint32_t>{1, 0, 2})) << "an emptied property stays";
    list.Clear();
    EXPECT_EQ(list.First(), nullptr);
}

TEST(PropList, ThreePropertiesOneEmptyGiveCountThreeAndTwoRecords)
{
    TempDir dir;
    TPropList list("CHN", 256);
    fillABC(list);
    ASSERT_EQ(list.Write(dir.file("a.chn").c_str(), 0), 1);
    const std::string bytes = readFile(dir.file("a.chn"));
    EXPECT_EQ(bytes.substr(10, 4), fromHex("03 00 00 00"));
    // The count of 3 includes the empty B, but only A and C get records: 34 + (24 + 2) + (24 + 3)
    // = 87 bytes.
    EXPECT_EQ(bytes.size(), 34u + (24 + 2) + (24 + 3));
}

TEST(PropList, HeaderAcceptance)
{
    struct Case {
        const char* fileTag;
        uint16_t fileVersion;
        const char* listTag;
        uint16_t listVersion;
        uint16_t lowest;
        int expected;
    };
    // Tags must match exactly, case included. A file newer than the list's version is refused, and
    // an older one is accepted only down to lowest: 255 passes with lowest 255 and fails with 256.
    const Case cases[] = {
        {"CHN", 256, "CHN", 256, 256, 1},
        {"chn", 256, "CHN", 256, 256, 0},
        {"CHN", 256, "chn", 256, 256, 0},
        {"CHN", 257, "CHN", 256, 0, 0},
        {"CHN", 255, "CHN", 256, 256, 0},
        {"CHN", 255, "CHN", 256, 255, 1},
        {"CHN", 100, "CHN", 256, 0, 1},
        {"CNF", 256, "CHN", 256, 0, 0},
    };
    TempDir dir;
    for (const auto& c : cases) {
        TPropList writer(c.fileTag, c.fileVersion);
        writer.Set(kA, 1, "hi", 2);
        ASSERT_EQ(writer.Write(dir.file("h.chn").c_str(), 0), 1);
        TPropList reader(c.listTag, c.listVersion);
        // The old entry shows whether Read clears the list: a refused read leaves it empty, and an
        // accepted one replaces it with the one property read.
        reader.Set(kB, 9, "old", 3);
        EXPECT_EQ(reader.Read(dir.file("h.chn").c_str(), c.lowest), c.expected)
            << c.fileTag << " " << c.fileVersion << " read by " << c.listTag << " " << c.listVersion
            << " lowest " << c.lowest;
        EXPECT_EQ(indexes(reader).size(), c.expected ? 1u : 0u) << "a refused file leaves the list empty";
    }
}

TEST(PropList, DamagedFilesAreRefusedAndLeaveTheListEmpty)
{
    struct Case {
        const char* what;
        std::string bytes;
    };
    std::string changedValue = kFixture;
    // This flips the first value byte, just after the 24-byte head, which breaks the checksum.
    changedValue[34 + 24] ^= 0x01;
    std::string headerSize = kFixture;
    headerSize[4] = 0x23;
    std::string huge = kFixture;
    huge.replace(34 + 20, 4, fromHex("ff ff ff 7f"));
    std::string oneTooLong = kFixture;
    // The second record's size becomes 4 while only 3 bytes of value follow.
    oneTooLong[34 + 26 + 20] = 4;
    const Case cases[] = {
        {"empty file", ""},
        {"header cut short", kFixture.substr(0, 33)},
        {"value cut short", kFixture.substr(0, kFixture.size() - 1)},
        {"second record missing", kFixture.substr(0, 34 + 26)},
        {"one changed byte of a value", changedValue},
        {"header size not 34", headerSize},
        {"record size of 2 GB", huge},
        {"record size one beyond the end", oneTooLong},
    };
    TempDir dir;
    for (const auto& c : cases) {
        ASSERT_TRUE(writeFile(dir.file("bad.chn"), c.bytes));
        TPropList list("CHN", 256);
        list.Set(kB, 9, "old", 3);
        EXPECT_EQ(list.Read(dir.file("bad.chn").c_str(), 256), 0) << c.what;
        EXPECT_EQ(list.First(), nullptr) << c.what;
    }
    TPropList list("CHN", 256);
    EXPECT_EQ(list.Read(dir.file("missing.chn").c_str(), 256), 0);
    EXPECT_EQ(list.Read(dir.path().c_str(), 256), 0) << "a directory";
}

TEST(PropList, ZeroSizeRecordEndsTheRecords)
{
    // What follows a record head of size 0 is not read; the checksum of what
    // came before decides.
    TempDir dir;
    // The record after A is a 24-byte head of zeros followed by junk; the checksum is redone over
    // "hi" alone, so only the zero size can stop the reading.
    std::string bytes = kFixture.substr(0, 34 + 26) + fromHex("00") + std::string(23, '\0') + "junk";
    const uint32_t crc = CalcCRC("hi", 2, 0xFFFFFFFFu);
    bytes.replace(14, 4, std::string(reinterpret_cast<const char*>(&crc), 4));
    ASSERT_TRUE(writeFile(dir.file("z.chn"), bytes));
    TPropList list("CHN", 256);
    ASSERT_EQ(list.Read(dir.file("z.chn").c_str(), 256), 1);
    EXPECT_EQ(indexes(list), (std::vector<uint32_t>{1}));
}

TEST(PropList, FailedWriteKeepsThePreviousFile)
{
    TempDir dir;
    const std::string target = dir.file("keep.chn");
    ASSERT_TRUE(writeFile(target, kFixture));
    // Under a 200-byte file size limit the 1000-byte value cannot fit, so Write must return 0 and
    // leave the old file byte for byte.
    const int result = withFileSizeLimit(200, [&] {
        TPropList list("CHN", 256);
        const std::string big(1000, 'x');
        list.Set(kA, 1, big.data(), static_cast<uint32_t>(big.size()));
        return list.Write(target.c_str(), 0);
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(readFile(target), kFixture);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << "temporary file left";

    TPropList list("CHN", 256);
    list.Set(kA, 1, "hi", 2);
    std::filesystem::create_directory(dir.file("adir"));
    // Write also fails on a directory, on a path whose folders are missing, and on an empty name,
    // and the directory is left as it was.
    EXPECT_EQ(list.Write(dir.file("adir").c_str(), 0), 0) << "target is a directory";
    EXPECT_EQ(list.Write(dir.file("no/such/dir.chn").c_str(), 0), 0);
    EXPECT_EQ(list.Write("", 0), 0);
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("adir")));
}
