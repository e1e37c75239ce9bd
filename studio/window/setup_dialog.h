#pragma once

// "Mirabo Studio Setup": how scripts open, whether sequence objects show the
// name of the sequence they call, the hidden simulation switch and how many
// objects automatic placement puts in one column, and the pause after every
// printout of a run.

#include <QDialog>

class QCheckBox;
class QLabel;
class QSlider;
class QSpinBox;

namespace mirabo::studio {

struct SetupValues {
    bool autoEditScript = false;
    bool showSequenceName = false;
    bool simulateOn = false;
    int maxObjectsInRow = 8;
    int promptDelayMs = 1000;
};

class SetupDialog : public QDialog {
    Q_OBJECT
public:
    explicit SetupDialog(QWidget* parent);

    void setValues(const SetupValues& values);
    SetupValues values() const;

private:
    QCheckBox* autoEditScript_;
    QCheckBox* showSequenceName_;
    QCheckBox* simulateOn_;
    QSlider* maxObjects_;
    QLabel* maxObjectsValue_;
    QSpinBox* promptDelay_;
};

}  // namespace mirabo::studio
