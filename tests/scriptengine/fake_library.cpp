/*
 * Builds a small component model in host memory and registers it with an Engine, so scripts can
 * create, free, nest and query forms, buttons, edits and a grid. The constructor registers classes
 * and host functions first, because the ClassIds they fill in are needed to create the published
 * objects: Self, MainForm with its child MainButton, and a 3 by 2 Grid. Every Component stays
 * owned by components_ for the library's lifetime. free only marks it dead, unlinks it and removes
 * it from the engine. Script-facing handlers reach components by asking the engine for the host
 * pointer of an ObjectRef, and component() turns a null answer into an error.
 */
#include "tests/scriptengine/fake_library.h"

#include <stdexcept>

namespace mirabo::script::testing {

FakeLibrary::FakeLibrary(Engine& engine, std::string& out)
    : engine_(engine)
    , out_(out)
{
    registerClasses();
    registerFunctions();

    // Self is a plain TComponent with no owner and no parent; nothing else links to it.
    Component* self = create(component_, nullptr);
    engine_.publishObject("Self", self->ref);
    Component* mainForm = create(form_, nullptr);
    mainForm->caption = "Main";
    engine_.publishObject("MainForm", mainForm->ref);
    // registerFunctions attaches every host function to the form class, and MainForm is the
    // instance made default here.
    engine_.setDefaultInstance(mainForm->ref);
    // Owner and parent are kept separately: owner decides what free takes down with it, and parent
    // decides what ControlCount and Controls list. The button gets mainForm as both.
    Component* button = create(button_, mainForm);
    button->caption = "OK";
    button->parent = mainForm;
    mainForm->children.push_back(button);
    engine_.publishObject("MainButton", button->ref);
    Component* grid = create(grid_, nullptr);
    grid->cols = 3;
    grid->rows = 2;
    // Six cells is cols times rows, stored row-major, which is the layout the Cells property and
    // HostGridText index into.
    grid->cells.assign(6, std::string());
    engine_.publishObject("Grid", grid->ref);

    engine_.bindVariable("HostCounter", &counter);
    engine_.bindVariable("HostPauseTicks", &pauseTicks);
    engine_.defineConstant("HostVersion", Value(int64_t(3)));
    engine_.defineConstant("mrOk", Value(int64_t(1)));
    engine_.defineConstant("mrCancel", Value(int64_t(2)));
    engine_.defineEnumeration({"ckRed", "ckGreen", "ckBlue"});

    // With replace on, assigning a second handler to an event drops the first, as the event-mode
    // test shows.
    engine_.setReplaceHandlers(true);
    // A pending reset from HostPauseThenReset takes priority and is cleared, so it happens once.
    // Otherwise each idle call adds 1 to pauseTicks, and every third call unpauses. Because
    // HostPause zeroes idleCalls_, a pause lasts exactly three idle calls and adds 3 to
    // pauseTicks.
    engine_.setIdleHandler([this] {
        if (resetOnIdle_) {
            resetOnIdle_ = false;
            engine_.reset();
            return;
        }
        pauseTicks = Value(pauseTicks.toInt() + 1);
        if (++idleCalls_ % 3 == 0)
            engine_.setPaused(false);
    });
    engine_.setShowMessage([this](const std::string& s) { out_ += "ShowMessage: " + s + "\n"; });
    // Logs the caption, the prompt and the incoming value, then replaces the value with "answer"
    // and reports the dialog as accepted.
    engine_.setInputQuery([this](const std::string& caption, const std::string& prompt, std::string& value) {
        out_ += "InputQuery: " + caption + "/" + prompt + "/" + value + "\n";
        value = "answer";
        return true;
    });
    // Always answers 1, the same value bound to the constant mrOk above.
    engine_.setMessageDlg([this](const std::string& s, int, int) {
        out_ += "MessageDlg: " + s + "\n";
        return 1;
    });
}

// The engine is given the Component's address before the unique_ptr moves into components_. Moving
// a unique_ptr does not move the object, so the registered pointer and the owner's owned entry
// stay valid.
FakeLibrary::Component* FakeLibrary::create(ClassId cls, Component* owner)
{
    auto c = std::make_unique<Component>();
    c->cls = cls;
    c->owner = owner;
    c->ref = engine_.addObject(c.get(), cls);
    if (owner)
        owner->owned.push_back(c.get());
    components_.push_back(std::move(c));
    return components_.back().get();
}

// The alive check makes a second free, or a cycle through owned lists, return at once. Owned
// components are freed first, depth first. The component is taken out of its parent's children so
// Controls stops listing it. It stays in its owner's owned list and stays allocated.
void FakeLibrary::free(Component* c)
{
    if (!c->alive)
        return;
    c->alive = false;
    for (Component* o : c->owned)
        free(o);
    if (c->parent)
        std::erase(c->parent->children, c);
    engine_.removeObject(c->ref);
}

// A null host pointer means either a handle that was never valid or one the engine dropped after
// removeObject; ref.valid() tells the two apart for the message.
FakeLibrary::Component* FakeLibrary::component(const Value& v) const
{
    ObjectRef ref = v.toObject();
    auto* c = static_cast<Component*>(engine_.hostPointer(ref));
    if (!c)
        throw std::runtime_error(ref.valid() ? "Object has been freed" : "Object reference is nil");
    return c;
}

// Each class derives from the one before it, so for example Left and Caption, which are defined on
// TControl, also apply to forms, buttons, edits and grids.
void FakeLibrary::registerClasses()
{
    component_ = engine_.defineClass("TComponent");
    control_ = engine_.defineClass("TControl", component_);
    winControl_ = engine_.defineClass("TWinControl", control_);
    form_ = engine_.defineClass("TForm", winControl_);
    button_ = engine_.defineClass("TButton", winControl_);
    edit_ = engine_.defineClass("TEdit", winControl_);
    grid_ = engine_.defineClass("TStringGrid", winControl_);

    auto self = [](Call& c) { return static_cast<Component*>(c.selfPointer()); };
    // An empty first argument means no owner. The new object's class comes from c.calledClass()
    // rather than component_, so the single handler serves Create and CreateNew on every class.
    auto createIn = [this](Call& c) {
        Component* owner = c.arg(0).isEmpty() ? nullptr : component(c.arg(0));
        c.setResult(Value::object(create(c.calledClass(), owner)->ref));
    };
    // The final true marks Create as a class method, in the same argument position where
    // StubLibrary passes kind == "classmethod".
    engine_.defineMethod(component_, "Create", 1, ResultKind::Object, createIn, true);
    engine_.defineMethod(form_, "CreateNew", 1, ResultKind::Object, createIn, true);
    engine_.defineMethod(component_, "Free", 0, ResultKind::None, [this, self](Call& c) { free(self(c)); });

    // A pointer to member lets one getter and setter pair serve every text field. The inner
    // lambdas copy self and field, so they stay valid after registerClasses returns, even though
    // the outer lambda captures by reference.
    auto textProperty = [&](ClassId cls, const char* name, std::string Component::*field) {
        engine_.defineProperty(
            cls, name, 0, [self, field](Call& c) { c.setResult(Value(self(c)->*field)); },
            [self, field](Call& c) { self(c)->*field = c.text(0); });
    };
    auto intProperty = [&](ClassId cls, const char* name, int64_t Component::*field) {
        engine_.defineProperty(
            cls, name, 0, [self, field](Call& c) { c.setResult(Value(self(c)->*field)); },
            [self, field](Call& c) { self(c)->*field = c.integer(0); });
    };
    textProperty(component_, "Name", &Component::name);
    intProperty(control_, "Left", &Component::left);
    intProperty(control_, "Top", &Component::top);
    intProperty(control_, "Width", &Component::width);
    intProperty(control_, "Height", &Component::height);
    textProperty(control_, "Caption", &Component::caption);
    textProperty(edit_, "Text", &Component::text);
    intProperty(form_, "ModalResult", &Component::modalResult);
    intProperty(grid_, "ColCount", &Component::cols);
    intProperty(grid_, "RowCount", &Component::rows);
    // The setter unlinks the control from its old parent's children before linking it to the new
    // parent. A nil argument only detaches it.
    engine_.defineProperty(
        control_, "Parent", 0,
        [self](
            Call& c) { c.setResult(self(c)->parent ? Value::object(self(c)->parent->ref) : Value::null()); },
        [this, self](Call& c) {
            Component* me = self(c);
            Component* parent = c.arg(0).isEmpty() ? nullptr : component(c.arg(0));
            if (me->parent)
                std::erase(me->parent->children, me);
            me->parent = parent;
            if (parent)
                parent->children.push_back(me);
        });
    engine_.defineProperty(
        form_, "Visible", 0, [self](Call& c) { c.setResult(Value(self(c)->visible)); },
        [self](Call& c) { self(c)->visible = c.arg(0).toBool(); });
    engine_.defineMethod(winControl_, "ControlCount", 0, ResultKind::Integer,
        [self](Call& c) { c.setResult(Value(int64_t(self(c)->children.size()))); });
    // Indices run from 0 to ControlCount minus 1. Any other index throws with the index in the
    // message, for example "List index out of bounds (-1)".
    engine_.defineMethod(winControl_, "Controls", 1, ResultKind::Object, [self](Call& c) {
        Component* me = self(c);
        int64_t i = c.integer(0);
        if (i < 0 || i >= int64_t(me->children.size()))
            throw std::runtime_error("List index out of bounds (" + std::to_string(i) + ")");
        c.setResult(Value::object(me->children[std::size_t(i)]->ref));
    });
    // Hides the form and returns modalResult, which starts at 1 unless a script sets ModalResult.
    engine_.defineMethod(form_, "ShowModal", 0, ResultKind::Integer, [self](Call& c) {
        self(c)->visible = false;
        c.setResult(Value(self(c)->modalResult));
    });
    engine_.defineMethod(form_, "Show", 0, ResultKind::None, [self](Call& c) { self(c)->visible = true; });
    engine_.defineMethod(form_, "Close", 0, ResultKind::None, [self](Call& c) { self(c)->visible = false; });
    engine_.defineEvent(button_, "OnClick");
    engine_.defineEvent(grid_, "OnSelect");

    // The helper returns a reference into cells, so one bounds check serves both reading and
    // writing. For example, column 2 and row 1 of the 3-column grid map to 1 * 3 + 2 = 5, the last
    // of the six cells.
    auto cell = [self](Call& c) -> std::string& {
        Component* g = self(c);
        int64_t col = c.integer(0), row = c.integer(1);
        if (col < 0 || col >= g->cols || row < 0 || row >= g->rows)
            throw std::runtime_error(
                "Grid index out of bounds (" + std::to_string(col) + ", " + std::to_string(row) + ")");
        return g->cells[std::size_t(row * g->cols + col)];
    };
    // Two index arguments come first, so the value being assigned is argument 2. The final true
    // makes Cells the default property.
    engine_.defineProperty(
        grid_, "Cells", 2, [cell](Call& c) { c.setResult(Value(cell(c))); },
        [cell](Call& c) { cell(c) = c.text(2); }, true);
}

void FakeLibrary::registerFunctions()
{
    ClassId on = form_;
    engine_.defineMethod(on, "HostAdd", 2, ResultKind::Integer,
        [](Call& c) { c.setResult(Value(c.integer(0) + c.integer(1))); });
    engine_.defineMethod(on, "HostConcat", 2, ResultKind::Text,
        [](Call& c) { c.setResult(Value(c.text(0) + "|" + c.text(1))); });
    engine_.defineMethod(on, "HostNothing", 0, ResultKind::None, [](Call&) {});
    engine_.defineMethod(
        on, "HostBump", 0, ResultKind::None, [this](Call&) { counter = Value(counter.toInt() + 100); });
    // A nil or freed argument throws in component() before any event is fired. The button itself
    // is passed as Sender.
    engine_.defineMethod(on, "HostClick", 1, ResultKind::None, [this](Call& c) {
        Component* b = component(c.arg(0));
        engine_.fireEvent(b->ref, "OnClick", {Value::object(b->ref)});
    });
    engine_.defineMethod(on, "HostSelect", 3, ResultKind::None, [this](Call& c) {
        Component* g = component(c.arg(0));
        engine_.fireEvent(g->ref, "OnSelect", {Value::object(g->ref), c.arg(1), c.arg(2)});
    });
    engine_.defineMethod(on, "HostFree", 1, ResultKind::None, [this](Call& c) { free(component(c.arg(0))); });
    engine_.defineMethod(
        on, "HostFail", 1, ResultKind::None, [](Call& c) { throw std::runtime_error(c.text(0)); });
    // Uses the last live grid in creation order. Rows are joined with ';' and cells with ','. The
    // untouched default grid yields ",,;,," and no live grid yields an empty string.
    engine_.defineMethod(on, "HostGridText", 0, ResultKind::Text, [this](Call& c) {
        Component* g = nullptr;
        for (auto& comp : components_)
            if (comp->cls == grid_ && comp->alive)
                g = comp.get();
        std::string text;
        for (int64_t r = 0; g && r < g->rows; ++r) {
            if (r)
                text += ';';
            for (int64_t col = 0; col < g->cols; ++col) {
                if (col)
                    text += ',';
                text += g->cells[std::size_t(r * g->cols + col)];
            }
        }
        c.setResult(Value(text));
    });
    // Zeroing idleCalls_ is what makes the idle handler unpause on exactly the third idle call
    // after this one.
    engine_.defineMethod(on, "HostPause", 0, ResultKind::None, [this](Call&) {
        idleCalls_ = 0;
        engine_.setPaused(true);
    });
    // The flag makes the next idle call reset the engine instead of counting towards an unpause.
    engine_.defineMethod(on, "HostPauseThenReset", 0, ResultKind::None, [this](Call&) {
        resetOnIdle_ = true;
        engine_.setPaused(true);
    });
    engine_.defineMethod(on, "HostReset", 0, ResultKind::None, [this](Call&) { engine_.reset(); });
}

}  // namespace mirabo::script::testing
