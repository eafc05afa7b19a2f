/*
 * Checks the box drawn behind the text of a spoken message, without a renderer. The tests set the
 * text through the game's access point, fire the scene's draw event by hand and read the
 * backdrop's draw count and geometry. The screen object is made after the layout it works on and
 * deleted before that layout is torn down.
 */
#include <gtest/gtest.h>

#include <string>

#include "Libs/Interface/Vitrel.h"
#include "Libs/Interface/VitrelText.h"
#include "Source/Game/Game/SoundMessageManager.h"
#include "Source/UI/Dialog/SoundMessageScreen.h"
#include "Source/UI/Dialog/tests/DialogLayoutFixture.h"

namespace
{
class SoundMessageScreenTest : public DialogLayoutFixture
{
protected:
    void SetUp() override
    {
        DialogLayoutFixture::SetUp();
        MakeLayout(Screen("SoundMessage", Widget("MainScene2d_2", "Scene", "Transparent = 1\n") +
                                              Widget("Text", "Text", "TwoDArea = 262, 560, 500, 80\n")));
        m_Screen = new cSoundMessageScreen(cString("SoundMessage"));
    }
    void TearDown() override
    {
        m_Screen->Delete();
        DialogLayoutFixture::TearDown();
    }
    static cVitrelText& Text()
    {
        return *dynamic_cast<cVitrelText*>(cVitrel::Instance()->FindWidget(cString("SoundMessage"), cString("Text")));
    }
    // One drawing of the scene the box is drawn in.
    static void DrawScene()
    {
        // Fires the event on the scene widget itself, which is enough for the screen's listener to
        // run once.
        cVitrel::Instance()->FindWidget(cString("SoundMessage"), cString("MainScene2d_2"))->GetEvents().FireEventToListeners(258);
    }

    cSoundMessageScreen* m_Screen = nullptr;
};
} // namespace

TEST_F(SoundMessageScreenTest, TheBoxFramesTheTextOnlyWhileItHoldsAnyAndIsEnabled)
{
    struct tCase
    {
        const char* name;
        const char* text;
        bool enabled;
        bool drawn;
    };
    const tCase cases[] = {
        {"an empty text", "", true, false},
        {"one character", "a", true, true},
        {"disabled", "The relief is on its way.", false, false},
        {"enabled again", "The relief is on its way.", true, true},
    };
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        GetSoundMessageText()->SetText(cWString(c.text));
        m_Screen->SetBackdropEnabled(c.enabled);
        // The count runs on over all the cases, so each one compares the difference: 1 when the
        // box is drawn, 0 when not.
        const int32_t before = m_Screen->GetBackdropDraws();
        DrawScene();
        EXPECT_EQ(m_Screen->GetBackdropDraws() - before, c.drawn ? 1 : 0);
        if (!c.drawn)
            continue;
        // The box reaches 10 past the text on the left and right, 8 above and 12 below. The text
        // at 262, 560 of size 500 by 80 gives 262 - 10 = 252, 560 - 8 = 552, 500 + 20 = 520 and 80
        // + 20 = 100.
        EXPECT_EQ(m_Screen->GetBackdrop().GetPosition().x, 252.0f);
        EXPECT_EQ(m_Screen->GetBackdrop().GetPosition().y, 552.0f);
        EXPECT_EQ(m_Screen->GetBackdrop().GetWidth(), 520.0f);
        EXPECT_EQ(m_Screen->GetBackdrop().GetHeight(), 100.0f);
        EXPECT_EQ(m_Screen->GetBackdrop().GetColour(), 0x80000000u) << "black at alpha 128";
    }
}

TEST_F(SoundMessageScreenTest, AMovedTextIsFramedAtItsNewPlaceAndTheGamesTextReachesTheWidget)
{
    EXPECT_EQ(GetSoundMessageText(), static_cast<cSoundMessageText*>(m_Screen));
    GetSoundMessageText()->SetText(cWString("Hold the bridge."));
    EXPECT_STREQ(cString(Text().GetText()).GetText(), "Hold the bridge.");
    DrawScene();
    // Moved after one drawing, so a box kept from the first would fail. The same margins give 90,
    // 692, 320 and 60.
    Text().SetRect(100.0f, 700.0f, 300.0f, 40.0f);
    DrawScene();
    EXPECT_EQ(m_Screen->GetBackdrop().GetPosition().x, 90.0f);
    EXPECT_EQ(m_Screen->GetBackdrop().GetPosition().y, 692.0f);
    EXPECT_EQ(m_Screen->GetBackdrop().GetWidth(), 320.0f);
    EXPECT_EQ(m_Screen->GetBackdrop().GetHeight(), 60.0f);
}
