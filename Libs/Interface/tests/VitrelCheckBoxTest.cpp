/*
 * Builds check boxes and radio buttons from layout text, sends them mouse messages and checks the
 * hit rectangle, the state, the events and the sounds that follow. MakeScreen must come first,
 * since the widgets and the text renderer are reached through its screen; Listen then notes event
 * numbers in m_Events, and the sound player fills m_Played. The last test ties down the order in
 * which three classes receive their ids.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Libs/Interface/TextRenderer.h"
#include "Libs/Interface/VitrelCheckBox.h"
#include "Libs/Interface/VitrelEditField.h"
#include "Libs/Interface/InputRecording.h"
#include "Libs/Interface/tests/VitrelFontFixture.h"
#include "Libs/Scene/TSprite.h"
#include "Libs/Scene/TTexture.h"

namespace
{
// Points to the running test's list, for the sound player that captures nothing. It is null
// between tests, so the player is removed before the pointer is cleared.
std::vector<std::string>* g_Played = nullptr;

// The fixed font, a 16 x 16 box texture and the sounds noted.
class VitrelCheckBoxTest : public VitrelTest::cFontFixture
{
protected:
    void SetUp() override
    {
        cFontFixture::SetUp();
        m_Box = tRefPtr<cTTexture>(new cTTexture());
        m_Box->Register();
        // The layout asks for gfx/box.tga, but the texture's name ends at the dot. The size set
        // below is what the box's hit rectangle is measured with.
        m_Box->SetName("gfx/box.");
        m_Box->SetSize(16, 16);
        g_Played = &m_Played;
        SetVitrelSoundPlayer([](const cString& file) { g_Played->push_back(file.GetText()); });
    }
    void TearDown() override
    {
        SetVitrelSoundPlayer(nullptr);
        g_Played = nullptr;
        m_Box = nullptr;
        cFontFixture::TearDown();
    }
    // Five events are noted, so an empty list in a test means none of these, not that the widget
    // fired nothing.
    void Listen(cVitrelWidget* widget)
    {
        for (int32_t event : {5, 11, 13, 15, 24})
            widget->GetEvents().AddListener(event, -1, new cVitrelCall(this, [this, event] { m_Events.push_back(event); }));
    }
    // The font must be selected first, as the width depends on it. The limit of 1000 characters is
    // far above the length of the label.
    float Measure(const char* text)
    {
        cTextRenderer* renderer = m_Screen->GetTextRenderer();
        renderer->SelectFont("simple");
        return renderer->MeasurePlainText(cWString(text), 1000);
    }
    static cVitrelInputEvent Press(int32_t kind, int32_t button)
    {
        cVitrelInputEvent event;
        event.Kind = kind;
        event.Button = button;
        return event;
    }

    tRefPtr<cTTexture> m_Box;
    std::vector<std::string> m_Played;
    std::vector<int32_t> m_Events;
};

TEST_F(VitrelCheckBoxTest, TheHitRectangleCoversImageAndLabel)
{
    MakeScreen("[Plain]\n{\ntype = CheckBox\nTwoDArea = 10, 20, 100, 30\nText = Label\n}\n"
               "[Boxed]\n{\ntype = CheckBox\nTwoDArea = 10, 60, 100, 30\nText = Label\nChecked = 1\n"
               "CheckedImage = gfx/box.tga\nUnCheckedImage = gfx/other.tga\n}\n");
    auto* plain = dynamic_cast<cVitrelCheckBox*>(m_Screen->FindWidget("Plain"));
    auto* boxed = dynamic_cast<cVitrelCheckBox*>(m_Screen->FindWidget("Boxed"));
    ASSERT_NE(plain, nullptr);
    const float label = Measure("Label");
    ASSERT_GT(label, 0.0f);
    struct tCase
    {
        cVitrelCheckBox* Box;
        float Width;
        float Height;
        float LabelX;
    };
    // Without images the rectangle is as wide as the label and one line high, with the label at
    // the area's x. With a 16 pixel image the rectangle is 16 high and the label starts 24 further
    // right, at 10 + 24 = 34.
    const tCase cases[] = {
        {plain, label, float(LineHeight()), 10.0f},
        {boxed, 16.0f + label, 16.0f, 10.0f + 24.0f},
    };
    for (const tCase& c : cases)
    {
        const std::vector<tVitrelRect>& rects = c.Box->GetLayout().GetRects();
        ASSERT_EQ(rects.size(), 2u);
        // Rectangle 0 is the TwoDArea; the one added behind it takes the mouse.
        EXPECT_EQ(c.Box->GetHitRectIndex(), 1);
        EXPECT_FLOAT_EQ(rects[1].x, rects[0].x);
        EXPECT_FLOAT_EQ(rects[1].w, c.Width);
        EXPECT_FLOAT_EQ(rects[1].h, c.Height);
        c.Box->Draw();
        EXPECT_FLOAT_EQ(c.Box->GetLabelX(), c.LabelX);
    }
    EXPECT_FLOAT_EQ(boxed->GetCheckedImage()->m_Position.y, 60.0f);
    EXPECT_STREQ(boxed->GetCheckedImage()->GetMaterial()->GetName().GetText(), "FONT.MAT");
}

TEST_F(VitrelCheckBoxTest, AButtonGoingDownTogglesACheckBox)
{
    MakeScreen("[Box]\n{\ntype = CheckBox\nTwoDArea = 0, 0, 10, 10\nChecked = 1\nOnCheckSound = check.wav\n}\n");
    auto* box = dynamic_cast<cVitrelCheckBox*>(m_Screen->FindWidget("Box"));
    Listen(box);
    struct tCase
    {
        int32_t Kind;
        int32_t Button;
        bool Checked;
        std::vector<int32_t> Events;
    };
    // The cases share one box that starts checked, so the state runs on: false, true, false, true.
    // Button 3 toggles too but fires just 5; a double click and a release change nothing.
    const tCase cases[] = {
        {kVitrelMousePressed, 1, false, {5, 11}},
        {kVitrelMousePressed, 2, true, {5, 13}},
        {kVitrelMousePressed, 4, false, {5, 15}},
        {kVitrelMousePressed, 3, true, {5}},
        {kVitrelDoubleClick, 1, true, {}},
        {kVitrelMouseReleased, 1, true, {}},
    };
    for (const tCase& c : cases)
    {
        m_Events.clear();
        box->OnMouseEvent(Press(c.Kind, c.Button));
        EXPECT_EQ(box->IsChecked(), c.Checked) << c.Kind << "/" << c.Button;
        EXPECT_EQ(m_Events, c.Events) << c.Kind << "/" << c.Button;
    }
    // One sound for each of the four presses, for unchecking as for checking.
    EXPECT_EQ(m_Played.size(), 4u);
    box->SetEnabled(false);
    m_Events.clear();
    box->OnMouseEvent(Press(kVitrelMousePressed, 1));
    box->OnMouseEvent(Press(kVitrelMouseEntered, 0));
    EXPECT_TRUE(box->IsChecked());
    EXPECT_FALSE(box->IsMouseOver());
    EXPECT_TRUE(m_Events.empty());
}

TEST_F(VitrelCheckBoxTest, ARadioButtonUnchecksItsGroupOnItsScreenOnly)
{
    const std::string group = "[A]\n{\ntype = RadioButton\nGroup = 1\nOnCheckSound = check.wav\nOnClickSound = click.wav\n}\n"
                              "[B]\n{\ntype = RadioButton\nGroup = 1\nChecked = 1\n}\n"
                              "[C]\n{\ntype = RadioButton\nGroup = 1\nChecked = 1\n}\n"
                              "[D]\n{\ntype = RadioButton\nGroup = 2\nChecked = 1\n}\n";
    std::unique_ptr<cInfFile> otherFile = VitrelTest::Layout("[T]\n{\n" + group + "}\n");
    cVitrelScreen other(*otherFile->GetRoot().GetSection(0), 1);
    MakeScreen(group);
    auto radio = [this](const char* name) { return dynamic_cast<cVitrelRadioButton*>(m_Screen->FindWidget(name)); };
    Listen(radio("A"));
    // B and C both start checked, and one press clears both, not just the first found. D is in
    // group 2, and the other screen's B has the same name and group but stays checked.
    radio("A")->OnMouseEvent(Press(kVitrelMousePressed, 1));
    EXPECT_TRUE(radio("A")->IsChecked());
    EXPECT_FALSE(radio("B")->IsChecked());
    EXPECT_FALSE(radio("C")->IsChecked());
    EXPECT_TRUE(radio("D")->IsChecked());
    EXPECT_TRUE(dynamic_cast<cVitrelRadioButton*>(other.FindWidget("B"))->IsChecked());
    EXPECT_EQ(m_Played, (std::vector<std::string>{"check.wav", "click.wav"}));
    EXPECT_EQ(m_Events, (std::vector<int32_t>{5, 11}));
    // Pressing it again plays and fires again; SetChecked from a screen leaves the group alone.
    radio("A")->OnMouseEvent(Press(kVitrelMousePressed, 1));
    EXPECT_EQ(m_Played.size(), 4u);
    EXPECT_EQ(m_Events.size(), 4u);
    // SetChecked changes B alone, so A and B now stand checked together; clearing the group is the
    // work of the press.
    EXPECT_TRUE(radio("B")->SetChecked(true));
    EXPECT_TRUE(radio("A")->IsChecked());
}

TEST_F(VitrelCheckBoxTest, TheRadioButtonAndTheRecordingAreReflectedAfterTheEditField)
{
    EXPECT_STREQ(cVitrelRadioButton::GetClassDescriptor()->GetName().GetText(), "cVitrelRadioButton");
    // The ids must follow one another, so a class that took an id between these three would fail
    // here.
    EXPECT_EQ(cVitrelRadioButton::GetClassDescriptor()->GetClassId(), cVitrelEditField::GetClassDescriptor()->GetClassId() + 1);
    EXPECT_EQ(cInputRecording::GetClassDescriptor()->GetClassId(), cVitrelRadioButton::GetClassDescriptor()->GetClassId() + 1);
    MakeScreen("[Box]\n{\ntype = CheckBox\n}\n[Radio]\n{\ntype = RadioButton\n}\n");
    const cClassDescriptor* radio = cVitrelRadioButton::GetClassDescriptor();
    EXPECT_FALSE(m_Screen->FindWidget("Box")->GetDescriptor()->IsKindOf(radio));
    EXPECT_TRUE(m_Screen->FindWidget("Radio")->GetDescriptor()->IsKindOf(radio));
}
} // namespace
