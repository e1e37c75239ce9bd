/*
 * Reads an object's number and box anchor from its text fields; positionOf gives -1 for an
 * unreadable number, so anchorOf can still name the object when a coordinate fails to parse.
 */
#include "studio/canvas/object_anchor.h"

namespace mirabo::studio {

int positionOf(const SequenceObject& object)
{
    return parseNumber(object.FOBJECT_NUMBER_).value_or(-1);
}

bool isGrouped(const SequenceObject& object)
{
    return object.COLOR___ == u"GROUP";
}

QPoint anchorOf(const SequenceObject& object)
{
    const int position = positionOf(object);
    return {
        toNumber(object.TOPLEFTX_, position, "TOPLEFTX_"), toNumber(object.TOPLEFTY_, position, "TOPLEFTY_")};
}

}  // namespace mirabo::studio
