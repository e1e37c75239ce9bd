/*
 * Checks how FormatDate and FormatTime render a date or time, under settings given through
 * setRegional and under those taken from the locale named by LC_ALL. The Format fixture drops the
 * given settings after each test. The date and time helpers format into a stack buffer of
 * VIREO_FORMAT_BUFFER_SIZE and copy the result out. Given settings win over the locale until
 * clearRegional removes them.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/support/temp_dir.h"
#include "vireo.h"

using mirabo::test::TempDir;

namespace {

// Each test sets what it needs; the next one starts from the locale again.
class Format : public ::testing::Test {
protected:
    void TearDown() override { mirabo::vireo::clearRegional(); }
};

std::string date(int y, int m, int d)
{
    char buf[VIREO_FORMAT_BUFFER_SIZE];
    // The returned std::string copies the text before buf goes out of scope.
    return FormatDate(buf, y, m, d, 3);
}

std::string time(int h, int m, int s)
{
    char buf[VIREO_FORMAT_BUFFER_SIZE];
    // A second of -1 leaves the seconds out, as the cases below show.
    return FormatTime(buf, h, m, s);
}

}  // namespace

TEST_F(Format, DatePatterns)
{
    struct Case {
        const char* pattern;
        int year, month, day;
        const char* expected;
    };
    // Years below 51 become 20xx and 51 to 99 become 19xx, so 50 gives 2050 and 51 gives 1951.
    // Three or more y print four zero-padded digits (812 gives 0812), while y and yy print two.
    // Literal text is upper-cased too, so the M of "Mon" prints the month.
    const Case cases[] = {
        {"dd.MM.yyyy", 2001, 3, 7, "07.03.2001"},
        {"d/M/yy", 2001, 3, 7, "7/3/01"},
        {"d/M/yy", 2001, 12, 25, "25/12/01"},
        {"yyyymmdd", 2001, 3, 7, "20010307"},  // lower-case m is the month: the pattern is upper-cased
        {"dd.MM.yyyy", 51, 1, 2, "02.01.1951"},
        {"dd.MM.yyyy", 50, 1, 2, "02.01.2050"},
        {"dd.MM.yyyy", 99, 1, 2, "02.01.1999"},
        {"dd.MM.yyyy", 0, 1, 2, "02.01.2000"},
        {"yyy-ddd-y", 1999, 5, 6, "1999-06-99"},
        {"yyyy", 812, 5, 6, "0812"},
        {"Tag d, Mon m", 2024, 5, 6, "TAG 6, 5ON 5"},
    };
    for (const auto& c : cases) {
        mirabo::vireo::Regional r;
        r.shortDate = c.pattern;
        mirabo::vireo::setRegional(r);
        EXPECT_EQ(date(c.year, c.month, c.day), c.expected) << c.pattern;
    }
}

TEST_F(Format, TimeSettings)
{
    struct Case {
        bool hours24;
        bool leadingZero;
        const char* separator;
        int hour, minute, second;
        const char* expected;
    };
    // Only the hour follows the leading-zero setting; minutes and seconds show two digits in every
    // case here. In 12-hour mode 13 becomes 1 with the afternoon text, and the separator goes
    // between every field.
    const Case cases[] = {
        {false, false, ":", 12, 5, -1, "12:05 AM"},
        {false, false, ":", 13, 5, -1, "1:05 PM"},
        {false, true, ":", 13, 5, 9, "01:05:09 PM"},
        {false, false, ":", 0, 5, -1, "0:05 AM"},
        {false, false, ":", 23, 59, 59, "11:59:59 PM"},
        {true, false, ":", 13, 5, -1, "13:05"},
        {true, false, ":", 7, 5, 0, "7:05:00"},
        {true, true, ".", 7, 5, 30, "07.05.30"},
        {true, true, ":", 0, 0, -1, "00:00"},
    };
    for (const auto& c : cases) {
        mirabo::vireo::Regional r;
        r.hours24 = c.hours24;
        r.hourLeadingZero = c.leadingZero;
        r.timeSeparator = c.separator;
        r.morning = " AM";
        r.afternoon = " PM";
        mirabo::vireo::setRegional(r);
        EXPECT_EQ(time(c.hour, c.minute, c.second), c.expected)
            << c.hour << ":" << c.minute << ":" << c.second << " 24h " << c.hours24;
    }
}

TEST_F(Format, OutputIsCutToTheDocumentedBuffer)
{
    mirabo::vireo::Regional r;
    // The dashes alone fill the buffer, so output stops at VIREO_FORMAT_BUFFER_SIZE - 1 dashes,
    // the year never appears, and the NUL still fits.
    r.shortDate = std::string(200, '-') + "yyyy";
    r.afternoon = std::string(200, 'p');
    r.hours24 = false;
    mirabo::vireo::setRegional(r);
    EXPECT_EQ(date(2001, 3, 7), std::string(VIREO_FORMAT_BUFFER_SIZE - 1, '-'));
    EXPECT_EQ(time(13, 5, -1).size(), VIREO_FORMAT_BUFFER_SIZE - 1u);
}

TEST_F(Format, PlainCLocaleGivesTheDefaults)
{
    // An unknown locale name gives the same defaults as C: year, month and day without separators,
    // 24-hour time, and no leading zero on the hour.
    for (const char* name : {"C", "POSIX", "C.UTF-8", "xx_NOWHERE.UTF-8"}) {
        setenv("LC_ALL", name, 1);
        EXPECT_EQ(date(2001, 3, 7), "20010307") << name;
        EXPECT_EQ(time(13, 5, -1), "13:05") << name;
        EXPECT_EQ(time(9, 5, 7), "9:05:07") << name;
    }
}

TEST_F(Format, ExplicitSettingsWinOverTheLocale)
{
    setenv("LC_ALL", "C", 1);
    mirabo::vireo::Regional r;
    r.shortDate = "dd.MM.yy";
    mirabo::vireo::setRegional(r);
    EXPECT_EQ(date(2001, 3, 7), "07.03.01");
    mirabo::vireo::clearRegional();
    EXPECT_EQ(date(2001, 3, 7), "20010307");
}

// Regional settings from real locales, compiled into a private directory so
// the test needs none installed.
TEST_F(Format, SettingsFromTheLocale)
{
    TempDir dir;
    struct Case {
        const char* locale;
        const char* date;
        const char* afternoon;  // 13:05:09
        const char* morning;    // 9:05, no seconds
    };
    const Case cases[] = {
        {"de_DE", "07.03.2001", "13:05:09", "09:05"},
        {"en_US", "03/07/2001", "01:05:09 PM", "09:05 AM"},
        {"fi_FI", "07.03.2001", "13.05.09", "09.05"},
        {"sv_SE", "2001-03-07", "13:05:09", "09:05"},
    };
    // LOCPATH makes the C library look up locales in the private directory where localedef writes
    // them.
    setenv("LOCPATH", dir.path().c_str(), 1);
    for (const auto& c : cases) {
        const std::string name = std::string(c.locale) + ".UTF-8";
        const std::string command
            = "localedef -i " + std::string(c.locale) + " -f UTF-8 " + dir.file(name) + " >/dev/null 2>&1";
        // A failing localedef skips the whole test, not only the locale it could not build.
        if (std::system(command.c_str()) != 0)
            GTEST_SKIP() << "localedef cannot build " << name;
        setenv("LC_ALL", name.c_str(), 1);
        EXPECT_EQ(date(2001, 3, 7), c.date) << name;
        EXPECT_EQ(time(13, 5, 9), c.afternoon) << name;
        EXPECT_EQ(time(9, 5, -1), c.morning) << name;
    }
}
