#pragma once

// What the MouseCode tests share: a copy of a fixture directory to work in,
// a settings store of each test's own, and a limit on file size that makes
// the next large write fail the way a full disk does.

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <string>
#include <sys/resource.h>

#include "tests/support/temp_dir.h"

namespace mirabo::mousecode::test {

// The bytes of a file, empty when it cannot be read.
std::string bytesOf(const QString& path);
// The names in a directory, sorted.
QStringList filesIn(const QString& directory);

// A fresh directory holding a copy of tests/studio/mousecode/fixtures/<name>
// (an empty directory for an empty name), and a settings store of its own.
class MouseCodeTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The copy of the fixture, made under the test's directory as `as`.
    QString copyFixture(const std::string& name, const std::string& as);
    QString path(const std::string& name) const { return QString::fromStdString(temp_.file(name)); }

private:
    mirabo::test::TempDir temp_;
    QByteArray savedConfig_;
};

// While it lives, writing a file past `bytes` fails with EFBIG instead of
// ending the process.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_{};
    void (*savedHandler_)(int) = nullptr;
};

}  // namespace mirabo::mousecode::test
