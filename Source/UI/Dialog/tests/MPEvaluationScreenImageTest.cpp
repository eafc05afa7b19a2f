// The multiplayer evaluation of a won duel as the host sees it: the sample's layout and its two row files,
// pictures and fonts drawn by the whole renderer on the OpenGL back end, against a committed PNG reference
// (within a tolerance per channel and a share of pixels that may differ). Two teams' rows, the two below
// hidden, a chat line and the host's replay button. QV_DIALOG_WRITE_REFERENCES=<folder> writes the
// reference instead.
#include <string>

#include <gtest/gtest.h>

#include "Source/Game/Game/QVGame.h"
#include "Source/UI/Dialog/Dialog.h"
#include "Source/UI/Dialog/MPEvaluationDialog.h"
#include "Source/UI/Dialog/ScreenRegistry.h"
#include "Source/UI/Dialog/UserInterface.h"
#include "Source/UI/Dialog/tests/SampleScreenImageFixture.h"

namespace
{
// Below what one row's short number covers.
constexpr double kEvaluationShareAllowed = 0.0004;

class MPEvaluationScreenImageTest : public SampleScreenImageFixture
{
};
} // namespace

TEST_F(MPEvaluationScreenImageTest, TheHostsEvaluationOfAWonDuelWithTwoRowsAndAChatLineIsDrawnOnOpenGl)
{
    auto* evaluation = dynamic_cast<cMPEvaluationDialog*>(
        dynamic_cast<cUserInterface*>(cQVGame::GetInstance()->GetUserInterface())->GetScreenRegistry()->GetReference("MPEvaluationDialog"));
    ASSERT_NE(evaluation, nullptr);
    evaluation->SetResult(kEvaluationWon);
    evaluation->ShowEvaluation();
    tMPEvaluationRow ann;
    ann.Team = 1;
    ann.Name = cString("Ann");
    ann.StartingUnits = 25;
    ann.MPSpent = 300;
    ann.Reinforcements = 2;
    ann.LargestArmy = 27;
    ann.KilledUnits = 21;
    ann.LostUnits = 6;
    ann.HQs = 1;
    ann.MaxHQs = 1;
    tMPEvaluationRow bob = ann;
    bob.Team = 4;
    bob.Name = cString("Bob");
    bob.KilledUnits = 6;
    bob.LostUnits = 21;
    bob.HQs = 0;
    evaluation->ShowRows({ann, bob});
    evaluation->SetReplayAvailable(true);
    cDialog::ShowScreen("MPEvaluationDialog");
    ShowAlone("MPEvaluationDialog");
    evaluation->AddChatLine(cString("#c0,255,0#<Bob>#c255,255,255# well played"));
    // The second frame draws what the first one's glyphs made.
    Frame();
    Frame();
    MatchesReference("sample-mp-evaluation", kEvaluationShareAllowed);
}
