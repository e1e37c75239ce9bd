#pragma once

// Every command of the MouseCode palette as one QAction, made in one place
// with its caption and hint, and the menus, the toolbar and the directory
// list's context menu laid out from them.

#include <QObject>

class QAction;
class QMenuBar;
class QToolBar;

namespace mirabo::mousecode_window {

class MouseCodeActions : public QObject {
    Q_OBJECT
public:
    explicit MouseCodeActions(QObject* parent);

    // Switches between the palette and the directory list.
    QAction* showDirectories;
    // File
    QAction* deleteFunction;
    QAction* exit;
    // FuncDir, enabled only while the directory list is shown.
    QAction* addDirectory;
    QAction* removeDirectory;
    QAction* createDirectory;
    // The directory list's context menu says "Rem Funcdir".
    QAction* removeDirectoryPopup;

    void buildMenus(QMenuBar* bar) const;
    void buildToolBar(QToolBar* bar) const;
    // The directory list's context menu.
    void buildDirectoryMenu(QWidget* list) const;
    // The FuncDir commands follow the list being shown.
    void setDirectoriesShown(bool shown);

private:
    QAction* make(const QString& text, const QString& hint = {});
};

}  // namespace mirabo::mousecode_window
