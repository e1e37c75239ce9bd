/*
 * Keeps keyed binary items in one memory area and saves or loads that area after a header. Each
 * item is a little-endian 16-bit key, a 16-bit length that counts its own 4-byte head, then the
 * data; a zero key ends the list, and header_.size holds the area's byte count. Put builds a new
 * area with the item replaced, appended or removed, and Get copies an item's data out. Read checks
 * tag, name and version range before taking the stored area, and Write goes through a
 * ReplacingWriter that replaces the old file only on commit.
 */
#include "vireo.h"

#include <cstdlib>
#include <cstring>
#include <endian.h>

#include "vireo/file_io.h"

namespace {

uint16_t load16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

void store16(uint8_t* p, uint32_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

// Where an item lies in the area and where the item list ends. The walk stops
// at the ending 0 or at the first item whose length does not fit, so a
// damaged area read from disk is never walked past its end.
struct Walk {
    uint32_t item = 0;
    uint32_t itemLength = 0;  // 0: not found
    uint32_t end = 0;
};

Walk walk(const uint8_t* area, uint32_t size, uint16_t key)
{
    Walk w;
    uint32_t at = 0;
    // A head needs four bytes. The two-byte zero ending, as at size - 2, stops the loop here or at
    // the k == 0 test.
    while (at + 4 <= size) {
        const uint16_t k = load16(area + at);
        const uint16_t length = load16(area + at + 2);
        // A length under 4 would not move past the head, and an item running past the area means
        // damage.
        if (k == 0 || length < 4 || at + length > size)
            break;
        // Only the first item with the key counts; later duplicates are passed over.
        if (k == key && w.itemLength == 0) {
            w.item = at;
            w.itemLength = length;
        }
        at += length;
    }
    // end is where the ending zero goes: the first byte after the last whole item.
    w.end = at;
    return w;
}

}  // namespace

TDeskTop::TDeskTop(const char* tag, const char* name, uint16_t version)
{
    if (tag)
        std::memcpy(header_.tag, tag, strnlen(tag, sizeof header_.tag));
    if (name) {
        header_.nameLength = static_cast<uint8_t>(strnlen(name, sizeof header_.name));
        std::memcpy(header_.name, name, header_.nameLength);
    }
    header_.version = version;
    // A new area is just the two-byte zero ending.
    area_ = static_cast<uint8_t*>(std::calloc(2, 1));
    header_.size = area_ ? 2 : 0;
}

TDeskTop::~TDeskTop()
{
    FreeData();
}

void TDeskTop::FreeData()
{
    std::free(area_);
    area_ = nullptr;
    header_.size = 0;
}

int TDeskTop::Put(uint16_t key, const void* data, uint32_t size)
{
    if (!area_ || key == 0)
        return 0;
    if (!data)
        size = 0;
    const Walk w = walk(area_, header_.size, key);
    // Removing a key that is not there succeeds with nothing to do.
    if (size == 0 && w.itemLength == 0)
        return 1;
    // A size of 0, or null data, removes the item.
    const uint32_t itemLength = size ? 4 + size : 0;
    const uint32_t before = w.itemLength ? w.item : w.end;
    const uint32_t afterStart = w.itemLength ? w.item + w.itemLength : w.end;
    const uint32_t after = w.end - afterStart;
    // Example: items A (10 bytes at 0) and B (6 at 10), end 16. Putting 2 bytes under A gives
    // before 0, itemLength 6, afterStart 10, after 6, newSize 14; a new key with 3 bytes gives
    // before 16, itemLength 7, after 0, newSize 25.
    const uint32_t newSize = before + itemLength + after + 2;
    // Both the item length and the area size are stored in 16-bit fields.
    if (itemLength > 0xFFFF || newSize > 0xFFFF)
        return 0;

    auto* area = static_cast<uint8_t*>(std::malloc(newSize));
    if (!area)
        return 0;
    std::memcpy(area, area_, before);
    if (itemLength) {
        store16(area + before, key);
        store16(area + before + 2, itemLength);
        std::memcpy(area + before + 4, data, size);
    }
    std::memcpy(area + before + itemLength, area_ + afterStart, after);
    store16(area + newSize - 2, 0);
    // The old area is freed only once the new one is built, so a failed Put leaves it as it was.
    std::free(area_);
    area_ = area;
    header_.size = static_cast<uint16_t>(newSize);
    return 1;
}

uint32_t TDeskTop::Get(uint16_t key, void* buffer, uint32_t size) const
{
    if (!area_ || key == 0)
        return 0;
    const Walk w = walk(area_, header_.size, key);
    if (w.itemLength == 0)
        return 0;
    const uint32_t length = w.itemLength - 4;
    if (!buffer)
        return length;
    // A size of 0 means no limit, so the buffer must then hold the whole item; a null buffer only
    // asks for the length.
    const uint32_t n = size != 0 && size < length ? size : length;
    std::memcpy(buffer, area_ + w.item + 4, n);
    return n;
}

int TDeskTop::Read(const char* fileName, uint16_t lowestVersion)
{
    mirabo::vireo::io::Reader in(fileName);
    if (!in.isOpen())
        return VIREO_DT_CANNOT_OPEN;
    VIREO_DESKTOP_HEADER stored;
    if (in.read(&stored, sizeof stored) != sizeof stored)
        return VIREO_DT_SHORT_FILE;
    const uint16_t version = le16toh(stored.version);
    // A lowestVersion of 0 accepts only the current version.
    const uint16_t lowest = lowestVersion ? lowestVersion : header_.version;
    if (std::memcmp(stored.tag, header_.tag, sizeof stored.tag) != 0
        || stored.nameLength != header_.nameLength
        || std::memcmp(stored.name, header_.name, header_.nameLength) != 0 || version < lowest
        || version > header_.version)
        return VIREO_DT_HEADER_MISMATCH;

    // The old area is dropped before the read, so a failure from here on leaves no area, and Put
    // and Get then return 0.
    FreeData();
    const uint16_t size = le16toh(stored.size);
    // At least one byte is asked for, so a null result means the allocation failed even for an
    // empty area.
    area_ = static_cast<uint8_t*>(std::malloc(size ? size : 1));
    if (!area_)
        return VIREO_DT_NO_MEMORY;
    if (in.read(area_, size) != size) {
        FreeData();
        return VIREO_DT_SHORT_FILE;
    }
    header_.size = size;
    return VIREO_DT_OK;
}

int TDeskTop::Write(const char* fileName) const
{
    if (!area_)
        return 1;
    mirabo::vireo::io::ReplacingWriter out(fileName);
    if (!out.isOpen())
        return VIREO_DT_CANNOT_CREATE;
    VIREO_DESKTOP_HEADER stored = header_;
    // Version and size go to disk little-endian; the rest of the header is bytes.
    stored.version = htole16(header_.version);
    stored.size = htole16(header_.size);
    if (!out.write(&stored, sizeof stored) || !out.write(area_, header_.size) || !out.commit())
        return VIREO_DT_WRITE_FAILED;
    return VIREO_DT_OK;
}
