/*
 * Decides, for Connect/Unconnect Mode, which connection slot a pair of picks adds or removes,
 * judged only from the text fields of the two objects. The pick sides choose the slot: Left to
 * Left uses slot 0, Right to Left slot 3, Left to Right slot 4 (slot 2 when the first object is an
 * analyze object), and Right to Right slot 1, for analyze objects only. A removal needs both ends
 * to name each other by position. An addition needs the fields it would fill to be empty.
 */
#include "studio/sequence/connection_rules.h"

namespace mirabo::studio {

namespace {

bool names(const QString& field, int position)
{
    // True only when the field parses to exactly this object's position.
    return parseNumber(field) == position;
}

bool isSet(const QString& field)
{
    return !field.isEmpty();
}

bool isFree(const QString& field)
{
    return field.isEmpty();
}

ConnectionChange remove(int slot)
{
    return {ConnectionAction::Remove, slot};
}

ConnectionChange add(int slot)
{
    return {ConnectionAction::Add, slot};
}

}  // namespace

PickSide pickSide(const SequenceObject& object, int x, int position)
{
    // For example, with BOTTOMRIGHTX_ "100", x = 86 is Right and x = 85 is Left.
    return x > toNumber(object.BOTTOMRIGHTX_, position, "BOTTOMRIGHTX_") - 15 ? PickSide::Right
                                                                              : PickSide::Left;
}

ConnectionChange connectionChange(
    const ObjectList& objects, int from, PickSide fromSide, int to, PickSide toSide)
{
    // The default answer is None with slot -1.
    if (from == to)
        return {};
    const SequenceObject& a = objects.at(from);
    const SequenceObject& b = objects.at(to);
    // An analyze object moves its Left to Right picks to slot 2 and is the only kind allowed to
    // use Right to Right.
    const bool analyze = a.SHAPE_ == kind::analyze;
    // The basic connection and loops 3 and 4 all leave through the lower
    // edge, so each needs all three of them free.
    const bool lowerEdgeFree = isFree(a.CONNTO_) && isFree(a.CONNTO_3_) && isFree(a.CONNTO_4_);
    using enum PickSide;

    if (fromSide == Left && toSide == Left) {
        // Removes only when b's basic incoming field names a and a's basic outgoing field names b.
        if ((isSet(b.CONNFROM_) || isSet(b.CONNFROM_2_)) && names(b.CONNFROM_, from) && names(a.CONNTO_, to))
            return remove(0);
        if (isFree(b.CONNFROM_) && isFree(b.CONNFROM_2_) && lowerEdgeFree)
            return add(0);
        return {};
    }
    if (fromSide == Right && toSide == Left) {
        // An analyze object cannot start a slot 3 connection from its right side.
        if (analyze)
            return {};
        if (names(b.CONNFROM_3_, from) && names(a.CONNTO_3_, to))
            return remove(3);
        if (isFree(b.CONNFROM_3_) && lowerEdgeFree)
            return add(3);
        return {};
    }
    if (fromSide == Left && toSide == Right) {
        if (!analyze) {
            if (isSet(b.CONNFROM_4_) && names(b.CONNFROM_4_, from) && names(a.CONNTO_4_, to))
                return remove(4);
            // Slot 4 also needs b's incoming fields 1 and 2 free and b not to be an analyze
            // object.
            if (isFree(b.CONNFROM_4_) && isFree(b.CONNFROM_2_) && b.SHAPE_ != kind::analyze && lowerEdgeFree
                && isFree(b.CONNFROM_1_))
                return add(4);
            return {};
        }
        // Any incoming link on b blocks adding slot 2.
        const bool entered
            = isSet(b.CONNFROM_2_) || isSet(b.CONNFROM_1_) || isSet(b.CONNFROM_4_) || isSet(b.CONNFROM_);
        if (entered && names(b.CONNFROM_2_, from) && names(a.CONNTO_2_, to))
            return remove(2);
        if (!entered && isFree(a.CONNTO_2_) && isFree(a.CONNTO_1_))
            return add(2);
        return {};
    }
    if (!analyze)
        return {};
    // Unlike slot 2, an incoming basic connection on b does not block slot 1.
    const bool entered = isSet(b.CONNFROM_1_) || isSet(b.CONNFROM_4_) || isSet(b.CONNFROM_2_);
    if (entered && names(b.CONNFROM_1_, from) && names(a.CONNTO_1_, to))
        return remove(1);
    if (!entered && isFree(a.CONNTO_1_) && isFree(a.CONNTO_2_))
        return add(1);
    return {};
}

}  // namespace mirabo::studio
