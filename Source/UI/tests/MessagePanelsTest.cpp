#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Libs/Interface/Font.h"
#include "Libs/Interface/Vitrel.h"
#include "Libs/Interface/VitrelImage.h"
#include "Libs/Interface/VitrelLongText.h"
#include "Libs/Interface/VitrelParts.h"
#include "Libs/Interface/VitrelScreen.h"
#include "Libs/Interface/VitrelText.h"
#include "Libs/Objects/MessageParameter.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/Scheduler.h"
#include "Libs/Objects/tests/WorkFolderTestSupport.h"
#include "Libs/Runtime/ExitList.h"
#include "Libs/Scene/Engine.h"
#include "Libs/Scene/ObjectManager.h"
#include "Libs/Scene/SceneDriverRegistration.h"
#include "Libs/Scene/TRender.h"
#include "Libs/Scene/TTexture.h"
#include "Platform/Font/GlyphRasterizer.h"
#include "Source/Game/Game/GameInterface.h"
#include "Source/UI/IngameUI.h"
#include "Source/UI/InterfaceLookup.h"
#include "Source/UI/MessagePanels.h"
#include "Source/UI/tests/HudLayoutFixture.h"

namespace
{
using HudTest::HudLayoutFixture;
using HudTest::Narrow;
// "InGameUI2" with the panels' widgets: the picture laid out at (100, 50) 40 x 20, a long text of four lines
// (15 is the line of a 14-pixel font; the text shows four lines and half of a fifth).
class MessagePanelsTest : public HudLayoutFixture
{
protected:
    std::string Layout() override
    {
        return "[InGameUI2]\n{\n"
               "[MsgPanel_BackGround]\n{\ntype = Text\n}\n"
               "[MsgPanel_Image]\n{\ntype = Image\nTwoDArea = 100, 50, 40, 20\n}\n"
               "[MsgPanel_Text]\n{\ntype = LongText\nTwoDArea = 200, 0, 400, 67\n}\n"
               "[MsgPanel_Button]\n{\ntype = Button\nTwoDArea = 10, 10, 20, 20\n}\n"
               "[ShortMsgPanel]\n{\ntype = Text\nTwoDArea = 0, 500, 600, 200\n}\n"
               "}\n[InGameUI]\n{\n}\n[Pointer]\n{\n}\n";
    }
};

std::vector<std::string> ShownLines(const cShortMessagePanel& panel)
{
    std::vector<std::string> lines;
    for (int32_t i = 0; i < panel.GetCount(); ++i)
        lines.push_back(Narrow(panel.GetLine(i).Text));
    return lines;
}

TEST_F(MessagePanelsTest, TheShortListKeepsTheTwentyFiveNewestLinesEachFollowedByALineBreak)
{
    struct tCase
    {
        int32_t added;
        int32_t first;
        int32_t head;
    };
    // The 26th line drops the oldest; the 51st has gone round the ring twice.
    for (const tCase& c : {tCase{1, 0, 0}, tCase{25, 0, 0}, tCase{26, 1, 1}, tCase{51, 26, 1}})
    {
        SCOPED_TRACE(c.added);
        cShortMessagePanel panel(cString("ShortMsgPanel"));
        ASSERT_NE(panel.GetTextWidget(), nullptr);
        std::string expected;
        for (int32_t i = 0; i < c.added; ++i)
            panel.AddMessageLine(cWString(("line " + std::to_string(i)).c_str()));
        const int32_t held = std::min(c.added, 25);
        for (int32_t i = c.added - held; i < c.added; ++i)
            expected += "line " + std::to_string(i) + "\n";
        EXPECT_EQ(panel.GetCount(), held);
        EXPECT_EQ(panel.GetHead(), c.head);
        EXPECT_EQ(ShownLines(panel).front(), "line " + std::to_string(c.first));
        EXPECT_EQ(Narrow(panel.GetTextWidget()->GetText()), expected);
        panel.Clear();
        EXPECT_TRUE(panel.GetTextWidget()->GetText().IsEmpty());
        // Tags reach the widget as written: the widget resolves them.
        panel.AddMessageLine(cWString("#c255,128,128##iUNIT_UNDER_ATTACK#"));
        EXPECT_EQ(Narrow(panel.GetTextWidget()->GetText()), "#c255,128,128##iUNIT_UNDER_ATTACK#\n");
    }
}

TEST_F(MessagePanelsTest, LinesAgeOnceASecondWhileTheScreenShowsAndGoOnTheirTwentiethTick)
{
    struct tCase
    {
        const char* name;
        // Lines added before each tick (index = tick number, from 0).
        std::vector<int32_t> addedBefore;
        // Lines held after the tick of that index.
        std::vector<std::pair<int32_t, int32_t>> heldAfter;
    };
    const tCase cases[] = {
        // Three lines between the same two ticks all go on the 20th.
        {"same tick", {3}, {{18, 3}, {19, 0}}},
        // Older lines going on the same tick do not spare the newer ones of that tick.
        {"older ones first", {2, 0, 0, 0, 0, 3}, {{19, 3}, {23, 3}, {24, 0}}},
        // Thirty lines keep the newest 25 with the oldest at slot 5: the ageing walks round the ring's end.
        {"round the ring", {30}, {{18, 25}, {19, 0}}},
        {"one after another", {1, 1, 1}, {{19, 2}, {20, 1}, {21, 0}}},
    };
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        cShortMessagePanel panel(cString("ShortMsgPanel"));
        GetInterfaceRoot()->ActivateScreen(HudScreen());
        // The timer's first call comes a second after it was registered.
        Advance(kGameLogicConstDomain, 1.0f, 1);
        int32_t next = 0;
        size_t check = 0;
        for (int32_t tick = 0; tick < 30; ++tick)
        {
            if (tick < int32_t(c.addedBefore.size()))
                for (int32_t i = 0; i < c.addedBefore[size_t(tick)]; ++i)
                    panel.AddMessageLine(cWString(("n" + std::to_string(next++)).c_str()));
            Advance(kGameLogicConstDomain, 1.0f, 1);
            if (check < c.heldAfter.size() && c.heldAfter[check].first == tick)
            {
                EXPECT_EQ(panel.GetCount(), c.heldAfter[check].second) << "after tick " << tick;
                ++check;
            }
        }
        EXPECT_EQ(check, c.heldAfter.size());
        EXPECT_TRUE(panel.GetTextWidget()->GetText().IsEmpty());
        GetInterfaceRoot()->DeactivateScreen(HudScreen());
    }
    // Hidden, nothing ages; shown again, ageing goes on.
    cShortMessagePanel panel(cString("ShortMsgPanel"));
    panel.AddMessageLine(cWString("kept"));
    Advance(kGameLogicConstDomain, 1.0f, 30);
    EXPECT_EQ(panel.GetLine(0).Age, 0);
    GetInterfaceRoot()->ActivateScreen(HudScreen());
    Advance(kGameLogicConstDomain, 1.0f, 5);
    GetInterfaceRoot()->DeactivateScreen(HudScreen());
    Advance(kGameLogicConstDomain, 1.0f, 5);
    EXPECT_EQ(panel.GetLine(0).Age, 5);
}

TEST_F(MessagePanelsTest, MarkersLeaveTheTextAndBecomeAnchorsAtTheHeightOfWhatPrecedesThem)
{
    cMessagePanel panel(cString("MsgPanel_BackGround"), cString("MsgPanel_Image"), cString("MsgPanel_Text"),
                        cString("MsgPanel_Button"));
    ASSERT_NE(panel.GetLongText(), nullptr);
    const int32_t line = panel.GetLongText()->GetLineHeight();
    ASSERT_EQ(line, 15);
    struct tCase
    {
        const char* text;
        const char* shown;
        std::vector<std::pair<int32_t, std::string>> anchors;
    };
    const tCase cases[] = {
        {"no pictures here", "no pictures here", {}},
        // On one line both precede by one line's height: the newer of equal positions comes first.
        {"one#image=p1#two#image=p2#three", "onetwothree", {{15, "p2"}, {15, "p1"}}},
        {"one#b##image=p1#two#b##image=p2#three", "one#b#two#b#three", {{15, "p1"}, {30, "p2"}}},
        {"#image=first.tga#text", "text", {{0, "first.tga"}}},
        {"#c255,128,128##iUNIT_UNDER_ATTACK#", "#c255,128,128##iUNIT_UNDER_ATTACK#", {}},
        // Without its closing "#" the marker takes the rest as its name.
        {"a#image=open", "a", {{15, "open"}}},
        {"#image=##image", "#image", {{0, ""}}},
        {"#imagery# and #image", "#imagery# and #image", {}},
    };
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_TRUE(panel.ShowMessage(cString(c.text)));
        EXPECT_EQ(panel.GetMessageText(), c.text);
        EXPECT_EQ(Narrow(panel.GetLongText()->GetText()), c.shown);
        std::vector<std::pair<int32_t, std::string>> anchors;
        for (int32_t i = 0; i < panel.GetAnchorCount(); ++i)
            anchors.push_back({panel.GetAnchor(i).Position, panel.GetAnchor(i).Picture.GetText()});
        EXPECT_EQ(anchors, c.anchors);
        EXPECT_TRUE(panel.GetVisible());
        EXPECT_EQ(panel.GetLongText()->GetTextScroll(), 0);
    }
}

TEST_F(MessagePanelsTest, ThePictureNearestTheReadingLineShowsCentredAtItsOwnSize)
{
    Picture("near.", 30, 10);
    Picture("far.", 8, 6);
    cMessagePanel panel(cString("MsgPanel_BackGround"), cString("MsgPanel_Image"), cString("MsgPanel_Text"),
                        cString("MsgPanel_Button"));
    auto* picture = dynamic_cast<cVitrelImage*>(Hud("MsgPanel_Image"));
    ASSERT_NE(picture, nullptr);
    EXPECT_FALSE(picture->IsShown());
    // Ten lines; four shown, so the reading line is 30 pixels (two lines) below the scroll offset.
    std::string text = "L0";
    for (int32_t i = 1; i < 10; ++i)
        text += "#b#L" + std::to_string(i) + (i == 1 ? "#image=near.tga#" : i == 3 ? "#image=far#" : "") +
                (i == 7 ? "#image=last#" : "");
    panel.ShowMessage(cString(text.c_str()));
    ASSERT_EQ(panel.GetAnchorCount(), 3);
    EXPECT_EQ(panel.GetAnchor(0).Position, 30);
    EXPECT_EQ(panel.GetAnchor(1).Position, 60);
    EXPECT_EQ(panel.GetAnchor(2).Position, 120);
    EXPECT_EQ(panel.GetLongText()->GetLayoutTextHeight(), 60);
    struct tCase
    {
        int32_t firstLine;
        int32_t chosen;
    };
    // At 45 the reading line lies 15 from both near and far: the first in the array wins.
    for (const tCase& c : {tCase{0, 0}, tCase{1, 0}, tCase{2, 1}, tCase{5, 2}, tCase{6, 2}})
    {
        SCOPED_TRACE(c.firstLine);
        panel.GetLongText()->SetFirstLine(c.firstLine);
        // The text tells of its scrolling by its event 33.
        panel.GetLongText()->GetEvents().FireEventToListeners(kWidgetEventRepeat);
        EXPECT_EQ(panel.GetChosenAnchor(), c.chosen);
        EXPECT_TRUE(picture->IsShown());
    }
    panel.GetLongText()->SetFirstLine(1);
    panel.PickPicture();
    const cTTexture* texture = GetVitrelSpriteTexture(picture->GetCurrentSprite().Get());
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(std::string(texture->GetName().GetText()), "near.");
    // Centred on the laid-out picture's centre (120, 60).
    EXPECT_FLOAT_EQ(picture->GetLeft(), 105.0f);
    EXPECT_FLOAT_EQ(picture->GetTop(), 55.0f);
    EXPECT_FLOAT_EQ(picture->GetWidth(), 30.0f);
    EXPECT_FLOAT_EQ(picture->GetHeight(), 10.0f);
    EXPECT_FLOAT_EQ(picture->GetImagePos().x, 105.0f);
    EXPECT_FLOAT_EQ(picture->GetImagePos().y, 55.0f);

    // A text without pictures hides the picture when it is scrolled.
    panel.ShowMessage(cString("plain#b#text#b#of#b#five#b#lines#b#and#b#more"));
    EXPECT_EQ(panel.GetAnchorCount(), 0);
    panel.GetLongText()->SetFirstLine(2);
    panel.GetLongText()->GetEvents().FireEventToListeners(kWidgetEventRepeat);
    EXPECT_EQ(panel.GetChosenAnchor(), -1);
    EXPECT_FALSE(picture->IsShown());
}

TEST_F(MessagePanelsTest, OkHidesAndTellsAtOnceAndTheEndOfTheReadingTimeStillFollows)
{
    cMessagePanel panel(cString("MsgPanel_BackGround"), cString("MsgPanel_Image"), cString("MsgPanel_Text"),
                        cString("MsgPanel_Button"));
    panel.ShowMessage(cString("#image=p#Hold the bridge"));
    for (const char* name : {"MsgPanel_BackGround", "MsgPanel_Text", "MsgPanel_Image", "MsgPanel_Button"})
        EXPECT_TRUE(Hud(name)->IsShown()) << name;
    EXPECT_EQ(panel.GetLimit(), 10.0f);
    AdvanceFrames(3.0f);
    Hud("MsgPanel_Button")->GetEvents().FireEventToListeners(kWidgetEventReleasedLeft);
    ASSERT_EQ(m_Heard.heard.size(), 1u);
    EXPECT_EQ(m_Heard.heard[0], (std::pair<int32_t, std::string>{kHUDPanelMsgOkPressed, "#image=p#Hold the bridge"}));
    EXPECT_FALSE(panel.GetVisible());
    for (const char* name : {"MsgPanel_BackGround", "MsgPanel_Text", "MsgPanel_Image", "MsgPanel_Button"})
        EXPECT_FALSE(Hud(name)->IsShown()) << name;
    // Ten seconds are up at the first half-second call past them, some seven and a half after OK.
    const float end = 3.0f + AdvanceFramesUntil([&] { return m_Heard.Count(kHUDPanelMsgSpeechFinished) > 0; }, 20.0f);
    EXPECT_GT(end, 10.0f);
    EXPECT_LE(end, 10.6f);
    EXPECT_EQ(m_Heard.heard.back().second, "#image=p#Hold the bridge");
    EXPECT_FALSE(panel.IsReading());
    AdvanceFrames(20.0f);
    EXPECT_EQ(m_Heard.Count(kHUDPanelMsgSpeechFinished), 1) << "told once";
}

TEST_F(MessagePanelsTest, ASecondMessageRestartsTheOneReadingCount)
{
    cMessagePanel panel(cString("MsgPanel_BackGround"), cString("MsgPanel_Image"), cString("MsgPanel_Text"),
                        cString("MsgPanel_Button"));
    panel.ShowMessage(cString("first"));
    AdvanceFrames(4.0f);
    panel.ShowMessage(cString("second"));
    EXPECT_TRUE(panel.GetVisible());
    EXPECT_EQ(panel.GetElapsed(), 0.0f);
    // Two counts adding into one would end it after five seconds.
    const float end = AdvanceFramesUntil([&] { return m_Heard.Count(kHUDPanelMsgSpeechFinished) > 0; }, 20.0f);
    EXPECT_GT(end, 10.0f);
    EXPECT_LE(end, 10.6f);
    ASSERT_EQ(m_Heard.Count(kHUDPanelMsgSpeechFinished), 1);
    EXPECT_EQ(m_Heard.heard.back().second, "second");
    // Paused game time reads nothing.
    panel.ShowMessage(cString("third"));
    GetTimeManager()->Pause(cString(kPauseUser));
    AdvanceFrames(20.0f);
    EXPECT_EQ(m_Heard.Count(kHUDPanelMsgSpeechFinished), 1);
    GetTimeManager()->Resume(cString(kPauseUser));
}

TEST_F(MessagePanelsTest, TheInGameInterfaceTakesTheGamesLinesAndScriptMessagesAndItsResetEmptiesThem)
{
    cIngameUI ui;
    ui.Init();
    ASSERT_NE(ui.GetShortMessagePanel(), nullptr);
    ASSERT_NE(ui.GetMessagePanel(), nullptr);
    ui.Activate();
    Advance(kGameLogicConstDomain, 1.0f, 1);
    GetIngameInterface()->AddMessageLine(cWString("#iNEW_PRIMARY_OBJECTIVE#"));
    GetIngameInterface()->AddMessageLine(cWString("#c255,128,128##iUNIT_UNDER_ATTACK#"));
    auto* shortList = dynamic_cast<cVitrelText*>(Hud("ShortMsgPanel"));
    EXPECT_EQ(Narrow(shortList->GetText()), "#iNEW_PRIMARY_OBJECTIVE#\n#c255,128,128##iUNIT_UNDER_ATTACK#\n");
    const tArray<cWString> lines = GetIngameInterface()->GetShownMessageLines();
    ASSERT_EQ(lines.GetCount(), 2);
    EXPECT_EQ(Narrow(lines[1]), "#c255,128,128##iUNIT_UNDER_ATTACK#");
    GetIngameInterface()->ShowObjectiveText(cString("Take the #image=bridge#bridge"));
    EXPECT_TRUE(ui.GetMessagePanel()->GetVisible());
    EXPECT_EQ(Narrow(ui.GetMessagePanel()->GetLongText()->GetText()), "Take the bridge");
    // The screen shown by Activate ages the lines.
    Advance(kGameLogicConstDomain, 1.0f, 3);
    EXPECT_EQ(ui.GetShortMessagePanel()->GetLine(0).Age, 3);
    ui.Reset();
    EXPECT_EQ(ui.GetShortMessagePanel()->GetCount(), 0);
    EXPECT_TRUE(shortList->GetText().IsEmpty());
    EXPECT_FALSE(ui.GetMessagePanel()->GetVisible());
    AdvanceFrames(15.0f);
    EXPECT_TRUE(m_Heard.heard.empty()) << "a reset tells nothing";
    ui.Deactivate();
}
} // namespace
