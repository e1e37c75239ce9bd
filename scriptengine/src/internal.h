// Pieces shared by the stages of the engine.
#pragma once

#include "scriptengine/include/mirabo_script.h"
#include "scriptengine/src/exception_classes.h"

#include <string>
#include <vector>

namespace mirabo::script {

struct StrRep : RcHeader {
    std::string s;
};

struct ArrRep : RcHeader {
    int64_t low = 0;
    std::vector<Value> items;
    Value fill;  // what new elements start as
};

// An exception object of a script (E in "on E: Exception do").
struct ExcRep : RcHeader {
    ExceptionClass cls = ExceptionClass::Exception;
    std::string message;
};

// A run-time failure inside the engine or an exception a script raised; the
// position is filled in by the statement or expression that was running when
// it passed by.
struct RuntimeError {
    std::string message;
    int line = 0;
    int column = 0;
    ExceptionClass cls = ExceptionClass::Exception;
};

// Texts longer than this are refused with "Out of memory" instead of
// letting a doubling loop take the machine down.
constexpr std::size_t maxTextSize = std::size_t(1) << 28;

[[noreturn]] void runtimeError(std::string message, ExceptionClass cls = ExceptionClass::Exception);
[[noreturn]] void conversionError(const Value& v, const char* target);

// Parses a whole text as a number the way variant conversion does.
bool parseInteger(std::string_view text, int64_t& out);
bool parseFloat(std::string_view text, double& out);

// Round half to even, as variant and Round conversions do.
int64_t roundEven(double d);

std::string foldCase(std::string_view name);

// Fixed notation with the given decimals, rounding half away from zero on
// the 15-digit decimal form, as Format('%.2f') and write(x:0:2) do.
std::string formatFixed(double d, int decimals);

}  // namespace mirabo::script
