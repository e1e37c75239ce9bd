#include "studio/script/script_controls.h"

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

}  // namespace

ScriptControls::ScriptControls(script::Engine& engine)
    : engine_(engine)
{
    defineClasses();
    const ScriptControl& component = create(componentClass_, nullptr);
    editor_ = &create(define("TForm7", form_), nullptr);
    engine_.publishObject("Self", component.ref);
    engine_.setDefaultInstance(editor_->ref);
}

ScriptControls::~ScriptControls()
{
    for (const auto& control : all_)
        engine_.removeObject(control->ref);
}

void ScriptControls::defineClasses()
{
    componentClass_ = define("TComponent", 0);
    control_ = define("TControl", componentClass_);
    winControl_ = define("TWinControl", control_);
    form_ = define("TForm", winControl_);
    commandFormClass_ = define("TCommandForm", form_);
    bitBtn_ = define("TBitBtn", winControl_);

    // TSomething.Create(AOwner) makes an object of the class it is called on.
    engine_.defineMethod(
        componentClass_, "Create", 1, ResultKind::Object,
        [this](Call& c) { c.setResult(Value::object(create(c.calledClass(), argument(c, 0)).ref)); }, true);
    engine_.defineMethod(
        form_, "CreateNew", 1, ResultKind::Object,
        [this](Call& c) { c.setResult(Value::object(create(c.calledClass(), argument(c, 0)).ref)); }, true);
    engine_.defineProperty(
        control_, "Parent", 0,
        [this](Call& c) {
            ScriptControl* parent = self(c).parent;
            c.setResult(parent ? Value::object(parent->ref) : Value::null());
        },
        [this](Call& c) { setParent(self(c), argument(c, 0)); });
    for (const char* name : {"Caption", "Left", "Top", "Width", "Height"})
        defineProperty(control_, name);
    defineProperty(bitBtn_, "Kind");
}

void ScriptControls::defineProperty(ClassId cls, const char* name)
{
    const QString key = QString::fromLatin1(name);
    engine_.defineProperty(
        cls, name, 0, [this, key](Call& c) { c.setResult(self(c).properties.value(key)); },
        [this, key](Call& c) { self(c).properties[key] = c.arg(0); });
}

ScriptControl* ScriptControls::find(script::ObjectRef ref) const
{
    // Only objects of the classes defined here carry a ScriptControl.
    if (!base_.contains(engine_.classOf(ref)))
        return nullptr;
    return static_cast<ScriptControl*>(engine_.hostPointer(ref));
}

ScriptControl& ScriptControls::self(const Call& call)
{
    if (ScriptControl* control = find(call.self()))
        return *control;
    throw ScriptError(QStringLiteral("The object is not a component"));
}

ScriptControl* ScriptControls::argument(const Call& call, int i)
{
    const script::ObjectRef ref = call.arg(i).toObject();
    if (!ref.valid())
        return nullptr;
    if (ScriptControl* control = find(ref))
        return control;
    throw ScriptError(QStringLiteral("The object is not a component"));
}

ScriptControl& ScriptControls::create(ClassId cls, ScriptControl* owner)
{
    auto control = std::make_unique<ScriptControl>();
    control->cls = cls;
    control->owner = owner;
    control->ref = engine_.addObject(control.get(), cls);
    all_.push_back(std::move(control));
    return *all_.back();
}

bool ScriptControls::isA(const ScriptControl& control, ClassId cls) const
{
    for (ClassId at = control.cls; at != 0; at = base_.value(at))
        if (at == cls)
            return true;
    return false;
}

ClassId ScriptControls::define(const char* name, ClassId parent)
{
    ClassId cls = engine_.findClass(name);
    if (cls == 0)
        cls = engine_.defineClass(name, parent);
    base_.insert(cls, parent);
    return cls;
}

void ScriptControls::setParent(ScriptControl& control, ScriptControl* parent)
{
    if (parent && !isA(*parent, winControl_))
        throw ScriptError(QStringLiteral("The parent of a control must be a windowed control"));
    for (ScriptControl* up = parent; up; up = up->parent)
        if (up == &control)
            throw ScriptError(QStringLiteral("A control cannot be its own parent"));
    if (control.parent)
        control.parent->children.removeOne(&control);
    control.parent = parent;
    if (parent)
        parent->children.append(&control);
}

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
