/*
 * Lets the user pick a directory. The line edit holds the answer, and path() returns its text as
 * typed. A tree of directories from a QFileSystemModel fills the edit on double click and reports
 * single clicks through directoryPointed, while a drive box moves the tree's root. The scan check
 * box carries the subdirectory flag, and callers that want only a directory hide it with
 * setScanVisible.
 */
#include "studio/window/sequence_path_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QLineEdit>
#include <QStorageInfo>
#include <QTreeView>
#include <QVBoxLayout>

namespace mirabo::studio {

SequencePathDialog::SequencePathDialog(QWidget* parent)
    : QDialog(parent)
    , path_(new QLineEdit(this))
    , scan_(new QCheckBox(QStringLiteral("Scan subdirs"), this))
    , tree_(new QTreeView(this))
    , drives_(new QComboBox(this))
    , model_(new QFileSystemModel(this))
{
    setWindowTitle(QStringLiteral("SequencePath"));
    path_->setObjectName(QStringLiteral("path"));
    path_->setToolTip(QStringLiteral("Mirabo will collect All sequences from this directory"));
    auto* group = new QGroupBox(QStringLiteral("Start Path for Seq loading:"), this);
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(path_);

    // The model lists directories only, without the "." and ".." entries.
    model_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    model_->setRootPath(QDir::rootPath());
    tree_->setModel(model_);
    // Every column after the name column is hidden, so the tree shows only directory names.
    for (int column = 1; column < model_->columnCount(); ++column)
        tree_->hideColumn(column);
    tree_->setHeaderHidden(true);
    tree_->setToolTip(QStringLiteral("Double Click To Change Directory"));
    // Double click writes the path into the edit. A single click only reports the path and leaves
    // the edit unchanged.
    connect(tree_, &QTreeView::doubleClicked, this,
        [this](const QModelIndex& index) { path_->setText(model_->filePath(index)); });
    connect(tree_, &QTreeView::clicked, this,
        [this](const QModelIndex& index) { emit directoryPointed(model_->filePath(index)); });

    drives_->setToolTip(QStringLiteral("Select Drive"));
    // Only mounted volumes that are valid and ready are offered, listed by their root path.
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        if (volume.isValid() && volume.isReady())
            drives_->addItem(volume.rootPath());
    }
    connect(drives_, &QComboBox::textActivated, this,
        [this](const QString& root) { tree_->setRootIndex(model_->index(root)); });

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(scan_);
    layout->addWidget(drives_);
    layout->addWidget(tree_, 1);
    layout->addWidget(buttons);
    resize(420, 480);
}

void SequencePathDialog::setPath(const QString& path)
{
    path_->setText(path);
    // The text is always set. The tree selects and scrolls to the path only when the model knows
    // it; otherwise the tree stays where it was.
    const QModelIndex index = model_->index(path);
    if (index.isValid()) {
        tree_->setCurrentIndex(index);
        tree_->scrollTo(index);
    }
}

QString SequencePathDialog::path() const
{
    // The text is returned unchecked, so a path that does not exist is returned as well.
    return path_->text();
}

void SequencePathDialog::setScanSubDirs(bool on)
{
    scan_->setChecked(on);
}

bool SequencePathDialog::scanSubDirs() const
{
    return scan_->isChecked();
}

void SequencePathDialog::setScanVisible(bool visible)
{
    scan_->setVisible(visible);
}

}  // namespace mirabo::studio
