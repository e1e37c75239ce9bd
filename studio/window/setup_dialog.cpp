/*
 * Builds the setup dialog as a column of three check boxes, a slider with a live number beside it,
 * a millisecond spin box and OK/Cancel buttons. The caller fills it with setValues, runs it, and
 * reads the result back through values(). The widgets themselves hold the state, so values()
 * returns whatever the user left in them, whether the dialog was accepted or not. The simulation
 * check box stays hidden but is still set and read, so its value passes through unchanged.
 */
#include "studio/window/setup_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

namespace mirabo::studio {

SetupDialog::SetupDialog(QWidget* parent)
    : QDialog(parent)
    , autoEditScript_(new QCheckBox(QStringLiteral("AutoeditScript"), this))
    , showSequenceName_(new QCheckBox(QStringLiteral("Show SeqNname"), this))
    , simulateOn_(new QCheckBox(QStringLiteral("Simulate On"), this))
    , maxObjects_(new QSlider(Qt::Horizontal, this))
    , maxObjectsValue_(new QLabel(this))
    , promptDelay_(new QSpinBox(this))
{
    setWindowTitle(QStringLiteral("Mirabo Studio Setup"));
    // Hidden only from view: setValues still checks it and values() still reports it, so a stored
    // simulateOn survives a round trip through the dialog.
    simulateOn_->setVisible(false);
    // setValue clamps into 3..40, so a maxObjectsInRow of 50 given to setValues comes back from
    // values() as 40, and 1 comes back as 3.
    maxObjects_->setRange(3, 40);
    maxObjects_->setObjectName(QStringLiteral("maxObjectsInRow"));
    // Connected before the default is set, so the number label follows this and every later slider
    // change, including those made by setValues.
    connect(maxObjects_, &QSlider::valueChanged, maxObjectsValue_,
        [this](int value) { maxObjectsValue_->setNum(value); });
    maxObjects_->setValue(8);
    maxObjectsValue_->setNum(8);

    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Max objects in one row:"), this));
    row->addWidget(maxObjects_, 1);
    row->addWidget(maxObjectsValue_);

    promptDelay_->setObjectName(QStringLiteral("promptDelay"));
    // Up to one minute in 100 ms steps; a promptDelayMs outside 0..60000 is clamped by the spin
    // box, so values() can differ from what setValues received.
    promptDelay_->setRange(0, 60000);
    promptDelay_->setSingleStep(100);
    promptDelay_->setSuffix(QStringLiteral(" ms"));
    promptDelay_->setValue(1000);
    auto* delayRow = new QHBoxLayout;
    auto* delayLabel = new QLabel(QStringLiteral("Pause after a printout:"), this);
    delayLabel->setBuddy(promptDelay_);
    delayRow->addWidget(delayLabel);
    delayRow->addWidget(promptDelay_, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(autoEditScript_);
    layout->addWidget(showSequenceName_);
    layout->addWidget(simulateOn_);
    layout->addLayout(row);
    layout->addLayout(delayRow);
    layout->addWidget(buttons);
}

void SetupDialog::setValues(const SetupValues& values)
{
    autoEditScript_->setChecked(values.autoEditScript);
    showSequenceName_->setChecked(values.showSequenceName);
    simulateOn_->setChecked(values.simulateOn);
    maxObjects_->setValue(values.maxObjectsInRow);
    promptDelay_->setValue(values.promptDelayMs);
}

SetupValues SetupDialog::values() const
{
    // Aggregate initialisation, so the order must match the declaration of SetupValues:
    // autoEditScript, showSequenceName, simulateOn, maxObjectsInRow, promptDelayMs.
    return {autoEditScript_->isChecked(), showSequenceName_->isChecked(), simulateOn_->isChecked(),
        maxObjects_->value(), promptDelay_->value()};
}

}  // namespace mirabo::studio
