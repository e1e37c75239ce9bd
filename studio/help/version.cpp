/*
 * Returns the version string that the generated build header defines.
 */
#include "studio/help/version.h"

#include "build_version.h"

namespace mirabo::studio {

QString buildVersion()
{
    return QStringLiteral(MIRABO_BUILD_VERSION);
}

}  // namespace mirabo::studio
