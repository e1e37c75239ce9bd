// The class tree of script exceptions; every class descends from Exception.
#include "scriptengine/src/exception_classes.h"

#include <iterator>

namespace mirabo::script {

namespace {

// One row of the class tree: the name as scripts spell it, the lower-case form that lookups
// compare against, and the parent. The root Exception names itself as its parent.
struct ClassEntry {
    const char* name;
    const char* folded;
    ExceptionClass parent;
};

// In the order of ExceptionClass.
constexpr ClassEntry classes[] = {
    {"Exception", "exception", ExceptionClass::Exception},
    {"EConvertError", "econverterror", ExceptionClass::Exception},
    {"EVariantError", "evarianterror", ExceptionClass::Exception},
    {"EOutOfMemory", "eoutofmemory", ExceptionClass::Exception},
    {"EExternal", "eexternal", ExceptionClass::Exception},
    {"EIntError", "einterror", ExceptionClass::EExternal},
    {"EDivByZero", "edivbyzero", ExceptionClass::EIntError},
    {"ERangeError", "erangeerror", ExceptionClass::EIntError},
    {"EMathError", "ematherror", ExceptionClass::EExternal},
    {"EZeroDivide", "ezerodivide", ExceptionClass::EMathError},
    {"EInvalidOp", "einvalidop", ExceptionClass::EMathError},
    {"EAccessViolation", "eaccessviolation", ExceptionClass::EExternal},
    {"EStackOverflow", "estackoverflow", ExceptionClass::EExternal},
};

// Indexes the table by the enum value, so classes must list one row per enumerator in declaration
// order.
const ClassEntry& entry(ExceptionClass c)
{
    return classes[std::size_t(c)];
}

}  // namespace

// Matches only the folded form: "econverterror" yields EConvertError, but "EConvertError" is not
// found, so callers fold first.
bool findExceptionClass(std::string_view folded, ExceptionClass& out)
{
    for (std::size_t i = 0; i < std::size(classes); ++i) {
        if (folded == classes[i].folded) {
            out = ExceptionClass(i);
            return true;
        }
    }
    return false;
}

const char* exceptionClassName(ExceptionClass c)
{
    return entry(c).name;
}

// Climbs parent links until it meets base or the root. EDivByZero against EExternal goes
// EDivByZero, EIntError, EExternal and returns true. EConvertError against EExternal reaches
// Exception and returns false. The root check is needed because Exception is its own parent, so
// without it the walk would never end.
bool inheritsFrom(ExceptionClass c, ExceptionClass base)
{
    for (;;) {
        if (c == base)
            return true;
        if (c == ExceptionClass::Exception)
            return false;
        c = entry(c).parent;
    }
}

}  // namespace mirabo::script
