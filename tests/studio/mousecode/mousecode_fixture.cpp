/*
 * Backs the MouseCode test helpers: SetUp points MIRABO_CONFIG_DIR at a file inside the test's
 * temporary directory and TearDown puts the saved value back, copyFixture fills a per-test folder
 * from the fixtures data, and FileSizeLimit lowers RLIMIT_FSIZE while ignoring SIGXFSZ, restoring
 * both when it is destroyed.
 */
#include "tests/studio/mousecode/mousecode_fixture.h"

#include <QDir>
#include <QFile>
#include <csignal>
#include <filesystem>

namespace mirabo::mousecode::test {

std::string bytesOf(const QString& path)
{
    return mirabo::test::readFile(path.toStdString());
}

QStringList filesIn(const QString& directory)
{
    // Hidden files are listed too, so a leftover dot-file would show up in a comparison;
    // subdirectories are not listed.
    return QDir(directory).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

void MouseCodeTest::SetUp()
{
    savedConfig_ = qgetenv("MIRABO_CONFIG_DIR");
    qputenv("MIRABO_CONFIG_DIR", QByteArray::fromStdString(temp_.file("config")));
}

void MouseCodeTest::TearDown()
{
    qputenv("MIRABO_CONFIG_DIR", savedConfig_);
}

QString MouseCodeTest::copyFixture(const std::string& name, const std::string& as)
{
    const std::filesystem::path target = temp_.path() / as;
    std::filesystem::create_directories(target);
    if (!name.empty())
        std::filesystem::copy(std::filesystem::path(MIRABO_TEST_DATA_DIR) / "fixtures" / name, target,
            std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    return QString::fromStdString(target.string());
}

FileSizeLimit::FileSizeLimit(rlim_t bytes)
{
    getrlimit(RLIMIT_FSIZE, &saved_);
    savedHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved_;
    limited.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limited);
}

FileSizeLimit::~FileSizeLimit()
{
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, savedHandler_);
}

}  // namespace mirabo::mousecode::test
