#include <stdexcept>

#include <gtest/gtest.h>

#include "error.h"
#include "errorPresentationDialog.h"
#include "guiTestSupport.h"

using namespace orlun;

namespace {

struct presentedCase {
    const char* message;
    const char* className;
    const char* operation;
    const char* raisedBy; // what the box shows under the message
};

} // namespace

// File names and what users typed reach the box inside the message; whatever
// Qt would take for markup, the box shows every character as written.
TEST(errorPresentation, showsTheMessageAndWhereItWasRaisedAsWritten)
{
    const presentedCase cases[] = {
        {"The file /home/ann/<b>Q3 plan&#39;;touch PWNED;&#39;.txt cannot be read.", "", "", ""},
        {"The file R&amp;D &lt;draft&gt;.txt cannot be read.", "data_factFile", "openDatabase",
         "Raised by data_factFile::openDatabase."},
        {"\"<i>x</i>\" is not a real number.\nEnter a number such as 0.75.", "<b>realControl</b>", "get&lt;Real&gt;",
         "Raised by <b>realControl</b>::get&lt;Real&gt;."},
    };
    for (const presentedCase& c : cases) {
        SCOPED_TRACE(c.message);
        auto shown = guiTest::dismissNextError();
        EXPECT_FALSE(errorPresentationDialog::guard([&] {
            if (*c.className)
                throw error(c.message, c.className, c.operation);
            throw std::runtime_error(c.message);
        }));
        ASSERT_TRUE(shown->shown);
        EXPECT_EQ(shown->shownText, c.message);
        EXPECT_EQ(shown->shownInformativeText, c.raisedBy);
    }
}
