/*
 * Keeps properties, keyed by identifier and index, in a linked list with the newest at the head,
 * and saves and loads them as one file. The file holds a header with tag, version, count and a CRC
 * chained over every property's data, followed by a record and its data for each nonempty
 * property. Write goes through a replacing writer, so a failure leaves the previous file as it
 * was. Read empties the list first and leaves it empty on any failure.
 */
#include "vireo.h"

#include <cstdlib>
#include <cstring>
#include <endian.h>
#include <new>

#include "vireo/file_io.h"

namespace {

constexpr uint32_t kCrcStart = 0xFFFFFFFFu;

// On disk the three integer fields are little-endian whatever the host byte order; the remaining
// fields are kept as they are.
VIREO_GUID guidToDisk(const VIREO_GUID& g)
{
    VIREO_GUID d = g;
    d.Data1 = htole32(g.Data1);
    d.Data2 = htole16(g.Data2);
    d.Data3 = htole16(g.Data3);
    return d;
}

VIREO_GUID guidFromDisk(const VIREO_GUID& d)
{
    VIREO_GUID g = d;
    g.Data1 = le32toh(d.Data1);
    g.Data2 = le16toh(d.Data2);
    g.Data3 = le16toh(d.Data3);
    return g;
}

void freeProperty(TProperty* p)
{
    std::free(p->data);
    delete p;
}

}  // namespace

TPropList::TPropList(const char* tag, uint16_t version)
    : version_(version)
{
    // At most three characters are copied; strncpy pads a shorter tag with zero bytes.
    if (tag)
        std::strncpy(tag_, tag, 3);
}

TPropList::~TPropList()
{
    Clear();
}

void TPropList::Clear()
{
    while (head_) {
        TProperty* next = head_->next;
        freeProperty(head_);
        head_ = next;
    }
}

uint32_t TPropList::Get(const VIREO_GUID& identifier, uint32_t index, void* buffer, uint32_t size) const
{
    for (const TProperty* p = head_; p; p = p->next) {
        if (p->index != index || !(p->identifier == identifier))
            continue;
        // Without a buffer the stored size comes back, so a caller can size one. With a buffer,
        // size 0 means no limit and the whole value is copied. A missing property and an empty one
        // both give 0.
        if (!buffer)
            return p->size;
        const uint32_t n = size != 0 && size < p->size ? size : p->size;
        if (n)
            std::memcpy(buffer, p->data, n);
        return n;
    }
    return 0;
}

int TPropList::Set(const VIREO_GUID& identifier, uint32_t index, const void* data, uint32_t size)
{
    if (!data)
        size = 0;
    // The copy is made before the lookup, so a failed allocation returns 0 and leaves the old
    // value untouched.
    uint8_t* copy = nullptr;
    if (size) {
        copy = static_cast<uint8_t*>(std::malloc(size));
        if (!copy)
            return 0;
        std::memcpy(copy, data, size);
    }
    TProperty* p = head_;
    while (p && (p->index != index || !(p->identifier == identifier)))
        p = p->next;
    if (!p) {
        // An unknown key becomes a new entry at the head. Setting size 0 keeps the entry with no
        // data instead of removing it.
        p = new (std::nothrow) TProperty{identifier, index, 0, nullptr, head_};
        if (!p) {
            std::free(copy);
            return 0;
        }
        head_ = p;
    }
    std::free(p->data);
    p->data = copy;
    p->size = size;
    return 1;
}

int TPropList::Write(const char* fileName, uint16_t writerWord) const
{
    uint32_t count = 0;
    uint32_t crc = kCrcStart;
    for (const TProperty* p = head_; p; p = p->next) {
        ++count;
        crc = CalcCRC(p->data, p->size, crc);
    }

    VIREO_PROPLIST_HEADER header{};
    std::memcpy(header.tag, tag_, sizeof header.tag);
    header.headerSize = htole16(VIREO_PROPLIST_HEADER_SIZE);
    header.writerWord = htole16(writerWord);
    header.version = htole16(version_);
    header.count = htole32(count);
    header.checksum = htole32(crc);

    mirabo::vireo::io::ReplacingWriter out(fileName);
    if (!out.isOpen() || !out.write(&header, sizeof header))
        return 0;
    for (const TProperty* p = head_; p; p = p->next) {
        if (p->size == 0)
            continue;
        VIREO_PROPLIST_RECORD record;
        record.identifier = guidToDisk(p->identifier);
        record.index = htole32(p->index);
        record.size = htole32(p->size);
        if (!out.write(&record, sizeof record) || !out.write(p->data, p->size))
            return 0;
    }
    return out.commit() ? 1 : 0;
}

int TPropList::Read(const char* fileName, uint16_t lowestVersion)
{
    Clear();
    mirabo::vireo::io::Reader in(fileName);
    VIREO_PROPLIST_HEADER header;
    if (!in.isOpen() || in.read(&header, sizeof header) != sizeof header)
        return 0;
    // With version_ 3 and lowestVersion 2, files of versions 2 and 3 are read, while versions 1
    // and 4 are refused.
    const uint16_t version = le16toh(header.version);
    if (std::memcmp(header.tag, tag_, 3) != 0 || le16toh(header.headerSize) != VIREO_PROPLIST_HEADER_SIZE
        || version < lowestVersion || version > version_)
        return 0;

    uint32_t crc = kCrcStart;
    // The header's count is not used. Records are read until a short read or a record of size
    // zero, and each one is put at the head, so the list ends up in the reverse of the file's
    // order.
    for (;;) {
        VIREO_PROPLIST_RECORD record;
        if (in.read(&record, sizeof record) != sizeof record || record.size == 0)
            break;
        const uint32_t size = le32toh(record.size);
        // A size beyond the end of the file is a damaged file, not a request
        // to allocate gigabytes.
        auto* data = size <= in.remaining() ? static_cast<uint8_t*>(std::malloc(size)) : nullptr;
        auto* p = data ? new (std::nothrow)
                      TProperty{guidFromDisk(record.identifier), le32toh(record.index), size, data, head_}
                       : nullptr;
        // p is not linked yet, and plain delete does not release its data, so both are freed here;
        // Clear then drops the records read before this one.
        if (!p || in.read(data, size) != size) {
            delete p;
            std::free(data);
            Clear();
            return 0;
        }
        head_ = p;
        crc = CalcCRC(data, size, crc);
    }
    // The CRC is chained over the data in file order, which is the order in which Write chained
    // it.
    if (crc != le32toh(header.checksum)) {
        Clear();
        return 0;
    }
    return 1;
}
