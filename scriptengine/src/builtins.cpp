// The engine's own routines.
#include "scriptengine/src/builtins.h"

#include "scriptengine/src/engine_impl.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace mirabo::script {

namespace {

std::string text(const Value& v)
{
    return v.toText();
}

Value fnPos(Vm&, Value* a, int)
{
    // Converting both arguments with text() lets numbers and other kinds be searched as their text
    // forms.
    std::string sub = text(a[0]), s = text(a[1]);
    // An empty Substr gives 0 rather than matching at position 1.
    if (sub.empty())
        return Value(int64_t(0));
    auto p = s.find(sub);
    // find returns a 0-based offset, so the result adds 1: finding 'lo' in 'hello' gives 3 + 1 =
    // 4, and not found gives 0.
    return Value(int64_t(p == std::string::npos ? 0 : p + 1));
}

Value fnCopy(Vm&, Value* a, int n)
{
    std::string s = text(a[0]);
    int64_t start = a[1].toInt();
    // Without a Count argument the whole length is used; the min below then clips it to what is
    // left after Index.
    int64_t count = n > 2 ? a[2].toInt() : int64_t(s.size());
    // An Index below 1 is treated as 1 instead of failing.
    if (start < 1)
        start = 1;
    // A start past the end or a non-positive count gives an empty string, not an error.
    if (start > int64_t(s.size()) || count <= 0)
        return Value(std::string_view());
    // Count is clipped to the characters left from start: Copy('hello', 4, 10) takes min(10, 5 - 4
    // + 1) = 2 characters, giving 'lo'.
    return Value(s.substr(
        std::size_t(start - 1), std::size_t(std::min<int64_t>(count, int64_t(s.size()) - start + 1))));
}

Value fnLength(Vm&, Value* a, int)
{
    // Arrays report their element count; any other value reports the length of its text form, so
    // Length(123) is 3.
    if (a[0].kind() == ValueKind::Array)
        return Value(int64_t(a[0].rawArray()->items.size()));
    return Value(int64_t(text(a[0]).size()));
}

Value fnSetLength(Vm&, Value* a, int)
{
    int64_t n = a[1].toInt();
    // A negative length is no size that memory could lack.
    if (n < 0)
        runtimeError("Range check error", ExceptionClass::ERangeError);
    // This first limit applies to strings and arrays alike; arrays meet the tighter 2^24 limit
    // further down.
    if (n > (int64_t(1) << 28))
        runtimeError("Out of memory", ExceptionClass::EOutOfMemory);
    if (a[0].isString()) {
        // The caller's string grows padded with blanks or is cut short in place; the table marks
        // argument 0 as a var parameter, so this is the caller's variable.
        a[0].mutableString().resize(std::size_t(n), ' ');
        return {};
    }
    if (a[0].kind() != ValueKind::Array) {
        // A value that is not yet an array is accepted only when it is empty or null, and becomes
        // an empty array with low bound 0; any other kind raises.
        if (!a[0].isEmpty() && !a[0].isString() && a[0].kind() != ValueKind::Null)
            runtimeError("Array expected");
        a[0] = Value::array(0, 0);
    }
    if (n > (int64_t(1) << 24))
        runtimeError("Out of memory", ExceptionClass::EOutOfMemory);
    // A resized array is a new one; other variables keep the old.
    const ArrRep& old = *a[0].rawArray();
    // The new array keeps the old low bound and fill value.
    Value fresh = Value::array(old.low, 0);
    fresh.rawArray()->fill = old.fill;
    auto& items = fresh.arrayItems();
    items.reserve(std::size_t(n));
    for (std::size_t i = 0; i < std::size_t(n); ++i)
        items.push_back(i < old.items.size() ? old.items[i] : old.fill);
    // Only the passed variable is rebound; any other variable still holding the old array is left
    // unchanged.
    a[0] = std::move(fresh);
    return {};
}

Value fnHigh(Vm&, Value* a, int)
{
    if (a[0].kind() == ValueKind::Array)
        return Value(a[0].arrayLow() + int64_t(a[0].rawArray()->items.size()) - 1);
    // Text indexes from 1, so High of a text is its length.
    return Value(int64_t(text(a[0]).size()));
}

Value fnLow(Vm&, Value* a, int)
{
    if (a[0].kind() == ValueKind::Array)
        return Value(a[0].arrayLow());
    // Text and any other non-array value start at 1.
    return Value(int64_t(1));
}

Value fnDelete(Vm&, Value* a, int)
{
    // The caller's string is edited in place, since the table marks argument 0 as a var parameter.
    std::string& s = a[0].mutableString();
    int64_t start = a[1].toInt(), count = a[2].toInt();
    // A start outside 1..Length or a non-positive count leaves the string unchanged without
    // raising.
    if (start < 1 || start > int64_t(s.size()) || count <= 0)
        return {};
    // Count is clipped to the characters left: Delete on 'hello' at 4 with count 9 removes 2,
    // leaving 'hel'.
    s.erase(std::size_t(start - 1), std::size_t(std::min<int64_t>(count, int64_t(s.size()) - start + 1)));
    return {};
}

Value fnInsert(Vm&, Value* a, int)
{
    std::string sub = text(a[0]);
    std::string& s = a[1].mutableString();
    int64_t at = a[2].toInt();
    // Index is clamped into 1..Length+1, so an index past the end appends and one below 1
    // prepends.
    if (at < 1)
        at = 1;
    if (at > int64_t(s.size()))
        at = int64_t(s.size()) + 1;
    s.insert(std::size_t(at - 1), sub);
    return {};
}

// Shared by Inc and Dec: sign is +1 or -1, and the step comes from the optional second argument,
// defaulting to 1.
Value step(Value* a, int n, int sign)
{
    // Doubles are rejected; integers, booleans, single characters and anything toInt accepts are
    // stepped.
    if (a[0].isDouble())
        runtimeError("Ordinal type required");
    int64_t by = n > 1 ? a[1].toInt() : 1;
    // A one-character string steps its character code and wraps within 8 bits: 'a' stepped by 2
    // becomes 'c'.
    if (a[0].isString() && a[0].rawString().size() == 1) {
        a[0] = Value(std::string(1, char(uint8_t(a[0].rawString()[0]) + sign * by)));
        return {};
    }
    // The sum is taken in unsigned 64-bit arithmetic, so passing the int64 range wraps around
    // instead of being undefined.
    a[0] = Value(int64_t(uint64_t(a[0].toInt()) + uint64_t(sign * by)));
    return {};
}

Value fnInc(Vm&, Value* a, int n)
{
    return step(a, n, 1);
}
Value fnDec(Vm&, Value* a, int n)
{
    return step(a, n, -1);
}

Value fnUpper(Vm&, Value* a, int)
{
    std::string s = text(a[0]);
    // Only the ASCII letters a to z change; every other byte, including those of multibyte
    // characters, passes through.
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = char(c - 32);
    return Value(std::move(s));
}

Value fnLower(Vm&, Value* a, int)
{
    std::string s = text(a[0]);
    // Only A to Z change; other bytes are kept as they are.
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = char(c + 32);
    return Value(std::move(s));
}

Value trimImpl(const Value& v, bool left, bool right)
{
    std::string s = text(v);
    std::size_t b = 0, e = s.size();
    if (left)
        while (b < e && static_cast<unsigned char>(s[b]) <= ' ')
            ++b;
    if (right)
        while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ')
            --e;
    return Value(s.substr(b, e - b));
}

Value fnTrim(Vm&, Value* a, int)
{
    return trimImpl(a[0], true, true);
}
Value fnTrimLeft(Vm&, Value* a, int)
{
    return trimImpl(a[0], true, false);
}
Value fnTrimRight(Vm&, Value* a, int)
{
    return trimImpl(a[0], false, true);
}

Value fnIntToStr(Vm&, Value* a, int)
{
    return Value(std::to_string(a[0].toInt()));
}

// StrToInt skips leading blanks but not trailing ones: the digits must end
// the text. StrToFloat skips both, as Pascal's does.
bool strictNumber(const std::string& s)
{
    // The text must be non-empty and end in a byte above 32, so '12 ' is refused here before
    // parseInteger sees it.
    return !s.empty() && static_cast<unsigned char>(s.back()) > ' ';
}

Value fnStrToInt(Vm&, Value* a, int)
{
    std::string s = text(a[0]);
    int64_t i;
    if (!strictNumber(s) || !parseInteger(s, i))
        runtimeError("'" + s + "' is not a valid integer value", ExceptionClass::EConvertError);
    return Value(i);
}

Value fnStrToIntDef(Vm&, Value* a, int)
{
    std::string s = text(a[0]);
    int64_t i;
    // Any text StrToInt would refuse gives the default instead, itself converted with toInt.
    if (!strictNumber(s) || !parseInteger(s, i))
        return Value(a[1].toInt());
    return Value(i);
}

Value fnFloatToStr(Vm&, Value* a, int)
{
    return Value(formatFloat(a[0].toDouble()));
}

Value fnStrToFloat(Vm&, Value* a, int)
{
    std::string s = text(a[0]);
    double d;
    // No strictNumber check here, so trailing blanks are left for parseFloat to accept.
    if (!parseFloat(s, d))
        runtimeError("'" + s + "' is not a valid floating point value", ExceptionClass::EConvertError);
    return Value(d);
}

Value fnRound(Vm&, Value* a, int)
{
    // Integers pass through unchanged; any other value is converted to a double and rounded by
    // roundEven.
    return Value(a[0].isInt() ? a[0].rawInt() : roundEven(a[0].toDouble()));
}

Value fnTrunc(Vm&, Value* a, int)
{
    // An integer argument is returned as it is.
    if (a[0].isInt())
        return a[0];
    double d = a[0].toDouble();
    // NaN, infinities and magnitudes of 9.2e18 or more raise, which keeps the cast to int64 inside
    // its range.
    if (!std::isfinite(d) || std::fabs(d) >= 9.2e18)
        runtimeError("Invalid floating point operation", ExceptionClass::EInvalidOp);
    return Value(int64_t(d));
}

Value fnChr(Vm&, Value* a, int)
{
    // Only the low 8 bits of the code are kept, so Chr(321) gives the same character as Chr(65).
    return Value(std::string(1, char(uint8_t(a[0].toInt()))));
}

Value fnOrd(Vm&, Value* a, int)
{
    if (a[0].isString()) {
        const std::string& s = a[0].rawString();
        // An empty string gives 0, and the first byte is read unsigned, so codes run from 0 to
        // 255.
        return Value(int64_t(s.empty() ? 0 : uint8_t(s[0])));
    }
    if (a[0].kind() == ValueKind::Boolean)
        return Value(int64_t(a[0].rawInt() ? 1 : 0));
    return Value(a[0].toInt());
}

Value fnAbs(Vm&, Value* a, int)
{
    if (a[0].isInt())
        return Value(a[0].rawInt() < 0 ? int64_t(0 - uint64_t(a[0].rawInt())) : a[0].rawInt());
    return Value(std::fabs(a[0].toDouble()));
}

Value fnSqrt(Vm&, Value* a, int)
{
    double d = a[0].toDouble();
    // Negative input raises rather than giving NaN.
    if (d < 0)
        runtimeError("Invalid floating point operation", ExceptionClass::EInvalidOp);
    return Value(std::sqrt(d));
}

Value fnSqr(Vm&, Value* a, int)
{
    // The product is taken in uint64, so an overflowing square wraps instead of being undefined.
    if (a[0].isInt())
        return Value(int64_t(uint64_t(a[0].rawInt()) * uint64_t(a[0].rawInt())));
    double d = a[0].toDouble();
    return Value(d * d);
}

Value fnOdd(Vm&, Value* a, int)
{
    return Value((a[0].toInt() & 1) != 0);
}

Value fnFrac(Vm&, Value* a, int)
{
    double d = a[0].toDouble();
    // The sign is kept: Frac(-2.75) is -0.75.
    return Value(d - std::trunc(d));
}

Value fnInt(Vm&, Value* a, int)
{
    // The result stays a double, so Int(3.7) is 3.0, not an integer.
    return Value(std::trunc(a[0].toDouble()));
}

double nowDays()
{
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t t = system_clock::to_time_t(now);
    std::tm local{};
    // localtime_r fills the local calendar fields and tm_gmtoff, the zone's offset from UTC in
    // seconds.
    localtime_r(&t, &local);
    // to_time_t drops fractions of a second, so the milliseconds are taken from the clock
    // separately.
    double ms = double(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
    // Day count from 1899-12-30, the epoch of date-time values.
    int64_t days = (int64_t(t) + local.tm_gmtoff) / 86400 + 25569;
    // The fraction of the day is rebuilt from the local clock fields: 18:00:00 gives 64800
    // seconds, which is 0.75 of a day.
    double secs = local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec + ms / 1000.0;
    return double(days) + secs / 86400.0;
}

Value fnNow(Vm&, Value*, int)
{
    return Value(nowDays());
}
Value fnDate(Vm&, Value*, int)
{
    // Flooring drops the time of day and keeps the day count.
    return Value(std::floor(nowDays()));
}
Value fnTime(Vm&, Value*, int)
{
    double d = nowDays();
    // Only the fraction of the day is kept, so 18:00 gives 0.75.
    return Value(d - std::floor(d));
}

[[noreturn]] void formatError(const std::string& f)
{
    runtimeError("Format '" + f + "' invalid or incompatible with argument", ExceptionClass::EConvertError);
}

Value fnFormat(Vm&, Value* a, int)
{
    std::string f = text(a[0]);
    std::vector<Value> args;
    // Args may be an array of values, or one value used as the sole argument.
    if (a[1].kind() == ValueKind::Array)
        args = a[1].rawArray()->items;
    else
        args.push_back(a[1]);
    std::string out;
    std::size_t next = 0;
    for (std::size_t i = 0; i < f.size(); ++i) {
        if (f[i] != '%') {
            out += f[i];
            continue;
        }
        // A lone '%' at the end of the pattern raises.
        if (++i >= f.size())
            formatError(f);
        // '%%' writes one percent sign and uses up no argument.
        if (f[i] == '%') {
            out += '%';
            continue;
        }
        bool left = false;
        // A '-' flag pads on the right instead of the left.
        if (f[i] == '-') {
            left = true;
            ++i;
        }
        int width = -1, prec = -1;
        while (i < f.size() && std::isdigit(static_cast<unsigned char>(f[i])))
            width = std::min((width < 0 ? 0 : width) * 10 + (f[i++] - '0'), 1 << 20);
        if (i < f.size() && f[i] == '.') {
            ++i;
            // A '.' with no digits after it gives precision 0.
            prec = 0;
            while (i < f.size() && std::isdigit(static_cast<unsigned char>(f[i])))
                prec = std::min(prec * 10 + (f[i++] - '0'), 1 << 20);
        }
        // A missing conversion letter, or more specifiers than arguments, raises the format error.
        if (i >= f.size() || next >= args.size())
            formatError(f);
        // Arguments are used in order, one for each specifier.
        const Value& v = args[next++];
        std::string piece;
        // Conversion letters are case-insensitive, so '%D' works like '%d'.
        char conv = char(std::tolower(static_cast<unsigned char>(f[i])));
        switch (conv) {
        case 's':
            piece = v.toText();
            // For %s the precision truncates: '%.3s' of 'abcdef' gives 'abc'.
            if (prec >= 0 && std::size_t(prec) < piece.size())
                piece.resize(std::size_t(prec));
            break;
        case 'd':
            // %d accepts integers and strings, which go through toInt; doubles and all other kinds
            // raise.
            if (v.isDouble() || (!v.isInt() && !v.isString()))
                formatError(f);
            piece = std::to_string(v.toInt());
            break;
        case 'x': {
            char buf[32];
            // %x prints the 64-bit two's-complement pattern in upper-case hex, so -1 prints as
            // sixteen F digits.
            std::snprintf(buf, sizeof buf, "%llX", static_cast<unsigned long long>(v.toInt()));
            piece = buf;
            break;
        }
        case 'f':
        case 'n':
        case 'e':
        case 'g': {
            if (!v.isNumber())
                formatError(f);
            char buf[512];
            // The precision defaults to 2 and is capped at 100; %e without a precision uses 14
            // instead, and %g ignores the precision.
            int p = prec < 0 ? 2 : std::min(prec, 100);
            if (conv == 'e')
                std::snprintf(buf, sizeof buf, "%.*E", prec < 0 ? 14 : p, v.toDouble());
            else if (conv == 'g')
                std::snprintf(buf, sizeof buf, "%s", formatFloat(v.toDouble()).c_str());
            else
                std::snprintf(buf, sizeof buf, "%s", formatFixed(v.toDouble(), p).c_str());
            piece = buf;
            break;
        }
        default:
            formatError(f);
        }
        // Shorter pieces are padded with blanks up to the width; longer pieces are never cut.
        if (width > 0 && piece.size() < std::size_t(width)) {
            std::string pad(std::size_t(width) - piece.size(), ' ');
            piece = left ? piece + pad : pad + piece;
        }
        out += piece;
    }
    return Value(std::move(out));
}

Value fnShowMessage(Vm& vm, Value* a, int)
{
    std::string s = text(a[0]);
    // Without a host handler for message boxes, the text goes to the engine's output with a
    // newline.
    if (vm.engine->showMessage)
        vm.engine->showMessage(s);
    else
        vm.engine->write(s + "\n");
    return {};
}

Value fnInputQuery(Vm& vm, Value* a, int)
{
    // The variable's current value is passed as the value to edit; without a handler it stays the
    // same and the result is false.
    std::string value = text(a[2]);
    bool ok = false;
    if (vm.engine->inputQuery)
        ok = vm.engine->inputQuery(text(a[0]), text(a[1]), value);
    // The value is written back into the caller's variable; refMask 4 in the table marks argument
    // 2 as a var parameter.
    a[2] = Value(value);
    return Value(ok);
}

Value fnMessageDlg(Vm& vm, Value* a, int n)
{
    std::string s = text(a[0]);
    // A missing DlgType or Buttons argument is 0; a fourth argument is accepted but never read.
    int type = n > 1 ? int(a[1].toInt()) : 0;
    int buttons = n > 2 ? int(a[2].toInt()) : 0;
    if (vm.engine->messageDlg)
        return Value(int64_t(vm.engine->messageDlg(s, type, buttons)));
    // Without a handler the message is printed and the answer is always 1.
    vm.engine->write(s + "\n");
    return Value(int64_t(1));
}

Value fnBoolToStr(Vm&, Value* a, int n)
{
    bool b = a[0].toBool();
    // Words come back only when UseBoolStrs is given and is true; otherwise the result is '-1' or
    // '0'.
    if (n > 1 && a[1].toBool())
        return Value(b ? "True" : "False");
    return Value(b ? "-1" : "0");
}

Value fnQuotedStr(Vm&, Value* a, int)
{
    std::string out = "'";
    for (char c : text(a[0])) {
        out += c;
        // Each quote inside the text is doubled, so it's becomes 'it''s'.
        if (c == '\'')
            out += '\'';
    }
    return Value(out + "'");
}

Value fnAssigned(Vm&, Value* a, int)
{
    const Value& v = a[0];
    // Null, empty and an object whose slot is 0 count as unassigned; every other value, numbers
    // and strings included, counts as assigned.
    return Value(!(v.kind() == ValueKind::Null || v.isEmpty()
        || (v.kind() == ValueKind::Object && v.rawObject().slot == 0)));
}

Value fnVarIsNull(Vm&, Value* a, int)
{
    return Value(a[0].kind() == ValueKind::Null);
}

// The fields follow BuiltinInfo's order; an entry's position in this array is the index that
// builtinAt and builtinIndex use.
const BuiltinInfo table[] = {
    {"pos", 2, 2, 0, BaseType::Integer, fnPos, "Pos", "Substr, S: String",
        "The position (from 1) of Substr in S, 0 when absent."},
    {"copy", 2, 3, 0, BaseType::String, fnCopy, "Copy", "S: String; Index, Count: Integer",
        "Count characters of S from Index."},
    {"length", 1, 1, 0, BaseType::Integer, fnLength, "Length", "S", "The length of a text or an array."},
    {"setlength", 2, 2, 1, BaseType::Variant, fnSetLength, "SetLength", "var S; Length: Integer",
        "Resizes a text or an array."},
    {"high", 1, 1, 0, BaseType::Integer, fnHigh, "High", "A", "The highest index of an array or text."},
    {"low", 1, 1, 0, BaseType::Integer, fnLow, "Low", "A", "The lowest index of an array or text."},
    {"delete", 3, 3, 1, BaseType::Variant, fnDelete, "Delete", "var S: String; Index, Count: Integer",
        "Removes Count characters from Index."},
    {"insert", 3, 3, 2, BaseType::Variant, fnInsert, "Insert",
        "Source: String; var S: String; Index: Integer", "Inserts Source into S at Index."},
    {"inc", 1, 2, 1, BaseType::Variant, fnInc, "Inc", "var X; N: Integer",
        "Adds N (1 when left out) to the variable."},
    {"dec", 1, 2, 1, BaseType::Variant, fnDec, "Dec", "var X; N: Integer",
        "Subtracts N (1 when left out) from the variable."},
    {"uppercase", 1, 1, 0, BaseType::String, fnUpper, "UpperCase", "S: String", "The text in upper case."},
    {"lowercase", 1, 1, 0, BaseType::String, fnLower, "LowerCase", "S: String", "The text in lower case."},
    {"trim", 1, 1, 0, BaseType::String, fnTrim, "Trim", "S: String",
        "The text without leading and trailing blanks."},
    {"trimleft", 1, 1, 0, BaseType::String, fnTrimLeft, "TrimLeft", "S: String",
        "The text without leading blanks."},
    {"trimright", 1, 1, 0, BaseType::String, fnTrimRight, "TrimRight", "S: String",
        "The text without trailing blanks."},
    {"inttostr", 1, 1, 0, BaseType::String, fnIntToStr, "IntToStr", "Value: Integer",
        "The number as decimal text."},
    {"strtoint", 1, 1, 0, BaseType::Int64, fnStrToInt, "StrToInt", "S: String",
        "The text as an integer; an error when it is none."},
    {"strtointdef", 2, 2, 0, BaseType::Int64, fnStrToIntDef, "StrToIntDef", "S: String; Default: Integer",
        "The text as an integer, or the default."},
    {"floattostr", 1, 1, 0, BaseType::String, fnFloatToStr, "FloatToStr", "Value: Double",
        "The number as text."},
    {"strtofloat", 1, 1, 0, BaseType::Double, fnStrToFloat, "StrToFloat", "S: String",
        "The text as a floating-point number."},
    {"round", 1, 1, 0, BaseType::Int64, fnRound, "Round", "X: Double", "The nearest integer."},
    {"trunc", 1, 1, 0, BaseType::Int64, fnTrunc, "Trunc", "X: Double", "The integer part."},
    {"format", 2, 2, 0, BaseType::String, fnFormat, "Format", "Fmt: String; Args: array",
        "The arguments formatted by the pattern."},
    {"chr", 1, 1, 0, BaseType::Char, fnChr, "Chr", "Code: Integer", "The character with that code."},
    {"ord", 1, 1, 0, BaseType::Integer, fnOrd, "Ord", "C",
        "The code of a character or the ordinal of a value."},
    {"abs", 1, 1, 0, BaseType::Variant, fnAbs, "Abs", "X", "The absolute value."},
    {"sqrt", 1, 1, 0, BaseType::Double, fnSqrt, "Sqrt", "X: Double", "The square root."},
    {"sqr", 1, 1, 0, BaseType::Variant, fnSqr, "Sqr", "X", "The square."},
    {"odd", 1, 1, 0, BaseType::Boolean, fnOdd, "Odd", "X: Integer", "Whether the number is odd."},
    {"frac", 1, 1, 0, BaseType::Double, fnFrac, "Frac", "X: Double", "The fractional part."},
    {"int", 1, 1, 0, BaseType::Double, fnInt, "Int", "X: Double",
        "The integer part as a floating-point number."},
    {"now", 0, 0, 0, BaseType::Double, fnNow, "Now", "", "The current date and time."},
    {"date", 0, 0, 0, BaseType::Double, fnDate, "Date", "", "Today's date."},
    {"time", 0, 0, 0, BaseType::Double, fnTime, "Time", "", "The current time of day."},
    {"showmessage", 1, 1, 0, BaseType::Variant, fnShowMessage, "ShowMessage", "Msg: String",
        "Shows the text in a message box."},
    {"inputquery", 3, 3, 4, BaseType::Boolean, fnInputQuery, "InputQuery",
        "ACaption, APrompt: String; var Value: String", "Asks the operator for a value; false on Cancel."},
    {"messagedlg", 1, 4, 0, BaseType::Integer, fnMessageDlg, "MessageDlg",
        "Msg: String; DlgType, Buttons, HelpCtx: Integer", "Shows a message dialog; the button chosen."},
    {"booltostr", 1, 2, 0, BaseType::String, fnBoolToStr, "BoolToStr", "B: Boolean; UseBoolStrs: Boolean",
        "The Boolean as text."},
    {"quotedstr", 1, 1, 0, BaseType::String, fnQuotedStr, "QuotedStr", "S: String",
        "The text in single quotes, inner quotes doubled."},
    {"assigned", 1, 1, 0, BaseType::Boolean, fnAssigned, "Assigned", "P",
        "Whether the value refers to an object."},
    {"varisnull", 1, 1, 0, BaseType::Boolean, fnVarIsNull, "VarIsNull", "V", "Whether the value is null."},
};

}  // namespace

const BuiltinInfo* findBuiltin(std::string_view folded)
{
    // A linear scan compares the already folded name against each entry; an unknown name gives
    // nullptr.
    for (const BuiltinInfo& b : table)
        if (folded == b.name)
            return &b;
    return nullptr;
}

const BuiltinInfo& builtinAt(uint32_t index)
{
    // The index must be one that builtinIndex produced; it is not range-checked.
    return table[index];
}

std::vector<FunctionInfo> builtinFunctions()
{
    std::vector<FunctionInfo> functions;
    for (const BuiltinInfo& b : table)
        functions.push_back({b.spelled, b.minArgs, b.maxArgs, b.parameters, b.description});
    return functions;
}

uint32_t builtinIndex(const BuiltinInfo& b)
{
    // The pointer difference from the start of table gives the position, so b must be an entry of
    // table.
    return uint32_t(&b - table);
}

std::string writeText(const Value& v, BaseType stype, int64_t width, int64_t decimals)
{
    std::string s;
    // With a decimals spec, numbers and Double-typed values print fixed, with decimals capped at
    // 100: 3.14159 with width 0 and decimals 2 gives '3.14'.
    if (decimals >= 0 && (v.isNumber() || stype == BaseType::Double)) {
        s = formatFixed(v.toDouble(), int(std::min<int64_t>(decimals, 100)));
    } else if (v.isDouble()) {
        s = formatFloat(v.rawDouble());
    } else if (v.kind() == ValueKind::Boolean) {
        // Booleans print in upper case.
        s = v.rawInt() ? "TRUE" : "FALSE";
    } else {
        s = v.toText();
    }
    // Width is capped at 2^20; shorter text is right-aligned with leading blanks, and longer text
    // is never cut.
    width = std::min<int64_t>(width, 1 << 20);
    if (width > 0 && s.size() < std::size_t(width))
        s.insert(0, std::size_t(width) - s.size(), ' ');
    return s;
}

}  // namespace mirabo::script
