/*
 * Reads and writes the PromptDelay value as decimal text, under the studio's settings key in the
 * machine scope.
 */
#include "studio/session/prompt_delay.h"

#include <QString>

#include "platform/settings.h"
#include "studio/sequence/sequence_commands.h"

namespace mirabo::studio {

int promptDelaySetting()
{
    const auto text = platform::Settings::value(platform::Settings::Scope::Machine,
        QLatin1String(studioSettingsKey), QLatin1String(promptDelayValue));
    if (!text)
        return defaultPromptDelayMs;
    bool ok = false;
    // Example: " 250 " reads as 250; "-5" or "fast" fall back to 1000.
    const int milliseconds = text->trimmed().toInt(&ok);
    return ok && milliseconds >= 0 ? milliseconds : defaultPromptDelayMs;
}

bool setPromptDelaySetting(int milliseconds)
{
    return platform::Settings::setValue(platform::Settings::Scope::Machine, QLatin1String(studioSettingsKey),
        QLatin1String(promptDelayValue), QString::number(milliseconds));
}

}  // namespace mirabo::studio
