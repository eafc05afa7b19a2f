/*
 * Exercises the window table: hit testing, parent links, lookup by class name and message posting.
 * Windows and posted messages live outside the fixture object, so the fixture resets them around
 * each test and handles must not be carried from one test to another.
 */
#include "Platform/Hooks/Windows.h"
#include "Platform/Hooks/PostedMessages.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
class Windows : public ::testing::Test
{
  protected:
    void SetUp() override { Platform::ResetWindows(); }
    void TearDown() override
    {
        // Messages are held apart from the windows, so they are drained too; otherwise the next
        // test could take them as its own.
        Platform::ResetWindows();
        Platform::TakePostedMessages();
    }
};

TEST_F(Windows, PointFindsDeepestEnabledWindowOfTheTopmostFrame)
{
    using Platform::CreateWindow;
    const auto lower = CreateWindow("Lower", 0, 0, {0, 0, 100, 100});
    const auto upper = CreateWindow("Upper", 0, 0, {50, 50, 150, 150});
    const auto child = CreateWindow("Child", 0, upper, {60, 60, 100, 100});
    const auto grandchild = CreateWindow("Grandchild", 0, child, {70, 70, 80, 80});
    // The point (120, 120) lies inside this window, yet the table below expects upper, because
    // disabled windows are passed over.
    const auto disabled = CreateWindow("Disabled", Platform::kWindowStyleDisabled, upper, {110, 110, 140, 140});
    ASSERT_NE(lower, 0u);

    struct Case
    {
        Platform::ScreenPoint Point;
        Platform::WindowHandle Expected;
    };
    // Right and bottom edges are exclusive: (80, 80) is already outside grandchild and falls to
    // child, and (100, 100) is outside both child and lower, which leaves upper. At (55, 55) lower
    // and upper overlap, and the one created later wins.
    const Case cases[] = {
        {{10, 10}, lower},   {{55, 55}, upper}, {{65, 65}, child},   {{75, 75}, grandchild}, {{80, 80}, child},
        {{120, 120}, upper}, {{99, 99}, child}, {{100, 100}, upper}, {{200, 5}, 0},          {{-1, 0}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Platform::WindowFromPoint(c.Point), c.Expected) << c.Point.X << "," << c.Point.Y;
    EXPECT_NE(disabled, 0u);
    EXPECT_EQ(Platform::GetParentWindow(grandchild), child);
    EXPECT_EQ(Platform::GetParentWindow(Platform::GetParentWindow(grandchild)), upper);

    EXPECT_TRUE(Platform::DestroyWindow(upper));
    EXPECT_FALSE(Platform::IsWindow(grandchild)) << "descendants go with their window";
    EXPECT_EQ(Platform::WindowFromPoint({75, 75}), lower);
}

TEST_F(Windows, ClassNamesAreCutToTheBufferAndFoundIgnoringCase)
{
    const std::string longName(100, 'L');
    const auto frame = Platform::CreateWindow("NqWheelMouseTRV58", 0, 0, {});
    const auto child = Platform::CreateWindow("Inner", 0, frame, {});
    const auto wide = Platform::CreateWindow(longName.c_str(), 0, 0, {});

    char buffer[80];
    // 100 characters into 80 bytes leaves 79 plus the terminator, and the returned length does not
    // count the terminator.
    EXPECT_EQ(Platform::GetWindowClassName(wide, buffer, sizeof buffer), 79u);
    EXPECT_EQ(std::string(buffer), longName.substr(0, 79));
    EXPECT_EQ(Platform::GetWindowClassName(0x7777, buffer, sizeof buffer), 0u);
    // The buffer still held the long name, so an empty string shows that a failed call clears it.
    EXPECT_STREQ(buffer, "");

    EXPECT_EQ(Platform::FindWindowByClass("nqwheelmousetrv58"), frame);
    EXPECT_EQ(Platform::FindWindowByClass("Inner"), 0u) << "only top-level windows are found by class";
    EXPECT_NE(child, 0u);
}

TEST_F(Windows, MessagesReachOnlyExistingWindowsInOrder)
{
    const auto window = Platform::CreateWindow("Target", 0, 0, {});
    EXPECT_TRUE(Platform::PostWindowMessage(window, 0x522, 0, 0));
    EXPECT_FALSE(Platform::PostWindowMessage(0, 0x522, 0, 0));
    // The refused post carries the same message number as the valid one after it, so a wrongly
    // queued copy would show up as an extra entry in the comparison.
    EXPECT_FALSE(Platform::PostWindowMessage(window + 2, 0x523, 0, 1));
    EXPECT_TRUE(Platform::PostWindowMessage(window, 0x523, 0, 1));
    const auto posted = Platform::TakePostedMessages();
    const std::vector<Platform::PostedMessage> expected{{window, 0x522, 0, 0}, {window, 0x523, 0, 1}};
    EXPECT_EQ(posted, expected);
    EXPECT_TRUE(Platform::TakePostedMessages().empty());
}
} // namespace
