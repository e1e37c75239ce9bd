/*
 * Lets a run go without windows. Every shown text goes through the writer as one line with a
 * prefix. Input boxes are answered from the prepared answers, first to last. The three status
 * panels live in an array, so status returns what setStatus last stored there.
 */
#include "studio/runner/headless_ui.h"

namespace mirabo::studio {

HeadlessUi::HeadlessUi(std::function<void(const QString&)> writer, QStringList answers)
    : write_(std::move(writer))
    , answers_(std::move(answers))
{
}

void HeadlessUi::showError(const QString& text)
{
    write_(QStringLiteral("error: ") + text);
}

void HeadlessUi::showMessage(const QString& text)
{
    write_(QStringLiteral("message: ") + text);
}

QString HeadlessUi::inputText(const QString&, const QString& prompt)
{
    // Running out of answers is a cancelled box.
    const QString answer = answers_.isEmpty() ? QString() : answers_.takeFirst();
    // The prompt and the answer are both written; for a cancelled box the answer part is empty,
    // e.g. "input: Name? -> ".
    write_(QStringLiteral("input: %1 -> %2").arg(prompt, answer));
    return answer;
}

void HeadlessUi::showLog(const QString& text)
{
    write_(QStringLiteral("log: ") + text);
}

void HeadlessUi::scriptError(const QString& message, int line, int column)
{
    // Line and column are written as numbers: "script error: msg [line: 3, column: 7]".
    write_(QStringLiteral("script error: %1 [line: %2, column: %3]").arg(message).arg(line).arg(column));
}

void HeadlessUi::commandSimulated(const QString& command)
{
    write_(QStringLiteral("send: %1 (simulated)").arg(command));
}

void HeadlessUi::setStatus(int panel, const QString& text)
{
    // Only panels 0 to 2 are kept; any other panel is ignored here, and status returns an empty
    // text for it.
    if (panel >= 0 && panel < static_cast<int>(status_.size()))
        status_[static_cast<size_t>(panel)] = text;
}

QString HeadlessUi::status(int panel) const
{
    return panel >= 0 && panel < static_cast<int>(status_.size()) ? status_[static_cast<size_t>(panel)]
                                                                  : QString();
}

}  // namespace mirabo::studio
