// The tagged value and its variant conversions.
#include "scriptengine/src/internal.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace mirabo::script {

namespace {
// Gives rawString a reference that outlives the call when the value holds no string.
const std::string emptyText;
}

Value::Value(std::string_view s)
    : kind_(ValueKind::String)
{
    auto* rep = new StrRep;
    rep->s.assign(s.data(), s.size());
    u_.str = rep;
}

Value::Value(std::string&& s)
    : kind_(ValueKind::String)
{
    auto* rep = new StrRep;
    rep->s = std::move(s);
    u_.str = rep;
}

Value Value::object(ObjectRef ref)
{
    Value v;
    v.kind_ = ValueKind::Object;
    // Slot goes in the low 32 bits and generation in the high 32, so slot 5 with generation 2
    // becomes 0x0000000200000005.
    v.u_.i = int64_t(uint64_t(ref.slot) | (uint64_t(ref.generation) << 32));
    return v;
}

Value Value::classRef(ClassId id)
{
    Value v;
    v.kind_ = ValueKind::Class;
    v.u_.i = id;
    return v;
}

Value Value::routine(uint32_t id)
{
    Value v;
    v.kind_ = ValueKind::Routine;
    v.u_.i = id;
    return v;
}

// Items are default-constructed and stored from index 0, with low kept apart. array(1, 3) holds
// script indices 1..3 in items[0..2].
Value Value::array(int64_t low, std::size_t count)
{
    Value v;
    auto* rep = new ArrRep;
    rep->low = low;
    rep->items.resize(count);
    v.kind_ = ValueKind::Array;
    v.u_.arr = rep;
    return v;
}

Value Value::exception(ExcRep* rep)
{
    Value v;
    v.kind_ = ValueKind::Exception;
    v.u_.exc = rep;
    return v;
}

void Value::destroy() noexcept
{
    // Only the three heap-backed kinds own a pointer here: string, array and exception.
    if (kind_ == ValueKind::String)
        delete u_.str;
    else if (kind_ == ValueKind::Array)
        delete u_.arr;
    else
        delete u_.exc;
}

const std::string& Value::rawString() const
{
    // Returns the shared static empty string for every non-string kind, with no conversion.
    return kind_ == ValueKind::String ? u_.str->s : emptyText;
}

// Copy-on-write. A non-string first becomes its text, so an integer 42 turns into "42". A
// representation shared with other values is detached so the edit stays private.
std::string& Value::mutableString()
{
    if (kind_ != ValueKind::String)
        *this = Value(toText());
    if (u_.str->refs > 1) {
        auto* rep = new StrRep;
        rep->s = u_.str->s;
        --u_.str->refs;
        u_.str = rep;
    }
    return u_.str->s;
}

std::vector<Value>& Value::arrayItems()
{
    if (kind_ != ValueKind::Array)
        runtimeError("Array expected");
    return u_.arr->items;
}

// Non-arrays report 0 rather than failing.
int64_t Value::arrayLow() const
{
    return kind_ == ValueKind::Array ? u_.arr->low : 0;
}

// These variant type names appear in conversion messages, e.g. "Could not convert variant of type
// (Null) into type (Integer)".
const char* Value::kindName() const
{
    switch (kind_) {
    case ValueKind::Unassigned:
        return "Empty";
    case ValueKind::Null:
        return "Null";
    case ValueKind::Boolean:
        return "Boolean";
    case ValueKind::Integer:
        return "Int64";
    case ValueKind::Double:
        return "Double";
    case ValueKind::Object:
    case ValueKind::Class:
    case ValueKind::Exception:
        return "Object";
    case ValueKind::Reference:
        return "Reference";
    case ValueKind::Routine:
        return "Procedure";
    case ValueKind::String:
        return "String";
    case ValueKind::Array:
        return "Array";
    }
    return "Unknown";
}

void runtimeError(std::string message, ExceptionClass cls)
{
    // The error carries line and column 0.
    throw RuntimeError{std::move(message), 0, 0, cls};
}

void conversionError(const Value& v, const char* target)
{
    runtimeError(
        std::string("Could not convert variant of type (") + v.kindName() + ") into type (" + target + ")",
        ExceptionClass::EVariantError);
}

static std::string_view trimmed(std::string_view t)
{
    while (!t.empty() && std::isspace(static_cast<unsigned char>(t.front())))
        t.remove_prefix(1);
    while (!t.empty() && std::isspace(static_cast<unsigned char>(t.back())))
        t.remove_suffix(1);
    return t;
}

// Accepts optional surrounding whitespace, one sign, then either decimal digits or '$' with hex
// digits. Anything else, or an empty string, returns false and leaves out unchanged.
bool parseInteger(std::string_view text, int64_t& out)
{
    std::string_view t = trimmed(text);
    if (t.empty())
        return false;
    bool neg = false;
    if (t[0] == '-' || t[0] == '+') {
        neg = t[0] == '-';
        t.remove_prefix(1);
    }
    if (t.empty())
        return false;
    uint64_t v = 0;
    if (t[0] == '$') {
        t.remove_prefix(1);
        // At most 16 hex digits, so v never exceeds 64 bits.
        if (t.empty() || t.size() > 16)
            return false;
        for (char c : t) {
            if (!std::isxdigit(static_cast<unsigned char>(c)))
                return false;
            v = v * 16
                + uint64_t(
                    std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : (std::tolower(c) - 'a' + 10));
        }
    } else {
        for (char c : t) {
            if (c < '0' || c > '9')
                return false;
            // Keeps v*10+digit below 2^64 on every step; the exact int64 range is checked once
            // after the loop.
            if (v > (uint64_t(std::numeric_limits<int64_t>::max()) - uint64_t(c - '0')) / 10 + 1)
                return false;
            v = v * 10 + uint64_t(c - '0');
        }
        // One more is allowed when negative, so "-9223372036854775808" parses to INT64_MIN.
        if (v > uint64_t(std::numeric_limits<int64_t>::max()) + (neg ? 1 : 0))
            return false;
    }
    out = neg ? int64_t(0 - v) : int64_t(v);
    return true;
}

// The character filter rejects text strtod would otherwise take, such as "inf", "nan" or hex
// floats. The end check rejects partial parses, e.g. "1e" parses as 1 and fails.
bool parseFloat(std::string_view text, double& out)
{
    std::string t(trimmed(text));
    if (t.empty())
        return false;
    for (char c : t)
        if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == 'e' || c == 'E' || c == '-'
                || c == '+'))
            return false;
    char* end = nullptr;
    out = std::strtod(t.c_str(), &end);
    return end == t.c_str() + t.size();
}

int64_t roundEven(double d)
{
    // 9.2e18 stays under 2^63, so the cast cannot overflow. nearbyint uses the current rounding
    // mode, which defaults to ties-to-even: 2.5 gives 2 and 3.5 gives 4.
    if (!std::isfinite(d) || std::fabs(d) >= 9.2e18)
        runtimeError("Invalid floating point operation", ExceptionClass::EInvalidOp);
    return int64_t(std::nearbyint(d));
}

std::string foldCase(std::string_view name)
{
    std::string out(name);
    for (char& c : out)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

int64_t Value::toInt() const
{
    switch (kind_) {
    case ValueKind::Integer:
        return u_.i;
    case ValueKind::Boolean:
        // True converts to -1, not 1.
        return u_.i ? -1 : 0;
    case ValueKind::Double:
        return roundEven(u_.d);
    case ValueKind::Unassigned:
        return 0;
    case ValueKind::String: {
        int64_t i;
        // Integer syntax is tried first, so "$10" gives 16. A float string is rounded: "2.5" gives
        // 2.
        if (parseInteger(u_.str->s, i))
            return i;
        double d;
        if (parseFloat(u_.str->s, d))
            return roundEven(d);
        conversionError(*this, "Integer");
    }
    default:
        conversionError(*this, "Integer");
    }
}

double Value::toDouble() const
{
    switch (kind_) {
    case ValueKind::Integer:
        return double(u_.i);
    case ValueKind::Double:
        return u_.d;
    case ValueKind::Boolean:
        return u_.i ? -1.0 : 0.0;
    case ValueKind::Unassigned:
        return 0.0;
    case ValueKind::String: {
        double d;
        int64_t i;
        // parseInteger goes first because parseFloat rejects '$'; "$FF" gives 255.0.
        if (parseInteger(u_.str->s, i))
            return double(i);
        if (parseFloat(u_.str->s, d))
            return d;
        conversionError(*this, "Double");
    }
    default:
        conversionError(*this, "Double");
    }
}

bool Value::toBool() const
{
    switch (kind_) {
    case ValueKind::Boolean:
    case ValueKind::Integer:
        return u_.i != 0;
    case ValueKind::Double:
        return u_.d != 0.0;
    case ValueKind::Unassigned:
        return false;
    case ValueKind::String: {
        // "True" and "FALSE" match after trimming and lowercasing. Other text must parse as a
        // float, so " 0.0 " is false; "$1" fails.
        std::string f = foldCase(trimmed(u_.str->s));
        if (f == "true")
            return true;
        if (f == "false")
            return false;
        double d;
        if (parseFloat(f, d))
            return d != 0.0;
        conversionError(*this, "Boolean");
    }
    default:
        conversionError(*this, "Boolean");
    }
}

ObjectRef Value::toObject() const
{
    if (kind_ == ValueKind::Object)
        return rawObject();
    // Null, Unassigned and integer 0 all convert to an empty ObjectRef.
    if (kind_ == ValueKind::Null || kind_ == ValueKind::Unassigned
        || (kind_ == ValueKind::Integer && u_.i == 0))
        return {};
    conversionError(*this, "Object");
}

std::string formatFloat(double d)
{
    // NaN, infinities and zero are returned before formatting, so the later code always sees a
    // finite non-zero value.
    if (std::isnan(d))
        return "Nan";
    if (std::isinf(d))
        return d > 0 ? "+Inf" : "-Inf";
    if (d == 0)
        return "0";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.14e", d);
    // buf: [-]d.dddddddddddddde[+-]xx — 15 significant digits.
    std::string s(buf);
    bool neg = s[0] == '-';
    if (neg)
        s.erase(0, 1);
    std::size_t epos = s.find('e');
    int exp = std::atoi(s.c_str() + epos + 1);
    // Mantissa digits without the point: "1.23450000000000e+03" gives "123450000000000", trimmed
    // below to "12345".
    std::string digits = s.substr(0, 1) + s.substr(2, epos - 2);
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    std::string out;
    // Exponents from -5 to 14 print positionally. 1234.5 gives "1234.5", 100 gives "100" and 1e-5
    // gives "0.00001"; 1e20 gives "1E20" and 1e-6 gives "1E-6".
    if (exp >= 15 || exp < -5) {
        out = digits.substr(0, 1);
        // Appended piece by piece: GCC 12 at -O3 misreads a literal
        // prepended to a temporary as an overlapping copy (-Wrestrict).
        if (digits.size() > 1) {
            out += '.';
            out += digits.substr(1);
        }
        out += 'E';
        out += std::to_string(exp);
    } else if (exp < 0) {
        out = "0." + std::string(std::size_t(-exp - 1), '0') + digits;
    } else {
        if (digits.size() <= std::size_t(exp) + 1) {
            out = digits + std::string(std::size_t(exp) + 1 - digits.size(), '0');
        } else {
            out = digits.substr(0, std::size_t(exp) + 1) + "." + digits.substr(std::size_t(exp) + 1);
        }
    }
    return neg ? "-" + out : out;
}

// Decimals are clamped to 0..100, which keeps the 512-byte buffer large enough.
std::string formatFixed(double d, int decimals)
{
    decimals = std::clamp(decimals, 0, 100);
    // Non-finite values and magnitudes of 1e15 or more go straight to printf.
    if (!std::isfinite(d) || std::fabs(d) >= 1e15) {
        char buf[512];
        std::snprintf(buf, sizeof buf, "%.*f", decimals, d);
        return buf;
    }
    bool neg = std::signbit(d);
    char buf[64];
    // Rounding is done by hand on the 15 significant digits of the %.14e form.
    std::snprintf(buf, sizeof buf, "%.14e", std::fabs(d));
    std::string s(buf);
    std::size_t epos = s.find('e');
    int exp = std::atoi(s.c_str() + epos + 1);
    // Digits of the integral part, then the fraction, as one string with
    // the point after `point` digits.
    std::string digits = s.substr(0, 1) + s.substr(2, epos - 2);
    int point = exp + 1;
    if (point <= 0) {
        // Values below 1 get leading zeros so the integral part has at least one digit. With
        // 0.125, point goes from 0 to 1 over "0125…".
        digits.insert(0, std::size_t(1 - point), '0');
        point = 1;
    }
    std::size_t keep = std::size_t(point + decimals);
    if (digits.size() < keep)
        digits.append(keep - digits.size(), '0');
    // The first dropped digit decides, rounding half away from zero: 0.125 with 2 decimals keeps
    // "012", rounds up to "013" and prints "0.13".
    bool up = digits.size() > keep && digits[keep] >= '5';
    digits.resize(keep);
    if (up) {
        std::size_t i = keep;
        while (i > 0) {
            if (digits[i - 1] == '9') {
                digits[i - 1] = '0';
                --i;
            } else {
                ++digits[i - 1];
                break;
            }
        }
        // A carry out of every digit adds a new leading 1. 9.996 with 2 decimals becomes "1000"
        // with point 2, giving "10.00".
        if (i == 0) {
            digits.insert(digits.begin(), '1');
            ++point;
        }
    }
    std::string out = digits.substr(0, std::size_t(point));
    std::size_t lead = out.find_first_not_of('0');
    out = lead == std::string::npos ? "0" : out.substr(lead);
    if (decimals > 0) {
        out += '.';
        out += digits.substr(std::size_t(point));
    }
    // A result that rounds to all zeros loses its sign, so -0.001 with 2 decimals prints "0.00".
    bool zero = digits.find_first_not_of('0') == std::string::npos;
    return neg && !zero ? "-" + out : out;
}

// Unassigned gives empty text. Null and the object, class, array and routine kinds raise a
// conversion error.
std::string Value::toText() const
{
    switch (kind_) {
    case ValueKind::String:
        return u_.str->s;
    case ValueKind::Integer:
        return std::to_string(u_.i);
    case ValueKind::Double:
        return formatFloat(u_.d);
    case ValueKind::Boolean:
        return u_.i ? "True" : "False";
    case ValueKind::Unassigned:
        return std::string();
    case ValueKind::Null:
        conversionError(*this, "String");
    default:
        conversionError(*this, "String");
    }
}

// what() reads like "Syntax Error: msg [line: 3, column: 7]", and message keeps the bare text.
Error::Error(Kind k, std::string msg, int l, int c)
    : std::runtime_error(std::string(k == Kind::Syntax ? "Syntax Error: " : "Runtime Error: ") + msg
        + " [line: " + std::to_string(l) + ", column: " + std::to_string(c) + "]")
    , kind(k)
    , message(std::move(msg))
    , line(l)
    , column(c)
{
}

}  // namespace mirabo::script
