/*
 * Checks a text widget's keys, mouse messages, highlight blend, fade-in and typed-out text, and
 * then that several widget kinds take a bare number as their text. Make builds a screen with one
 * widget and hooks up listeners that put event numbers in m_Events; the tests hand messages
 * straight to that widget. Frame steps the clocks and draws, and the checks then read the widget
 * or the screen's text renderer. With the clocks fixed at 32 updates a second, the expected blends
 * and character counts can be worked out by hand.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Libs/Interface/VitrelCheckBox.h"
#include "Libs/Interface/VitrelEditField.h"
#include "Libs/Interface/VitrelListBox.h"
#include "Libs/Interface/VitrelPopupMenu.h"
#include "Libs/Interface/VitrelText.h"
#include "Libs/Interface/tests/VitrelFontFixture.h"
#include "Libs/Objects/Scheduler.h"
#include "Libs/Runtime/Clock.h"
#include "Platform/System/Clock.h"

namespace
{
// The sound player is a lambda without captures, so it reaches the running test's list through
// this pointer, which is set from SetUp to TearDown.
std::vector<std::string>* g_Played = nullptr;

std::u16string Narrowless(const cWString& text) { return std::u16string(text.GetText(), size_t(text.GetLength())); }

class VitrelTextTest : public VitrelTest::cFontFixture
{
protected:
    void SetUp() override
    {
        cFontFixture::SetUp();
        // A second font of another size, for the mouse-over font.
        const std::string simple = WriteFile("simple.inf", WithCrLf("[Resolution]\n{\nXres = 1024\nTTFSize = 14\n}\n"));
        const std::string big = WriteFile("big.inf", WithCrLf("[Resolution]\n{\nXres = 1024\nTTFSize = 20\n}\n"));
        WriteFile("inf/fonts/fonts.inf", WithCrLf("simple = \"" + simple + "\"\nbig = \"" + big + "\"\n"));
        m_Clock.tickStepPerRead = 1;
        TimeSystem::Get()->Init();
        // Each update steps the clocks by 1/32 s, a step floats hold exactly.
        GetTimeManager()->SetFixedRate(32.0f);
        // Set before the player is installed, because the lambda uses the pointer without testing
        // it.
        g_Played = &m_Played;
        SetVitrelSoundPlayer([](const cString& file) { g_Played->push_back(file.GetText()); });
    }
    void TearDown() override
    {
        // The player goes first, so no sound can reach the lambda once the pointer is null.
        SetVitrelSoundPlayer(nullptr);
        g_Played = nullptr;
        GetTimeManager()->SetFixedRate(0.0f);
        cFontFixture::TearDown();
    }
    // The closing brace is added right behind the keys, so the last key line must bring its own
    // newline. The listeners are attached after the screen is built and cover events 0 to 39; a
    // higher event number would go unrecorded. m_Events is not cleared here, so a test that counts
    // events clears it first.
    cVitrelText* Make(const std::string& keys)
    {
        MakeScreen("[T]\n{\ntype = Text\nTwoDArea = 10, 20, 300, 40\n" + keys + "}\n");
        auto* text = dynamic_cast<cVitrelText*>(m_Screen->FindWidget("T"));
        for (int32_t event = 0; event < 40; ++event)
            text->GetEvents().AddListener(event, -1, new cVitrelCall(this, [this, event] { m_Events.push_back(event); }));
        return text;
    }
    // One frame: the clocks step, the widget draws.
    void Frame(cVitrelText& text, int32_t updates = 1)
    {
        // All updates run before the single draw: Frame(text, 3) is one draw after 3/32 s, and
        // Frame(text, 0) draws again without moving the time.
        for (int32_t i = 0; i < updates; ++i)
            GetTimeManager()->Update();
        text.Draw();
    }
    static cVitrelInputEvent Message(int32_t kind, int32_t button = 0)
    {
        cVitrelInputEvent event;
        event.Kind = kind;
        event.Button = button;
        return event;
    }
    // Colours are packed as alpha, red, green, blue from the top byte down: 0x7DFFFFFF gives 0x7D,
    // which is 125.
    static uint32_t Alpha(uint32_t argb) { return argb >> 24; }

    Platform::FakeClock m_Clock;
    std::vector<int32_t> m_Events;
    std::vector<std::string> m_Played;
};

TEST_F(VitrelTextTest, TheKeysAndTheirDefaults)
{
    cVitrelText* plain = Make("Text = Hello\n");
    EXPECT_EQ(Narrowless(plain->GetText()), u"Hello");
    EXPECT_EQ(plain->GetTextColor(), 0xFFFFFFFFu);
    EXPECT_EQ(plain->GetMouseOverColor(), 0xFFFFFFFFu);
    EXPECT_EQ(plain->GetFont(), "simple");
    EXPECT_EQ(plain->GetMouseOverFont(), "simple");
    EXPECT_EQ(plain->GetAlign(), 0);
    EXPECT_EQ(*plain->GetFade(), 0);
    EXPECT_FLOAT_EQ(plain->GetCursorSpeed(), 0.3f);
    EXPECT_FALSE(*plain->GetDropShadow());

    // The three colour parts 10, 20, 30 are 0A, 14, 1E in hex. Align is cut, not rounded: 3.7
    // gives 3. The mouse-over font is not given here and follows Font.
    cVitrelText* set = Make("Color = 10, 20, 30\nFont = big\nAlign = 3.7\nFade = 2\nCursorSpeed = 0.5\nDropShadow = 1\n");
    EXPECT_EQ(set->GetTextColor(), 0xFF0A141Eu) << "a missing alpha is 255";
    EXPECT_EQ(set->GetMouseOverColor(), 0xFF0A141Eu) << "the mouse-over colour follows the colour";
    EXPECT_EQ(set->GetMouseOverFont(), "big");
    EXPECT_EQ(set->GetAlign(), 3);
    EXPECT_EQ(*set->GetFade(), 2);
    EXPECT_FLOAT_EQ(set->GetCursorSpeed(), 0.5f);
    EXPECT_TRUE(*set->GetDropShadow());
}

TEST_F(VitrelTextTest, TransparentExactlyWhenTheTooltipIsEmpty)
{
    // Both cases set the Transparent key to the opposite of the expected answer, so they also show
    // that the key does not decide it.
    EXPECT_TRUE(Make("Transparent = 0\n")->IsTransparent());
    EXPECT_FALSE(Make("Transparent = 1\nToolTip = Hi\n")->IsTransparent());
}

TEST_F(VitrelTextTest, MouseMessagesFireTheirEventsByButtonAndPressesPlayTheClickSound)
{
    struct tCase
    {
        int32_t kind;
        int32_t button;
        std::vector<int32_t> events;
    };
    // The first event goes by the kind (4, 5 or 6), the second by kind and button. For
    // kVitrelMouseDown the button order is not the numeric one: button 2 fires 10 and button 4
    // fires 9. Button 3 has no event of its own, so only the general one is fired.
    const tCase cases[] = {
        {kVitrelMouseDown, 1, {4, 8}},      {kVitrelMouseDown, 2, {4, 10}},     {kVitrelMouseDown, 4, {4, 9}},
        {kVitrelMousePressed, 1, {5, 11}},  {kVitrelMousePressed, 2, {5, 13}},  {kVitrelMousePressed, 4, {5, 15}},
        {kVitrelMouseReleased, 1, {6, 12}}, {kVitrelMouseReleased, 2, {6, 14}}, {kVitrelMouseReleased, 4, {6, 16}},
        {kVitrelMouseDown, 3, {4}},
    };
    cVitrelText* text = Make("ToolTip = Hi\nOnClickSound = click.wav\n");
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.kind) + "/" + std::to_string(c.button));
        m_Events.clear();
        text->OnMouseEvent(Message(c.kind, c.button));
        EXPECT_EQ(m_Events, c.events);
    }
    // Ten messages were sent and only three sounds came out, so the sound does not go with every
    // kind of message.
    EXPECT_EQ(m_Played, (std::vector<std::string>{"click.wav", "click.wav", "click.wav"}));
    m_Events.clear();
    // A disabled widget fires nothing at all, not even the general event 4.
    text->SetEnabled(false);
    text->OnMouseEvent(Message(kVitrelMouseDown, 1));
    EXPECT_TRUE(m_Events.empty());
}

TEST_F(VitrelTextTest, AnEmptyTextDrawsNothingAndStillFiresTheAfterDrawEventTwice)
{
    cVitrelText* text = Make("");
    m_Events.clear();
    text->Draw();
    // The order counts as well as the number: 23 comes once, before both 24s.
    EXPECT_EQ(m_Events, (std::vector<int32_t>{23, 24, 24}));
    EXPECT_EQ(m_Screen->GetTextRenderer()->GetUsedNodeCount(), 0);
}

TEST_F(VitrelTextTest, TheHighlightIsCompleteAfterATenthAndGoneAfterTwoTenths)
{
    // A paused clock would hold the blend at 0 and make the checks below fail for the wrong
    // reason, so the test stops here instead.
    ASSERT_FALSE(GetTimeManager()->IsPaused(kAnimLogicDomain));
    cVitrelText* text = Make("ToolTip = Hi\n");
    Frame(*text);
    EXPECT_EQ(text->GetMouseOverBlend(), 0.0f);
    text->OnMouseEvent(Message(kVitrelMouseEntered));
    // 10 a second up, 5 a second down, in steps of 1/32 s.
    const float rising[] = {0.3125f, 0.625f, 0.9375f, 1.0f, 1.0f};
    // One step adds 10/32 = 0.3125. The fourth would reach 1.25 and is held at 1, and the fifth
    // shows that it stays there.
    for (float expected : rising)
    {
        Frame(*text);
        EXPECT_FLOAT_EQ(text->GetMouseOverBlend(), expected);
    }
    text->OnMouseEvent(Message(kVitrelMouseLeft));
    // One step takes away 5/32 = 0.15625. Six steps leave 0.0625, and the seventh would go below
    // zero and is held at 0.
    const float falling[] = {0.84375f, 0.6875f, 0.53125f, 0.375f, 0.21875f, 0.0625f, 0.0f};
    for (float expected : falling)
    {
        Frame(*text);
        EXPECT_FLOAT_EQ(text->GetMouseOverBlend(), expected);
    }
    // A paused clock holds the blend.
    text->OnMouseEvent(Message(kVitrelMouseEntered));
    // Without the pause, three updates would lift the blend to 0.9375, so a result of 0 shows that
    // the time stood still.
    GetTimeManager()->Pause(kPauseUser);
    Frame(*text, 3);
    EXPECT_EQ(text->GetMouseOverBlend(), 0.0f);
    // The check above is an EXPECT, so this line runs even if it fails and the pause is not left
    // on.
    GetTimeManager()->Resume(kPauseUser);
}

TEST_F(VitrelTextTest, OneFontMixesTheColoursInOnePassTwoFontsDrawTwoPasses)
{
    struct tCase
    {
        const char* keys;
        int32_t nodes;
        uint32_t lastColor;
    };
    // The blend stands at 0.625 after two frames with the pointer on it.
    const tCase cases[] = {
        {"MouseOverColor = 255, 255, 255, 255\nColor = 0, 0, 0, 255\n", 1, 0xFF9F9F9Fu},
        {"MouseOverColor = 255, 255, 255, 200\nMouseOverFont = big\n", 2, 0x7DFFFFFFu},
    };
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(c.keys);
        cVitrelText* text = Make(std::string("Text = Go\nToolTip = Hi\n") + c.keys);
        Frame(*text);
        text->OnMouseEvent(Message(kVitrelMouseEntered));
        Frame(*text);
        Frame(*text);
        ASSERT_FLOAT_EQ(text->GetMouseOverBlend(), 0.625f);
        // The node count grows with each draw, so only the difference over one more draw tells the
        // passes. That draw steps no clock, which keeps the blend at 0.625.
        const int32_t before = m_Screen->GetTextRenderer()->GetUsedNodeCount();
        Frame(*text, 0);
        EXPECT_EQ(m_Screen->GetTextRenderer()->GetUsedNodeCount() - before, c.nodes);
        EXPECT_EQ(m_Screen->GetTextRenderer()->GetColor(), c.lastColor);
    }
}

TEST_F(VitrelTextTest, TheFadeClimbsTenAPassToTheColoursAlpha)
{
    cVitrelText* text = Make("Text = Go\nFade = 1\n");
    for (int32_t frame = 1; frame <= 27; ++frame)
    {
        // No clock is stepped here, so the fade goes by draws and not by time. Draw 25 gives 250;
        // draw 26 would give 260 and is held at the colour's 255.
        Frame(*text, 0);
        const uint32_t expected = frame <= 25 ? uint32_t(10 * frame) : 255u;
        EXPECT_EQ(Alpha(m_Screen->GetTextRenderer()->GetColor()), expected) << frame;
    }
    // Shown again, it starts over.
    text->Deactivate();
    // Had the fade gone on from where it stood, the alpha would still be 255 and not 10.
    text->Activate();
    Frame(*text, 0);
    EXPECT_EQ(Alpha(m_Screen->GetTextRenderer()->GetColor()), 10u);

    cVitrelText* faint = Make("Text = Go\nFade = 2\nColor = 255, 255, 255, 5\n");
    Frame(*faint, 0);
    EXPECT_EQ(Alpha(m_Screen->GetTextRenderer()->GetColor()), 5u) << "an alpha below the step is used at once";
    // The screen's opacity scales what is drawn.
    cVitrelText* half = Make("Text = Go\n");
    // Set after Make, since it belongs to the screen Make has just built. Without a Fade key the
    // first draw has the full alpha, and half of 255 is cut to 127.
    m_Screen->SetOpacity(0.5f);
    Frame(*half, 0);
    EXPECT_EQ(Alpha(m_Screen->GetTextRenderer()->GetColor()), 127u);
}

TEST_F(VitrelTextTest, TheTypedOutTextColoursItsNewestCharactersAndHidesTheRest)
{
    struct tCase
    {
        const char16_t* text;
        float count;
        const char16_t* typed;
    };
    // The character before the newest is grey, the newest white, then comes the bar, and the rest
    // follows with alpha 0. At count 2 of abcd, a is grey, b is white and cd is hidden. At count 0
    // both coloured places are empty. At count 9 of ab the two places lie beyond the end, so the
    // text stands in front of two empty colour codes.
    const tCase cases[] = {
        {u"abcd", 0.0f, u"#c192,192,192,255##c255,255,255,255#|#c0,0,0,0#abcd"},
        {u"abcd", 2.0f, u"#c192,192,192,255#a#c255,255,255,255#b|#c0,0,0,0#cd"},
        // The code counts as the third character: it takes the grey place, c is the newest.
        {u"ab#cred#cd", 4.0f, u"ab#c192,192,192,255##cred##c255,255,255,255#c|#c0,0,0,0#d"},
        // Complete: no cursor bar.
        {u"abcd", 4.0f, u"ab#c192,192,192,255#c#c255,255,255,255#d"},
        {u"ab", 9.0f, u"ab#c192,192,192,255##c255,255,255,255#"},
    };
    for (const tCase& c : cases)
    {
        cWString out;
        cVitrelText::BuildTypedOutText(cWString(c.text), c.count, out);
        // The label takes the first two characters of the text, and every text in the table has at
        // least two.
        EXPECT_EQ(Narrowless(out), std::u16string(c.typed)) << std::string(c.text, c.text + 2) << " at " << c.count;
    }
    // A whole code counts as one: a, b, the code, c and d make 5.
    EXPECT_EQ(cVitrelText::CountTypedCharacters(cWString(u"ab#cred#cd")), 5);
}

TEST_F(VitrelTextTest, ATypedOutTextTypesOneCharacterEveryTenthOfItsCursorSpeed)
{
    // A tenth of 0.3125 s is 0.03125 s, exactly one clock step, so the count grows by whole
    // characters.
    cVitrelText* text = Make("Text = abcdefghijklmnopqrstuvwxyz\nFade = 3\nCursorSpeed = 0.3125\n");
    Frame(*text);
    EXPECT_EQ(text->GetTypedCount(), 0.0f) << "the first draw after showing types nothing";
    // 1/32 s at 0.03125 s a character: one a frame.
    Frame(*text);
    Frame(*text);
    EXPECT_FLOAT_EQ(text->GetTypedCount(), 2.0f);
    // The laid-out characters are read from the class and not from a renderer object, so they are
    // checked right after the draw they belong to.
    const tLaidOutChar* laid = cTextRenderer::GetLaidOut();
    const int32_t count = cTextRenderer::GetLaidOutCount();
    // The 26 letters and the bar make 27; colour codes are not laid out as characters.
    ASSERT_GE(count, 27);
    EXPECT_EQ(laid[1].Character, u'b');
    EXPECT_EQ(laid[1].Color, 0xFFFFFFFFu) << "the newest is white";
    EXPECT_EQ(laid[2].Character, u'|');
    EXPECT_EQ(Alpha(laid[count - 1].Color), 0u) << "the rest is laid out unseen";
    text->SetText(cWString(u"xyz"));
    EXPECT_EQ(text->GetTypedCount(), 0.0f);
    // Five steps before one draw are time for five characters, but the text has three. Unlike the
    // first draw after showing, the first draw after SetText does type.
    Frame(*text, 5);
    EXPECT_FLOAT_EQ(text->GetTypedCount(), 3.0f) << "it stops at the whole text";
    EXPECT_EQ(cTextRenderer::GetLaidOutCount(), 3) << "a complete text is drawn as it is";

    cVitrelText* shortText = Make("Text = ab\nFade = 3\n");
    Frame(*shortText);
    // Nothing has been typed at this first draw, so a typed-out layout would have added the bar
    // and given 3.
    EXPECT_EQ(cTextRenderer::GetLaidOutCount(), 2) << "two characters are drawn as they are";
}

TEST_F(VitrelTextTest, TheMeasuresCountLinesInTheWidgetsFont)
{
    cVitrelText* text = Make("Text = \"one#b#two#b#three\"\n");
    // The code #b# breaks the line. Position 2 is still inside the first word, and 100 lies past
    // the 17 characters, which gives the count of the whole text.
    EXPECT_EQ(text->MeasureLines(), 3);
    EXPECT_EQ(text->MeasureLinesUpTo(2), 1);
    EXPECT_EQ(text->MeasureLinesUpTo(100), 3);
    EXPECT_EQ(text->LayOutInPlace(), 3);
    EXPECT_EQ(m_Screen->GetTextRenderer()->GetUsedNodeCount(), 0) << "laid out in place, nothing drawn";
}

TEST_F(VitrelTextTest, AnUnknownFontLeavesThePreviousOneSelected)
{
    cVitrelText* text = Make("Text = Go\nFont = nowhere\n");
    // The font selected beforehand is big and not the default simple, so keeping the previous font
    // can be told from falling back to the default.
    m_Screen->GetTextRenderer()->SelectFont("big");
    Frame(*text, 0);
    EXPECT_EQ(m_Screen->GetTextRenderer()->GetCurrentFont(), m_Screen->GetTextRenderer()->FindFont("big"));
}
} // namespace

// A bare number written as a widget's text ("Text = 4") is that text in every kind that shows one.
class VitrelTextKeysTest : public VitrelTest::cFontFixture
{
};

// Each kind gets its own section on one screen. The edit field takes its text from DefaultText and
// the button from ToolTip, so those two keys are covered as well.
TEST_F(VitrelTextKeysTest, ABareNumberIsTheTextAsWritten)
{
    MakeScreen("[T]\n{\ntype = Text\nTwoDArea = 0, 0, 50, 20\nText = 4\n}\n"
               "[L]\n{\ntype = LongText\nTwoDArea = 0, 20, 50, 20\nText = 12\n}\n"
               "[C]\n{\ntype = CheckBox\nTwoDArea = 0, 40, 50, 20\nText = 0.5\n}\n"
               "[R]\n{\ntype = RadioButton\nTwoDArea = 0, 60, 50, 20\nText = -3\n}\n"
               "[B]\n{\ntype = ListBox\nTwoDArea = 0, 80, 50, 20\nText = 7\n}\n"
               "[P]\n{\ntype = PopupMenu\nTwoDArea = 0, 100, 50, 20\nText = 8\n}\n"
               "[E]\n{\ntype = EditField\nTwoDArea = 0, 120, 50, 20\nDefaultText = 42\n}\n"
               "[G]\n{\ntype = Button\nTwoDArea = 0, 140, 50, 20\nToolTip = 9\n}\n");
    auto find = [this](const char* name) { return m_Screen->FindWidget(name); };
    // Each character is cut to one byte, which is enough for the digits, sign and point used here.
    auto wide = [](const cWString& text) { return cString(std::string(text.GetText(), text.GetText() + text.GetLength()).c_str()); };
    const struct
    {
        const char* kind;
        cString shown;
        const char* written;
    } cases[] = {
        {"Text", wide(dynamic_cast<cVitrelText*>(find("T"))->GetText()), "4"},
        {"LongText", wide(dynamic_cast<cVitrelText*>(find("L"))->GetText()), "12"},
        {"CheckBox", dynamic_cast<cVitrelCheckWidget*>(find("C"))->GetText(), "0.5"},
        {"RadioButton", dynamic_cast<cVitrelCheckWidget*>(find("R"))->GetText(), "-3"},
        {"ListBox", dynamic_cast<cVitrelListBox*>(find("B"))->GetItemText(0), "7"},
        {"PopupMenu", dynamic_cast<cVitrelPopupMenu*>(find("P"))->GetItem(0).GetText(), "8"},
        {"EditField", dynamic_cast<cVitrelEditField*>(find("E"))->GetText(), "42"},
        {"ToolTip", find("G")->GetToolTip()->GetText(), "9"},
    };
    // The comparison is by characters, so a number that had been read and printed again, 4 as
    // 4.000000 for instance, would not pass.
    for (const auto& c : cases)
        EXPECT_STREQ(c.shown.GetText(), c.written) << c.kind;
}
