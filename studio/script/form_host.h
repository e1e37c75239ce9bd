#pragma once

// Where the forms scripts build become windows. The controls stay data in
// ScriptControls, which is what scripts read; a host shows them and writes
// back what the operator typed, checked or selected. Without a host (a run
// without windows) a form is never shown and ShowModal answers as its OK
// button would.

namespace mirabo::studio {

struct ScriptControl;

class FormHost {
public:
    virtual ~FormHost() = default;
    // Shows the form and waits, keeping the program's events going, until
    // the operator closes it; the form's modal result (1 OK, 2 Cancel).
    virtual int showModal(ScriptControl& form) = 0;
    virtual void show(ScriptControl& form) = 0;
    virtual void close(ScriptControl& form) = 0;
    // A script changed a property, the items or the parent of a control.
    virtual void changed(ScriptControl& control) = 0;
    // The control is freed; its window goes with it.
    virtual void freed(ScriptControl& control) = 0;
};

}  // namespace mirabo::studio
