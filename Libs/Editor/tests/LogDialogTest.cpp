// The editor's log window over channels of the test's own: the channel chosen when it shows, a person's
// choice in the drop-down, the lines following once a second unless "Refresh" is off, "Clear", the
// state buttons, the scroll to the last line, and a channel that goes away while it is shown.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Libs/Editor/Windows/LogDialog.h"
#include "Libs/Editor/tests/EditorTestSupport.h"
#include "Libs/Objects/LogProperty.h"
#include "Libs/Objects/Scheduler.h"
#include "Platform/Ui/Desktop.h"
#include "Platform/Ui/Docking.h"
#include "Platform/Ui/Framework.h"

namespace EditorTest
{
namespace
{
// Drives a docked log window over channels the fixture owns and compares what its list, drop-down
// and buttons hold with the channels' own state. Choices go in as clicks through Choose and Pick,
// new lines go in through LogPrintf, and the tests call the timer's OnTimer themselves, so a
// second passes without waiting. What comes out is read back through Shown and Listed. The window
// must be created on a live frame, and it has no current channel until it is shown.
class LogDialogTest : public EngineFixture
{
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        ASSERT_TRUE(frame.CreateFrame("Editor", Platform::kStyleVisible, {0, 0, 1024, 768}));
        frame.EnableDocking(Platform::kDockAny);
        // The order fixes the indices the tests pass to Channel: 0 is alpha, 1 is beta, 2 is
        // gamma. The log manager may hold other channels too, so a place in this vector is not a
        // place in the drop-down.
        for (const char* name : {"editorlog_alpha", "editorlog_beta", "editorlog_gamma"})
            channels.push_back(MakeChannel(name));
        dialog = std::make_unique<cLogDialog>();
        ASSERT_TRUE(dialog->Create(&frame));
    }
    void TearDown() override
    {
        // The window goes first, while its channels and its parent frame still exist. With the
        // channels cleared first, the window would still be the manager's listener and would pick
        // a new channel at each loss.
        dialog.reset();
        channels.clear();
        frame.DestroyWindow();
        EngineFixture::TearDown();
    }
    static std::unique_ptr<cLogChannel> MakeChannel(const char* name)
    {
        auto channel = std::make_unique<cLogChannel>(cString(name), cString());
        // Keeps the test's lines in memory only, with no log file written for the channel.
        channel->GetProperty()->SetWriteToFile(false);
        return channel;
    }
    void Click(Platform::WindowId window, Platform::UiPoint client) { ClickInClient(window, client); }
    // As a person: the drop-down opened, then the entry of that name clicked. The box tells only a
    // change, so a channel shown already is chosen again by way of another.
    void Choose(const char* name)
    {
        Platform::ComboBoxControl& combo = dialog->GetChannels();
        // With alpha shown at index 0, entry 1 is picked first and alpha after it, so the box sees
        // a change and the lines are loaded again. With a single entry there is nothing to go by
        // way of, and the detour is left out.
        if (combo.GetWindowText() == name && combo.GetCount() > 1)
            Pick(combo.GetCurSel() == 0 ? 1 : 0);
        // Looked up by name at each call, since entries leave the box as channels go away. The
        // ASSERT ends only this helper, so the calling test runs on after a failure here.
        const int32_t index = combo.FindStringExact(-1, name);
        ASSERT_GE(index, 0) << name;
        Pick(index);
        ASSERT_EQ(combo.GetWindowText(), name);
    }
    void Pick(int32_t index)
    {
        Platform::ComboBoxControl& combo = dialog->GetChannels();
        Click(combo.GetHandle(), {5, 5});
        ASSERT_TRUE(combo.IsDroppedDown());
        // The entry's rectangle is asked for only once the list is down. It is in the box's own
        // client coordinates, so the second click goes to the same window as the first, a little
        // inside the entry's corner.
        const Platform::UiRect entry = combo.GetDropItemRect(index);
        Click(combo.GetHandle(), {entry.left + 10, entry.top + 3});
    }
    // Returns copies of the texts, so a result stays as it was when the window later reloads or
    // clears its list.
    std::vector<std::string> Shown()
    {
        std::vector<std::string> lines;
        for (int32_t i = 0; i < dialog->GetLines().GetCount(); ++i)
            lines.push_back(dialog->GetLines().GetText(i));
        return lines;
    }
    std::vector<std::string> Listed()
    {
        std::vector<std::string> names;
        for (int32_t i = 0; i < dialog->GetChannels().GetCount(); ++i)
            names.push_back(dialog->GetChannels().GetLBText(i));
        return names;
    }
    // A registered timer takes a next call time; without one there is none to take.
    bool TimerRuns()
    {
        cScheduler* scheduler = GetTimeManager();
        // The probe leaves its mark: on a running timer the next call is moved to 0.5. The tests
        // don't depend on that time, as they call OnTimer directly.
        scheduler->SetTimeToNextCall(&dialog->GetTimer(), &cLogDialog::cTimer::OnTimer, 0.5f);
        return scheduler->GetTimeToNextCall(&dialog->GetTimer(), &cLogDialog::cTimer::OnTimer) > 0.0f;
    }
    // Dereferences the owner, so it must not be used for an index whose channel the test has
    // already reset.
    cLogChannel& Channel(size_t i) { return *channels[i]; }

    // Members are destroyed in reverse order, so window, channels and frame go in the same order
    // as in TearDown.
    Platform::FrameWindow frame;
    std::vector<std::unique_ptr<cLogChannel>> channels;
    std::unique_ptr<cLogDialog> dialog;
};

// Lines are stamped; the window shows them as the ring holds them, so compare the ends.
bool EndsWith(const std::string& text, const std::string& end)
{
    // The length is compared first because the subtraction is unsigned: a text of 2 characters
    // against an end of 3 would wrap round to a huge position, and compare would throw.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Follows one window through created, shown and hidden, checking the timer at each stage, and
// measures the layout last.
TEST_F(LogDialogTest, TheBarIsMadeHiddenAtTheRightAndItsTimerRunsOnlyWhileShown)
{
    EXPECT_FALSE(dialog->IsWindowVisible());
    EXPECT_EQ(dialog->GetWindowText(), "Log");
    EXPECT_EQ(Platform::GetDesktop().GetChildId(dialog->GetHandle()), kLogBarId);
    EXPECT_EQ(dialog->GetDockingSides(), uint32_t(Platform::kDockRight));
    EXPECT_EQ(GetLogManager()->GetListener(), dialog.get());
    EXPECT_EQ(dialog->GetButton(kLogRefreshId).GetCheck(), 1);
    EXPECT_EQ(dialog->GetCurrentChannel(), nullptr);
    EXPECT_FALSE(TimerRuns());
    dialog->Show();
    EXPECT_TRUE(dialog->IsWindowVisible());
    EXPECT_TRUE(TimerRuns());
    ASSERT_NE(dialog->GetCurrentChannel(), nullptr);
    // Each drop-down entry carries its channel's pointer as item data. The first entry need not be
    // one of the test's channels, so they are only looked up by name below.
    EXPECT_EQ(reinterpret_cast<cLogChannel*>(dialog->GetChannels().GetItemData(0)), dialog->GetCurrentChannel())
        << "the first channel listed";
    for (const char* name : {"editorlog_alpha", "editorlog_beta", "editorlog_gamma"})
        EXPECT_GE(dialog->GetChannels().FindStringExact(-1, name), 0) << name;
    Choose("editorlog_beta");
    LogPrintf(&Channel(1), "%s", "kept");
    // The tick is what brings the line logged after the choice into the list. Without it the count
    // after Hide would be 0.
    dialog->GetTimer().OnTimer(1.0f);
    dialog->Hide();
    EXPECT_FALSE(dialog->IsWindowVisible());
    EXPECT_FALSE(TimerRuns());
    EXPECT_EQ(dialog->GetCurrentChannel(), &Channel(1)) << "hidden, the channel and its lines stay";
    ASSERT_EQ(Shown().size(), 1u);
    // The layout: the states and buttons on the bottom edge, the list down to "Disabled".
    Platform::UiRect client;
    dialog->GetClientRect(client);
    // Gives a control's rectangle in the dialog's client coordinates. Only the top left corner is
    // converted, and the size is added to it: a control at screen x 700 in a client area starting
    // at 690 gets left 10.
    const auto rectOf = [this](int32_t id) {
        Platform::Desktop& desktop = Platform::GetDesktop();
        Platform::UiRect screen;
        desktop.GetWindowRect(dialog->GetDialogItem(id), screen);
        const Platform::UiPoint at = desktop.ScreenToClient(dialog->GetHandle(), {screen.left, screen.top});
        return Platform::UiRect{at.x, at.y, at.x + screen.Width(), at.y + screen.Height()};
    };
    EXPECT_EQ(rectOf(kLogPropertiesId).bottom, client.bottom);
    EXPECT_EQ(rectOf(kLogAlwaysId).bottom, client.bottom);
    // Right and bottom lie just past the last pixel, so equal edges mean that two controls touch
    // with neither gap nor overlap.
    EXPECT_EQ(rectOf(kLogClearId).left, rectOf(kLogPropertiesId).right);
    EXPECT_EQ(rectOf(kLogRefreshId).bottom, rectOf(kLogPropertiesId).top);
    EXPECT_EQ(rectOf(kLogOnlyDebugId).bottom, rectOf(kLogAlwaysId).top);
    EXPECT_EQ(rectOf(kLogLinesId).bottom, rectOf(kLogDisabledId).top);
    EXPECT_EQ(rectOf(kLogLinesId).left, 0);
    EXPECT_EQ(rectOf(kLogLinesId).right, client.right);
}

// Runs one sequence of actions on a single window, so each expected count builds on the steps
// before it.
TEST_F(LogDialogTest, RefreshOffHoldsNewLinesUntilTheChannelIsChosenAgainAndClearKeepsTheCounter)
{
    dialog->Show();
    Choose("editorlog_alpha");
    LogPrintf(&Channel(0), "%s", "one");
    struct Step
    {
        const char* what;
        size_t shown;
    };
    // Each step's action, then the lines shown after a tick of the timer.
    const auto act = [this](const std::string& what) {
        if (what == "refresh")
            dialog->GetButton(kLogRefreshId).Click();
        else if (what == "log")
            LogPrintf(&Channel(0), "%s", "more");
        else if (what == "choose")
            Choose("editorlog_alpha");
        else if (what == "clear")
            dialog->GetButton(kLogClearId).Click();
        // Every action is followed by a tick, so a count that stays the same shows that the timer
        // held the lines back, not that it never ran.
        dialog->GetTimer().OnTimer(1.0f);
    };
    // The channel starts with one line. With refresh off, two more are logged and the list stays
    // at 1; choosing the channel again loads all 3. With refresh back on, the next line makes 4,
    // and Clear makes 0. The tick after it still shows 0, so cleared lines don't come back, and
    // the last line stands alone.
    const Step steps[] = {{"tick", 1}, {"refresh", 1}, {"log", 1}, {"log", 1},   {"choose", 3},
                          {"refresh", 3}, {"log", 4}, {"clear", 0}, {"tick", 0}, {"log", 1}};
    for (const Step& step : steps)
    {
        act(step.what);
        EXPECT_EQ(Shown().size(), step.shown) << step.what << " at " << (&step - steps);
    }
    EXPECT_TRUE(dialog->IsRefreshing());
    EXPECT_EQ(Channel(0).GetLineCount(), 5) << "Clear leaves the channel's counter";
    // Counts by the channel's counter, not by rows in the list: the list holds one row here, but
    // five lines have been taken in, the first one and four from the steps.
    EXPECT_EQ(dialog->GetLinesShown(), 5);
    EXPECT_TRUE(EndsWith(Shown()[0], "more"));
}

TEST_F(LogDialogTest, ALongChannelIsShownScrolledToItsLastLine)
{
    dialog->Show();
    Choose("editorlog_gamma");
    // Taken from the real control, so the cases follow the window's size and font. More than 3 is
    // required to keep the cases around the limit apart.
    const int32_t fits = dialog->GetLines().GetVisibleCount();
    ASSERT_GT(fits, 3);
    struct Case
    {
        int32_t lines;
        int32_t top;
    };
    // The top line is the count less what fits, and never below 0. If 20 lines fit, 19 and 20
    // lines start at 0, 21 start at 1 and 300 start at 280.
    const Case cases[] = {{0, 0}, {fits - 1, 0}, {fits, 0}, {fits + 1, 1}, {300, 300 - fits}};
    for (const Case& c : cases)
    {
        // Empties the channel so that each case counts from zero. Choose then goes by way of
        // another channel and loads the new lines in one go.
        Channel(2).ClearLines();
        for (int32_t i = 0; i < c.lines; ++i)
            LogPrintf(&Channel(2), "line %d", i);
        Choose("editorlog_gamma");
        EXPECT_EQ(dialog->GetLines().GetCount(), c.lines) << c.lines;
        EXPECT_EQ(dialog->GetLines().GetTopIndex(), c.top) << c.lines;
        if (c.lines > 0)
        {
            EXPECT_TRUE(EndsWith(dialog->GetLines().GetText(c.top + std::min(c.lines, fits) - 1),
                                 "line " + std::to_string(c.lines - 1)))
                << "the last line is the bottom one shown, " << c.lines;
        }
    }
}

TEST_F(LogDialogTest, TheStateButtonsShowAndSetTheShownChannelsState)
{
    // Set before the window shows, so the button checked for beta must come from the channel and
    // not from a click.
    Channel(1).GetProperty()->SetState(kLogStateOnlyDebug);
    dialog->Show();
    struct Step
    {
        const char* chosen; // null: a click on the state button instead
        int32_t clicked;
        // The checked value is the button's offset from the "Disabled" one: 0 for disabled, 1 for
        // only debug, 2 for always.
        int32_t alphaState, betaState, checked;
    };
    // Both channels are checked at every step, so a click that changed the hidden one would be
    // seen. Alpha is disabled in the second step and still shows 0 in the last, after beta was set
    // to always in between: the state belongs to the channel, not to the window.
    const Step steps[] = {
        {"editorlog_alpha", 0, kLogStateAlways, kLogStateOnlyDebug, 2},
        {nullptr, kLogDisabledId, kLogStateDisabled, kLogStateOnlyDebug, 0},
        {"editorlog_beta", 0, kLogStateDisabled, kLogStateOnlyDebug, 1},
        {nullptr, kLogAlwaysId, kLogStateDisabled, kLogStateAlways, 2},
        {"editorlog_alpha", 0, kLogStateDisabled, kLogStateAlways, 0},
    };
    for (const Step& step : steps)
    {
        if (step.chosen != nullptr)
            Choose(step.chosen);
        else
            Click(dialog->GetButton(step.clicked).GetHandle(), {3, 3});
        EXPECT_EQ(Channel(0).GetProperty()->GetState(), step.alphaState) << (&step - steps);
        EXPECT_EQ(Channel(1).GetProperty()->GetState(), step.betaState) << (&step - steps);
        EXPECT_EQ(Platform::GetCheckedRadio(dialog->GetHandle(), kLogDisabledId), step.checked) << (&step - steps);
    }
}

// Destroys channels under a visible window. The current channel must be valid straight after each
// loss, without a tick of the timer.
TEST_F(LogDialogTest, AChannelThatGoesAwayIsNeverListedAndTheShownOneGivesWayToTheFirst)
{
    dialog->Show();
    Choose("editorlog_beta");
    LogPrintf(&Channel(1), "%s", "beta's");
    LogPrintf(&Channel(2), "%s", "gamma's");
    // One not shown goes: the shown stays.
    channels[0].reset();
    EXPECT_EQ(dialog->GetCurrentChannel(), &Channel(1));
    EXPECT_EQ(dialog->GetChannels().FindStringExact(-1, "editorlog_alpha"), -1);
    EXPECT_EQ(dialog->GetChannels().GetWindowText(), "editorlog_beta");
    // The shown one goes: the first listed takes its place, lines and all.
    channels[1].reset();
    // Asked for again after the reset, as the pointer to beta is dead by now and its slot in the
    // vector is empty.
    cLogChannel* now = dialog->GetCurrentChannel();
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(reinterpret_cast<cLogChannel*>(dialog->GetChannels().GetItemData(0)), now);
    for (const std::string& name : Listed())
        EXPECT_NE(name, "editorlog_beta");
    for (const std::string& line : Shown())
        EXPECT_FALSE(EndsWith(line, "beta's"));
    // The gamma channel's lines are reached through the box as a person would.
    Choose("editorlog_gamma");
    // Gamma's line was logged while beta was shown, so it can only come from loading the channel
    // when it is chosen.
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_TRUE(EndsWith(Shown()[0], "gamma's"));
    // The window gone, the manager has no listener left.
    dialog.reset();
    EXPECT_EQ(GetLogManager()->GetListener(), nullptr);
}
} // namespace
} // namespace EditorTest
