// Registry of what the host offers scripts: classes with methods,
// properties and events, functions, variables, constants, named objects, and
// the table of live host objects.
#pragma once

#include "scriptengine/src/internal.h"
#include "scriptengine/src/lexer.h"

#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

namespace mirabo::script {

struct MemberInfo {
    enum class Kind { Method, Property, Event } kind = Kind::Method;
    std::string name;
    int argCount = 0;  // methods; indexes for properties
    ResultKind result = ResultKind::None;
    Handler handler;
    Handler getter;
    Handler setter;
    bool classMethod = false;
    uint32_t sym = 0;
};

struct ClassInfo {
    std::string name;
    ClassId parent = 0;
    std::unordered_map<uint32_t, std::unique_ptr<MemberInfo>> members;
    MemberInfo* defaultProperty = nullptr;
};

struct ObjectSlot {
    void* host = nullptr;
    ClassId cls = 0;
    uint32_t generation = 1;
    bool live = false;
};

struct HostName {
    enum class Kind { Var, Const, Object, Class, Function } kind;
    uint32_t index;
};

struct HostRegistry {
    std::vector<ClassInfo> classes{1};
    std::vector<ObjectSlot> objects{1};
    std::vector<uint32_t> freeSlots;
    std::vector<Value*> vars;
    std::vector<Value> consts;
    std::vector<ObjectRef> namedObjects;
    std::vector<std::unique_ptr<MemberInfo>> functions;
    std::unordered_map<uint32_t, HostName> names;
    ObjectRef defaultInstance;

    const MemberInfo* findMember(ClassId cls, uint32_t sym) const;
    const MemberInfo* findDefaultProperty(ClassId cls) const;
    // The live slot of a handle; raises a run-time error for a freed object.
    const ObjectSlot& live(ObjectRef ref) const;
    bool isLive(ObjectRef ref) const
    {
        return ref.slot != 0 && ref.slot < objects.size() && objects[ref.slot].live
            && objects[ref.slot].generation == ref.generation;
    }
};

}  // namespace mirabo::script
