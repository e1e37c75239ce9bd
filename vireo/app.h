#pragma once

// The process's application object for the library's windows and dialogs.

#include <string>

namespace mirabo::vireo {

class TApp {
public:
    // The application object; a QApplication is made when the process has no
    // Qt application yet. Nothing when the process runs a non-GUI
    // application (a QCoreApplication made earlier), on which no window can
    // be shown.
    static TApp* Get();

    // The help file the dialogs' Help button and F1 refer to, and the topic
    // shown for context 0.
    std::string helpFile;
    int helpContext = 0;
    // The last topic asked for, for the caller to show (or a test to read).
    int lastHelpTopic = -1;

private:
    TApp() = default;
};

}  // namespace mirabo::vireo
