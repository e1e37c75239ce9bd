#include "tests/studio/channel_helpers.h"

#include <gtest/gtest.h>

#include "itumml.h"
#include "studio/channel/mml_link.h"
#include "tests/support/process.h"

namespace mirabo::studio::test {

bool waitFor(const std::function<bool()>& condition, int ms)
{
    mirabo::studio::MmlLink::pumpMessages(ms, condition);
    return condition();
}

std::string writeChannelFile(const std::string& file, uint16_t port)
{
    mirabo::test::Process make({mirabo::test::binary("mirabo-chn"), "new", file, "--name", "sim", "--id",
                                   file + ";;127.0.0.1;" + std::to_string(port), "--protocol", "telnet.prt:0",
                                   "--target", std::string(ITUMML_FILE) + ":0"},
        true);
    const std::string output = make.readAll();
    EXPECT_EQ(make.wait(), 0) << output;
    return file;
}

}  // namespace mirabo::studio::test
