/*
 * Builds the comment box that goes at the top of a script and splices it in above the existing
 * text. The caret moves down by the number of lines added, so it stays on the same text.
 */
#include "studio/workbench/script_description.h"

namespace mirabo::studio {

namespace {

QString boxed(const QString& text)
{
    return (QStringLiteral("//* ") + text).leftJustified(65, u' ') + QStringLiteral("*//");
}

}  // namespace

QStringList descriptionBlock(const QStringList& description, const QString& createdBy, const QString& date)
{
    // The border is 2 + 64 + 2 = 68 characters, which is the same width as a padded boxed line (65
    // + 3).
    const QString border = QStringLiteral("//") + QString(64, u'*') + QStringLiteral("//");
    QStringList block{border};
    for (const QString& line : description)
        block << boxed(line);
    block << boxed(QStringLiteral("Created by: ") + createdBy + QStringLiteral("  ") + date) << border;
    return block;
}

void insertDescription(ScriptText& script, const QStringList& block)
{
    for (int i = 0; i < block.size(); ++i)
        script.lines.insert(i, block[i]);
    // Each inserted line pushes the caret's text down one row, so the caret line grows by the
    // block's size while the column is left as it was.
    script.line += static_cast<int>(block.size());
}

}  // namespace mirabo::studio
