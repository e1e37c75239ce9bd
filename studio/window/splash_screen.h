#pragma once

// The window shown while the studio starts: the product's picture when it
// can be loaded, its name, version and dates. It closes by itself after a
// while, or at once on a click or a key.

#include <QTimer>
#include <QWidget>

namespace mirabo::studio {

class SplashScreen : public QWidget {
    Q_OBJECT
public:
    // picture: a file beside the program; a missing one is ignored.
    SplashScreen(const QString& picture, int milliseconds);

signals:
    void finished();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void keyPressEvent(QKeyEvent*) override;

private:
    void finish();

    QPixmap picture_;
    QTimer timer_;
    bool finished_ = false;
};

}  // namespace mirabo::studio
