/*
 * Checks the smaller parts that widgets are built from: rectangles read from layout text, tooltip
 * placement and drawing, key shortcuts, texture names and sound lists. The layout tests parse a
 * short text, build a cVitrelLayout under chosen global scales and compare its rectangles. The
 * shortcut tests change an input state and then call Process with the code that fits: 2 for a
 * press, 1 for a held tick, 3 for a release. Scales, sound player and renderer are global, so
 * tests that replace them reset them at the end.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Libs/Interface/TextRenderer.h"
#include "Libs/Interface/VitrelLayout.h"
#include "Libs/Interface/VitrelMouseMap.h"
#include "Libs/Interface/VitrelParts.h"
#include "Libs/Interface/tests/InterfaceTestSupport.h"
#include "Libs/Interface/tests/VitrelTestSupport.h"
#include "Libs/Scene/Engine.h"
#include "Libs/Scene/TNode.h"
#include "Libs/Scene/TSprite.h"
#include "Libs/Scene/TTexture.h"

using VitrelTest::Layout;

namespace
{
struct tLayoutCase
{
    const char* name;
    const char* keys;
    tVitrelScales scales;
    std::vector<tVitrelRect> rects;
};

const tLayoutCase kLayoutCases[] = {
    {"scaling by default", "TwoDArea = 10, 20, 30, 40\n", {}, {{10, 20, 30, 40}}},
    {"no area", "Scales = 1\n", {}, {}},
    {"two areas in order", "TwoDArea = 1, 2, 3, 4\nTwoDArea = 5, 6, 7, 8\n", {}, {{1, 2, 3, 4}, {5, 6, 7, 8}}},
    {"lower-case key gives nothing, other keys in any case", "twodarea = 1, 2, 3, 4\nRELATIVEPOS = 10, 20\nTwoDArea = 0, 0, 5, 5\n", {}, {{10, 20, 5, 5}}},
    {"the centre does nothing while scaling",
     "NonScalingCenter = 512, 384\nScales = 1\nTwoDArea = 100, 100, 10, 10\n",
     {0.5f, 0.5f, 2.0f, 2.0f},
     {{100, 100, 10, 10}}},
    {"non-scaling around the anchor",
     "Scales = 0\nNonScalingCenter = 100, 50\nRelativePos = 10, 20\nTwoDArea = 100, 50, 40, 20\n",
     {0.5f, 0.25f, 2.0f, 4.0f},
     // ((100 + 10 - 100 + 200) x 0.5, (50 + 20 - 50 + 200) x 0.25, 40 x 0.5, 20 x 0.25)
     {{105, 55, 20, 5}}},
    {"a fraction truncates the flag", "Scales = 0.9\nTwoDArea = 10, 10, 10, 10\n", {2.0f, 2.0f, 1.0f, 1.0f}, {{20, 20, 20, 20}}},
};

TEST(VitrelLayout, RectanglesFollowTheScalingKeys)
{
    for (const tLayoutCase& c : kLayoutCases)
    {
        SCOPED_TRACE(c.name);
        VitrelScales() = c.scales;
        auto file = Layout(std::string("[W]\n{\n") + c.keys + "}\n");
        const cVitrelLayout layout(*file->GetRoot().GetSection(0));
        ASSERT_EQ(layout.GetRects().size(), c.rects.size());
        for (size_t i = 0; i < c.rects.size(); ++i)
        {
            EXPECT_FLOAT_EQ(layout.GetRects()[i].x, c.rects[i].x);
            EXPECT_FLOAT_EQ(layout.GetRects()[i].y, c.rects[i].y);
            EXPECT_FLOAT_EQ(layout.GetRects()[i].w, c.rects[i].w);
            EXPECT_FLOAT_EQ(layout.GetRects()[i].h, c.rects[i].h);
        }
    }
    VitrelScales() = tVitrelScales{};
}

TEST(VitrelLayout, TheScalesComeFromTheScreenAndAreOneWithoutIt)
{
    // A 2048 x 384 screen against the 1024 x 768 interface gives 1024 / 2048 = 0.5 and 768 / 384 =
    // 2; the centre scales are the inverse of these.
    SetVitrelScalesFromScreen(2048, 384);
    EXPECT_FLOAT_EQ(VitrelScales().InterfaceX, 0.5f);
    EXPECT_FLOAT_EQ(VitrelScales().InterfaceY, 2.0f);
    EXPECT_FLOAT_EQ(VitrelScales().CenterX, 2.0f);
    EXPECT_FLOAT_EQ(VitrelScales().CenterY, 0.5f);
    // An anchored area keeps its anchor where it was in interface units.
    auto file = Layout("[W]\n{\nScales = 0\nNonScalingCenter = 512, 384\nTwoDArea = 512, 384, 100, 100\n}\n");
    // The anchor is shifted to 512 x 2 = 1024 and then scaled by 0.5, which gives x = 512 again,
    // while the width shrinks to 100 x 0.5 = 50.
    const cVitrelLayout anchored(*file->GetRoot().GetSection(0));
    EXPECT_FLOAT_EQ(anchored.GetRects()[0].x, 512.0f);
    EXPECT_FLOAT_EQ(anchored.GetRects()[0].w, 50.0f);
    // A screen size of zero cannot be divided by, so the scales fall back to one.
    SetVitrelScalesFromScreen(0, 0);
    EXPECT_FLOAT_EQ(VitrelScales().InterfaceX, 1.0f);
    EXPECT_FLOAT_EQ(VitrelScales().CenterY, 1.0f);
}

TEST(VitrelLayout, SetRectPosStoresThePositionAsGivenAndEveryRectangleEntersTheMap)
{
    VitrelScales() = tVitrelScales{2.0f, 2.0f, 1.0f, 1.0f};
    auto file = Layout("[W]\n{\nScales = 0\nTwoDArea = 0, 0, 10, 10\nTwoDArea = 100, 100, 10, 10\n}\n");
    cVitrelLayout layout(*file->GetRoot().GetSection(0));
    // Only the position is replaced, and without scaling: x becomes 300, not 600, while the width
    // keeps its scaled 20.
    layout.SetRectPos(300, 310, 0);
    // There are two rectangles, so index 5 matches none and changes nothing; the miss at (5, 5)
    // below confirms it.
    layout.SetRectPos(1, 1, 5);
    EXPECT_FLOAT_EQ(layout.GetRects()[0].x, 300.0f);
    EXPECT_FLOAT_EQ(layout.GetRects()[0].w, 20.0f);
    cVitrelMouseMap map;
    layout.AddToMouseMap(map, 4);
    EXPECT_EQ(map.HitTest(305, 315), 4);
    EXPECT_EQ(map.HitTest(205, 205), 4);
    EXPECT_EQ(map.HitTest(5, 5), -1);
    VitrelScales() = tVitrelScales{};
}

struct tTipCase
{
    const char* name;
    std::vector<tVec2> mice; // one placement per position, in order
    std::vector<tVec2> placed;
};

// A box of 200 x 100 with the offset (10, 10).
const tTipCase kTipCases[] = {
    {"right of and below the mouse", {{100, 100}}, {{110, 100}}},
    {"crossing x = 1024 flips left and stays left", {{900, 100}, {300, 100}}, {{700, 100}, {100, 100}}},
    {"exactly at the edge flips", {{814, 100}}, {{614, 100}}},
    {"left of the screen is cut to 0", {{900, 100}, {50, 100}}, {{700, 100}, {0, 100}}},
    {"near the bottom goes above", {{100, 700}, {100, 300}}, {{110, 600}, {110, 200}}},
    {"above the top goes below at the offset", {{100, 700}, {100, 50}}, {{110, 600}, {110, 60}}},
    {"the mouse is truncated", {{100.9f, 100.9f}}, {{110, 100}}},
};

TEST(VitrelToolTip, TheBoxFlipsAtTheScreenEdgesAndStaysFlippedLeftUntilTheTextChanges)
{
    for (const tTipCase& c : kTipCases)
    {
        SCOPED_TRACE(c.name);
        // One tip serves the whole case, because the side chosen for one mouse position carries
        // over to the next.
        cVitrelToolTip tip(cString("Tip"), nullptr);
        for (size_t i = 0; i < c.mice.size(); ++i)
        {
            // The offset counts in x only while the box is right of the mouse: 814 + 10 + 200
            // reaches 1024, so it flips to 814 - 200 = 614. Vertically the box starts at the mouse
            // itself; from 700 it would end at 800, past 768, so it moves up to 600. Once above, a
            // mouse at 50 would give -50, and the box drops to 50 + 10 = 60.
            const tVec2 at = tip.Place(200, 100, c.mice[i].x, c.mice[i].y, {10, 10});
            EXPECT_FLOAT_EQ(at.x, c.placed[i].x) << i;
            EXPECT_FLOAT_EQ(at.y, c.placed[i].y) << i;
        }
    }
    cVitrelToolTip tip(cString("Tip"), nullptr);
    tip.Place(200, 100, 900, 100, {10, 10});
    tip.SetItemString(cString("Tip"), false);
    EXPECT_TRUE(tip.GetFlipLeft()) << "the same text changes nothing";
    EXPECT_TRUE(tip.IsEnabled());
    // New text clears the flipped side and takes over the enabled flag passed with it; with
    // unchanged text the same flag had no effect.
    tip.SetItemString(cString("Other"), false);
    EXPECT_FALSE(tip.GetFlipLeft());
    EXPECT_FALSE(tip.IsEnabled());
}

// Keys 'A' (65) and 'B' (66); 17 is the control key.
struct tShortcutCase
{
    const char* name;
    std::vector<std::string> steps; // "+K" down, "-K" up, then the notification the root would give
    // Expected codes in order: 20 for the press, 18 while held, 19 for the release.
    std::vector<int32_t> fired;
};

class VitrelShortcut : public VitrelTest::cInputFixture
{
protected:
    std::vector<int32_t> m_Fired;
    void Listen(cVitrelShortcut& shortcut)
    {
        for (int32_t event : {18, 19, 20})
            shortcut.GetHandlers().AddListener(event, -1, new cVitrelCall(this, [this, event] { m_Fired.push_back(event); }));
    }
};

TEST_F(VitrelShortcut, NoticesFireHeldPressedAndReleasedOnlyForExactlyTheirKeys)
{
    // In the second case key 17 alone is not the full set, so nothing fires until 65 joins it.
    // Letting go of 17 then fires 19 and ends the press, which leaves nothing for the release of
    // 65. In the third case 17 and 66 are down as well, so the set {65} does not match exactly.
    const tShortcutCase cases[] = {
        {"press and release", {"+65", "-65"}, {20, 18, 19}},
        {"two keys: the release of the first fires, the second nothing", {"+17", "+65", "-17", "-65"}, {20, 18, 19}},
        {"an extra key suppresses it", {"+17", "+66", "+65", "-65"}, {}},
        {"released without the press fires nothing", {"-65"}, {}},
    };
    for (const tShortcutCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_Fired.clear();
        m_Input.Reset();
        // The key set hangs on the case's name: only a name containing "two keys" gets {17, 65},
        // so renaming a case can change what it checks.
        const bool pair = std::string(c.name).find("two keys") != std::string::npos;
        cVitrelShortcut shortcut(cString("Go"), pair ? std::vector<uint8_t>{17, 65} : std::vector<uint8_t>{65});
        Listen(shortcut);
        for (const std::string& step : c.steps)
        {
            const int32_t key = std::stoi(step.substr(1));
            if (step[0] == '+')
            {
                m_Input.KeyDown(key);
                // The root: code 2 as the key goes down (the key is pressed), then a held tick.
                shortcut.Process(2, m_Input);
                shortcut.Process(1, m_Input);
            }
            else
            {
                struct tRelease
                {
                    cVitrelShortcut* shortcut;
                    cInputState* input;
                    void OnUp(int32_t) { shortcut->Process(3, *input); }
                } release{&shortcut, &m_Input};
                // KeyUp calls the listener, so the release is processed from inside the notice.
                // The listener is removed right after, since release is a local object and must
                // not be called once it is gone.
                m_Input.AddListener(kInputStateKeyUp, &release, &tRelease::OnUp);
                m_Input.KeyUp(key);
                m_Input.RemoveListener(kInputStateKeyUp, &release);
            }
        }
        // Only the first held tick of each press counts here: drop repeats of 18 after the first.
        std::vector<int32_t> fired;
        for (int32_t event : m_Fired)
            if (event != 18 || std::count(fired.begin(), fired.end(), 18) == 0)
                fired.push_back(event);
        EXPECT_EQ(fired, c.fired);
    }
}

TEST_F(VitrelShortcut, AmongEqualKeySetsOnlyTheFirstProcessedActs)
{
    auto upper = Layout("[S]\n{\nshortcut = Up, 65\nShortcut = Ignored, 65\n}\n");
    auto lower = Layout("[S]\n{\nshortcut = Down, 65\nshortcut = Other, 66\n}\n");
    cVitrelShortcutTable upperTable(*upper->GetRoot().GetSection(0));
    cVitrelShortcutTable lowerTable(*lower->GetRoot().GetSection(0));
    ASSERT_EQ(upperTable.GetCount(), 1) << "\"shortcut\" is found with its case only";
    ASSERT_EQ(lowerTable.GetCount(), 2);
    std::vector<std::string> fired;
    // Each name is captured by value, because the calls run after the loop has moved on.
    for (cVitrelShortcutTable* table : {&upperTable, &lowerTable})
        for (const char* name : {"Up", "Down", "Other"})
            table->AddHandler(cString(name), [&fired, name] { return new cVitrelCall(nullptr, [&fired, name] { fired.push_back(name); }); });
    // Releases fire through the release handler: arm each with the pressed notice first.
    std::vector<cVitrelShortcut*> processed;
    // Both tables share one processed list. Up enters it first with key 65, so Down, which has the
    // same set, is passed over, and Other with 66 is added: two entries.
    m_Input.KeyDown(65);
    upperTable.Process(2, processed, m_Input);
    lowerTable.Process(2, processed, m_Input);
    EXPECT_EQ(processed.size(), 2u) << "Down is skipped, Other is processed";
    EXPECT_TRUE(upperTable.GetAt(0)->IsArmed());
    EXPECT_FALSE(lowerTable.GetAt(0)->IsArmed());
    // The release is a new round; entries left from the press would still count as processed.
    processed.clear();
    struct tRelease
    {
        cVitrelShortcutTable* tables[2];
        std::vector<cVitrelShortcut*>* processed;
        cInputState* input;
        void OnUp(int32_t)
        {
            for (cVitrelShortcutTable* table : tables)
                table->Process(3, *processed, *input);
        }
    } release{{&upperTable, &lowerTable}, &processed, &m_Input};
    m_Input.AddListener(kInputStateKeyUp, &release, &tRelease::OnUp);
    m_Input.KeyUp(65);
    m_Input.RemoveListener(kInputStateKeyUp, &release);
    EXPECT_EQ(fired, std::vector<std::string>{"Up"});
}

TEST(VitrelShortcutEntry, TheFirstValueIsTheNameAndEveryFurtherValueAKeyByte)
{
    // 321.7 is truncated to 321 and cut to a byte, 321 - 256 = 65. The repeated key is kept.
    auto file = Layout("[S]\n{\nshortcut = Fire, 17, 321.7, 65\n}\n");
    const cVitrelShortcut shortcut(*file->GetRoot().GetSection(0)->GetEntry(0));
    EXPECT_EQ(shortcut.GetName(), "Fire");
    EXPECT_EQ(shortcut.GetKeys(), (std::vector<uint8_t>{17, 65, 65}));
}

TEST(VitrelImageSet, TheTextureIsTheFileLessItsExtensionWithTheDotKept)
{
    EXPECT_EQ(cVitrelImageSet::TextureName(cString("gfx/Interface/Panel.tga")), "gfx/Interface/Panel.");
    // Only what follows the last dot of the file name goes. Here the dot belongs to a folder, and
    // the backslash counts as a separator, so nothing is cut.
    EXPECT_EQ(cVitrelImageSet::TextureName(cString("gfx\\a.b\\Panel")), "gfx\\a.b\\Panel");
    EXPECT_EQ(cVitrelImageSet::TextureName(cString("Panel.x.dds")), "Panel.x.");
}

TEST(VitrelSoundList, TheFirstSoundOfExactlyTheKeyPlaysAndAnUnknownKeyPlaysNothing)
{
    static std::vector<std::string> played;
    played.clear();
    SetVitrelSoundPlayer([](const cString& file) { played.push_back(file.GetText()); });
    auto file = Layout("[W]\n{\nonmouseoversound = over.wav\nOnActivateSound = on.wav, ignored.wav\n}\n");
    cVitrelSoundList sounds;
    // Looking up the key in the layout ignores case, so onmouseoversound is found here. Play
    // compares exactly, which is why onactivatesound stays silent below.
    sounds.AddFromKey("OnMouseOverSound", *file->GetRoot().GetSection(0));
    sounds.AddFromKey("OnActivateSound", *file->GetRoot().GetSection(0));
    sounds.AddFromKey("OnMouseLeaveSound", *file->GetRoot().GetSection(0));
    EXPECT_EQ(sounds.GetCount(), 2);
    sounds.Play("OnActivateSound");
    sounds.Play("onactivatesound");
    sounds.Play("OnMouseLeaveSound");
    sounds.Play("OnMouseOverSound");
    EXPECT_EQ(played, (std::vector<std::string>{"on.wav", "over.wav"}));
    SetVitrelSoundPlayer(nullptr);
}
// A renderer that keeps the sprites handed to it.
class cSpriteRecorder : public cTRender
{
public:
    void SubmitSprite(const tRefPtr<cTSprite>& sprite) override { sprites.push_back(sprite); }
    std::vector<tRefPtr<cTSprite>> sprites;
};

class VitrelToolTipBox : public InterfaceTest::EngineFixture
{
};

// The tooltip draws its box under its text: the root's background picture, stretched over the text's
// size at the text's place, in the background colour, behind the text; without a picture no box.
TEST_F(VitrelToolTipBox, TheBoxIsTheBackgroundPictureStretchedUnderTheText)
{
    UseFixedGlyphs(20, 30);
    cTextRenderer renderer{cString(WriteFonts().c_str())};
    tRefPtr<cTNode> root = new cTNode();
    root->Register();
    renderer.SetSceneRoot(root);
    tRefPtr<cTTexture> picture = new cTTexture();
    picture->Register();
    // The name ends in a dot because that is what TextureName makes of gfx/tip.tga, the image the
    // style asks for further down.
    picture->SetName("gfx/tip.");
    picture->SetSize(16, 8);
    cSpriteRecorder recorder;
    // g_Render is a global pointer; the old renderer is put back before the local recorder goes
    // out of scope.
    cTRender* previous = g_Render;
    g_Render = &recorder;
    tVitrelToolTipStyle style;
    style.Font = "first";
    style.BackgroundColor = 0x80102030u;
    cVitrelToolTip tip(cString("Tip"), nullptr);
    tip.Draw(renderer, style, 100, 100);
    EXPECT_TRUE(recorder.sprites.empty()) << "no picture, no box";
    style.BackgroundImage = "gfx/tip.tga";
    tip.Draw(renderer, style, 100, 100);
    g_Render = previous;
    const tTextSize size = renderer.MeasureTextSize(cWString(u"Tip"));
    ASSERT_EQ(recorder.sprites.size(), 1u);
    const cTSprite& box = *recorder.sprites[0];
    EXPECT_EQ(box.m_Position, tVec2(110, 100)) << "at the text, right of the mouse by the offset";
    // m_Size is a factor on the picture's 16 x 8, so multiplying by those gives the drawn size.
    EXPECT_FLOAT_EQ(box.m_Size.x * 16, size.Width);
    EXPECT_FLOAT_EQ(box.m_Size.y * 8, size.Height);
    EXPECT_EQ(box.m_Color, 0x80102030u);
    EXPECT_LT(box.m_RenderParam, 0.0f) << "behind the text";
}
} // namespace
