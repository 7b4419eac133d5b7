#pragma once
// Trying again, a moment apart, what another program holds up for a while
// (a lock of the file, a lease of it), until it goes through or the time
// allowed for it runs out.

#include <chrono>
#include <functional>
#include <thread>

namespace orlun {

class retrying {
public:
    // How long a file is waited for where another program holds a lock or a
    // lease of it: long enough for a reader to finish, short for the user.
    static constexpr std::chrono::milliseconds patience{1000};

    // attempt(): true once done; tried at once, then again until patience
    // has passed. false where it has passed first.
    static bool within(std::chrono::milliseconds patience, const std::function<bool()>& attempt)
    {
        using namespace std::chrono_literals;
        const auto until = std::chrono::steady_clock::now() + patience;
        while (!attempt()) {
            if (std::chrono::steady_clock::now() >= until)
                return false;
            std::this_thread::sleep_for(20ms);
        }
        return true;
    }
};

} // namespace orlun
