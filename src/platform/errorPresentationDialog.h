#pragma once
// The default presentation of an error that a listener, handler or click leaves
// unhandled: a modal error dialog with the message and, where known, the class
// and operation that raised it; the event loop then goes on. Qt lets no
// exception cross the event loop, so the layer runs every callback through guard.

#include <functional>
#include <optional>
#include <string>

namespace orlun {

class errorPresentationDialog {
public:
    struct presentation {
        std::string title;
        std::string message;
        std::string className;
        std::string operation;
    };

    // Runs handler; presents what it throws. Answers whether it ran to its end.
    static bool guard(const std::function<void()>& handler);

    static void present(const std::string& message, const std::string& className = {},
                        const std::string& operation = {});

    // What was presented last, for tests.
    static std::optional<presentation> lastPresented();
    static void forgetLastPresented();

    // The dialog's object name, so that tests can tell it from other message boxes.
    static constexpr const char* dialogName = "errorPresentationDialog";
    static constexpr const char* title = "Error";
};

} // namespace orlun
