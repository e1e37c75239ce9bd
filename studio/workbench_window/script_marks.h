#pragma once

// The numbers of the markers and the indicator of the editor's text area,
// shared by the window that defines them and the commands that set them.

namespace mirabo::studio::script_marks {

constexpr int breakpointMarker = 0;
constexpr int pausedLineMarker = 1;
constexpr int errorMarker = 2;
constexpr int pausedArrowMarker = 3;
constexpr int errorIndicator = 8;
// The symbol margin beside the line numbers.
constexpr int symbolMargin = 1;

}  // namespace mirabo::studio::script_marks
