#pragma once

// "SequencePath": the directory the studio collects its sequences from,
// whether the scan descends into subdirectories, chosen from a directory tree
// and a drive (mount point) selector. Also serves, captioned otherwise, to
// choose the directory of a new favourite.

#include <QDialog>

class QCheckBox;
class QComboBox;
class QFileSystemModel;
class QLineEdit;
class QTreeView;

namespace mirabo::studio {

class SequencePathDialog : public QDialog {
    Q_OBJECT
public:
    explicit SequencePathDialog(QWidget* parent);

    void setPath(const QString& path);
    QString path() const;
    void setScanSubDirs(bool on);
    bool scanSubDirs() const;
    // The scan check box only matters for the sequence directory itself.
    void setScanVisible(bool visible);

signals:
    // Releasing the mouse on a directory: shown in the window's status bar.
    void directoryPointed(const QString& path);

private:
    QLineEdit* path_;
    QCheckBox* scan_;
    QTreeView* tree_;
    QComboBox* drives_;
    QFileSystemModel* model_;
};

}  // namespace mirabo::studio
