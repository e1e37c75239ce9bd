#pragma once

// The pause after every printout of a run, a setting under the studio's key
// beside its other settings. The exchange's prompt may trail its printout;
// the pause gives it time to arrive before the next command goes out.

namespace mirabo::studio {

inline constexpr char promptDelayValue[] = "PromptDelay";
inline constexpr int defaultPromptDelayMs = 1000;

// The setting in milliseconds; the default when it is missing or not a
// number of 0 or more.
int promptDelaySetting();
// Stores the setting; false when it could not be written.
bool setPromptDelaySetting(int milliseconds);

}  // namespace mirabo::studio
