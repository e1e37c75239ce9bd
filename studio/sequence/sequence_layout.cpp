/*
 * Orders, places and checks the boxes of a whole sequence. layoutOrder walks the basic connections
 * from the start object and then takes the rest by position. layOut writes each object's top-left
 * corner from its place in that order and lets updateBox derive the other corner.
 * overlappingObjects compares the stored corners pair by pair.
 */
#include "studio/sequence/sequence_layout.h"

#include <optional>

namespace mirabo::studio {

namespace {

// top holds the smaller y and bottom the larger, since canvas y grows downward.
struct Box {
    int left, top, right, bottom;
};

std::optional<Box> storedBox(const SequenceObject& object)
{
    const auto left = parseNumber(object.TOPLEFTX_);
    // TOPLEFTY_ is the lower edge and BOTTOMRIGHTY_ the upper one, so the names swap here.
    const auto bottom = parseNumber(object.TOPLEFTY_);
    const auto right = parseNumber(object.BOTTOMRIGHTX_);
    const auto top = parseNumber(object.BOTTOMRIGHTY_);
    if (!left || !bottom || !right || !top)
        return std::nullopt;
    return Box{*left, *top, *right, *bottom};
}

}  // namespace

std::vector<int> layoutOrder(const ObjectList& objects)
{
    std::vector<int> order;
    std::vector<bool> placed(static_cast<size_t>(objects.count()), false);
    const int start = objects.firstObject();
    // A negative start means position 0. The walk ends on an empty connection, on a target outside
    // the list or on an object already placed, so a cycle stops. Example: start 2, CONNTO_ of 2 is
    // "0", CONNTO_ of 0 is empty: order 2, 0, then 1.
    for (int p = start < 0 ? 0 : start; p >= 0 && p < objects.count() && !placed[static_cast<size_t>(p)];) {
        placed[static_cast<size_t>(p)] = true;
        order.push_back(p);
        const QString& next = objects.at(p).connTo(0);
        // The connection text is the target's position; toNumber throws naming the object that
        // holds it.
        p = next.isEmpty() ? -1 : toNumber(next, p, "CONNTO_");
    }
    for (int p = 0; p < objects.count(); ++p)
        if (!placed[static_cast<size_t>(p)])
            order.push_back(p);
    return order;
}

void layOut(ObjectList& objects, int rows)
{
    // Only the order can fail (a corrupt connection), and it is found before
    // any object moves; the corners written below are numbers.
    const std::vector<int> order = layoutOrder(objects);
    for (size_t i = 0; i < order.size(); ++i) {
        // Objects fill a column from top to bottom before the next column starts. Example: rows 8
        // and i 10 give column 1, row 2, and the corner (85, 120).
        const int column = static_cast<int>(i) / rows;
        const int row = static_cast<int>(i) % rows;
        SequenceObject& object = objects.at(order[i]);
        object.TOPLEFTX_ = QString::number(layoutLeft + column * layoutColumnStep);
        object.TOPLEFTY_ = QString::number(layoutTop + row * layoutRowStep);
        object.updateBox(order[i]);
    }
}

std::vector<std::pair<int, int>> overlappingObjects(const ObjectList& objects)
{
    std::vector<std::optional<Box>> boxes;
    for (int p = 0; p < objects.count(); ++p)
        boxes.push_back(storedBox(objects.at(p)));
    std::vector<std::pair<int, int>> pairs;
    for (size_t a = 0; a < boxes.size(); ++a)
        for (size_t b = a + 1; b < boxes.size(); ++b) {
            if (!boxes[a] || !boxes[b])
                continue;
            const Box& x = *boxes[a];
            const Box& y = *boxes[b];
            // The comparisons are strict, so boxes that only share an edge are not reported.
            if (x.left < y.right && y.left < x.right && x.top < y.bottom && y.top < x.bottom)
                pairs.emplace_back(static_cast<int>(a), static_cast<int>(b));
        }
    return pairs;
}

}  // namespace mirabo::studio
