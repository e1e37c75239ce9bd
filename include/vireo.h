#pragma once

/* libvireo258: property lists, desktop files, the CRC-32 checksum, and the
 * date, time and path helpers the configuration module stores its data with.
 *
 * Every integer on disk is little-endian. Files are written to a temporary
 * file beside the target, flushed to disk and renamed over it, so a failed
 * write leaves the previous file as it was. */

#include <stddef.h>
#include <stdint.h>

#define VIREO_API __attribute__((visibility("default")))

#ifdef __cplusplus
extern "C" {
#endif

/* A GUID in its 16-byte binary form (Data1..Data3 little-endian). */
typedef struct VIREO_GUID {
    uint32_t Data1;
    uint16_t Data2;
    uint16_t Data3;
    uint8_t Data4[8];
} VIREO_GUID;

/* Property-list file: this header, then one record head plus value per
 * non-empty property. */
typedef struct __attribute__((packed)) VIREO_PROPLIST_HEADER {
    char tag[4];         /* NUL-terminated, e.g. "CHN" */
    uint16_t headerSize; /* always VIREO_PROPLIST_HEADER_SIZE */
    uint16_t writerWord; /* chosen by the writer, ignored on reading */
    uint16_t version;
    uint32_t count;    /* properties in the list, empty ones included */
    uint32_t checksum; /* CalcCRC over the values in list order from 0xFFFFFFFF */
    uint8_t reserved[16];
} VIREO_PROPLIST_HEADER;

typedef struct __attribute__((packed)) VIREO_PROPLIST_RECORD {
    VIREO_GUID identifier;
    uint32_t index;
    uint32_t size; /* never 0; the value follows */
} VIREO_PROPLIST_RECORD;

/* Desktop file: this header, then `size` bytes of items, each a 16-bit key
 * (never 0), a 16-bit whole item length (4 + data) and the data, closed by a
 * 16-bit 0 that `size` counts. */
typedef struct VIREO_DESKTOP_HEADER {
    char tag[3];
    uint8_t nameLength; /* 0 to 8 */
    char name[8];       /* not NUL-terminated, zero-filled */
    uint16_t version;
    uint16_t size;
} VIREO_DESKTOP_HEADER;

#define VIREO_PROPLIST_HEADER_SIZE 34

/* Result codes of TDeskTop::Read and TDeskTop::Write. */
#define VIREO_DT_OK 0
#define VIREO_DT_CANNOT_OPEN 2
#define VIREO_DT_NO_MEMORY 8
#define VIREO_DT_HEADER_MISMATCH 11
#define VIREO_DT_SHORT_FILE 12
#define VIREO_DT_WRITE_FAILED 13
#define VIREO_DT_CANNOT_CREATE 14

/* Size FormatDate and FormatTime need at most, the ending NUL included;
 * longer texts (from an unusual regional pattern) are cut there. */
#define VIREO_FORMAT_BUFFER_SIZE 64

/* CRC-32 of IEEE 802.3 (reflected polynomial 0xEDB88320) continued from
 * `start`, without the final inversion: the usual crc32 of a buffer is
 * ~CalcCRC(data, n, 0xFFFFFFFF), and calls chain. */
VIREO_API uint32_t CalcCRC(const void* data, uint32_t length, uint32_t start);

/* Short date in the regional pattern; dayOfWeek is not used. Years below 100
 * mean 1951..2050. `buffer` holds VIREO_FORMAT_BUFFER_SIZE bytes. */
VIREO_API char* FormatDate(char* buffer, int year, int month, int day, int dayOfWeek);
/* Time in the regional format; second -1 writes no seconds. `buffer` holds
 * VIREO_FORMAT_BUFFER_SIZE bytes. */
VIREO_API char* FormatTime(char* buffer, int hour, int minute, int second);

/* Joins a directory and a file name with "\" (the separator of the stored
 * paths): none after a directory of 2 characters or less (a drive such as
 * "C:") or one ending in "\", always one after "." and "..". Gives the
 * buffer, or 0 when the text and its NUL would not fit in bufferSize. */
VIREO_API char* DirPlusFile(char* buffer, uint32_t bufferSize, const char* directory, const char* file);
/* The part of `path` after its last "\", or 0 when it has none. */
VIREO_API const char* GetFilePart(const char* path);
/* 1 when `name` is not empty and names something that exists and is not a
 * directory (symbolic links followed). */
VIREO_API int FileExists(const char* name);
/* 1 when `name` is not empty and names an existing directory. */
VIREO_API int DirExists(const char* name);

#ifdef __cplusplus
}  // extern "C"

static_assert(sizeof(VIREO_GUID) == 16);
static_assert(sizeof(VIREO_PROPLIST_HEADER) == VIREO_PROPLIST_HEADER_SIZE);
static_assert(sizeof(VIREO_PROPLIST_RECORD) == 24);
static_assert(sizeof(VIREO_DESKTOP_HEADER) == 16);

#include <cstring>
#include <string>

inline bool operator==(const VIREO_GUID& a, const VIREO_GUID& b)
{
    return a.Data1 == b.Data1 && a.Data2 == b.Data2 && a.Data3 == b.Data3
        && std::memcmp(a.Data4, b.Data4, sizeof a.Data4) == 0;
}

/* One property: a value of any length under an identifier and an index. */
class VIREO_API TProperty {
public:
    VIREO_GUID identifier;
    uint32_t index;
    uint32_t size;
    uint8_t* data; /* 0 when size is 0 */
    TProperty* next;
};

/* A list of properties, newest first, saved as a checksummed file. */
class VIREO_API TPropList {
public:
    /* tag: up to 3 characters, letter case counts. */
    TPropList(const char* tag, uint16_t version);
    ~TPropList();
    TPropList(const TPropList&) = delete;
    TPropList& operator=(const TPropList&) = delete;

    void Clear();
    /* buffer 0: the value's size. Otherwise copies the value (only its first
     * `size` bytes when size is not 0 and smaller) and gives the bytes copied.
     * 0 for an empty or missing property. */
    uint32_t Get(const VIREO_GUID& identifier, uint32_t index, void* buffer, uint32_t size) const;
    /* Replaces the matching property's value or adds a property at the head;
     * data 0 or size 0 leaves the property in the list with an empty value.
     * 1, or 0 when there is no memory for the value (the list is unchanged). */
    int Set(const VIREO_GUID& identifier, uint32_t index, const void* data, uint32_t size);
    /* 1 when the file was written whole; 0 leaves any previous file as it was. */
    int Write(const char* fileName, uint16_t writerWord) const;
    /* Replaces the list by the file's properties (reversing their order).
     * Accepted: the same tag, header size 34, lowestVersion <= version <= own
     * version, and a matching checksum. 0 on any failure, the list then empty. */
    int Read(const char* fileName, uint16_t lowestVersion);

    const TProperty* First() const { return head_; }
    const char* Tag() const { return tag_; }
    uint16_t Version() const { return version_; }

private:
    TProperty* head_ = nullptr;
    char tag_[4] = {};
    uint16_t version_;
};

/* A list of byte items under 16-bit keys, saved as a tagged file. */
class VIREO_API TDeskTop {
public:
    /* tag: its first 3 characters; name: its first 8. */
    TDeskTop(const char* tag, const char* name, uint16_t version);
    ~TDeskTop();
    TDeskTop(const TDeskTop&) = delete;
    TDeskTop& operator=(const TDeskTop&) = delete;

    /* With data and a size above 0, replaces the item's data in its place or
     * appends the item; otherwise removes it. 1, or 0 when there is no area,
     * the key is 0, or the item or the area would outgrow 16-bit lengths. */
    int Put(uint16_t key, const void* data, uint32_t size);
    /* With a buffer, copies the data (only the first `size` bytes when size is
     * not 0 and smaller) and gives the bytes copied; without, the data length;
     * 0 for a missing item. */
    uint32_t Get(uint16_t key, void* buffer, uint32_t size) const;
    /* VIREO_DT_* codes; lowestVersion 0 means the desktop's own version. The
     * old area stays unless the failure came after it was freed (code 8, 12
     * after the header matched: the desktop then has no area). */
    int Read(const char* fileName, uint16_t lowestVersion);
    /* VIREO_DT_* codes; 1 (nothing written) when there is no area. */
    int Write(const char* fileName) const;
    void FreeData();

    const VIREO_DESKTOP_HEADER& Header() const { return header_; }
    /* The item area, 0 when there is none; Header().size bytes. */
    const uint8_t* Area() const { return area_; }

private:
    VIREO_DESKTOP_HEADER header_ = {};
    uint8_t* area_ = nullptr;
};

namespace mirabo::vireo {

/* Regional settings of FormatDate and FormatTime. A default-constructed value
 * holds the settings used when there are none ("C" or "POSIX" locale). */
struct Regional {
    std::string shortDate = "yyyymmdd"; /* d, M, y runs; other characters copied */
    bool hours24 = true;
    bool hourLeadingZero = false;
    std::string timeSeparator = ":";
    std::string morning = " am"; /* written as is after the time */
    std::string afternoon = " pm";
};

/* Where the settings come from: values given to setRegional win until
 * clearRegional; otherwise the environment's LC_TIME locale (LC_ALL, LC_TIME,
 * LANG, as setlocale resolves them): its D_FMT becomes the short-date
 * pattern, T_FMT (or T_FMT_AMPM for %r) gives the 24-hour flag (%H/%k) and
 * leading zero (%H/%I), the separator after the hour, and AM_STR/PM_STR
 * after one blank. A "C"/"POSIX" locale or one that is not installed gives
 * the defaults. */
VIREO_API void setRegional(const Regional& settings);
VIREO_API void clearRegional();
VIREO_API Regional currentRegional();

}  // namespace mirabo::vireo

#endif
