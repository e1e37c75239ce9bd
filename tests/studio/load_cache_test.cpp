// The load cache file: a second load of an unchanged directory takes the
// files from it; anything changed is read again and the file rewritten; a
// damaged file is not used. Every load is compared with a load that keeps no
// cache file, which must give the same entries and the same failures.

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <time.h>

#include "studio/sequence/file_stamp.h"
#include "studio/sequence/load_cache_file.h"
#include "studio/sequence/sequence_cache.h"
#include "tests/support/temp_dir.h"

using namespace mirabo::studio;
using mirabo::test::readFile;
using mirabo::test::TempDir;
using mirabo::test::writeFile;
namespace fs = std::filesystem;

namespace {

QString q(const fs::path& p)
{
    return QString::fromStdString(p.string());
}

struct Entry {
    QString key;
    QString filename;
    std::string bytes;
    bool operator==(const Entry&) const = default;
};

struct Load {
    std::vector<Entry> entries;
    QStringList failures;
    LoadCounts counts;
};

Load load(const fs::path& directory, const QString& cacheFolder, bool recursive = true)
{
    SequenceCache cache;
    cache.LoadCacheFolder = cacheFolder;
    Load result;
    cache.loadAll(q(directory), "*.SEQ", recursive, &result.failures);
    for (const auto& [key, sequence] : cache.Sequences)
        result.entries.push_back({key, sequence->Filename, sequence->Bytes});
    result.counts = cache.LastLoad;
    return result;
}

// A directory tree of files of every length from empty up, enough that the
// load runs on several threads, names repeating between folders.
struct Library {
    TempDir dir;
    fs::path seqs = dir.path() / "seqs";
    QString cacheFolder = q(dir.path() / "cache");

    Library()
    {
        fs::create_directories(seqs / "sub");
        for (int i = 0; i < 150; ++i) {
            const std::string name = i < 100 ? "F" + std::to_string(i) : "sub/F" + std::to_string(i - 100);
            writeFile(file(name + ".SEQ").string(),
                i == 0 ? std::string()
                       : std::string(static_cast<size_t>(i * 7), char('A' + i % 26)) + "\r\n");
        }
        writeFile(file("notes.txt").string(), "not a sequence\r\n");
    }

    fs::path file(const std::string& name) const { return seqs / name; }

    // The one cache file of the folder.
    fs::path cacheFile() const
    {
        for (const auto& entry : fs::directory_iterator(cacheFolder.toStdString()))
            if (entry.path().extension() == ".cache")
                return entry.path();
        return {};
    }

    // A load that starts now takes files from the cache file only when they
    // changed before it by more than the file clock's granularity: wait for
    // the clock to move on from the newest file of the tree.
    void letTheClockPass() const
    {
        FileStamp newest;
        for (const auto& entry : fs::recursive_directory_iterator(seqs)) {
            const std::optional<FileStamp> stamp = stampOf(q(entry.path()));
            if (stamp && stamp->changedNs > newest.changedNs)
                newest = *stamp;
        }
        // The file clock moves in ticks: wait for each next tick until the
        // tree's newest change lies far enough behind it.
        timespec tick;
        ::clock_getres(CLOCK_REALTIME_COARSE, &tick);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!settled(newest, newest, fileClockNs()) && std::chrono::steady_clock::now() < deadline) {
            timespec next;
            ::clock_gettime(CLOCK_REALTIME_COARSE, &next);
            next.tv_nsec += tick.tv_nsec;
            next.tv_sec += tick.tv_sec + next.tv_nsec / 1'000'000'000;
            next.tv_nsec %= 1'000'000'000;
            ::clock_nanosleep(CLOCK_REALTIME, TIMER_ABSTIME, &next, nullptr);
        }
        ASSERT_TRUE(settled(newest, newest, fileClockNs()));
    }
};

void expectSameAsWithoutCache(const Library& lib, const Load& got)
{
    const Load plain = load(lib.seqs, QString());
    EXPECT_TRUE(got.entries == plain.entries);
    EXPECT_EQ(got.failures, plain.failures);
}

TEST(LoadCache, AnUnchangedDirectoryIsTakenFromTheCacheFile)
{
    for (bool recursive : {false, true}) {
        SCOPED_TRACE(recursive ? "recursive" : "flat");
        Library lib;
        lib.letTheClockPass();
        const Load first = load(lib.seqs, lib.cacheFolder, recursive);
        const qsizetype count = qsizetype(first.entries.size());
        ASSERT_EQ(count, recursive ? 150 : 100);
        EXPECT_EQ(first.counts.read, count);
        EXPECT_EQ(first.counts.fromLoadCache, 0);
        EXPECT_TRUE(first.counts.loadCacheWritten);
        // Owned by the user alone: what it holds is sent to exchanges.
        EXPECT_EQ(
            fs::status(lib.cacheFolder.toStdString()).permissions() & fs::perms::all, fs::perms::owner_all);
        EXPECT_EQ(fs::status(lib.cacheFile()).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);

        const Load second = load(lib.seqs, lib.cacheFolder, recursive);
        EXPECT_EQ(second.counts.fromLoadCache, count);
        EXPECT_EQ(second.counts.read, 0);
        EXPECT_FALSE(second.counts.loadCacheWritten);
        EXPECT_TRUE(second.entries == first.entries);
        EXPECT_TRUE(second.entries == load(lib.seqs, QString(), recursive).entries);
    }
}

// Each change is made after a first load wrote the cache file; the second
// load reads what changed, takes the rest from the file and rewrites it; a
// third takes everything from the new file.
TEST(LoadCache, WhatChangedIsReadAgainAndTheCacheFileRebuilt)
{
    struct Case {
        const char* change;
        std::function<void(const Library&)> make;
        qsizetype read;   // by the second load
        qsizetype files;  // the third load finds
    };
    const auto rewrite = [](const fs::path& file) {
        std::string bytes = readFile(file.string());
        bytes[0] = bytes[0] == 'x' ? 'y' : 'x';
        return bytes;
    };
    const std::vector<Case> cases{
        {"rewritten in place, same size",
            [&](const Library& lib) { writeFile(lib.file("F7.SEQ").string(), rewrite(lib.file("F7.SEQ"))); },
            1, 150},
        {"replaced by a rename, same bytes",
            [](const Library& lib) {
                writeFile(lib.file("new.tmp").string(), readFile(lib.file("F8.SEQ").string()));
                fs::rename(lib.file("new.tmp"), lib.file("F8.SEQ"));
            },
            1, 150},
        {"rewritten and its old time put back",
            [&](const Library& lib) {
                const std::string name = lib.file("sub/F9.SEQ").string();
                struct stat before;
                ASSERT_EQ(::stat(name.c_str(), &before), 0);
                writeFile(name, rewrite(name));
                const struct timespec times[2] = {before.st_atim, before.st_mtim};
                ASSERT_EQ(::utimensat(AT_FDCWD, name.c_str(), times, 0), 0);
            },
            1, 150},
        {"made unreadable", [](const Library& lib) { fs::permissions(lib.file("F10.SEQ"), fs::perms::none); },
            1, 150},
        {"added", [](const Library& lib) { writeFile(lib.file("NEW.SEQ").string(), "new\r\n"); }, 1, 151},
        {"removed", [](const Library& lib) { fs::remove(lib.file("F11.SEQ")); }, 0, 149},
        {"replaced by a folder",
            [](const Library& lib) {
                fs::remove(lib.file("F12.SEQ"));
                fs::create_directory(lib.file("F12.SEQ"));
            },
            0, 149},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        Library lib;
        lib.letTheClockPass();
        ASSERT_TRUE(load(lib.seqs, lib.cacheFolder).counts.loadCacheWritten);
        c.make(lib);
        lib.letTheClockPass();

        const Load second = load(lib.seqs, lib.cacheFolder);
        expectSameAsWithoutCache(lib, second);
        EXPECT_EQ(second.counts.read, c.read);
        EXPECT_EQ(second.counts.fromLoadCache + second.counts.read,
            qsizetype(second.entries.size()) + second.failures.size());
        EXPECT_TRUE(second.counts.loadCacheWritten);

        const Load third = load(lib.seqs, lib.cacheFolder);
        expectSameAsWithoutCache(lib, third);
        EXPECT_EQ(qsizetype(third.entries.size()) + third.failures.size(), c.files);
        // A file that fails is never kept, so it is tried again every time.
        EXPECT_EQ(third.counts.read, third.failures.size());
    }
}

// Rewritten at once after the load that wrote the cache file, with the same
// size: on a file system whose times move in coarse ticks its stamp may be
// the recorded one, so only the time of that load tells it apart.
TEST(LoadCache, AFileChangedAsTheCacheFileWasWrittenIsReadAgain)
{
    TempDir dir;
    const std::string name = dir.file("ONE.SEQ");
    ASSERT_TRUE(writeFile(name, "first\r\n"));
    SequenceCache cache;
    cache.LoadCacheFolder = q(dir.path() / "cache");
    cache.loadAll(q(dir.path()), "*.SEQ", false);
    ASSERT_TRUE(writeFile(name, "other\r\n"));
    cache.loadAll(q(dir.path()), "*.SEQ", false);
    ASSERT_EQ(cache.Sequences.size(), 1u);
    EXPECT_EQ(cache.Sequences[0].second->Bytes, "other\r\n");
}

// A cache file that is not exactly as written is not used at all: the load
// reads every file, gives what a load without a cache file gives, and writes
// the cache file afresh, which the next load uses.
TEST(LoadCache, ADamagedCacheFileIsIgnored)
{
    struct Case {
        const char* damage;
        std::function<void(const Library&, const fs::path&)> make;
    };
    const auto edit = [](const fs::path& file, const std::function<void(std::string&)>& change) {
        std::string bytes = readFile(file.string());
        change(bytes);
        fs::remove(file);
        ASSERT_TRUE(writeFile(file.string(), bytes));
        fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    };
    // The byte at `at(size)` of the file.
    const auto flip = [&](std::function<size_t(size_t)> at) {
        return [&edit, at](const Library&, const fs::path& file) {
            edit(file, [at](std::string& b) { b[at(b.size())] ^= 0x20; });
        };
    };
    const auto cut = [&](size_t keep) {
        return [&edit, keep](const Library&, const fs::path& file) {
            edit(file, [keep](std::string& b) { b.resize(std::min(keep, b.size())); });
        };
    };
    const std::vector<Case> cases{
        {"empty", cut(0)},
        {"only the header", cut(32)},
        {"cut in the middle of an entry", cut(2000)},
        {"the last byte missing",
            [&](const Library&, const fs::path& file) { edit(file, [](std::string& b) { b.pop_back(); }); }},
        {"a byte added",
            [&](const Library&, const fs::path& file) { edit(file, [](std::string& b) { b += 'x'; }); }},
        {"a byte of the magic changed", flip([](size_t) { return 0; })},
        {"a byte of the payload size changed", flip([](size_t) { return 16; })},
        {"a byte of the checksum changed", flip([](size_t) { return 24; })},
        {"a byte of the key changed", flip([](size_t) { return 40; })},
        {"a byte in the middle changed", flip([](size_t size) { return size / 2; })},
        {"the last byte changed", flip([](size_t size) { return size - 1; })},
        {"garbage of the same size",
            [&](const Library&, const fs::path& file) {
                edit(file, [](std::string& b) {
                    for (size_t i = 0; i < b.size(); ++i)
                        b[i] = char(i * 31 + 7);
                });
            }},
        {"the cache file of another directory",
            [](const Library& lib, const fs::path& file) {
                TempDir other;
                fs::copy(lib.seqs, other.path(), fs::copy_options::recursive);
                SequenceCache cache;
                cache.LoadCacheFolder = q(other.path() / "cache");
                cache.loadAll(q(other.path()), "*.SEQ", true);
                fs::path written;
                for (const auto& entry : fs::directory_iterator(other.path() / "cache"))
                    written = entry.path();
                fs::copy_file(written, file, fs::copy_options::overwrite_existing);
            }},
        {"writable by the group",
            [](const Library&, const fs::path& file) {
                fs::permissions(file, fs::perms::group_write, fs::perm_options::add);
            }},
        {"a link to a sound cache file",
            [](const Library&, const fs::path& file) {
                const fs::path moved = file.parent_path() / "elsewhere";
                fs::rename(file, moved);
                fs::create_symlink(moved, file);
            }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.damage);
        Library lib;
        lib.letTheClockPass();
        ASSERT_TRUE(load(lib.seqs, lib.cacheFolder).counts.loadCacheWritten);
        const fs::path file = lib.cacheFile();
        c.make(lib, file);

        const Load damaged = load(lib.seqs, lib.cacheFolder);
        expectSameAsWithoutCache(lib, damaged);
        EXPECT_EQ(damaged.counts.fromLoadCache, 0);
        EXPECT_EQ(damaged.counts.read, 150);
        EXPECT_TRUE(damaged.counts.loadCacheWritten);

        const Load next = load(lib.seqs, lib.cacheFolder);
        EXPECT_EQ(next.counts.fromLoadCache, 150);
        EXPECT_TRUE(next.entries == damaged.entries);
    }
}

}  // namespace
