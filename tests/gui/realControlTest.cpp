/*
 * Tests realControl, a text field holding a double. Its static parse accepts reals and blank text
 * and refuses everything else. Setting a value and reading it back returns the same bits. In a
 * dialog, OK with invalid text shows an "Invalid Input" message box and leaves the dialog open,
 * while Cancel closes it without validating. The realDialog helper records the value that its OK
 * handler reads, so each test can check whether OK went through.
 */
#include <bit>
#include <cmath>
#include <limits>

#include <QTest>
#include <gtest/gtest.h>

#include "button.h"
#include "dialog.h"
#include "guiTestSupport.h"
#include "realControl.h"

using namespace orlun;

TEST(realControlParse, acceptsRealsAndBlanksAndRefusesOtherText)
{
    struct parseCase {
        const char* text;
        std::optional<double> value;
    };
    // Blank or whitespace-only text parses as 0.0, and spaces around a number are allowed. A comma
    // decimal, hex, a trailing word, two signs, a bare sign, two numbers, and "1e999" (which
    // overflows a double) all give no value.
    const parseCase cases[] = {
        {"", 0.0},          {"   ", 0.0},      {" \t", 0.0},           {"1.5", 1.5},     {" 2 ", 2.0},
        {"-3e-2", -3e-2},   {"1E3", 1000.0},   {"+0.25", 0.25},        {".5", 0.5},      {"7.", 7.0},
        {"1,5", {}},        {"abc", {}},       {"1.5x", {}},           {"0x10", {}},     {"1e999", {}},
        {"--1", {}},        {"+-1", {}},       {"1 2", {}},            {"+", {}},        {"-", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(realControl::parse(c.text), c.value);
    }
    // NaN never compares equal, even to itself, so it is checked with isnan instead of EXPECT_EQ.
    EXPECT_TRUE(std::isnan(*realControl::parse("nan")));
    EXPECT_EQ(*realControl::parse("inf"), std::numeric_limits<double>::infinity());
    EXPECT_EQ(*realControl::parse("-inf"), -std::numeric_limits<double>::infinity());
}

TEST(realControlText, anUnchangedValueReadsBackBitForBit)
{
    dialog window(nullptr);
    auto* field = new realControl(&window);
    // The values are ones that text can easily alter: inexact fractions, -0.0, the smallest
    // subnormal 5e-324, the largest double, and both infinities.
    const double values[] = {0.1,
                             1.0 / 3.0,
                             -0.0,
                             1e-300,
                             5e-324,
                             std::numeric_limits<double>::max(),
                             0.30000000000000004,
                             123456789012345678.0,
                             std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity()};
    for (double v : values) {
        field->setReal(v);
        SCOPED_TRACE(field->getText());
        // The bit patterns are compared because == holds between -0.0 and 0.0 and would miss a
        // lost sign.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(field->getReal()), std::bit_cast<std::uint64_t>(v));
    }
    field->setReal(0.75);
    EXPECT_EQ(field->getText(), "0.75");
    // Whole numbers keep one decimal, so 2.0 shows as "2.0" and not "2".
    field->setReal(2.0);
    EXPECT_EQ(field->getText(), "2.0");
}

namespace {

// A dialog with one real-number field whose OK handler records the value.
class realDialog : public dialog {
public:
    // The OK responder stores getReal into accepted. The validation test shows that it is reached
    // only when the field's text parses.
    explicit realDialog(QWidget* parent) : dialog(parent)
    {
        setText("Real");
        setRect(50, 40, 200, 100);
        field = new realControl(this);
        field->setPosition(10, 10);
        ok = button::newOk(this);
        ok->setPosition(10, 40);
        ok->setClickResponder([this](button&) {
            accepted = field->getReal();
            return button::actionResponse::defaultAction;
        });
        cancel = button::newCancel(this);
        cancel->setPosition(80, 40);
        setDefaultButton(ok);
    }
    realControl* field;
    button* ok;
    button* cancel;
    // Stays empty unless OK went through, which is how the tests tell a refused OK from an
    // accepted one.
    std::optional<double> accepted;
};

} // namespace

TEST(realControlValidation, okRefusesTextThatIsNoRealAndTheDialogStaysOpen)
{
    std::optional<double> accepted;
    bool closedByCancel = false;
    std::shared_ptr<guiTest::messageBoxRecord> refusal;
    // The callback runs while the dialog is shown modally. The checks after show rely on it having
    // finished.
    guiTest::onNextModal([&](QWidget* modal) {
        auto* d = dynamic_cast<realDialog*>(modal);
        ASSERT_NE(d, nullptr);
        QTest::keyClicks(d->field, "1,5");
        // The answer is queued before the click, because the refusal box opens inside the OK
        // click.
        refusal = guiTest::answerNextMessageBox(1);
        QTest::mouseClick(d->ok, Qt::LeftButton);
        EXPECT_TRUE(d->isVisible());
        EXPECT_FALSE(d->accepted);
        // Cancel closes without validating.
        QTest::mouseClick(d->cancel, Qt::LeftButton);
        // Cancel must close the dialog while accepted stays empty, which shows that Cancel skips
        // validation.
        closedByCancel = !d->isVisible() && !d->accepted;
    });
    (new realDialog(nullptr))->show();
    ASSERT_TRUE(refusal && refusal->shown);
    EXPECT_EQ(refusal->title, "Invalid Input");
    EXPECT_NE(refusal->text.find("\"1,5\" is not a real number."), std::string::npos);
    EXPECT_TRUE(closedByCancel);

    guiTest::onNextModal([&](QWidget* modal) {
        auto* d = dynamic_cast<realDialog*>(modal);
        ASSERT_NE(d, nullptr);
        // Two spaces count as blank text, so OK accepts them as 0.0.
        QTest::keyClicks(d->field, "  ");
        QTest::mouseClick(d->ok, Qt::LeftButton);
        accepted = d->accepted;
    });
    (new realDialog(nullptr))->show();
    EXPECT_EQ(accepted, 0.0);
    // Every queued modal action must have been used, so no handler is left over for a later test.
    EXPECT_EQ(guiTest::pendingModalActions(), 0);
}

TEST(realControlValidation, theRefusalShowsTheTypedTextAsWritten)
{
    // Markup-like input must appear in the refusal literally. shownText is compared whole, with
    // the typed text and then the fixed hint.
    for (const char* typed : {"<b>7</b>", "7&lt;8", "&#55;"}) {
        SCOPED_TRACE(typed);
        std::shared_ptr<guiTest::messageBoxRecord> refusal;
        guiTest::onNextModal([&](QWidget* modal) {
            auto* d = dynamic_cast<realDialog*>(modal);
            ASSERT_NE(d, nullptr);
            QTest::keyClicks(d->field, typed);
            refusal = guiTest::answerNextMessageBox(1);
            QTest::mouseClick(d->ok, Qt::LeftButton);
            QTest::mouseClick(d->cancel, Qt::LeftButton);
        });
        (new realDialog(nullptr))->show();
        ASSERT_TRUE(refusal && refusal->shown);
        EXPECT_EQ(refusal->shownText,
                  "\"" + std::string(typed) + "\" is not a real number.\nEnter a number such as 0.75 or 1.5e-3.");
    }
}
