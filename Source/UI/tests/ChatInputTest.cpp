/*
 * Drives the in-game interface over a small layout written in the fixture and checks the chat
 * line, the place of the sound message and the support counters. A chat case opens the line, feeds
 * key events to the edit field and compares what reached the recording chat service, so nothing
 * leaves the process. Interface, widgets and service are shared by all cases of a test, which is
 * why the loops reset what an earlier case left behind.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Libs/Interface/Vitrel.h"
#include "Libs/Interface/VitrelEditField.h"
#include "Libs/Interface/VitrelImage.h"
#include "Libs/Interface/VitrelText.h"
#include "Source/Game/Game/SupportParameters.h"
#include "Source/UI/ChatInput.h"
#include "Source/UI/IngameUI.h"
#include "Source/UI/tests/HudLayoutFixture.h"

namespace
{
using HudTest::Narrow;

// Keeps the lines sent; opening is allowed as the test says.
class cRecordedChat : public cChatLineService
{
public:
    bool MayOpenChat() override { return mayOpen; }
    void SendChatLine(const cString& line, int32_t audience) override { sent.push_back({line.GetText(), audience}); }
    bool mayOpen = true;
    std::vector<std::pair<std::string, int32_t>> sent;
};

// Reports a fixed team and side 0, which lets one test hold support of the player's team and of
// another team.
class cTeamOwner : public cSupportOwner
{
public:
    explicit cTeamOwner(int32_t team) : m_Team(team) {}
    int32_t GetSupportTeam() const override { return m_Team; }
    int32_t GetSupportSide() const override { return 0; }

private:
    int32_t m_Team;
};

class ChatInputTest : public HudTest::HudLayoutFixture
{
protected:
    // The tests lean on these values. ChatPrefix lists All before Team, so picture 0 means all and
    // 1 the team. MapBackground starts at 618, which is 150 above the bottom at 768. Elsewhere
    // exists only to take the focus away from the chat field.
    std::string Layout() override
    {
        return "[InGameUI2]\n{\n"
               "[ChatPrefix]\n{\ntype = Image\nVisible = 0\nFilename = all.tga, All\nFilename = team.tga, Team\n}\n"
               "[ChatInput]\n{\ntype = EditField\nVisible = 0\nMaxLength = 40\nTwoDArea = 60, 500, 400, 20\n}\n"
               "[Elsewhere]\n{\ntype = Button\n}\n"
               "}\n[InGameUI]\n{\n"
               "[AirStrikeAmount]\n{\ntype = Text\n}\n[ReconAmount]\n{\ntype = Text\n}\n[ArtilleryAmount]\n{\ntype = Text\n}\n"
               "}\n[MiniMap]\n{\n[MapBackground]\n{\ntype = Text\nTwoDArea = 0, 618, 200, 150\n}\n}\n"
               "[SoundMessage]\n{\n[Text]\n{\ntype = Text\nTwoDArea = 300, 100, 400, 40\n}\n}\n[Pointer]\n{\n}\n";
    }
    void SetUp() override
    {
        HudLayoutFixture::SetUp();
        SetChatLineService(&m_Chat);
        m_Owned = std::make_unique<cIngameUI>();
        m_Owned->Init();
        m_Owned->Activate();
    }
    void TearDown() override
    {
        m_Owned->Deactivate();
        // The interface's pointers hold engine objects: it goes before the engine.
        m_Owned.reset();
        // m_Chat is a member of the fixture, so the global pointer to it is withdrawn before the
        // fixture is destroyed, and only after the interface that calls it is gone.
        SetChatLineService(nullptr);
        HudLayoutFixture::TearDown();
    }
    static cVitrelEditField* Input()
    {
        return dynamic_cast<cVitrelEditField*>(GetInterfaceRoot()->FindWidget("InGameUI2", "ChatInput"));
    }
    static cVitrelImage* Prefix()
    {
        return dynamic_cast<cVitrelImage*>(GetInterfaceRoot()->FindWidget("InGameUI2", "ChatPrefix"));
    }
    // Types the text into the field as keys would and presses Enter.
    static void Type(const std::string& text)
    {
        for (char c : text)
        {
            cVitrelInputEvent character;
            character.Kind = kVitrelCharacter;
            // Going through uint8_t keeps a char with its high bit set from turning into a
            // negative key code.
            character.Key = uint8_t(c);
            Input()->OnMouseEvent(character);
        }
        cVitrelInputEvent enter;
        enter.Kind = kVitrelKeyPressed;
        // 13 is the carriage return code; it is sent as a key press, not as a character, so it
        // ends the line instead of adding to it.
        enter.Key = 13;
        Input()->OnMouseEvent(enter);
    }

    cIngameUI& Ui() { return *m_Owned; }

    cRecordedChat m_Chat;
    std::unique_ptr<cIngameUI> m_Owned;
};

TEST_F(ChatInputTest, ALineTypedIntoTheOpenChatGoesToItsAudienceAndTheChatCloses)
{
    struct tCase
    {
        bool team;
        bool mayOpen;
        std::string typed;
        std::vector<std::pair<std::string, int32_t>> sent;
    };
    // Without a game mode the own side is undefined, which every player hears.
    const tCase cases[] = {
        {false, true, "hello", {{"hello", kChatAudienceAll}}},
        {true, true, "flank left", {{"flank left", 2}}},
        {true, true, "", {}},
        {false, false, "ignored", {}},
    };
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(c.typed);
        // The service is one for all cases, and the whole list is compared below, so a line kept
        // from the case before would fail this one.
        m_Chat.sent.clear();
        m_Chat.mayOpen = c.mayOpen;
        c.team ? Ui().OpenTeamChat() : Ui().OpenChat();
        // A refused opening must leave no trace: mode closed, field and prefix hidden. Typing is
        // skipped, so the text "ignored" is never entered.
        if (!c.mayOpen)
        {
            EXPECT_EQ(Ui().GetChatMode(), kChatClosed);
            EXPECT_FALSE(Input()->IsVisible());
            EXPECT_FALSE(Prefix()->IsVisible());
            continue;
        }
        EXPECT_EQ(Ui().GetChatMode(), c.team ? kChatToSide : kChatToAll);
        EXPECT_TRUE(Input()->IsVisible());
        EXPECT_TRUE(Prefix()->IsVisible());
        EXPECT_EQ(Prefix()->GetPictureIndex(), c.team ? 1 : 0) << "the picture names the audience";
        EXPECT_TRUE(Input()->IsEditing());
        EXPECT_EQ(GetInterfaceRoot()->GetFocus(), Input());
        EXPECT_TRUE(Input()->GetText().IsEmpty());
        Type(c.typed);
        // For the empty text the expected list is empty too: Enter sends nothing, yet the chat
        // still has to close.
        EXPECT_EQ(m_Chat.sent, c.sent);
        EXPECT_EQ(Ui().GetChatMode(), kChatClosed);
        EXPECT_FALSE(Input()->IsVisible());
        EXPECT_FALSE(Prefix()->IsVisible());
    }
}

TEST_F(ChatInputTest, TheChatLineClosesOnTheFrameAfterItLostTheFocus)
{
    Ui().OpenChat();
    Ui().Update();
    EXPECT_EQ(Ui().GetChatMode(), kChatToAll) << "still typing";
    // A click into the game view takes the focus.
    GetInterfaceRoot()->SetFocusedWidget(GetInterfaceRoot()->FindWidget("InGameUI2", "Elsewhere"));
    // The loss of focus is acted on in Update, so the closed state is looked at only after this
    // call.
    Ui().Update();
    EXPECT_EQ(Ui().GetChatMode(), kChatClosed);
    EXPECT_FALSE(Input()->IsVisible());
    EXPECT_TRUE(m_Chat.sent.empty());
}

TEST_F(ChatInputTest, TheSoundMessageSitsAboveTheMinimap)
{
    // An offset of -1 measures from the minimap, a positive one takes its place: 40 gives 40 + 20
    // + 10 = 70. For 180 the text's bottom lies at 768 - 180 = 588 and, being 40 high, its top at
    // 548. Left edge and height must stay as the layout has them.
    struct tCase
    {
        int32_t offset;
        float bottomAbove;
    };
    // The map's top is 150 above the layout's bottom: 150 + 20 + 10; a zero offset leaves 10.
    for (const tCase& c : {tCase{-1, 180.0f}, tCase{0, 10.0f}, tCase{40, 70.0f}})
    {
        SCOPED_TRACE(c.offset);
        Ui().PlaceSoundMessage(c.offset);
        cVitrelWidget* text = GetInterfaceRoot()->FindWidget("SoundMessage", "Text");
        EXPECT_FLOAT_EQ(768.0f - (text->GetTop() + text->GetHeight()), c.bottomAbove);
        EXPECT_FLOAT_EQ(text->GetLeft(), 300.0f);
        EXPECT_FLOAT_EQ(text->GetHeight(), 40.0f);
    }
}

TEST_F(ChatInputTest, TheSupportCountersShowWhatIsLeftUnlessTheSupportIsDisabled)
{
    // A counter is shown only with a count above zero and no disable time running. With 2, 0, 1
    // and time 0 the recon counter alone is hidden; the same counts with time 5 hide all three. A
    // hidden counter's text is empty.
    struct tCase
    {
        int32_t air, recon, artillery;
        float disabled;
        bool shown[3];
        const char* texts[3];
    };
    const tCase cases[] = {
        {2, 0, 1, 0.0f, {true, false, true}, {"2", "", "1"}},
        {2, 0, 1, 5.0f, {false, false, false}, {"", "", ""}},
        {-1, -1, -1, -1.0f, {false, false, false}, {"", "", ""}},
        {12, 3, 100, 0.0f, {true, true, true}, {"12", "3", "100"}},
    };
    // No world: the player's team is 0.
    cTeamOwner players(0);
    cTeamOwner others(1);
    cSupport support;
    support.SetOwner(&players);
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(c.air);
        support.SetSupportDisableTime(c.disabled);
        support.SetNRecons(c.recon);
        support.SetNArtilleryAttacks(c.artillery);
        // The last change's announcement brings the counters up to date.
        support.SetNAirStrikes(c.air);
        // The order is that of the kinds asked for below: 0 air strike, 1 recon, 2 artillery.
        const char* widgets[3] = {"AirStrikeAmount", "ReconAmount", "ArtilleryAmount"};
        for (int32_t kind = 0; kind < 3; ++kind)
        {
            EXPECT_EQ(Ui().IsSupportButtonShown(kind), c.shown[kind]) << kind;
            auto* text = dynamic_cast<cVitrelText*>(GetInterfaceRoot()->FindWidget("InGameUI", widgets[kind]));
            EXPECT_EQ(Narrow(text->GetText()), c.texts[kind]) << kind;
        }
    }
    // Another side's support changes nothing.
    cSupport theirs;
    // The last case left 12, 3 and 100 on show, so a recon count of 7 from team 1 would be seen at
    // once if it replaced the 3.
    theirs.SetOwner(&others);
    theirs.SetNRecons(7);
    EXPECT_TRUE(Ui().IsSupportButtonShown(2));
    EXPECT_EQ(Narrow(dynamic_cast<cVitrelText*>(GetInterfaceRoot()->FindWidget("InGameUI", "ReconAmount"))->GetText()), "3");
}
} // namespace
