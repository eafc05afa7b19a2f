// The float box as a person types into it on the desktop: Enter and leaving commit, the range limits, and
// the parent hears of changes only.
#include "Libs/Editor/Controls/FloatEdit.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "Platform/Ui/tests/ControlTestSupport.h"

namespace
{
using Platform::kMessageKeyDown;

// Fixture with two boxes on one parent: the float box under test has id 1201, and a plain edit
// box, 1202, gives the tests somewhere else to click. Setup ends with a click into the float box
// and an emptied recorder, so a test sees none of the messages that creation and the click caused.
class FloatEdit_ : public UiTest::ControlTest
{
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        ASSERT_TRUE(edit.CreateControl(parent, 1201, "", {10, 10, 110, 30}));
        ASSERT_TRUE(other.CreateControl(parent, 1202, "", {10, 40, 110, 60}));
        Click(edit.GetHandle(), {3, 3});
        recorder.received.clear();
    }
    // The values the parent was told, in order, after checking each message's word.
    std::vector<float> Told()
    {
        std::vector<float> values;
        // The upper 16 bits of wParam hold the control id and the lower 16 the handle, so 1201
        // gives 0x04B1 in the upper half. lParam carries the float's bit pattern, not a rounded
        // integer, hence the memcpy below.
        for (const auto& r : recorder.Only({kFloatEditChanged}))
        {
            EXPECT_EQ(r.wParam, (uintptr_t(1201) << 16) | (edit.GetHandle() & 0xFFFFu));
            float value = 0.0f;
            const auto bits = uint32_t(r.lParam);
            std::memcpy(&value, &bits, sizeof value);
            values.push_back(value);
        }
        // Emptied after reading, so the next call reports just what was told since this one.
        recorder.received.clear();
        return values;
    }
    void Retype(const std::string& text)
    {
        // With everything selected, the typed text replaces the old value instead of being added
        // to it.
        edit.SelectAll();
        Type(text);
    }

    CFloatEdit edit;
    Platform::EditControl other;
};

TEST_F(FloatEdit_, TypedValuesAreLimitedAndOnlyChangesAreTold)
{
    // The rows share one box, so their order matters. "150" leaves 100, which is why "100" then
    // tells nothing; "-3" leaves 0, and "abc" reads as 0 too. Between 5 and 10 that same 0 is
    // raised to 5. "7.125x" is told as 7.125 although two decimals show 7.12.
    const struct
    {
        float min, max;
        const char* typed;
        const char* shown;
        std::vector<float> told;
    } cases[] = {
        {0.0f, 100.0f, "150", "100.00", {100.0f}},   {0.0f, 100.0f, "100", "100.00", {}}, // the same value again
        {0.0f, 100.0f, "-3", "0.00", {0.0f}},        {0.0f, 100.0f, "abc", "0.00", {}},
        {5.0f, 10.0f, "abc", "5.00", {5.0f}},        {5.0f, 10.0f, "7.125x", "7.12", {7.125f}},
        {5.0f, 10.0f, "nan", "5.00", {5.0f}},        {-1e9f, 1e9f, "nan", "0.00", {0.0f}},
        {0.0f, 100.0f, "1e999", "100.00", {100.0f}},
    };
    edit.SetDecimals(2);
    EXPECT_EQ(edit.GetFormat(), "%.2f");
    for (const auto& c : cases)
    {
        edit.SetRange(c.min, c.max, false);
        Retype(c.typed);
        Key(0x0D);
        EXPECT_EQ(edit.GetWindowText(), c.shown) << c.typed;
        EXPECT_EQ(Told(), c.told) << c.typed;
    }
    Key(0x0D);
    EXPECT_TRUE(Told().empty()) << "a second Enter changes nothing";
}

TEST_F(FloatEdit_, LeavingTheBoxCommitsAsEnterDoes)
{
    edit.SetDecimals(1);
    edit.SetRange(0.0f, 10.0f, false);
    Retype("12");
    // The click takes the focus away from the float box, and that alone commits the 12, limited to
    // 10; no Enter is sent.
    Click(other.GetHandle(), {3, 3});
    EXPECT_EQ(edit.GetWindowText(), "10.0");
    EXPECT_EQ(edit.m_Value, 10.0f);
    EXPECT_EQ(Told(), std::vector<float>{10.0f});
}

TEST_F(FloatEdit_, EnterGoesNoFurtherThanTheBox)
{
    Retype("4");
    Platform::QueuedMessage enter;
    enter.window = edit.GetHandle();
    enter.message = kMessageKeyDown;
    enter.wParam = 0x0D;
    // True means the box has used up the message, and the value is already committed inside this
    // call. Other keys, and an Enter meant for another window, get false and travel on.
    EXPECT_TRUE(edit.PreTranslateMessage(enter));
    EXPECT_EQ(Told(), std::vector<float>{4.0f});
    enter.wParam = 'A';
    EXPECT_FALSE(edit.PreTranslateMessage(enter));
    enter.wParam = 0x0D;
    enter.window = other.GetHandle();
    EXPECT_FALSE(edit.PreTranslateMessage(enter));
}

TEST_F(FloatEdit_, ANewRangeLimitsTheHeldValueAtOnce)
{
    edit.m_Value = 50.0f;
    edit.SetDecimals(0);
    edit.SetSelectAll(1);
    EXPECT_EQ(edit.GetWindowText(), "50");
    EXPECT_TRUE(edit.IsAllSelected());
    // With false as last argument the parent hears nothing about the new range; with true the held
    // 50 is cut to 20, the text rewritten and selected again, and the parent told once.
    edit.SetRange(0.0f, 20.0f, false);
    EXPECT_TRUE(Told().empty());
    edit.SetRange(0.0f, 20.0f, true);
    EXPECT_EQ(edit.m_Value, 20.0f);
    EXPECT_EQ(edit.GetWindowText(), "20");
    EXPECT_TRUE(edit.IsAllSelected());
    EXPECT_EQ(Told(), std::vector<float>{20.0f});
    CFloatEdit unmade;
    unmade.m_Value = 3.0f;
    unmade.SetRange(5.0f, 6.0f, true); // no window: nothing read, nothing changed
    EXPECT_EQ(unmade.m_Value, 3.0f);
}
} // namespace
