// The exception classes of scripts: what "on E: EConvertError do" matches
// and what EConvertError.Create makes. The engine raises its own errors as
// these classes, so scripts can tell them apart as Pascal programs do.
#pragma once

#include <cstdint>
#include <string_view>

namespace mirabo::script {

enum class ExceptionClass : uint8_t {
    Exception,
    EConvertError,
    EVariantError,
    EOutOfMemory,
    EExternal,
    EIntError,
    EDivByZero,
    ERangeError,
    EMathError,
    EZeroDivide,
    EInvalidOp,
    EAccessViolation,
    EStackOverflow,
};

// The class of a folded name; false when the name is no exception class.
bool findExceptionClass(std::string_view folded, ExceptionClass& out);
const char* exceptionClassName(ExceptionClass c);
// Whether c is base or one of its descendants.
bool inheritsFrom(ExceptionClass c, ExceptionClass base);

}  // namespace mirabo::script
