// Floating texts: their spacing, rise, fade and life, who gets them, the drawing from "InGameUI", and
// the bound on the texts of a unit that is not drawn.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Libs/Objects/MessageParameter.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/Scheduler.h"
#include "Source/Game/Controllers/FloatingText.h"
#include "Source/Game/Controllers/tests/ModelFixture.h"
#include "Source/Game/Entities/DamageableEntity.h"
#include "Source/Game/Game/GameInterface.h"
#include "Source/Game/Weapons/DamageReceiver.h"

using namespace ControllerTest;

namespace
{
// Keeps what the drawing hands over, so a test can read texts, places and alpha without a
// renderer. The alpha is held state: SetColor has to come before the layout call, which copies the
// alpha then in force into its line.
class cRecordingTextView : public cFloatingTextView
{
public:
    struct Line
    {
        std::string text;
        float x;
        float y;
        int32_t alpha;
    };
    // The world position is ignored, so the expected places follow from these two numbers and the
    // age of the text alone.
    tVec2 ProjectToScreen(const tVec3&) override { return {0.5f, 0.25f}; }
    void SetAlignment(int32_t value) override { alignment = value; }
    void SetWidth(float value) override { width = value; }
    void SelectFont(const cString& name) override { font = name.GetText(); }
    void SetColor(uint8_t, uint8_t, uint8_t, uint8_t a) override { alpha = a; }
    // The markup stays in the text, so the tests compare it with its "#" codes. The cast to char
    // keeps ASCII intact, and the texts used here are ASCII.
    void LayoutMarkedUpText(const cWString& text, float x, float y, float, float, float, float layout) override
    {
        std::string narrow;
        for (int32_t i = 0; i < text.GetLength(); ++i)
            narrow += char(text.GetText()[i]);
        lines.push_back({narrow, x, y, alpha});
        layoutWidth = layout;
    }
    std::vector<Line> lines;
    int32_t alignment = 0;
    float width = 0.0f;
    float layoutWidth = 0.0f;
    std::string font;
    int32_t alpha = 0;
};

class FloatingTextTest : public ModelFixture
{
protected:
    void SetUp() override
    {
        ModelFixture::SetUp();
        // The clock is reset before the controller starts, so start times and ages count from 0 in
        // each test.
        GetTimeManager()->ResetDomain(cString(kGameLogicDomain));
        SetFloatingTextView(&m_View);
        m_Unit = MakeEntityOf<cDamageableEntity, cDamageableEntityBase>("", {new cFloatingTextBase});
        m_Unit->SetTeam(1);
        m_Unit->SetActive(true);
        m_Texts = Find<cFloatingText>(*m_Unit);
        m_Texts->Start();
    }
    void TearDown() override
    {
        // The view is a member of the fixture, so the global pointer to it has to go before the
        // fixture does.
        SetFloatingTextView(nullptr);
        ModelFixture::TearDown();
    }
    static void Advance(float seconds) { GetTimeManager()->FindOrCreateDomain(cString(kGameLogicDomain))->Update(seconds); }
    void DrawScreen()
    {
        // Cleared first, so the lines hold one frame and their count is the number of texts drawn
        // in it.
        m_View.lines.clear();
        GetInterfaceRoot()->FindScreen("InGameUI")->Draw();
    }

    cRecordingTextView m_View;
    cDamageableEntity* m_Unit = nullptr;
    cFloatingText* m_Texts = nullptr;
};
} // namespace

TEST_F(FloatingTextTest, TwoTextsAtOnceAreHalfASecondApartAndTheOlderRisesSevenPixelsHigher)
{
    Advance(1.0f);
    m_Texts->AddText("#iFOW_INC#");
    m_Texts->AddText("#iSPD_DEC#");
    DrawScreen();
    ASSERT_EQ(m_View.lines.size(), 2u);
    // The newest text is drawn first, and the drawing puts "#d#" before it.
    EXPECT_EQ(m_View.lines[0].text, "#d##iSPD_DEC#");
    EXPECT_EQ(m_View.lines[1].text, "#d##iFOW_INC#");
    // The projected 0.5 gives 512 of 1024 pixels, less half the width of 1000: the box starts at
    // 12 and is centred on the unit. Below, the projected 0.25 becomes 0.75 because y is turned
    // round, which gives 576.
    EXPECT_FLOAT_EQ(m_View.lines[0].x, 1024.0f * 0.5f - 500.0f);
    EXPECT_FLOAT_EQ(m_View.lines[0].y, 768.0f * 0.75f);
    EXPECT_NEAR(m_View.lines[0].y - m_View.lines[1].y, 7.07f, 0.01f);
    EXPECT_EQ(m_View.alignment, 3);
    EXPECT_EQ(m_View.width, 1000.0f);
    EXPECT_EQ(m_View.layoutWidth, 10000.0f);
    EXPECT_EQ(m_View.font, "menu_8_white");

    // 0.2 s later the newest is pushed back by 0.3 s, the older with it.
    Advance(0.2f);
    // At 1.2 s the newest started at 1.0, a gap of 0.2 where 0.5 is wanted. Both older texts move
    // back by 0.3, to 0.7 and 0.2, so the spacing between them stays as it was.
    m_Texts->AddText("#iACC1_INC#");
    EXPECT_NEAR(m_Texts->GetEntry(1).StartTime, 1.0f - 0.3f, 1e-5f);
    EXPECT_NEAR(m_Texts->GetEntry(2).StartTime, 0.5f - 0.3f, 1e-5f);
}

TEST_F(FloatingTextTest, TheAlphaIs192AtTwoSecondsAnd5AtFourAndOlderTextsGoAll)
{
    m_Texts->AddText("old");
    Advance(2.0f);
    DrawScreen();
    ASSERT_EQ(m_View.lines.size(), 1u);
    EXPECT_EQ(m_View.lines[0].alpha, 192);
    m_Texts->AddText("new");
    Advance(2.0f);
    DrawScreen();
    ASSERT_EQ(m_View.lines.size(), 2u) << "exactly 4.0 s old is still drawn";
    EXPECT_EQ(m_View.lines[1].alpha, 5);
    Advance(0.01f);
    DrawScreen();
    EXPECT_EQ(m_View.lines.size(), 1u);
    EXPECT_EQ(m_Texts->GetEntryCount(), 1);
}

TEST_F(FloatingTextTest, OtherTeamsTheDeadAndADisabledTextGetNothingTheDeadDrawNothing)
{
    m_Texts->AddText("shown");
    // Death refuses new texts but does not remove the one already there, so the count stays at 1.
    m_Unit->SetAlive(false);
    m_Texts->AddText("dead");
    EXPECT_EQ(m_Texts->GetEntryCount(), 1);
    DrawScreen();
    EXPECT_TRUE(m_View.lines.empty());
    Advance(4.5f);
    DrawScreen();
    EXPECT_EQ(m_Texts->GetEntryCount(), 0) << "they still expire";

    // Alive again, so that the team is the one reason for the next refusal; the team is then put
    // back before the disabled text is tried.
    m_Unit->SetAlive(true);
    m_Unit->SetTeam(2);
    m_Texts->AddText("foreign");
    m_Unit->SetTeam(1);
    m_Texts->SetEnabled(false);
    m_Texts->AddText("off");
    EXPECT_EQ(m_Texts->GetEntryCount(), 0);
}

TEST_F(FloatingTextTest, AHiddenUnitKeepsItsTextsUntilItIsSeenAndAnUndrawnOneKeepsFourSecondsOfThem)
{
    m_Texts->AddText("a");
    m_Unit->SetVisible(false);
    // Five seconds is past the life of a text, yet the draw of a hidden unit does not expire it.
    // It goes with the first draw after the unit is visible.
    Advance(5.0f);
    DrawScreen();
    EXPECT_TRUE(m_View.lines.empty());
    EXPECT_EQ(m_Texts->GetEntryCount(), 1);
    m_Unit->SetVisible(true);
    DrawScreen();
    EXPECT_EQ(m_Texts->GetEntryCount(), 0);

    // No draw happens in this loop, so AddText itself has to drop the old texts. At one every 0.5
    // s, ages 0 to 4.0 make nine texts; without the bound there would be 200.
    for (int32_t i = 0; i < 200; ++i)
    {
        m_Texts->AddText(".");
        Advance(0.5f);
    }
    EXPECT_LE(m_Texts->GetEntryCount(), 9);
}

TEST_F(FloatingTextTest, TrackTurretAndCrewLossesAreAnnouncedAndAStoppedTextDrawsNoMore)
{
    // Message numbers count per receiver family, so the class id is needed with the number: 3 and
    // 1 belong to the vehicle receiver, 5 to the simple one.
    const int32_t vehicle = int32_t(cDRVehicle::GetClassDescriptor()->GetClassId());
    const int32_t simple = int32_t(cDRSimple::GetClassDescriptor()->GetClassId());
    GetMessageManager()->Dispatch(m_Unit, vehicle, 3, cString(), nullptr);
    Advance(1.0f);
    GetMessageManager()->Dispatch(m_Unit, vehicle, 1, cString(), nullptr);
    Advance(1.0f);
    GetMessageManager()->Dispatch(m_Unit, simple, 5, cString(), nullptr);
    ASSERT_EQ(m_Texts->GetEntryCount(), 3);
    // Entry 0 is the newest, so the expected order is the reverse of the dispatches.
    EXPECT_EQ(m_Texts->GetEntry(0).Text, cString("#c255,0,0,255##iCREW_MEMBER_DIED#"));
    EXPECT_EQ(m_Texts->GetEntry(1).Text, cString("#c255,0,0,255##iTURRET_DEST#"));
    EXPECT_EQ(m_Texts->GetEntry(2).Text, cString("#c255,0,0,255##iCAT_DEST#"));

    // Activation starts afresh, and a second one neither draws nor hears twice.
    m_Texts->Start();
    EXPECT_EQ(m_Texts->GetEntryCount(), 0);
    GetMessageManager()->Dispatch(m_Unit, vehicle, 3, cString(), nullptr);
    // A listener added twice would make two entries of this one message, and a draw handler added
    // twice would make two lines.
    EXPECT_EQ(m_Texts->GetEntryCount(), 1);
    DrawScreen();
    EXPECT_EQ(m_View.lines.size(), 1u);

    m_Texts->Stop();
    DrawScreen();
    EXPECT_TRUE(m_View.lines.empty());
    GetMessageManager()->Dispatch(m_Unit, vehicle, 3, cString(), nullptr);
    // This is the entry from before Stop; the message just sent added none.
    EXPECT_EQ(m_Texts->GetEntryCount(), 1);
}

TEST_F(FloatingTextTest, AHandlerThatStopsItsTextWhileTheScreenDrawsIsDeletedAfterwards)
{
    cVitrelScreen* screen = GetInterfaceRoot()->FindScreen("InGameUI");
    const int32_t before = screen->GetHandlerCount();
    int32_t calls = 0;
    // The screen's one handler of the event: the texts' own goes.
    screen->AddEventHandler(kScreenEventBeforeDraw, new cVitrelCall(&calls, [&] {
                                // The handler stops the texts and removes itself while it is still
                                // running, so its captures must outlive the call. The second draw
                                // shows that it is gone: calls stays at 1.
                                ++calls;
                                m_Texts->Stop();
                                screen->RemoveEventHandlers(kScreenEventBeforeDraw, &calls);
                            }));
    m_Texts->AddText("x");
    screen->Draw();
    screen->Draw();
    EXPECT_EQ(calls, 1);
    // One handler was added and two are gone, this one and that of the texts.
    EXPECT_EQ(screen->GetHandlerCount(), before - 1);
}
