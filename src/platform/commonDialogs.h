#pragma once
// The common dialogs: the message box, answered by the position of the pressed
// button, and the file-name dialog.

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace orlun {

class commonDialogs {
public:
    // Icon codes.
    static constexpr int iconInformation = 0;
    static constexpr int iconQuestion = 1;
    static constexpr int iconWarning = 2;
    static constexpr int iconError = 3;
    // Button-set codes: OK; OK, Cancel; Yes, No; Yes, No, Cancel.
    static constexpr int buttonsOk = 0;
    static constexpr int buttonsOkCancel = 1;
    static constexpr int buttonsYesNo = 2;
    static constexpr int buttonsYesNoCancel = 3;

    // Shows a modal message box and answers the position (1 to 3) of the pressed
    // button; Escape presses the last button (OK of a notice, No of Yes/No).
    // defaultButton 0 or 1 is the first button, 2 the second, 3 the third. The
    // suspension code is accepted and has no meaning here.
    static int messageBox(const std::string& title, const std::string& text, int icon, int buttonSet,
                          int defaultButton, int suspension);

    using filter = std::pair<std::string, std::string>; // description, pattern such as "*.txt"

    // The modal file-name dialog, starting in startDirectory (relative to the
    // current directory); the chosen file's full name, or nothing when cancelled.
    // The chosen file need not exist. "*.*" stands for every file. No flags are known.
    static std::optional<std::string> getFileName(const std::string& initialName, const std::vector<filter>& filters,
                                                  const std::string& title, const std::vector<int>& flags,
                                                  const std::string& startDirectory);

    // The property that holds a message-box button's position, for tests.
    static constexpr const char* positionProperty = "orlunPosition";
};

} // namespace orlun
