// The game setup screen of a hosted game as the host sees it with a second player in: the sample's layout,
// pictures and fonts drawn by the whole renderer on the OpenGL back end, against a committed PNG reference
// (within a tolerance per channel and a share of pixels that may differ). The rows come from two players'
// records, the map list from the sample's multiplayer levels (the duel selected, its mini-map shown) and the
// message box holds a chat line. QV_DIALOG_WRITE_REFERENCES=<folder> writes the reference instead.
#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>

#include <gtest/gtest.h>

#include "Source/Game/Game/QVGame.h"
#include "Source/Game/Multiplayer/ClientInfo.h"
#include "Source/UI/Dialog/Dialog.h"
#include "Source/UI/Dialog/GameSetup/GameSetupDialog.h"
#include "Source/UI/Dialog/ScreenRegistry.h"
#include "Source/UI/Dialog/UserInterface.h"
#include "Source/UI/Dialog/tests/SampleScreenImageFixture.h"

namespace
{
// Below what one short label (a nationality) covers.
constexpr double kSetupShareAllowed = 0.0004;

class SetupScreenImageTest : public SampleScreenImageFixture
{
};
} // namespace

TEST_F(SetupScreenImageTest, TheHostsSetupScreenWithTwoRowsTheDuelAndAChatLineIsDrawnOnOpenGl)
{
    auto* setup = dynamic_cast<cGameSetupDialog*>(
        dynamic_cast<cUserInterface*>(cQVGame::GetInstance()->GetUserInterface())->GetScreenRegistry()->GetReference("GameSetupDialog"));
    ASSERT_NE(setup, nullptr);
    cDialog::ShowScreen("GameSetupDialog");
    ShowAlone("GameSetupDialog");
    setup->PrepareSession();
    std::deque<cQVClientInfo> players;
    for (auto [id, name, side, nationality] : {std::tuple{0, "Ann", 1, "British"}, {1, "Bob", 0, "German"}})
    {
        cQVClientInfo& info = players.emplace_back();
        info.SetId(id);
        info.SetName(cString(name));
        info.SetSide(side);
        info.SetNationality(cString(nationality));
        info.SetReady(id == 1);
    }
    setup->ShowPlayers(players, nullptr);
    setup->AddMessage(cString("#c0,255,0#<Ann>#c255,255,255# hello Bob"));
    ASSERT_EQ(std::string(setup->GetSelectedMapPath(false).GetText()), "Duel.level");
    // The first frame shows the selected map's mini-map; the second draws what the first one's glyphs made.
    setup->OnFrame();
    Frame();
    Frame();
    MatchesReference("sample-setup-host", kSetupShareAllowed);
}
