#pragma once

// The runner's and the script library's host in the studio: boxes are modal
// windows over the main window, status texts go to its status panels, the
// walk's progress to its canvas and printout window.

#include "studio/form_widgets/form_widgets.h"
#include "studio/runner/host_ui.h"

namespace mirabo::studio {

class MainWindow;

class WidgetHostUi : public HostUi {
public:
    explicit WidgetHostUi(MainWindow& window);

    void showError(const QString& text) override;
    void showMessage(const QString& text) override;
    QString inputText(const QString& caption, const QString& prompt) override;
    void scriptError(const QString& message, int line, int column) override;
    void setStatus(int panel, const QString& text) override;
    QString status(int panel) const override;
    void showPrintout(const QString& text) override;
    void currentObject(int position) override;
    void blinkObject(int position, bool white) override;
    void markNoConnection(int position) override;
    void setRunActive(bool active) override;
    void setCaption(const QString& caption) override;
    void showLog(const QString& text) override;
    void showLogView(bool shown) override;
    QPoint mainWindowPosition() const override;
    bool httpServerOn() const override;
    QString directoryCaption(int index) const override;
    FormHost* formHost() override { return &forms_; }
    FormWidgets& forms() { return forms_; }

private:
    MainWindow& window_;
    FormWidgets forms_;
};

}  // namespace mirabo::studio
