#pragma once

// The about window: the product, its version and what it is for.

#include <QDialog>

namespace mirabo::studio {

class AboutDialog : public QDialog {
    Q_OBJECT
public:
    explicit AboutDialog(QWidget* parent);
};

}  // namespace mirabo::studio
