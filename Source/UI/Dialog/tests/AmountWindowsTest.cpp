// The army screen's amount windows: the typed, wheeled and held amounts within 1..maximum, the transfer
// window's cost and points, and what Ok, Enter and Cancel hand back.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "Libs/Interface/VitrelEditField.h"
#include "Libs/Interface/VitrelText.h"
#include "Source/UI/Dialog/ManagementDialog/AmountWindows.h"
#include "Source/UI/Dialog/tests/InGameScreensFixture.h"

namespace
{
// The table pins the reading rules: leading blanks and a sign are taken, reading stops at the
// first character that is no digit ("3 4" gives 3), and text without a number gives 0. A number
// too large for 32 bits sticks at INT_MAX or INT_MIN instead of wrapping, so "2147483648" is still
// confirmed as the maximum, 12, and not as 1.
TEST(AmountText, TypedNumbersReadWithTheirSignAndHoldTo32Bits)
{
    struct tCase
    {
        const char* typed;
        int32_t read;
        int32_t confirmed; // with a maximum of 12
    };
    const tCase cases[] = {{"0", 0, 1},          {"-5", -5, 1},      {"999", 999, 12},     {"  +7x", 7, 7},
                           {"abc", 0, 1},        {"", 0, 1},         {"3 4", 3, 3},        {"99999999999", INT_MAX, 12},
                           {"-99999999999", INT_MIN, 1}, {"2147483648", INT_MAX, 12},
                           // Past every width a number can be kept in: still the bound.
                           {"99999999999999999999999999", INT_MAX, 12}};
    for (const tCase& c : cases)
    {
        EXPECT_EQ(ParseAmountText(cString(c.typed)), c.read) << c.typed;
        EXPECT_EQ(ClampAmount(ParseAmountText(cString(c.typed)), 12), c.confirmed) << c.typed;
    }
}

// A notch is 120 units and the remainder is dropped toward zero: -119 gives 0, where rounding down
// would give -1.
TEST(AmountText, TheWheelStepsWholeNotchesTowardZero)
{
    const int32_t deltas[][2] = {{240, 2}, {-119, 0}, {119, 0}, {120, 1}, {-240, -2}, {-360, -3}};
    for (const auto& d : deltas)
        EXPECT_EQ(AmountWheelSteps(d[0]), d[1]) << d[0];
}

class AmountWindowsTest : public InGameScreensFixture
{
protected:
    cMultiTransferWindow* Transfer() { return Object<cMultiTransferWindow>("MultiTransferWindow"); }
    cMultiMountWindow* Mount() { return Object<cMultiMountWindow>("MultiMountWindow"); }
    // Gives an empty string when the widget is missing or is no text, so a wrong name shows up as
    // a failed comparison. The screen itself must exist.
    static std::string Text(const char* screen, const char* widget)
    {
        auto* text = dynamic_cast<cVitrelText*>(ScreenNamed(screen)->FindWidget(cString(widget)));
        return text != nullptr ? std::string(cString(text->GetText()).GetText()) : std::string();
    }
    // Puts text in the field without changing the window's amount, which follows when a frame, Ok
    // or Enter reads the field. The screen must have an edit field named "Amount", as the cast is
    // not checked.
    static void Type(const char* screen, const char* text)
    {
        dynamic_cast<cVitrelEditField*>(ScreenNamed(screen)->FindWidget(cString("Amount")))->SetWidgetText(cString(text));
    }
};

TEST_F(AmountWindowsTest, TheTransferWindowShowsTheCostAndThePointsAfterIt)
{
    ASSERT_NE(Transfer(), nullptr);
    struct tCase
    {
        int32_t sign;
        const char* mp;
    };
    // Three units at 150 cost 450; the sign takes that from the 1000 points (550) or adds it to
    // them (1450).
    for (const tCase& c : {tCase{-1, "550"}, tCase{1, "1450"}})
    {
        Transfer()->Open(nullptr, nullptr, 12, 150, c.sign, 1000);
        EXPECT_TRUE(Shown("MultiTransferWindow"));
        // The second pass gives this check its weight: the first one left the amount at 3.
        EXPECT_EQ(Transfer()->GetAmount(), 1) << "each opening starts at 1";
        Transfer()->SetAmount(3);
        EXPECT_EQ(Text("MultiTransferWindow", "Cost"), "450");
        EXPECT_EQ(Text("MultiTransferWindow", "MP"), c.mp);
    }
    EXPECT_FALSE(ScreenNamed("MultiTransferWindow")->FindWidget(cString("Image"))->IsVisible())
        << "a template without its army-screen part has no picture";
}

TEST_F(AmountWindowsTest, TypedTextIsReadEachFrameAndHeldToTheBounds)
{
    Transfer()->Open(nullptr, nullptr, 12, 10, -1, 100);
    for (const auto& [typed, amount] : std::vector<std::pair<const char*, int32_t>>{{"0", 1}, {"-5", 1}, {"999", 12}, {"7", 7}})
    {
        Type("MultiTransferWindow", typed);
        Frame("MultiTransferWindow");
        EXPECT_EQ(Transfer()->GetAmount(), amount) << typed;
    }
}

TEST_F(AmountWindowsTest, PlusAndMinusStopAtTheBoundsAndWithMaximumOneNoRepeatStarts)
{
    Mount()->Open(nullptr, nullptr, 1);
    Press("MultiMountWindow", "AmountPlus");
    EXPECT_EQ(Mount()->GetAmount(), 1);
    EXPECT_FALSE(Mount()->IsRepeating());
    Press("MultiMountWindow", "AmountMinus");
    EXPECT_EQ(Mount()->GetAmount(), 1);
    EXPECT_FALSE(Mount()->IsRepeating());
    Mount()->Open(nullptr, nullptr, 3);
    // Two notches from the opening amount of 1 reach 3 exactly; the four that follow would make 7
    // and are held.
    Mount()->TurnWheel(240);
    EXPECT_EQ(Mount()->GetAmount(), 3);
    Mount()->TurnWheel(480);
    EXPECT_EQ(Mount()->GetAmount(), 3) << "the wheel stops at the maximum";
    Mount()->TurnWheel(-119);
    EXPECT_EQ(Mount()->GetAmount(), 3);
    // Ten notches down from 3 would give -7, held at 1.
    Mount()->TurnWheel(-1200);
    EXPECT_EQ(Mount()->GetAmount(), 1);
    Press("MultiMountWindow", "Max");
    EXPECT_EQ(Mount()->GetAmount(), 3);
}

TEST_F(AmountWindowsTest, AHeldPlusStepsAtOnceThenAfterHalfASecondTwiceThenFasterAndStopsAtTheMaximum)
{
    Mount()->Open(nullptr, nullptr, 100);
    // The press itself makes the first step, from 1 to 2, before any time has passed.
    Press("MultiMountWindow", "AmountPlus");
    EXPECT_EQ(Mount()->GetAmount(), 2);
    ASSERT_TRUE(Mount()->IsRepeating());
    // Steps of 1/100 s: the amount's changes come after 0.5, 1.0 and 1.354 s.
    std::vector<int32_t> changedAt;
    int32_t last = Mount()->GetAmount();
    // 140 ticks are 1.4 s, just enough to take in the third change at 1.354 s.
    for (int32_t tick = 1; tick <= 140; ++tick)
    {
        Mount()->Repeat(0.01f);
        if (Mount()->GetAmount() != last)
            changedAt.push_back(tick);
        last = Mount()->GetAmount();
    }
    // Stops the test here if changes are missing, since the lines below index the first three.
    ASSERT_GE(changedAt.size(), 3u);
    // One tick of slack allows for the rounding error of adding up 0.01f.
    EXPECT_NEAR(changedAt[0], 51, 1);
    EXPECT_NEAR(changedAt[1], 101, 1);
    EXPECT_NEAR(changedAt[2], 136, 1);
    // A long frame takes many steps, and the amount stops at the maximum.
    Mount()->Repeat(60.0f);
    EXPECT_EQ(Mount()->GetAmount(), 100);
    Mount()->Repeat(0.5f);
    EXPECT_EQ(Mount()->GetAmount(), 100);
    Press("MultiMountWindow", "AmountPlus", 12);
    EXPECT_FALSE(Mount()->IsRepeating());
}

TEST_F(AmountWindowsTest, OkAndEnterConfirmOnlyWhileShownAndCancelLeavesAlways)
{
    Transfer()->Open(nullptr, nullptr, 12, 10, -1, 100);
    Type("MultiTransferWindow", "5");
    // No frame runs between typing and Ok, so Ok has to read the field itself.
    PressShortcut("MultiTransferWindow", "Ok");
    EXPECT_FALSE(Shown("MultiTransferWindow"));
    EXPECT_EQ(Transfer()->GetAmount(), 5) << "the typed number counts";
    // Not shown: Ok does nothing, Enter only reads.
    Type("MultiTransferWindow", "99");
    // Had Ok read the field, 99 would have become 12; the 5 that stays shows it did not.
    Press("MultiTransferWindow", "Ok");
    EXPECT_EQ(Transfer()->GetAmount(), 5);
    Press("MultiTransferWindow", "Amount", kDialogValueChanged);
    EXPECT_EQ(Transfer()->GetAmount(), 12);
    EXPECT_FALSE(Shown("MultiTransferWindow"));
    // Opened again so that Cancel has a shown window to close.
    Transfer()->Open(nullptr, nullptr, 12, 10, -1, 100);
    PressShortcut("MultiTransferWindow", "Cancel");
    EXPECT_FALSE(Shown("MultiTransferWindow"));
}
} // namespace
