/*
 * Registers a small hierarchy of component classes with the script engine and backs every script
 * object of them with a ScriptControl kept in all_. Each method and property lambda first maps the
 * call's object to its ScriptControl through self or argument, which check the class against
 * base_. It then changes that data and reports the change through changed, so the FormHost only
 * mirrors state. base_ maps each class to its base and drives find, isA and className, so a class
 * must be defined before objects of it are created. List items are reached either on the list
 * control itself or through a TStrings object made on first use and linked back by itemsOf.
 */
#include "studio/script/script_controls.h"

#include "studio/runner/numbered_lists.h"
#include "studio/runner/script_error.h"

namespace mirabo::studio {

using script::Call;
using script::ClassId;
using script::ResultKind;
using script::Value;

namespace {

// The ordinal values of the button kinds the command form's buttons have.
constexpr int kindOk = 1;
constexpr int kindCancel = 2;

// What ShowModal answers when no host shows the form: what its OK button
// would give, so a script without an operator takes its main path.
constexpr int modalOkWithoutHost = 1;

// Script text values hold a std::string, so each QString goes over as UTF-8 through toStdString.
Value text(const QString& s)
{
    return Value(s.toStdString());
}

}  // namespace

// defineClasses must run first, because create works out className from the classes it registers.
// The engine component and the editor window, a TForm7 defined here as a TForm subclass, both have
// no owner.
ScriptControls::ScriptControls(script::Engine& engine)
    : engine_(engine)
{
    defineClasses();
    const ScriptControl& component = create(componentClass_, nullptr);
    editor_ = &create(define("TForm7", form_), nullptr);
    engine_.publishObject("Self", component.ref);
    engine_.setDefaultInstance(editor_->ref);
}

// Only controls a script has not freed are still registered with the engine. The ScriptControl
// objects themselves are released by all_ afterwards.
ScriptControls::~ScriptControls()
{
    for (const auto& control : all_)
        if (!control->freed)
            engine_.removeObject(control->ref);
}

// Each define takes the ClassId of its base, so a base must be defined before its subclasses.
// TComponent and TStrings pass 0, which ends the chain that isA walks.
void ScriptControls::defineClasses()
{
    componentClass_ = define("TComponent", 0);
    control_ = define("TControl", componentClass_);
    winControl_ = define("TWinControl", control_);
    form_ = define("TForm", winControl_);
    commandFormClass_ = define("TCommandForm", form_);
    bitBtn_ = define("TBitBtn", winControl_);
    define("TLabel", control_);
    define("TEdit", winControl_);
    const ClassId checkBox = define("TCheckBox", winControl_);
    const ClassId radioButton = define("TRadioButton", winControl_);
    listBox_ = define("TListBox", winControl_);
    memo_ = define("TMemo", winControl_);
    comboBox_ = define("TComboBox", winControl_);
    strings_ = define("TStrings", 0);

    // TSomething.Create(AOwner) makes an object of the class it is called on.
    engine_.defineMethod(
        componentClass_, "Create", 1, ResultKind::Object,
        [this](Call& c) { c.setResult(Value::object(create(c.calledClass(), argument(c, 0)).ref)); }, true);
    // CreateNew does the same as Create, but only for forms and their subclasses. The owner
    // decides only what free takes along; the parent is set apart from it.
    engine_.defineMethod(
        form_, "CreateNew", 1, ResultKind::Object,
        [this](Call& c) { c.setResult(Value::object(create(c.calledClass(), argument(c, 0)).ref)); }, true);
    // Parent reads nil when none is set. Writing it goes through setParent, so the
    // windowed-control check and the cycle check apply.
    engine_.defineProperty(
        control_, "Parent", 0,
        [this](Call& c) {
            ScriptControl* parent = self(c).parent;
            c.setResult(parent ? Value::object(parent->ref) : Value::null());
        },
        [this](Call& c) { setParent(self(c), argument(c, 0)); });
    // These properties live in the properties map, so reading one that was never set gives the
    // default Value that QMap::value returns.
    for (const char* name : {"Caption", "Left", "Top", "Width", "Height", "Text"})
        defineProperty(control_, name);
    defineProperty(bitBtn_, "Kind");
    defineProperty(checkBox, "Checked");
    defineProperty(radioButton, "Checked");
    defineProperty(form_, "BorderStyle");
    // Free is defined on TComponent, the root of every class here except TStrings.
    engine_.defineMethod(componentClass_, "Free", 0, ResultKind::None, [this](Call& c) { free(self(c)); });
    defineFormMethods();
    for (const ClassId cls : {listBox_, comboBox_, memo_})
        defineListMethods(cls);
    defineStrings();
}

void ScriptControls::defineFormMethods()
{
    // The result is stored on the form so that ModalResult can read it later. Without a host it is
    // 1 and no window appears.
    engine_.defineMethod(form_, "ShowModal", 0, ResultKind::Integer, [this](Call& c) {
        ScriptControl& form = self(c);
        form.modalResult = host_ ? host_->showModal(form) : modalOkWithoutHost;
        c.setResult(form.modalResult);
    });
    engine_.defineMethod(form_, "Show", 0, ResultKind::None, [this](Call& c) {
        if (host_)
            host_->show(self(c));
    });
    engine_.defineMethod(form_, "Close", 0, ResultKind::None, [this](Call& c) {
        if (host_)
            host_->close(self(c));
    });
    // A ModalResult set by a script is only stored; nothing here closes the form.
    engine_.defineProperty(
        form_, "ModalResult", 0, [this](Call& c) { c.setResult(self(c).modalResult); },
        [this](Call& c) { self(c).modalResult = static_cast<int>(c.integer(0)); });
}

void ScriptControls::defineListMethods(ClassId cls)
{
    // Add answers with the new item's index: with three items already present, the new one gets 3.
    engine_.defineMethod(cls, "Add", 1, ResultKind::Integer, [this](Call& c) {
        ScriptControl& control = self(c);
        control.items.append(QString::fromStdString(c.text(0)));
        changed(control);
        c.setResult(static_cast<int>(control.items.size() - 1));
    });
    // The argument is one text that listtext::entries splits. The result is the index of the last
    // item added. An empty split returns without setting a result or telling the host.
    engine_.defineMethod(cls, "AddStrings", 1, ResultKind::Integer, [this](Call& c) {
        ScriptControl& control = self(c);
        const QStringList lines = listtext::entries(QString::fromStdString(c.text(0)));
        if (lines.isEmpty())
            return;
        control.items += lines;
        changed(control);
        c.setResult(static_cast<int>(control.items.size() - 1));
    });
    // Clear also drops the selection, so ItemIndex then reads -1 and GetSelLine gives empty text.
    engine_.defineMethod(cls, "Clear", 0, ResultKind::None, [this](Call& c) {
        ScriptControl& control = self(c);
        control.items.clear();
        control.itemIndex = -1;
        control.selectedText.clear();
        changed(control);
    });
    // Memos get only their text methods and a Lines property before returning; they have no Items
    // or ItemIndex.
    if (cls == memo_) {
        engine_.defineMethod(cls, "GetSelText", 1, ResultKind::Text,
            [this](Call& c) { c.setResult(text(self(c).selectedText)); });
        engine_.defineMethod(cls, "GetMemoText", 1, ResultKind::Text,
            [this](Call& c) { c.setResult(text(listtext::text(self(c).items))); });
        // Lines and Items have no setter, and every read returns the same TStrings object.
        engine_.defineProperty(
            cls, "Lines", 0, [this](Call& c) { c.setResult(Value::object(stringsOf(self(c)).ref)); }, {});
        return;
    }
    engine_.defineProperty(
        cls, "Items", 0, [this](Call& c) { c.setResult(Value::object(stringsOf(self(c)).ref)); }, {});
    engine_.defineProperty(
        cls, "ItemIndex", 0, [this](Call& c) { c.setResult(self(c).itemIndex); },
        [this](Call& c) {
            ScriptControl& control = self(c);
            const int64_t i = c.integer(0);
            // An index out of range clears the selection instead of failing: with 2 items, both 5
            // and -3 set -1.
            control.itemIndex = i >= 0 && i < control.items.size() ? static_cast<int>(i) : -1;
            changed(control);
        });
    if (cls == listBox_) {
        engine_.defineMethod(cls, "GetSelLine", 1, ResultKind::Text, [this](Call& c) {
            const ScriptControl& control = self(c);
            // An index of -1 gives empty text. QStringList::value also gives empty text for an
            // index past the end.
            c.setResult(text(control.itemIndex >= 0 ? control.items.value(control.itemIndex) : QString()));
        });
        engine_.defineMethod(cls, "GetSelLineIndex", 1, ResultKind::Integer,
            [this](Call& c) { c.setResult(self(c).itemIndex); });
    }
}

// TStrings objects hold no items of their own. Every call goes through itemsOf to the control
// whose list they view, so writes show up in that control and are reported to the host for it.
void ScriptControls::defineStrings()
{
    // Unlike ItemIndex, which clamps, Strings rejects an index outside 0..Count-1 with a list
    // index error: Strings[3] of three items throws.
    const auto index = [](const ScriptControl& list, const Call& c) {
        const int64_t i = c.integer(0);
        if (i < 0 || i >= list.items.size())
            throwListIndexError(i);
        return static_cast<int>(i);
    };
    engine_.defineProperty(
        strings_, "Strings", 1,
        [this, index](Call& c) {
            const ScriptControl& list = *self(c).itemsOf;
            c.setResult(text(list.items[index(list, c)]));
        },
        [this, index](Call& c) {
            ScriptControl& list = *self(c).itemsOf;
            list.items[index(list, c)] = QString::fromStdString(c.text(1));
            changed(list);
        },
        true);
    engine_.defineProperty(strings_, "Count", 0,
        [this](Call& c) { c.setResult(static_cast<int>(self(c).itemsOf->items.size())); }, {});
    engine_.defineMethod(strings_, "Add", 1, ResultKind::Integer, [this](Call& c) {
        ScriptControl& list = *self(c).itemsOf;
        list.items.append(QString::fromStdString(c.text(0)));
        changed(list);
        c.setResult(static_cast<int>(list.items.size() - 1));
    });
}

// The TStrings object is made once per control and cached, with no owner. free marks it freed
// together with its control.
ScriptControl& ScriptControls::stringsOf(ScriptControl& control)
{
    if (!control.strings) {
        control.strings = &create(strings_, nullptr);
        control.strings->itemsOf = &control;
    }
    return *control.strings;
}

// Every change is reported through here, so without a host a change simply stays as data.
void ScriptControls::changed(ScriptControl& control)
{
    if (host_)
        host_->changed(control);
}

// Owned components are freed first, depth first, so freeing a form also frees its buttons. The
// host hears of each control while it still has its parent.
void ScriptControls::free(ScriptControl& control)
{
    // The components it owns go with it, as the platform frees them.
    for (const auto& owned : all_)
        if (owned->owner == &control && !owned->freed)
            free(*owned);
    if (host_)
        host_->freed(control);
    setParent(control, nullptr);
    control.freed = true;
    engine_.removeObject(control.ref);
    if (control.strings) {
        control.strings->freed = true;
        engine_.removeObject(control.strings->ref);
    }
}

// TForm is tried first, so a TCommandForm or TForm7 reports "TForm". TComponent, TControl,
// TWinControl and TStrings objects get an empty name.
QString ScriptControls::className(const ScriptControl& control) const
{
    for (const char* name : {"TForm", "TBitBtn", "TLabel", "TEdit", "TCheckBox", "TRadioButton", "TListBox",
             "TMemo", "TComboBox"})
        if (isA(control, engine_.findClass(name)))
            return QString::fromLatin1(name);
    return {};
}

// The key is captured by value, so each getter and setter pair reads and writes the same map
// entry. The setter reports to the host even when the value is unchanged.
void ScriptControls::defineProperty(ClassId cls, const char* name)
{
    const QString key = QString::fromLatin1(name);
    engine_.defineProperty(
        cls, name, 0, [this, key](Call& c) { c.setResult(self(c).properties.value(key)); },
        [this, key](Call& c) {
            ScriptControl& control = self(c);
            control.properties[key] = c.arg(0);
            changed(control);
        });
}

ScriptControl* ScriptControls::find(script::ObjectRef ref) const
{
    // Only objects of the classes defined here carry a ScriptControl.
    if (!base_.contains(engine_.classOf(ref)))
        return nullptr;
    // The cast relies on create having registered this ScriptControl as the object's host pointer.
    return static_cast<ScriptControl*>(engine_.hostPointer(ref));
}

ScriptControl& ScriptControls::self(const Call& call)
{
    if (ScriptControl* control = find(call.self()))
        return *control;
    throw ScriptError(QStringLiteral("The object is not a component"));
}

// A nil or invalid reference gives nullptr. A valid object of a class not defined here is a
// run-time error.
ScriptControl* ScriptControls::argument(const Call& call, int i)
{
    const script::ObjectRef ref = call.arg(i).toObject();
    if (!ref.valid())
        return nullptr;
    if (ScriptControl* control = find(ref))
        return control;
    throw ScriptError(QStringLiteral("The object is not a component"));
}

// The engine gets the object's address before it is stored. That address stays fixed because all_
// holds unique_ptrs. className is worked out once, here.
ScriptControl& ScriptControls::create(ClassId cls, ScriptControl* owner)
{
    auto control = std::make_unique<ScriptControl>();
    control->cls = cls;
    control->owner = owner;
    control->ref = engine_.addObject(control.get(), cls);
    control->className = className(*control);
    all_.push_back(std::move(control));
    return *all_.back();
}

// Walks up base_ from the control's class until it reaches 0: a TBitBtn is a TWinControl and a
// TComponent, but not a TForm.
bool ScriptControls::isA(const ScriptControl& control, ClassId cls) const
{
    for (ClassId at = control.cls; at != 0; at = base_.value(at))
        if (at == cls)
            return true;
    return false;
}

// If the engine already knows the name, its ClassId is reused, and the base given here is still
// recorded in base_.
ClassId ScriptControls::define(const char* name, ClassId parent)
{
    ClassId cls = engine_.findClass(name);
    if (cls == 0)
        cls = engine_.defineClass(name, parent);
    base_.insert(cls, parent);
    return cls;
}

// The cycle check walks up from the new parent. Making a form the child of one of its own buttons
// throws, because walking up from the button reaches the form.
void ScriptControls::setParent(ScriptControl& control, ScriptControl* parent)
{
    if (parent && !isA(*parent, winControl_))
        throw ScriptError(QStringLiteral("The parent of a control must be a windowed control"));
    for (ScriptControl* up = parent; up; up = up->parent)
        if (up == &control)
            throw ScriptError(QStringLiteral("A control cannot be its own parent"));
    // The old parent loses the child before the new one gains it, so a control sits in at most one
    // children list.
    if (control.parent)
        control.parent->children.removeOne(&control);
    control.parent = parent;
    if (parent)
        parent->children.append(&control);
}

// Each call makes a new form owned by the editor window, with an OK button of Kind 1 and a Cancel
// button of Kind 2, both owned and parented by the form. commandForm_ then points at the newest
// form, and earlier ones stay alive.
ScriptControl& ScriptControls::createCommandForm()
{
    ScriptControl& form = create(commandFormClass_, editor_);
    for (const auto& [kind, caption] : {std::pair{kindOk, "OK"}, std::pair{kindCancel, "Cancel"}}) {
        ScriptControl& button = create(bitBtn_, &form);
        button.properties[QStringLiteral("Kind")] = Value(kind);
        button.properties[QStringLiteral("Caption")] = Value(caption);
        setParent(button, &form);
    }
    commandForm_ = &form;
    return form;
}

}  // namespace mirabo::studio
