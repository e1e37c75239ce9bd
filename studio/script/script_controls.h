#pragma once

// The components scripts reach: the script engine component that owns the
// forms scripts build, the editor window (the default instance every
// library function is called on), and the forms and controls themselves.
// They are data here, with their owner, parent, children and properties;
// showing them is the host's business, so scripts that build and inspect
// forms run the same without windows; a FormHost shows them as windows.

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <deque>
#include <memory>

#include "scriptengine/include/mirabo_script.h"
#include "studio/script/form_host.h"

namespace mirabo::studio {

struct ScriptControl {
    script::ObjectRef ref;
    script::ClassId cls = 0;
    // The class scripts know it by (TForm, TListBox, ...); empty for others.
    QString className;
    ScriptControl* owner = nullptr;
    ScriptControl* parent = nullptr;
    QList<ScriptControl*> children;
    // Published properties a script has set (Caption, Left, Kind, ...).
    QMap<QString, script::Value> properties;
    // The items of a list box or combo box, the lines of a memo.
    QStringList items;
    // The selected item of a list box or combo box, -1 for none.
    int itemIndex = -1;
    // The text selected in a memo.
    QString selectedText;
    // The text list scripts reach as Items or Lines, made on first use; for
    // that text list, the control whose items it holds.
    ScriptControl* strings = nullptr;
    ScriptControl* itemsOf = nullptr;
    // 1 when closed by an OK button, 2 by a Cancel button.
    int modalResult = 0;
    bool freed = false;
};

class ScriptControls {
public:
    // Defines the component classes and creates the engine component
    // (published as Self) and the editor window, which becomes the
    // default instance.
    explicit ScriptControls(script::Engine& engine);
    ~ScriptControls();
    ScriptControls(const ScriptControls&) = delete;
    ScriptControls& operator=(const ScriptControls&) = delete;

    // TWinControl: the class the library's functions are methods of.
    script::ClassId windowedControl() const { return winControl_; }
    ScriptControl& editor() { return *editor_; }
    // Shows the forms; nullptr leaves them data.
    void setFormHost(FormHost* host) { host_ = host; }
    FormHost* formHost() const { return host_; }

    // The control a method was called on; a run-time error when it is not
    // one of ours.
    ScriptControl& self(const script::Call& call);
    // The object a script passed; nullptr for nil.
    ScriptControl* argument(const script::Call& call, int i);

    ScriptControl& create(script::ClassId cls, ScriptControl* owner);
    // Makes the control a child of the windowed control (nil: of none).
    void setParent(ScriptControl& control, ScriptControl* parent);
    bool isA(const ScriptControl& control, script::ClassId cls) const;

    // The plain window with an OK and a Cancel button that commandform
    // makes; the editor window holds the newest one.
    ScriptControl& createCommandForm();
    ScriptControl* commandForm() const { return commandForm_; }

private:
    void defineClasses();
    // Defines a class (or takes the one already defined) and records its
    // base class.
    script::ClassId define(const char* name, script::ClassId parent);
    ScriptControl* find(script::ObjectRef ref) const;
    void defineProperty(script::ClassId cls, const char* name);
    QString className(const ScriptControl& control) const;
    void defineFormMethods();
    void defineListMethods(script::ClassId cls);
    void defineStrings();
    ScriptControl& stringsOf(ScriptControl& control);
    void changed(ScriptControl& control);
    void free(ScriptControl& control);

    script::Engine& engine_;
    QMap<script::ClassId, script::ClassId> base_;
    script::ClassId componentClass_ = 0;
    script::ClassId control_ = 0;
    script::ClassId winControl_ = 0;
    script::ClassId form_ = 0;
    script::ClassId commandFormClass_ = 0;
    script::ClassId bitBtn_ = 0;
    script::ClassId listBox_ = 0;
    script::ClassId comboBox_ = 0;
    script::ClassId memo_ = 0;
    script::ClassId strings_ = 0;
    FormHost* host_ = nullptr;
    // Every component lives as long as the program, like the forms the
    // engine component owns.
    std::deque<std::unique_ptr<ScriptControl>> all_;
    ScriptControl* editor_ = nullptr;
    ScriptControl* commandForm_ = nullptr;
};

}  // namespace mirabo::studio
