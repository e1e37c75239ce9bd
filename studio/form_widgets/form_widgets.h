#pragma once

// The forms scripts build, as Qt widgets: a TForm becomes a dialog, its
// controls the matching widgets, placed where the script put them. The
// script's data stays what scripts read; what the operator types, checks or
// selects is written back into it at once, and what a script changes is
// shown at once. A form lives until the script frees it or the program
// ends.

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include "studio/script/form_host.h"

class QDialog;

namespace mirabo::studio {

class FormWidgets : public QObject, public FormHost {
    Q_OBJECT
public:
    // Forms are tool windows over the parent window.
    explicit FormWidgets(QWidget* parentWindow);
    ~FormWidgets() override;

    int showModal(ScriptControl& form) override;
    void show(ScriptControl& form) override;
    void close(ScriptControl& form) override;
    void changed(ScriptControl& control) override;
    void freed(ScriptControl& control) override;

    // The widget a control became; nullptr before its form was shown.
    QWidget* widgetOf(const ScriptControl& control) const;

signals:
    // A form was shown (before a modal one starts waiting).
    void formShown(QDialog* form);

private:
    QDialog* realise(ScriptControl& form);
    void realiseChildren(ScriptControl& parent, QWidget* parentWidget);
    QWidget* create(ScriptControl& control, QWidget* parentWidget);
    void apply(ScriptControl& control, QWidget* widget);
    void applyGeometry(const ScriptControl& control, QWidget* widget);
    void buttonClicked(ScriptControl& button);
    static ScriptControl* formOf(ScriptControl& control);

    QPointer<QWidget> parentWindow_;
    QHash<const ScriptControl*, QPointer<QWidget>> widgets_;
    // Set while data is copied into the widgets, so their change signals do
    // not copy it back.
    bool applying_ = false;
};

}  // namespace mirabo::studio
