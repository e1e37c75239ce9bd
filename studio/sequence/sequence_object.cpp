/*
 * Gives indexed access to the twelve named connection fields through a table of member pointers,
 * outgoing slots 0 to 5 and then incoming, with a matching table of names for messages; the file
 * reader uses both. The rest converts numeric text strictly, parseNumber returning nothing on any
 * fault and toNumber throwing, and derives box corners and hit tests from the stored coordinates.
 */
#include "studio/sequence/sequence_object.h"

#include <limits>

#include "studio/sequence/sequence_error.h"

namespace mirabo::studio {

namespace {

using Field = QString SequenceObject::*;

// This order must match fieldNames and the outgoing-then-incoming indexing used by connTo,
// connFrom and connectionFieldAt.
constexpr std::array<Field, 2 * connectionSlots> fields = {
    &SequenceObject::CONNTO_,
    &SequenceObject::CONNTO_1_,
    &SequenceObject::CONNTO_2_,
    &SequenceObject::CONNTO_3_,
    &SequenceObject::CONNTO_4_,
    &SequenceObject::CONNTO_5_,
    &SequenceObject::CONNFROM_,
    &SequenceObject::CONNFROM_1_,
    &SequenceObject::CONNFROM_2_,
    &SequenceObject::CONNFROM_3_,
    &SequenceObject::CONNFROM_4_,
    &SequenceObject::CONNFROM_5_,
};

constexpr std::array<const char*, 2 * connectionSlots> fieldNames = {
    "CONNTO_",
    "CONNTO_1_",
    "CONNTO_2_",
    "CONNTO_3_",
    "CONNTO_4_",
    "CONNTO_5_",
    "CONNFROM_",
    "CONNFROM_1_",
    "CONNFROM_2_",
    "CONNFROM_3_",
    "CONNFROM_4_",
    "CONNFROM_5_",
};

}  // namespace

QString& SequenceObject::connTo(int slot)
{
    // fields.at checks the index against all twelve entries and throws std::out_of_range past
    // them.
    return this->*fields.at(slot);
}

const QString& SequenceObject::connTo(int slot) const
{
    return this->*fields.at(slot);
}

QString& SequenceObject::connFrom(int slot)
{
    // Incoming fields start at index 6, so slot 0 maps to CONNFROM_.
    return this->*fields.at(connectionSlots + slot);
}

const QString& SequenceObject::connFrom(int slot) const
{
    return this->*fields.at(connectionSlots + slot);
}

const std::array<QString SequenceObject::*, 2 * connectionSlots>& SequenceObject::connectionFields()
{
    return fields;
}

const char* SequenceObject::connectionFieldName(int index)
{
    return fieldNames.at(index);
}

bool SequenceObject::hasOutgoing() const
{
    for (int slot = 0; slot < connectionSlots; ++slot)
        if (!connTo(slot).isEmpty())
            return true;
    return false;
}

bool SequenceObject::hasIncoming() const
{
    for (int slot = 0; slot < connectionSlots; ++slot)
        if (!connFrom(slot).isEmpty())
            return true;
    return false;
}

void SequenceObject::fillDefaults(int penColor)
{
    // Only the selection flag, the colour and the twelve connections are set; every other field
    // keeps its value.
    SELECTED__ = QStringLiteral("0");
    COLOR___ = QString::number(penColor);
    for (Field f : fields)
        (this->*f).clear();
}

void SequenceObject::updateBox(int position)
{
    // Both corners are parsed before either is written, so a corrupt corner throws with the object
    // unchanged. Example: TOPLEFTX_ 30, TOPLEFTY_ 40 and SHAPE_ "5" give BOTTOMRIGHTX_ 64 and
    // BOTTOMRIGHTY_ 20.
    const int x = toNumber(TOPLEFTX_, position, "TOPLEFTX_");
    const int y = toNumber(TOPLEFTY_, position, "TOPLEFTY_");
    BOTTOMRIGHTX_ = QString::number(x + boxWidth(SHAPE_));
    BOTTOMRIGHTY_ = QString::number(y - boxHeight);
}

bool SequenceObject::contains(int x, int y, int position) const
{
    const int left = toNumber(TOPLEFTX_, position, "TOPLEFTX_");
    const int bottom = toNumber(TOPLEFTY_, position, "TOPLEFTY_");
    const int right = toNumber(BOTTOMRIGHTX_, position, "BOTTOMRIGHTX_");
    const int top = toNumber(BOTTOMRIGHTY_, position, "BOTTOMRIGHTY_");
    // A point on an edge counts as outside.
    return left < x && x < right && top < y && y < bottom;
}

int boxWidth(const QString& kindCode)
{
    if (kindCode == kind::analyze)
        return 34;
    if (kindCode == kind::transmitFile)
        return 40;
    // Every other kind, and an unset or unknown SHAPE_, is 35 wide.
    return 35;
}

std::optional<int> parseNumber(const QString& text)
{
    qsizetype i = 0;
    const bool negative = !text.isEmpty() && text[0] == u'-';
    if (!text.isEmpty() && (text[0] == u'-' || text[0] == u'+'))
        ++i;
    // An empty text or a bare sign has no digits and is refused; spaces and any other character
    // are refused by the loop.
    if (i == text.size())
        return std::nullopt;
    long long value = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // Stopping once the value passes int's maximum keeps the long long from overflowing on
        // long digit strings; the exact range is checked after the sign is applied.
        if (c < u'0' || c > u'9' || value > std::numeric_limits<int>::max())
            return std::nullopt;
        value = value * 10 + (c - u'0');
    }
    if (negative)
        value = -value;
    // Example: "-2147483648" accumulates 2147483648, is negated and fits; "2147483648" is refused
    // here.
    if (value > std::numeric_limits<int>::max() || value < std::numeric_limits<int>::min())
        return std::nullopt;
    return static_cast<int>(value);
}

int toNumber(const QString& text, int position, const char* field)
{
    const std::optional<int> value = parseNumber(text);
    // Example: object 3 with TOPLEFTX_ "abc" gives: object 3: TOPLEFTX_ "abc" is not a valid
    // integer.
    if (!value)
        throw SequenceError(QStringLiteral("object %1: %2 \"%3\" is not a valid integer")
                                .arg(position)
                                .arg(QLatin1String(field), text));
    return *value;
}

}  // namespace mirabo::studio
