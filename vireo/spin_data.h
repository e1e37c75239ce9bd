#pragma once

// A numeric range for a spin box: value, lowest, highest and step.

class QSpinBox;

namespace mirabo::vireo {

class TSpinData {
public:
    // A negative step is kept as its size with the direction flag set: the
    // up arrow then lowers the value.
    TSpinData(int value, int lowest, int highest, int step);

    int value;
    int lowest;
    int highest;
    int step;
    bool downward;

    // Moves by `count` steps in the spin direction, held inside the range.
    void Spin(int count);
    void Apply(QSpinBox& box) const;
    void Take(const QSpinBox& box);
};

}  // namespace mirabo::vireo
