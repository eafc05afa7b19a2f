// The end of the sample battle as a person meets it: the victory brings up the message window;
// Enter, pressed and released through the input the interface listens to, closes it, and the results screen
// shows over the menus' background with the battle's time, title and losses, the world unloaded behind it.
#include <gtest/gtest.h>

#include <string>

#include "Libs/Interface/Vitrel.h"
#include "Libs/Interface/VitrelText.h"
#include "Libs/Runtime/InputState.h"
#include "Source/Game/Game/GameInterface.h"
#include "Source/Game/Missions/GameMode.h"
#include "Source/Game/Missions/Mission.h"
#include "Source/Game/Missions/MissionSeams.h"
#include "Libs/Engine/World/WorldRegistry.h"
#include "Source/Game/Entities/Unit.h"
#include "Source/Game/Weapons/DamageReceiver.h"
#include "Source/Game/World/QVWorld.h"
#include "Source/UI/Dialog/MissionEnd.h"
#include "Source/UI/Dialog/ScreenRegistry.h"
#include "Source/UI/Dialog/UserInterface.h"
#include "Source/UI/InterfaceWorldHooks.h"
#include "Source/tests/SampleScreensSupport.h"

namespace
{
constexpr int32_t kEnterKey = 13;

// The worlds the results screen reported before it unloaded them.
int32_t g_WorldsReported = 0;
void CountReportedWorld()
{
    if (cGame::FindInstance() != nullptr && cGame::FindInstance()->GetWorld() != nullptr)
        ++g_WorldsReported;
}

class SampleResultsScreen : public SamplePlay::cSampleScreensTest
{
protected:
    void SetUp() override
    {
        SamplePlay::cSampleScreensTest::SetUp();
        // As the game's entry does: the state again enters its mode.
        Game()->SetGameState(kGameStatePlaying);
    }
    static bool Shown(const char* screen)
    {
        cVitrelScreen* found = cVitrel::Instance()->FindScreen(cString(screen));
        return found != nullptr && found->IsActive();
    }
    static std::string Text(const char* screen, const char* widget)
    {
        auto* text = dynamic_cast<cVitrelText*>(cVitrel::Instance()->FindWidget(cString(screen), cString(widget)));
        return text != nullptr ? std::string(cString(text->GetText()).GetText()) : std::string("(none)");
    }
};

TEST_F(SampleResultsScreen, TheVictoryLeadsToTheWindowAndEnterToTheResults)
{
    int32_t windowFrame = 0;
    int32_t endFrame = 0;
    for (int32_t frame = 1; frame <= 700 && windowFrame == 0; ++frame)
    {
        Frame();
        cMission* mission = GetCurrentGameMode() != nullptr ? GetCurrentGameMode()->GetMission() : nullptr;
        if (endFrame == 0 && mission != nullptr && mission->HasEnded())
            endFrame = frame;
        if (Shown("MessageWindow"))
            windowFrame = frame;
    }
    ASSERT_GT(endFrame, 0) << "the battle ends in victory";
    ASSERT_GT(windowFrame, endFrame) << "the window follows the victory";
    EXPECT_EQ(Text("MessageWindow", "Text"), "#iYOU_ARE_VICTORIOUS#");
    EXPECT_FALSE(Shown("MissionEndDialog2"));
    // Standing there, nothing more happens: the game waits for the answer.
    for (int32_t i = 0; i < 5; ++i)
        Frame();
    EXPECT_TRUE(Shown("MessageWindow"));
    auto* world = dynamic_cast<cQVWorld*>(Game()->GetWorld());
    ASSERT_NE(world, nullptr);
    const std::string time = FormatMissionTime(world->GetElapsedTime()).GetText();
    // Blue (team 3) is the player's enemy; its fallen units are the enemy's losses.
    int32_t blueLost = 0;
    for (const tObjectRef<cEntity>& entity : world->GetRegistry()->GetEntities())
        if (auto* unit = dynamic_cast<cUnit*>(entity.Get()))
        {
            const int32_t team = unit->GetTeam() != 0 ? unit->GetTeam() : unit->GetLastTeam();
            const bool alive = unit->GetDamageReceiver() != nullptr && unit->GetDamageReceiver()->IsAlive() && unit->GetTeam() != 0;
            blueLost += team == 3 && !alive ? 1 : 0;
        }

    g_WorldsReported = 0;
    SetResultsWorldUnloadReport(&CountReportedWorld);
    m_Input.KeyDown(kEnterKey);
    Frame();
    m_Input.KeyUp(kEnterKey);
    EXPECT_FALSE(Shown("MessageWindow"));
    EXPECT_TRUE(Shown("MissionEndDialog2"));
    EXPECT_TRUE(Shown("MainMenuBackground"));
    EXPECT_EQ(Game()->GetGameState(), 3);
    EXPECT_EQ(Game()->GetWorld(), nullptr) << "the results screen unloads the world";
    EXPECT_EQ(g_WorldsReported, 1) << "told once, while the world was still there";
    SetResultsWorldUnloadReport(nullptr);
    EXPECT_EQ(Text("MissionEndDialog2", "Title"), "#iMISSION_SUCCESSFUL#");
    EXPECT_EQ(Text("MissionEndDialog2", "Time"), time);
    auto* ui = dynamic_cast<cUserInterface*>(Game()->GetUserInterface());
    ASSERT_NE(ui, nullptr);
    const tMissionLosses& losses = ui->GetScreenRegistry()->GetMissionEndDialog2()->GetLosses();
    ASSERT_GT(blueLost, 0);
    EXPECT_EQ(losses.enemyLosses[kLossTableTotalRow], blueLost) << "the enemy's losses are blue's";
    EXPECT_GT(losses.ownRemaining[kLossTableTotalRow], 0);
    EXPECT_EQ(Text("MissionEndDialog2", "UnitEnemyLosses11"), std::to_string(losses.enemyLosses[kLossTableTotalRow]));
    // The description's medal of the lowest limit: the points of a scenario are none.
    cVitrelWidget* medal = cVitrel::Instance()->FindWidget(cString("MissionEndDialog2"), cString("Medal"));
    ASSERT_NE(medal, nullptr);
    EXPECT_TRUE(medal->IsVisible());
    // The same key again is the results screen's "Next" only once it was pressed there: released now, it
    // does nothing more.
    Frame();
    EXPECT_TRUE(Shown("MissionEndDialog2"));
}
} // namespace
