#pragma once

// The about window: the product, its version and what it is for.

#include <QDialog>

namespace mirabo::studio {

inline const QString productVersion = QStringLiteral("Mirabo Studio 1.31");

class AboutDialog : public QDialog {
    Q_OBJECT
public:
    explicit AboutDialog(QWidget* parent);
};

}  // namespace mirabo::studio
