#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Libs/Interface/Vitrel.h"
#include "Libs/Interface/VitrelButton.h"
#include "Libs/Interface/VitrelEditField.h"
#include "Libs/Interface/VitrelLongText.h"
#include "Libs/Interface/VitrelScrollBar.h"
#include "Libs/Interface/tests/InterfaceTestSupport.h"
#include "Libs/Runtime/InputState.h"
#include "Platform/System/FileSystem.h"

namespace
{
// The sample's screen of "inf/vitrel/sample.inf", read in the sample's data folder with the system's
// faces, and driven through an input state as the program's window would drive it.
class SampleScreenTest : public InterfaceTest::EngineFixture
{
protected:
    void SetUp() override
    {
        m_Previous = Platform::GetCurrentDirectory();
        ASSERT_TRUE(Platform::SetCurrentDirectory(QV_SAMPLE_DATA));
        EngineFixture::SetUp();
        SetInputFeed(&m_Input);
        SetInputQuery(&m_Input);
        m_Root = std::make_unique<cVitrel>(cString("inf/vitrel/sample.inf"));
        m_Screen = m_Root->FindScreen("SampleScreen");
        ASSERT_NE(m_Screen, nullptr);
        m_Screen->ActivateScreen();
        // The first frame builds the screen's hit index.
        Frame();
    }
    void TearDown() override
    {
        m_Root.reset();
        SetInputFeed(nullptr);
        SetInputQuery(nullptr);
        EngineFixture::TearDown();
        Platform::SetCurrentDirectory(m_Previous);
    }
    template <typename TWidget>
    TWidget* Find(const char* name)
    {
        return dynamic_cast<TWidget*>(m_Screen->FindWidget(name));
    }
    void Frame()
    {
        m_Root->UpdateHover();
        m_Root->DrawScreens();
    }
    // A left click at the point, a frame after the pointer got there.
    void ClickAt(int32_t x, int32_t y)
    {
        m_Input.MouseMove(x, y);
        Frame();
        m_Input.KeyDown(1);
        Frame();
        m_Input.KeyUp(1);
        Frame();
    }
    void Type(const std::string& text)
    {
        for (char c : text)
            m_Input.Character(uint8_t(c));
    }

    std::string m_Previous;
    cInputState m_Input;
    std::unique_ptr<cVitrel> m_Root;
    cVitrelScreen* m_Screen = nullptr;
};

TEST_F(SampleScreenTest, ClicksKeysAndTheWheelDriveTheSampleScreen)
{
    auto* go = Find<cVitrelTextButton>("Go");
    auto* toggle = Find<cVitrelToggleButton>("Sound");
    auto* name = Find<cVitrelEditField>("Name");
    auto* story = Find<cVitrelLongText>("Story");
    auto* bar = Find<cVitrelScrollBar>("StoryBar");
    ASSERT_TRUE(go != nullptr && toggle != nullptr && name != nullptr && story != nullptr && bar != nullptr);
    EXPECT_EQ(std::string(name->GetText().GetText()), "Ann");
    ASSERT_GT(story->GetVisibleLines(), 0);
    EXPECT_EQ(bar->GetSteps(), 12 - story->GetVisibleLines() + 1);

    int32_t clicks = 0;
    go->GetEvents().AddListener(4, -1, new cVitrelCall(this, [&clicks] { ++clicks; }));
    ClickAt(80, 55);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(go->IsPressed());

    ClickAt(80, 95);
    EXPECT_TRUE(toggle->IsToggled());
    ClickAt(80, 95);
    EXPECT_FALSE(toggle->IsToggled());

    // The field takes the focus and the typed characters it allows.
    ClickAt(100, 130);
    ASSERT_EQ(m_Root->GetFocus(), name);
    Type(" Lee#!");
    EXPECT_EQ(std::string(name->GetText().GetText()), "Ann Lee");
    m_Input.KeyDown(13);
    m_Input.KeyUp(13);
    ASSERT_FALSE(name->GetHistory().empty());
    EXPECT_EQ(std::string(name->GetHistory().back().GetText()), "Ann Lee");

    // Focus on the long text gives its bar the wheel; a turn towards the user scrolls on.
    ClickAt(100, 170);
    EXPECT_EQ(m_Root->GetWheelTarget(), bar);
    EXPECT_EQ(story->GetFirstLine(), 0);
    m_Input.SetRecordValue(kRecordWheel, -120);
    Frame();
    EXPECT_GT(story->GetFirstLine(), 0);
    m_Input.SetRecordValue(kRecordWheel, 1200);
    Frame();
    EXPECT_EQ(story->GetFirstLine(), 0);
}
} // namespace
