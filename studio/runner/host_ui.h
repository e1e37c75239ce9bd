#pragma once

// Everything the runner and the script library show to the operator or ask
// of him. The studio answers with windows, the headless runner with text.

#include <QPoint>
#include <QString>

namespace mirabo::studio {

class FormHost;

class HostUi {
public:
    virtual ~HostUi() = default;
    // A modal box captioned "Error" with the error icon.
    virtual void showError(const QString& text) = 0;
    virtual void showMessage(const QString& text) = 0;
    // A modal input box; an empty text when cancelled.
    virtual QString inputText(const QString& caption, const QString& prompt) = 0;
    // A script ended with an error at that line and column (from 1).
    virtual void scriptError(const QString& message, int line, int column) = 0;
    // Status bar panel 0 (channel and object) or 2 (session).
    virtual void setStatus(int panel, const QString& text) = 0;
    virtual QString status(int panel) const = 0;
    virtual void showPrintout(const QString&) { }
    // The printout a command got, or the one an analysis reads, is not
    // whole: the text says which and why.
    virtual void printoutIncomplete(const QString&) { }
    // A command a simulated run would have sent at this point.
    virtual void commandSimulated(const QString&) { }
    // The object the walk reached; the canvas highlights it.
    virtual void currentObject(int) { }
    // The blink timer redraws a start or stop object alternately in white
    // and in its own colour, so the object where a run ended stands out.
    virtual void blinkObject(int, bool /*white*/) { }
    // A not-OK analysis without a not-OK exit stops at this object.
    virtual void markNoConnection(int) { }
    // Tools, menus and buttons are disabled while a run is active.
    virtual void setRunActive(bool) { }
    virtual void setCaption(const QString&) { }
    // The log view window: its text, and whether it is shown.
    virtual void showLog(const QString& text) = 0;
    virtual void showLogView(bool) { }
    virtual QPoint mainWindowPosition() const { return {}; }
    // The HTTP remote control: whether its server is on (scripts then
    // answer the browser instead of showing boxes), and the captions of the
    // main window's directory list that its pages link to.
    virtual bool httpServerOn() const { return false; }
    virtual QString directoryCaption(int) const { return {}; }
    // Shows the forms scripts build; without one they stay data.
    virtual FormHost* formHost() { return nullptr; }
};

}  // namespace mirabo::studio
