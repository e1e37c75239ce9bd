// A small component library registered into an engine: forms, buttons,
// edits and a string grid with owners, parents, events and a default
// indexed property, plus host functions that pause, reset and fire events.
#pragma once

#include "scriptengine/include/mirabo_script.h"

#include <memory>
#include <string>
#include <vector>

namespace mirabo::script::testing {

class FakeLibrary {
public:
    // Output of ShowMessage and the other dialog hooks goes to out.
    FakeLibrary(Engine& engine, std::string& out);

    struct Component {
        ClassId cls = 0;
        ObjectRef ref;
        bool alive = true;
        std::string name, caption, text;
        int64_t left = 0, top = 0, width = 0, height = 0;
        Component* parent = nullptr;
        Component* owner = nullptr;
        std::vector<Component*> children;
        std::vector<Component*> owned;
        bool visible = false;
        int64_t modalResult = 1;
        int64_t cols = 0, rows = 0;
        std::vector<std::string> cells;
    };

    Component* create(ClassId cls, Component* owner);
    void free(Component* c);
    Component* component(const Value& v) const;

    Value counter{int64_t(10)};
    Value pauseTicks{int64_t(0)};

private:
    void registerClasses();
    void registerFunctions();

    Engine& engine_;
    std::string& out_;
    std::vector<std::unique_ptr<Component>> components_;
    ClassId component_ = 0, control_ = 0, winControl_ = 0, form_ = 0, button_ = 0, edit_ = 0, grid_ = 0;
    int idleCalls_ = 0;
    bool resetOnIdle_ = false;
};

}  // namespace mirabo::script::testing
