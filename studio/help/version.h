#pragma once

// The version of this build, as the project's build files set it.

#include <QString>

namespace mirabo::studio {

QString buildVersion();

}  // namespace mirabo::studio
