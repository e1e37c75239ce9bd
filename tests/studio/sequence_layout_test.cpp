// Automatic placement of a whole sequence and the overlap check.

#include <gtest/gtest.h>

#include <QDirIterator>

#include "studio/sequence/file_lines.h"
#include "studio/sequence/sequence_error.h"
#include "studio/sequence/sequence_file.h"
#include "studio/sequence/sequence_layout.h"
#include "tests/studio/sequence_builder.h"

using namespace mirabo::studio;
using mirabo::studio::test::add;
using mirabo::studio::test::chain;
using mirabo::studio::test::connect;

namespace {

// Expected corners for one list position. TOPLEFTY_ holds the larger y, which the tests call
// bottom, and BOTTOMRIGHTY_ holds the smaller.
struct Place {
    int position;
    int left, bottom, right, top;
};

void expectPlaces(const ObjectList& objects, const std::vector<Place>& places)
{
    for (const Place& p : places) {
        const SequenceObject& o = objects.at(p.position);
        EXPECT_EQ(o.TOPLEFTX_.toInt(), p.left) << "object " << p.position;
        EXPECT_EQ(o.TOPLEFTY_.toInt(), p.bottom) << "object " << p.position;
        EXPECT_EQ(o.BOTTOMRIGHTX_.toInt(), p.right) << "object " << p.position;
        EXPECT_EQ(o.BOTTOMRIGHTY_.toInt(), p.top) << "object " << p.position;
    }
}

// Everything but the four corners.
ObjectList withoutCorners(ObjectList objects)
{
    for (int p = 0; p < objects.count(); ++p) {
        SequenceObject& o = objects.at(p);
        o.TOPLEFTX_ = o.TOPLEFTY_ = o.BOTTOMRIGHTX_ = o.BOTTOMRIGHTY_ = QString();
    }
    return objects;
}

TEST(Layout, AChainGoesDownFromTheStartAndKeepsEveryOtherField)
{
    ObjectList objects;
    add(objects, kind::startStop);
    add(objects, kind::command).GIVEN_COMMAND_ = QStringList{QStringLiteral("DISPTIME;")};
    add(objects, kind::analyze);
    add(objects, kind::transmitFile);
    connect(objects, 0, 1);
    connect(objects, 1, 2);
    connect(objects, 2, 3);
    connect(objects, 2, 1, 1);
    const ObjectList before = objects;
    // Six pairs is every pair of the four objects, so they all start stacked on one place.
    ASSERT_EQ(overlappingObjects(objects).size(), 6u);

    layOut(objects);

    // Width by kind: 35, 35, 34 for analysis, 40 for file transmission.
    expectPlaces(
        objects, {{0, 30, 40, 65, 20}, {1, 30, 80, 65, 60}, {2, 30, 120, 64, 100}, {3, 30, 160, 70, 140}});
    EXPECT_EQ(withoutCorners(objects), withoutCorners(before));
    EXPECT_TRUE(overlappingObjects(objects).empty());
}

TEST(Layout, AColumnHoldsTheGivenNumberOfObjects)
{
    ObjectList objects = chain({kind::command, kind::command, kind::command, kind::command, kind::startStop});
    // With two objects per column, columns start at x 30, 85 and 140. That is 55 apart for a width
    // of 35, leaving a 20 gap.
    layOut(objects, 2);
    expectPlaces(objects,
        {{0, 30, 40, 65, 20}, {1, 30, 80, 65, 60}, {2, 85, 40, 120, 20}, {3, 85, 80, 120, 60},
            {4, 140, 40, 175, 20}, {5, 140, 80, 175, 60}});
    EXPECT_TRUE(overlappingObjects(objects).empty());
    // Each object connects to the next, so the walk from the start matches list order.
    EXPECT_EQ(layoutOrder(objects), (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

TEST(Layout, TheWalkFromTheStartComesFirstThenWhatItDoesNotReach)
{
    // Position 0 is reached only through a loop; the start object is 1.
    ObjectList objects;
    add(objects, kind::command);
    add(objects, kind::startStop);
    add(objects, kind::command);
    add(objects, kind::startStop);
    connect(objects, 1, 2);
    connect(objects, 2, 3);
    connect(objects, 2, 0, 1);
    EXPECT_EQ(layoutOrder(objects), (std::vector<int>{1, 2, 3, 0}));
    // Places follow layoutOrder, so position 0, reached last, takes the fourth row.
    layOut(objects);
    expectPlaces(
        objects, {{1, 30, 40, 65, 20}, {2, 30, 80, 65, 60}, {3, 30, 120, 65, 100}, {0, 30, 160, 65, 140}});
}

TEST(Layout, ACorruptConnectionChangesNothing)
{
    ObjectList objects = chain({kind::command, kind::startStop});
    // A connection that is not a number makes layOut throw. Comparing the whole list shows it
    // changed no corner first.
    objects.at(0).CONNTO_ = QStringLiteral("x1");
    const ObjectList before = objects;
    EXPECT_THROW(layOut(objects), SequenceError);
    EXPECT_EQ(objects, before);
}

TEST(Layout, OverlapsNameBothObjectsAndSkipCornersThatAreNotNumbers)
{
    ObjectList objects;
    add(objects, kind::startStop, 30, 40);
    add(objects, kind::command, 60, 50);  // touches 0 from the right and below
    add(objects, kind::command, 95, 40);  // only shares an edge with 1
    add(objects, kind::command, 30, 40).TOPLEFTX_ = QStringLiteral("?");
    // Pairs are given as (lower, higher) positions. Sharing an edge is no overlap, and object 3 is
    // skipped because one corner is not a number, even though it sits on object 0.
    EXPECT_EQ(overlappingObjects(objects), (std::vector<std::pair<int, int>>{{0, 1}}));
}

TEST(Layout, NoExampleHasObjectsOnTopOfEachOther)
{
    int files = 0;
    // Every .SEQ file under examples, subfolders included.
    QDirIterator it(QStringLiteral(MIRABO_SOURCE_DIR "/examples"), {QStringLiteral("*.SEQ")}, QDir::Files,
        QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        ++files;
        ObjectList objects;
        SequenceHeader header;
        parseSequence(loadLines(file), file, objects, header);
        for (const auto& [a, b] : overlappingObjects(objects))
            ADD_FAILURE() << file.toStdString() << ": objects " << a << " and " << b << " overlap";
    }
    // Fails if the search found no files, so the check cannot pass on nothing.
    EXPECT_GT(files, 0);
}

}  // namespace
