/*
 * Holds a spin box's value, range and step, moves the value by whole steps, and copies it to and
 * from a QSpinBox.
 */
#include "vireo/spin_data.h"

#include <QSpinBox>
#include <algorithm>
#include <cstdlib>

namespace mirabo::vireo {

TSpinData::TSpinData(int value_, int lowest_, int highest_, int step_)
    : value(value_)
    , lowest(lowest_)
    , highest(highest_)
    , step(std::abs(step_))
    , downward(step_ < 0)
{
}

void TSpinData::Spin(int count)
{
    // The sum is computed in long long, so count times step cannot overflow before the clamp. For
    // example, value 5, step 3, downward and count 2 give -1, which is clamped to a lowest of 0.
    const long long moved = static_cast<long long>(value) + (downward ? -1LL : 1LL) * count * step;
    value = static_cast<int>(std::clamp<long long>(moved, lowest, highest));
}

void TSpinData::Apply(QSpinBox& box) const
{
    box.setRange(lowest, highest);
    // A step of 0 reaches the box as 1, and the direction flag is not passed on.
    box.setSingleStep(step == 0 ? 1 : step);
    box.setValue(value);
}

void TSpinData::Take(const QSpinBox& box)
{
    value = box.value();
}

}  // namespace mirabo::vireo
