/*
 * Joins and splits backslash-separated paths and tests whether a name exists as a file or as a
 * directory, behind a C interface that accepts null arguments.
 */
#include "vireo.h"

#include <cstring>
#include <sys/stat.h>

extern "C" VIREO_API char* DirPlusFile(
    char* buffer, uint32_t bufferSize, const char* directory, const char* file)
{
    if (!buffer)
        return nullptr;
    if (!directory)
        directory = "";
    if (!file)
        file = "";
    const size_t dirLength = std::strlen(directory);
    const bool dotted = std::strcmp(directory, ".") == 0 || std::strcmp(directory, "..") == 0;
    // Only ".", ".." or a directory longer than two characters without a trailing backslash gets a
    // separator: "C:" and "a.txt" give "C:a.txt", while "abc" and "f" give "abc\f".
    const bool separator = dotted || (dirLength > 2 && directory[dirLength - 1] != '\\');
    const size_t fileLength = std::strlen(file);
    const size_t total = dirLength + (separator ? 1 : 0) + fileLength;
    // "abc\f" needs a bufferSize of at least 6 to hold its terminator; anything smaller writes
    // nothing and returns null.
    if (total >= bufferSize)
        return nullptr;
    std::memcpy(buffer, directory, dirLength);
    size_t at = dirLength;
    if (separator)
        buffer[at++] = '\\';
    std::memcpy(buffer + at, file, fileLength);
    buffer[total] = '\0';
    return buffer;
}

extern "C" VIREO_API const char* GetFilePart(const char* path)
{
    if (!path)
        return nullptr;
    const char* last = std::strrchr(path, '\\');
    // A path without any backslash has no file part here, so null comes back rather than the whole
    // path.
    return last ? last + 1 : nullptr;
}

extern "C" VIREO_API int FileExists(const char* name)
{
    struct stat st;
    return name && *name && ::stat(name, &st) == 0 && !S_ISDIR(st.st_mode);
}

extern "C" VIREO_API int DirExists(const char* name)
{
    struct stat st;
    return name && *name && ::stat(name, &st) == 0 && S_ISDIR(st.st_mode);
}
