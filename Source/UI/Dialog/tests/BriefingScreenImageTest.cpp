// The briefing and the loading screen of the sample mission as the registry's screens fill them, drawn by the
// whole renderer on the OpenGL back end over the sample's layout, pictures and fonts, against committed PNG
// references: within a tolerance per channel and a share of pixels that may differ (rasterisers round
// differently), a share below what one line of the briefing's text covers. On a mismatch the actual picture
// and a difference picture are written into the current folder; QV_DIALOG_WRITE_REFERENCES=<folder> writes
// the reference instead (look at it before committing it).
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "Libs/Objects/MessageParameter.h"
#include "Libs/Objects/MessageRouter.h"
#include "Source/Game/Missions/GameModes.h"
#include "Source/Game/World/QVWorld.h"
#include "Source/UI/Dialog/Dialog.h"
#include "Source/UI/Dialog/ScreenRegistry.h"
#include "Source/UI/Dialog/UserInterface.h"
#include "TestSupport/GlRendererHarness.h"
#include "TestSupport/ImageReference.h"
#include "Source/UI/Dialog/tests/SampleScreenImageFixture.h"

namespace
{
class BriefingScreenImageTest : public SampleScreenImageFixture
{
protected:
    // One tip, so that the picture does not depend on the draw.
    void PrepareFolder(const std::string& folder) override
    {
        std::ofstream(folder + "/inf/vitrel/LoadingScreens.inf", std::ios::binary)
            << "[Cover]\r\n{\r\n\tText = \"Infantry in a wood or behind a wall is hard to hit: move it from cover to cover.\"\r\n}\r\n";
    }
    cGameModeSeam* MakeGameMode() override { return new cScenario(cString("levels/Sample.level")); }
};
} // namespace

// The sample mission's briefing: its name, the three texts of its description, the map picture beside them,
// the side's background, Back (a scenario) and Next.
TEST_F(BriefingScreenImageTest, TheSampleMissionsBriefingIsDrawnOnOpenGl)
{
    cDialog::ShowScreen("Briefing");
    ShowAlone("Briefing");
    // The second frame draws what the first one's glyphs and pages made.
    Frame();
    Frame();
    MatchesReference("sample-briefing");
}

// The loading screen five whole steps into a load: its tip over the side's background, the bar filled to 6
// of its 11 inside its frame.
TEST_F(BriefingScreenImageTest, TheLoadingScreenWithItsTipAndItsBarIsDrawnOnOpenGl)
{
    cDialog::ShowScreen("LoadingScreen");
    ShowAlone("LoadingScreen");
    struct tSender : cReferencedObject
    {
    } sender;
    tMessageParameter<float> none(-1.0f);
    for (int32_t i = 0; i < 5; ++i)
        GetMessageManager()->Dispatch(&sender, int32_t(cQVWorld::GetClassDescriptor()->GetClassId()), kQVWorldMsgLevelLoading,
                                      cString(), &none);
    Frame();
    Frame();
    MatchesReference("sample-loading");
}
