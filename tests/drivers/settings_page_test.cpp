#include <gtest/gtest.h>

#include "drivers/common/param_list.h"
#include "drivers/common/settings_page.h"

using mirabo::drivers::withParam;

namespace {

TEST(SettingsPage, StoresOneEntryAndKeepsTheOthersInTheirOrder)
{
    struct Row {
        const char* params;
        const char* name;
        const char* value;
        const char* expected;
    };
    const Row rows[] = {
        {"", "telnet.port", "2323", "telnet.port=\"2323\""},
        {"telnet.host=\"a\",telnet.port=\"23\"", "telnet.port", "2323",
            "telnet.host=\"a\",telnet.port=\"2323\""},
        // Names match without regard to case; the field's spelling is kept.
        {"TELNET.PORT=\"23\",x=\"1\"", "telnet.port", "24", "telnet.port=\"24\",x=\"1\""},
        // An empty field removes the entry, so the driver's default applies.
        {"telnet.host=\"a\",telnet.port=\"23\"", "telnet.host", "", "telnet.port=\"23\""},
        {"x=\"1\"", "telnet.host", "", "x=\"1\""},
        // A second entry of the same name would never be read: it goes.
        {"p=\"1\",p=\"2\",q=\"3\"", "p", "5", "p=\"5\",q=\"3\""},
        // Values with commas survive the round trip.
        {"rs232.init=\"AT&F,E0\"", "rs232.device", "/dev/ttyS0",
            "rs232.init=\"AT&F,E0\",rs232.device=\"/dev/ttyS0\""},
    };
    for (const Row& row : rows) {
        const std::string out = withParam(row.params, row.name, row.value);
        EXPECT_EQ(out, row.expected) << row.params;
        if (*row.value) {
            EXPECT_EQ(mirabo::drivers::ParamList::parse(out).value(row.name), row.value);
        }
    }
}

}  // namespace
