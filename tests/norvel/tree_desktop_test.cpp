/*
 * Writes four tree items with writeTreeDesktop and reads them back with readTreeDesktop. Depth,
 * distinguished name, label and both flags survive, and a 300-character name and label come back
 * cut to 255 characters.
 */
#include <gtest/gtest.h>

#include "norvel/tree_desktop.h"
#include "tests/support/temp_dir.h"

using namespace mirabo::norvel;

namespace {

TEST(TreeDesktop, ItemsComeBackAsWrittenAndTextsAreCutTo255Characters)
{
    mirabo::test::TempDir dir;
    const std::string file = dir.file("1TreeD.cnf");
    // The file does not exist yet, so reading it yields no value.
    EXPECT_FALSE(readTreeDesktop(file));
    const std::vector<TreeDesktopItem> items = {
        {0, "ou=North,o=Lab", "127.0.0.1", true, false},
        {1, "ne=Beta,ou=North,o=Lab", "Beta", true, false},
        {2, "eq=Term1,ne=Beta,ou=North,o=Lab", "Term1", false, true},
        {3, std::string(300, 'd'), std::string(300, 'l'), false, false},
    };
    ASSERT_TRUE(writeTreeDesktop(file, items));
    const auto read = readTreeDesktop(file);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->size(), items.size());
    // Only the first three items are compared field by field; the fourth is checked for truncation
    // below.
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ((*read)[i].depth, items[i].depth);
        EXPECT_EQ((*read)[i].distinguishedName, items[i].distinguishedName);
        EXPECT_EQ((*read)[i].label, items[i].label);
        EXPECT_EQ((*read)[i].expanded, items[i].expanded);
        EXPECT_EQ((*read)[i].current, items[i].current);
    }
    EXPECT_EQ((*read)[3].distinguishedName, std::string(255, 'd'));
    EXPECT_EQ((*read)[3].label, std::string(255, 'l'));
}

}  // namespace
