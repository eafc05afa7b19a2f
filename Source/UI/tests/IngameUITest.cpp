/*
 * Checks cIngameUI against a small layout that the fixture writes to a temporary folder and loads
 * afresh for each layout test. Init binds the interface to screens by name, so the layout has to
 * exist before it; the tests then look at the same screens through the global root. Game time is
 * stepped by hand with Advance, which makes the timer's counts exact. The options test needs no
 * layout, but writes to a profile in a configuration folder of its own.
 */
#include <gtest/gtest.h>

#include <string>

#include "Libs/Interface/VitrelScreen.h"
#include "Source/Game/Game/GameSeams.h"
#include "Platform/Ui/Framework.h"
#include "Source/Game/Game/PlayerOptions.h"
#include "Source/UI/IngameUI.h"
#include "Source/UI/Pointer.h"
#include "Source/UI/PointerManager.h"
#include "Source/UI/tests/InterfaceLayoutFixture.h"

namespace
{
class IngameUITest : public InterfaceLayoutFixture
{
protected:
    void SetUp() override
    {
        // The base comes first: it resets the time domains and installs the sink that fills
        // m_Reports, so what is reported while the layout loads is kept too.
        InterfaceLayoutFixture::SetUp();
        MakeLayout(PointerWidget("DefaultPointer", {"N_Default1", "N_Default2"}));
    }
    // The screen found is used unchecked, here and in Active, so the name must be one that
    // MakeLayout writes.
    static bool Draws(const char* screen) { return GetInterfaceRoot()->FindScreen(screen)->Draws(); }
    static bool Active(const char* screen) { return GetInterfaceRoot()->FindScreen(screen)->IsActive(); }
};

TEST_F(IngameUITest, InitBindsTheLayoutsHoldsTheDefaultPointerAndBecomesTheGamesInterface)
{
    auto* ui = new cIngameUI();
    EXPECT_EQ(ui->GetPointerManager(), nullptr) << "the constructor makes nothing";
    ui->Init();
    EXPECT_EQ(ui->GetMainScreen(), GetInterfaceRoot()->FindScreen("InGameUI"));
    EXPECT_EQ(ui->GetChatScreen(), GetInterfaceRoot()->FindScreen("InGameUI2"));
    ASSERT_NE(ui->GetCurrentPointer(), nullptr);
    EXPECT_EQ(std::string(ui->GetCurrentPointer()->GetName().GetText()), "DefaultPointer");
    EXPECT_NE(ui->GetHotKeys(), nullptr);
    EXPECT_EQ(GetIngameInterface(), static_cast<cIngameInterfaceSeam*>(ui));
    EXPECT_EQ(GetIngameInterface()->GetCountDown(), ui->GetCountDown());
    ui->Activate();
    EXPECT_TRUE(Active("Pointer"));
    EXPECT_TRUE(ui->GetCurrentPointer()->IsActive());
    // Both are opened by hand, so that finding them inactive below shows that Deactivate closed
    // them.
    GetInterfaceRoot()->ActivateScreen(GetInterfaceRoot()->FindScreen("InGameMenu"));
    GetInterfaceRoot()->ActivateScreen(GetInterfaceRoot()->FindScreen("HintsDialog"));
    ui->Deactivate();
    for (const char* screen : {"InGameUI", "InGameUI2", "ShortCuts", "MainViewport", "SoundMessage", "InGameMenu",
                               "HintsDialog", "Pointer"})
        EXPECT_FALSE(Active(screen)) << screen;
    EXPECT_FALSE(ui->GetCurrentPointer()->IsActive());
    // The in-game menus the layout lacks were reported once each; a second round reports nothing new.
    const size_t reports = m_Reports.size();
    // The quotes belong to the searched text, so a longer name that merely contains this one is
    // not counted.
    EXPECT_EQ(ReportsNaming("\"GameOptionsMenu\""), 1);
    ui->Activate();
    ui->Deactivate();
    EXPECT_EQ(m_Reports.size(), reports);
    // ui is gone after this call, so only the global accessor is asked from here on.
    ui->Delete();
    EXPECT_NE(GetIngameInterface(), nullptr) << "the default seam again";
}

TEST_F(IngameUITest, TheModesFrameShowsItsPointerUntilItStopsBeingCurrent)
{
    cIngameUI ui;
    ui.Init();
    ui.Activate();
    ui.Update();
    EXPECT_EQ(Platform::GetCursors().Get(), ui.GetCurrentPointer()->GetCursorSet().GetCursor(0));
    ui.Deactivate();
    EXPECT_EQ(Platform::GetCursors().Get(), Platform::GetCursors().Arrow())
        << "the pointer's cursor goes with the mode and the desktop's arrow comes back";
}

TEST_F(IngameUITest, OrdersRefreshThePanelsForOneGameSecondAfterTheLastOne)
{
    cIngameUI ui;
    ui.Init();
    // Five orders within one game second: one timer, restarted by each.
    for (int32_t order = 0; order < 5; ++order)
    {
        ui.ScheduleGameLogicTick();
        EXPECT_EQ(ui.GetRefreshTicksLeft(), cIngameUI::kRefreshTicks);
        Advance(kGameLogicDomain, 0.1f, 1);
    }
    // Each order was followed by one step, hence 5 refreshes. The last order set ten ticks and one
    // of them is used, so nine steps are left to refresh: 5 + 9 = 14.
    const int32_t before = ui.GetPanelRefreshCount();
    EXPECT_EQ(before, 5);
    Advance(kGameLogicDomain, 0.1f, 9);
    EXPECT_EQ(ui.GetPanelRefreshCount(), before + 9);
    EXPECT_EQ(ui.GetRefreshTicksLeft(), 0);
    Advance(kGameLogicDomain, 0.1f, 10);
    EXPECT_EQ(ui.GetPanelRefreshCount(), before + 9) << "the timer is gone";
    ui.ScheduleGameLogicTick();
    // Twenty steps, but only the first ten refresh: 14 + 10 = 24, which is before + 19.
    Advance(kGameLogicDomain, 0.1f, 20);
    EXPECT_EQ(ui.GetPanelRefreshCount(), before + 19) << "a later order starts a new second";
}

TEST_F(IngameUITest, HidingTheInterfaceHidesTheScreensItWasAskedTo)
{
    struct tCase
    {
        // The arguments of the second SetInterfaceVisible call; the next three are what must draw
        // after it. When hiding, pointer takes the chat and both pointer screens along, and
        // shortCuts takes those and the short cuts as well, even with pointer false.
        bool visible, shortCuts, pointer;
        bool shortCutsDraw, chatDraws, pointersDraw;
    };
    const tCase cases[] = {
        {false, false, false, true, true, true},
        {false, false, true, true, false, false},
        {false, true, false, false, false, false},
        {true, false, false, true, true, true},
    };
    for (const tCase& c : cases)
    {
        cIngameUI ui;
        ui.Init();
        // The screens belong to the root, which outlives each row's interface, so every row first
        // shows them all.
        ui.SetInterfaceVisible(true, true, true);
        ui.SetInterfaceVisible(c.visible, c.shortCuts, c.pointer);
        SCOPED_TRACE(std::to_string(c.visible) + std::to_string(c.shortCuts) + std::to_string(c.pointer));
        EXPECT_EQ(ui.IsInterfaceVisible(), c.visible);
        for (const char* screen : {"MiniMap", "MiniMapClip", "MiniMapButtonScreen", "InGameUI"})
            EXPECT_EQ(Draws(screen), c.visible) << screen;
        EXPECT_EQ(Draws("ShortCuts"), c.shortCutsDraw);
        EXPECT_EQ(Draws("InGameUI2"), c.chatDraws);
        EXPECT_EQ(Draws("Pointer"), c.pointersDraw);
        EXPECT_EQ(Draws("PointerBack"), c.pointersDraw);
    }
}
} // namespace

namespace
{
TEST(IngameUIOptions, TheRangeOptionIsWrittenAtOnceAndANewInterfaceStartsWithIt)
{
    // A profile of its own for the maker.
    Platform::TemporaryDirectory configuration;
    Platform::SetConfigurationFolder(configuration.GetPath());
    Platform::Application application{"Qv"};
    application.SetRegistryKey("Zelmor");
    EXPECT_TRUE(cIngameUI().GetDisplayRanges()) << "on by default";
    cIngameUI first;
    first.SetDisplayRanges(false);
    // Read while first still lives: the write may not wait for its destructor.
    EXPECT_EQ(ReadProfileInt(ProfileKeys::kDisplayRanges), 0);
    cIngameUI second;
    EXPECT_FALSE(second.GetDisplayRanges());
    second.SetDisplayRanges(true);
    EXPECT_EQ(ReadProfileInt(ProfileKeys::kDisplayRanges), 1);
    EXPECT_TRUE(cIngameUI().GetDisplayRanges());
    // The folder setting is global and the temporary directory goes with the test, so the setting
    // must not keep pointing there.
    Platform::SetConfigurationFolder({});
}
} // namespace
