/*
 * Draws a frameless start-up window: a navy background, the picture at the top left when it
 * loaded, and the text lines stacked above the bottom edge. A single-shot timer, a mouse click or
 * any key all lead to finish(), which emits finished() once and closes the window. Because of
 * WA_DeleteOnClose the widget then deletes itself, so no pointer to it should be used after
 * finished().
 */
#include "studio/window/splash_screen.h"

#include <QPainter>

namespace mirabo::studio {

namespace {

const QStringList splashLines{QStringLiteral("Mirabo Studio 1.31"),
    QStringLiteral("Provisioning Program, Sequence Editor"),
    QStringLiteral(" and Sequence Executing program"), QStringLiteral("23.09.1997-09.05.2008")};

}  // namespace

SplashScreen::SplashScreen(const QString& picture, int milliseconds)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint)
    , picture_(picture)
{
    setAttribute(Qt::WA_DeleteOnClose);
    // Never smaller than 420 by 220; a larger picture grows the window to its own size in each
    // direction.
    setFixedSize(picture_.isNull() ? QSize(420, 220) : picture_.size().expandedTo(QSize(420, 220)));
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &SplashScreen::finish);
    timer_.start(milliseconds);
    setFocusPolicy(Qt::StrongFocus);
}

void SplashScreen::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 128));
    if (!picture_.isNull())
        painter.drawPixmap(0, 0, picture_);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    int y = height() - 20 - 22 * int(splashLines.size() - 1);
    for (int i = 0; i < splashLines.size(); ++i) {
        font.setBold(i == 0);
        font.setPointSize(i == 0 ? 16 : 10);
        painter.setFont(font);
        painter.drawText(
            QRect(16, y - 22, width() - 32, 24), Qt::AlignLeft | Qt::AlignVCenter, splashLines[i]);
        y += 22;
    }
}

void SplashScreen::mousePressEvent(QMouseEvent*)
{
    finish();
}

void SplashScreen::keyPressEvent(QKeyEvent*)
{
    finish();
}

void SplashScreen::finish()
{
    // A click or key after the timer has fired, or the reverse, must not emit finished() a second
    // time.
    if (finished_)
        return;
    finished_ = true;
    timer_.stop();
    emit finished();
    close();
}

}  // namespace mirabo::studio
