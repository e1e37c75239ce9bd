/*
 * Builds the user-facing error for a list number outside the store.
 */
#include "studio/runner/script_error.h"

namespace mirabo::studio {

void throwListIndexError(long long index)
{
    throw ScriptError(QStringLiteral("List index out of bounds (%1)").arg(index));
}

}  // namespace mirabo::studio
