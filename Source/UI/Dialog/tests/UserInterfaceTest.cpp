/*
 * Checks how the interface root picks its current mode, the in-game interface or the menu
 * registry, from the game's state. The first test calls the root directly and logs the in-game
 * interface's switching; the second goes through the game singleton, which also makes the root
 * leave the old state. That difference matters for state 5, which selects no mode itself: entered
 * directly it keeps the current one, but after a leave none remains.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Source/Game/Game/QVGame.h"
#include "Source/UI/Dialog/ScreenRegistry.h"
#include "Source/UI/Dialog/UserInterface.h"
#include "Source/UI/IngameUI.h"
#include "Source/UI/Pointer.h"
#include "Source/UI/tests/InterfaceLayoutFixture.h"

namespace
{
class cCountedIngameUI : public cIngameUI
{
public:
    // The log is borrowed, so it must outlive this object. The test declares it before the root,
    // which is therefore destroyed first.
    explicit cCountedIngameUI(std::vector<std::string>* log) : m_Log(log) {}
    void Activate() override
    {
        m_Log->push_back("in-game on");
        cIngameUI::Activate();
    }
    void Deactivate() override
    {
        // Asked before the base call, which ends the active state. A call on an interface that is
        // already off leaves no line, so the log holds real changes only.
        if (IsActive())
            m_Log->push_back("in-game off");
        cIngameUI::Deactivate();
    }

private:
    std::vector<std::string>* m_Log;
};

class UserInterfaceTest : public InterfaceLayoutFixture
{
protected:
    void SetUp() override
    {
        InterfaceLayoutFixture::SetUp();
        MakeLayout(PointerWidget("DefaultPointer", {"N_Default1", "N_Default2"}));
    }
};

TEST_F(UserInterfaceTest, TheGameStateMakesOneModeCurrentTheOldOneDeactivatedFirst)
{
    std::vector<std::string> log;
    cUserInterface ui;
    // The counting interface is put in before Init, so the root works with it from the start.
    ui.SetInGameUI(new cCountedIngameUI(&log));
    ui.Init();
    ASSERT_NE(ui.GetScreenRegistry()->GetCurrentPointer(), nullptr);
    EXPECT_EQ(std::string(ui.GetScreenRegistry()->GetCurrentPointer()->GetName().GetText()), "DefaultPointer");
    struct tStep
    {
        int32_t state; // -1: the game leaves its state
        const char* current; // "in-game", "menus" or "none"
        std::vector<std::string> log;
    };
    // Each row starts from the mode the last one left. A repeated state 1 logs nothing because the
    // mode stays, and the step from 1 to 0 logs one "in-game off".
    const tStep steps[] = {
        {1, "in-game", {"in-game on"}},
        {1, "in-game", {}},
        {0, "menus", {"in-game off"}},
        {2, "menus", {}},
        {3, "menus", {}},
        {4, "menus", {}},
        {5, "menus", {}},
        {1, "in-game", {"in-game on"}},
        {5, "in-game", {}},
        {-1, "none", {"in-game off"}},
        {4, "menus", {}},
    };
    for (const tStep& step : steps)
    {
        SCOPED_TRACE(step.state);
        log.clear();
        if (step.state < 0)
            ui.LeaveGameState();
        else
            ui.EnterGameState(step.state);
        const std::string current = ui.GetCurrentMode() == nullptr                ? "none"
                                    : ui.GetCurrentMode() == ui.GetInGameUI()     ? "in-game"
                                    : ui.GetCurrentMode() == ui.GetScreenRegistry() ? "menus"
                                                                                    : "other";
        EXPECT_EQ(current, step.current);
        EXPECT_EQ(log, step.log);
        // Being current and being active must agree for both modes, so two active at once, or an
        // active one left behind, fails here.
        EXPECT_EQ(ui.GetInGameUI()->IsActive(), current == "in-game");
        EXPECT_EQ(ui.GetScreenRegistry()->IsActive(), current == "menus");
    }
}

TEST_F(UserInterfaceTest, TheGamesStateMessagesReachTheRoot)
{
    cQVGame* game = cQVGame::GetInstance();
    cUserInterface ui;
    ui.Init();
    game->SetGameState(kGameStatePlaying);
    EXPECT_EQ(ui.GetCurrentMode(), ui.GetInGameUI());
    EXPECT_TRUE(ui.GetInGameUI()->GetCurrentPointer()->IsActive());
    game->SetGameState(kGameStateEditing);
    EXPECT_EQ(ui.GetCurrentMode(), nullptr) << "leaving state 1 leaves no mode; state 5 makes none";
    game->SetGameState(0);
    EXPECT_EQ(ui.GetCurrentMode(), ui.GetScreenRegistry());
    EXPECT_TRUE(ui.GetScreenRegistry()->GetCurrentPointer()->IsActive());
}

TEST_F(UserInterfaceTest, TheInterfaceSwitchesTheCutSceneModeOffWhenTheGameIsLeft)
{
    cUserInterface ui;
    ui.Init();
    // Switched on before any state is entered, then checked after the game has gone from playing
    // to state 3.
    ui.GetScreenRegistry()->SetCutSceneMode(true, true);
    ui.EnterGameState(kGameStatePlaying);
    ui.EnterGameState(3);
    EXPECT_FALSE(ui.GetScreenRegistry()->IsCutSceneMode());
}
} // namespace
