/*
 * Shows a channel's traffic like a terminal. Incoming lines collect in pending_, and the latest
 * incomplete line in partial_, until the single-shot batch_ timer calls flush. flush appends them
 * to the read-only traffic pane and emits shown. An incomplete line is shown at the end of the
 * pane and removed again when more text comes, so a prompt is replaced by the line that completes
 * it. The command line keeps a history for the Up and Down keys and emits commandEntered on
 * Return; the three buttons are forwarded to connectClicked, releaseClicked and closeClicked.
 */
#include "tools/mirabo-terminal/channel_view.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QVBoxLayout>

namespace mirabo::terminal {

namespace {
// addLine compares the state label with promptFound and connected, so only these two states give
// way to receiving.
const QString receiving = QStringLiteral("Receiving data...");
const QString promptFound = QStringLiteral("Prompt found");
const QString connected = QStringLiteral("Connected");
}  // namespace

ChannelView::ChannelView(QWidget* parent)
    : QWidget(parent)
    , traffic_(new QPlainTextEdit(this))
    , command_(new QLineEdit(this))
    , state_(new QLabel(this))
    , connect_(new QPushButton(QStringLiteral("&Connect"), this))
    , release_(new QPushButton(QStringLiteral("&Release"), this))
    , close_(new QPushButton(QStringLiteral("C&lose"), this))
{
    traffic_->setObjectName(QStringLiteral("traffic"));
    traffic_->setReadOnly(true);
    traffic_->setUndoRedoEnabled(false);
    // Beyond maxLines the pane drops its oldest lines, so it never grows without bound.
    traffic_->setMaximumBlockCount(maxLines);
    traffic_->setLineWrapMode(QPlainTextEdit::NoWrap);
    traffic_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // The pane takes focus only when clicked, never by Tab.
    traffic_->setFocusPolicy(Qt::ClickFocus);
    command_->setObjectName(QStringLiteral("commandLine"));
    command_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // The filter lets eventFilter take Up and Down before the line edit handles them.
    command_->installEventFilter(this);
    state_->setObjectName(QStringLiteral("state"));
    state_->setFrameShape(QFrame::Panel);
    state_->setFrameShadow(QFrame::Sunken);
    state_->setMinimumWidth(140);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(state_, 1);
    buttons->addWidget(connect_);
    buttons->addWidget(release_);
    buttons->addWidget(close_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(traffic_, 1);
    layout->addWidget(command_);
    layout->addLayout(buttons);
    setFocusProxy(command_);

    // Single-shot and started only when inactive, so the first line of a burst starts it and all
    // that arrives within batchMs is shown by one flush.
    batch_.setSingleShot(true);
    batch_.setInterval(batchMs);
    connect(&batch_, &QTimer::timeout, this, &ChannelView::flush);
    connect(command_, &QLineEdit::returnPressed, this, &ChannelView::enter);
    connect(connect_, &QPushButton::clicked, this, &ChannelView::connectClicked);
    connect(release_, &QPushButton::clicked, this, &ChannelView::releaseClicked);
    connect(close_, &QPushButton::clicked, this, &ChannelView::closeClicked);
}

void ChannelView::addLine(const QString& line, bool complete)
{
    if (complete) {
        // The line that completes a prompt replaces it.
        partial_.clear();
        // A partial line not yet shown is dropped; one already shown stays until flush removes it.
        partialPending_ = false;
        pending_.append(line);
        // The lines that tell of a release or a hang-up do not hide it.
        if (state_->text() == promptFound || state_->text() == connected)
            state_->setText(receiving);
    } else {
        // Only the latest incomplete line is kept; each one replaces the one before.
        partial_ = line;
        partialPending_ = true;
    }
    if (!batch_.isActive())
        batch_.start();
}

void ChannelView::setState(const QString& text)
{
    state_->setText(text);
}

void ChannelView::removeShownPartial()
{
    if (!partialShown_)
        return;
    partialShown_ = false;
    QTextDocument* document = traffic_->document();
    // With a single block the partial line is all the pane holds, so clearing the pane removes
    // just that.
    if (document->blockCount() <= 1) {
        traffic_->clear();
        return;
    }
    // Selecting from the end of the block before the last takes the newline too, so the pane "A\n>
    // " becomes "A".
    QTextCursor cursor(document->lastBlock());
    cursor.movePosition(QTextCursor::PreviousBlock);
    cursor.movePosition(QTextCursor::EndOfBlock);
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
}

void ChannelView::flush()
{
    // Stopped in case flush is called directly while the timer still runs.
    batch_.stop();
    if (!hasPending())
        return;
    if (!pending_.isEmpty()) {
        // Complete lines are written where the shown partial line was, since they replace it.
        removeShownPartial();
        traffic_->appendPlainText(pending_.join(QLatin1Char('\n')));
        pending_.clear();
    }
    if (partialPending_) {
        // A new partial line replaces any shown one: "> " and then "> AB" leaves only "> AB" at
        // the end.
        removeShownPartial();
        traffic_->appendPlainText(partial_);
        partialShown_ = true;
        partialPending_ = false;
    }
    emit shown();
}

void ChannelView::enter()
{
    const QString command = command_->text();
    // A blank or all-space command is neither sent nor kept in the history; any other command is
    // sent as typed, spaces included.
    if (command.trimmed().isEmpty())
        return;
    history_.add(command);
    command_->clear();
    emit commandEntered(command);
}

bool ChannelView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == command_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            command_->setText(
                key == Qt::Key_Up ? history_.up(command_->text()) : history_.down(command_->text()));
            // Returning true consumes the key, so the line edit does not also act on it.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace mirabo::terminal
