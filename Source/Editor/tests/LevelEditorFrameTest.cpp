// The level editor's frame around a main window of the test's: the title Enter and Leave give it, the level
// commands in the main frame's route only while the editor is current, and the save warning's prompt and
// "Last save" line over fifteen minutes of its once-a-second timer.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Libs/Editor/Frame/EditorCtrl.h"
#include "Libs/Editor/Views/EditorView.h"
#include "Libs/Engine/Shell/MainFrame.h"
#include "Libs/Objects/Scheduler.h"
#include "Libs/Runtime/Clock.h"
#include "Platform/System/TemporaryDirectory.h"
#include "Platform/Ui/Desktop.h"
#include "Platform/Ui/MessageMap.h"
#include "Platform/Ui/ModalHost.h"
#include "Platform/Ui/Profile.h"
#include "Source/Editor/Frame/LevelEditorFrame.h"
#include "Source/Editor/Frame/LevelEditorRules.h"

namespace
{
class LevelEditorFrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Platform::GetDesktop().Reset();
        Platform::SetConfigurationFolder(m_Folder.GetPath());
        ASSERT_TRUE(m_Profile.Open("Maker", "LevelEditorFrame"));
        m_Main = new cMainFrame(nullptr, "Qv", 0, 0, 800, 600); // goes with its window
        cEditorFrame::SetHostForTests(m_Main, &m_Profile);
        TimeSystem::Get()->Init();
        m_Scheduler = GetTimeManager();
        m_Modal.onFailure = [](const std::string& failure) { ADD_FAILURE() << failure; };
    }
    void TearDown() override
    {
        EXPECT_EQ(m_Modal.GetPendingCount(), 0u);
        m_Scheduler->Resume(kEditorPauseReason);
        cEditorFrame::SetHostForTests(nullptr, nullptr);
        m_Main->DestroyWindow();
        Platform::SetConfigurationFolder({});
        Platform::GetDesktop().Reset();
    }

    bool SaveIsRouted() { return Platform::UpdateCommand(*m_Main, kLevelCommandSave).enabled; }

    Platform::TemporaryDirectory m_Folder;
    Platform::Profile m_Profile;
    cMainFrame* m_Main = nullptr;
    cScheduler* m_Scheduler = nullptr;
    Platform::ScriptedModalHost m_Modal;
};
} // namespace

// Each Enter names the level (none here) and each Leave marks the title, twice as once; the level commands
// are in the route only in between.
TEST_F(LevelEditorFrameTest, EnterAndLeaveTwiceNameTheLevelAndMarkTheTitleEachTime)
{
    cLevelEditorFrame frame;
    frame.SetMenuResource(128);
    frame.Start();
    EXPECT_FALSE(SaveIsRouted());
    // Started, the game view looks from its own place, under the level editor's sky.
    const cEditorView& view = frame.GetEditorCtrl().GetCurrentView();
    EXPECT_EQ(frame.GetEditorCtrl().GetViewIndex(), kEditorViewGame);
    // Given in degrees, kept in radians.
    EXPECT_NEAR(view.GetRotation().x, 145.0 * 3.14159265358979 / 180.0, 1e-5);
    EXPECT_NEAR(view.GetRotation().y, -45.0 * 3.14159265358979 / 180.0, 1e-5);
    EXPECT_EQ(view.GetDistance(), 8.0f);
    EXPECT_EQ(view.GetPosition().x, 130.0f);
    EXPECT_EQ(view.GetPosition().y, 146.0f);
    EXPECT_EQ(frame.GetEditorCtrl().GetBackgroundColor(), 0xFFA2B4EBu);
    // (-1, -89), kept in order.
    EXPECT_EQ(frame.GetEditorCtrl().GetCameraPitchMinMax().x, -89.0f);
    EXPECT_EQ(frame.GetEditorCtrl().GetCameraPitchMinMax().y, -1.0f);
    const char* const titles[] = {"Qvandor - ", "Qvandor -  - ALREADY STARTED - "};
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        frame.Enter(cString());
        EXPECT_EQ(m_Main->GetWindowText(), titles[0]);
        EXPECT_TRUE(SaveIsRouted());
        EXPECT_EQ(frame.GetCurrentTool(), nullptr);
        frame.Leave();
        EXPECT_EQ(m_Main->GetWindowText(), titles[1]);
        EXPECT_FALSE(SaveIsRouted());
        EXPECT_EQ(frame.GetCurrentTool(), nullptr) << "the Select mode";
    }
    // Left, the frame's timers are gone: a tick after Leave is the test's own call only.
    frame.Stop();
    m_Main->SetMainFrameMenu(nullptr);
}

// A tick a second for 901 seconds: the prompt every SaveWarningTime seconds (No keeps the count, Yes saves,
// and a save cancelled keeps it too); none without the dialog setting or while saving is not advised.
TEST_F(LevelEditorFrameTest, TheSaveWarningPromptsEachPeriodUnlessSwitchedOffOrNotAdvised)
{
    const struct
    {
        const char* what;
        float period;
        float dialog;
        float visible;
        bool notAdvised;
        std::vector<int32_t> answers; // one box per entry
        const char* status;
        uint32_t colour;
    } cases[] = {
        {"No each time", 300.0f, 1.0f, 1.0f, false,
         {Platform::kAnswerNo, Platform::kAnswerNo, Platform::kAnswerNo}, "Last save: 15:01", kLastSaveRed},
        {"Yes, then the save is cancelled", 300.0f, 1.0f, 1.0f, false,
         {Platform::kAnswerYes, Platform::kAnswerNo, Platform::kAnswerNo}, "Last save: 15:01", kLastSaveRed},
        {"no dialog", 300.0f, 0.0f, 1.0f, false, {}, "Last save: 15:01", kLastSaveRed},
        {"no line", 300.0f, 1.0f, 0.0f, false, {Platform::kAnswerNo, Platform::kAnswerNo, Platform::kAnswerNo}, "",
         kLastSaveRed},
        {"not advised", 300.0f, 1.0f, 1.0f, true, {}, "SAVING IS NOT ADVISED!", 0xFFFF0000u},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        kSaveWarningTimeSetting.Set(c.period);
        kSaveWarningDialogSetting.Set(c.dialog);
        kSaveWarningTimeVisibleSetting.Set(c.visible);
        cLevelEditorFrame frame;
        frame.SetMenuResource(128);
        frame.Start();
        frame.Enter(cString());
        if (c.notAdvised)
        {
            // Saving is not advised once a description was read: the level never saved has ".desc".
            const std::filesystem::path before = std::filesystem::current_path();
            std::filesystem::current_path(m_Folder.GetPath());
            std::ofstream(".desc") << "[Info]\n{\n}\n";
            frame.PlaceDefaultArmy();
            std::filesystem::current_path(before);
        }
        for (const int32_t answer : c.answers)
        {
            m_Modal.ExpectMessageBox("Do you want to save now?", "QV Editor - Save Warning", answer);
            if (answer == Platform::kAnswerYes)
            {
                // A level never saved goes through Save as, which is cancelled here.
                Platform::ScriptedModalHost::Expectation dialog;
                dialog.kind = Platform::ModalKind::SaveFile;
                dialog.text = "Save As";
                dialog.answer.result = Platform::kAnswerCancel;
                m_Modal.Expect(dialog);
            }
        }
        std::vector<int32_t> prompted;
        for (int32_t second = 1; second <= 901; ++second)
        {
            const size_t seen = m_Modal.GetRequests().size();
            frame.OnSaveWarningTimer(1.0f);
            if (m_Modal.GetRequests().size() > seen)
                prompted.push_back(second);
        }
        if (!c.answers.empty())
            EXPECT_EQ(prompted, (std::vector<int32_t>{300, 600, 900}));
        else
            EXPECT_TRUE(prompted.empty());
        EXPECT_EQ(frame.GetSaveStatusText(), c.status);
        EXPECT_EQ(frame.GetSaveStatusColour(), c.colour);
        EXPECT_EQ(frame.GetTimeSinceSave(), c.notAdvised ? 0.0f : 901.0f);
        frame.Leave();
        frame.Stop();
        m_Main->SetMainFrameMenu(nullptr);
        m_Modal.GetPendingCount();
    }
    kSaveWarningTimeSetting.Set(300.0f);
    kSaveWarningDialogSetting.Set(1.0f);
    kSaveWarningTimeVisibleSetting.Set(1.0f);
}

// The frame's stop saves the script setups only when "Editor"/"SaveScriptSetups" asks for it.
TEST_F(LevelEditorFrameTest, StoppingSavesTheScriptSetupsOnlyWhenTheSettingAsks)
{
    class cSetupSavingFrame : public cLevelEditorFrame
    {
    public:
        void SaveScriptSetups() override { ++saves; }
        int saves = 0;
    };
    for (const float setting : {0.0f, 1.0f})
    {
        SCOPED_TRACE(setting);
        kSaveScriptSetupsSetting.Register();
        kSaveScriptSetupsSetting.Set(setting);
        cSetupSavingFrame frame;
        frame.SetMenuResource(128);
        frame.Start();
        frame.Stop();
        EXPECT_EQ(frame.saves, setting != 0.0f ? 1 : 0);
        m_Main->SetMainFrameMenu(nullptr);
    }
    kSaveScriptSetupsSetting.Set(kSaveScriptSetupsSetting.GetDefault());
}
