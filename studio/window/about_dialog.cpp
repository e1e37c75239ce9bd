/*
 * Builds the about dialog: a bold title carrying the build version, a read-only history text, and
 * an OK button wired to accept. The layout gives the history text all the spare height.
 */
#include "studio/window/about_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "studio/help/version.h"

namespace mirabo::studio {

AboutDialog::AboutDialog(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("About"));
    auto* name = new QLabel(QStringLiteral("<b>Mirabo Studio %1</b>").arg(buildVersion()), this);
    auto* history = new QPlainTextEdit(this);
    history->setReadOnly(true);
    history->setPlainText(QStringLiteral(
        "Provisioning Program, Sequence Editor and Sequence Executing program.\n\n"
        "1.31  Sequences run from the window against a channel of the MML module or the terminal "
        "program; navigation of nested sequences; favourite directories.\n"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(name);
    // Stretch 1 makes the history text the only row that grows when the dialog is resized.
    layout->addWidget(history, 1);
    layout->addWidget(buttons);
    // This is only a starting size; the user can resize the dialog freely.
    resize(420, 260);
}

}  // namespace mirabo::studio
