#include "studio/window/setup_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QVBoxLayout>

namespace mirabo::studio {

SetupDialog::SetupDialog(QWidget* parent)
    : QDialog(parent)
    , autoEditScript_(new QCheckBox(QStringLiteral("AutoeditScript"), this))
    , showSequenceName_(new QCheckBox(QStringLiteral("Show SeqNname"), this))
    , simulateOn_(new QCheckBox(QStringLiteral("Simulate On"), this))
    , maxObjects_(new QSlider(Qt::Horizontal, this))
    , maxObjectsValue_(new QLabel(this))
{
    setWindowTitle(QStringLiteral("Mirabo Studio Setup"));
    simulateOn_->setVisible(false);
    maxObjects_->setRange(3, 40);
    maxObjects_->setObjectName(QStringLiteral("maxObjectsInRow"));
    connect(maxObjects_, &QSlider::valueChanged, maxObjectsValue_,
        [this](int value) { maxObjectsValue_->setNum(value); });
    maxObjects_->setValue(8);
    maxObjectsValue_->setNum(8);

    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Max objects in one row:"), this));
    row->addWidget(maxObjects_, 1);
    row->addWidget(maxObjectsValue_);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(autoEditScript_);
    layout->addWidget(showSequenceName_);
    layout->addWidget(simulateOn_);
    layout->addLayout(row);
    layout->addWidget(buttons);
}

void SetupDialog::setValues(const SetupValues& values)
{
    autoEditScript_->setChecked(values.autoEditScript);
    showSequenceName_->setChecked(values.showSequenceName);
    simulateOn_->setChecked(values.simulateOn);
    maxObjects_->setValue(values.maxObjectsInRow);
}

SetupValues SetupDialog::values() const
{
    return {autoEditScript_->isChecked(), showSequenceName_->isChecked(), simulateOn_->isChecked(),
        maxObjects_->value()};
}

}  // namespace mirabo::studio
