/*
 * Drives the effect editor's commands by id and checks what they leave in the effect system, the
 * app mode, the editor control and on disk. The fixture gives each test a new effect system with
 * one template, Spark, and a temporary folder. Where a command may open a box or dialog, a test
 * creates the scripted modal host, queues answers, runs the command and then reads the recorded
 * requests. The app mode and its control are reached through a singleton, so settings made there
 * can outlast a test.
 */
#include <gtest/gtest.h>

#include <deque>
#include <fstream>
#include <string>
#include <vector>

#include "Libs/Editor/Frame/EditorCtrl.h"
#include "Libs/Effects/EffectPreview.h"
#include "Libs/Effects/EffectSystem.h"
#include "Libs/Effects/EffectsClassRegistration.h"
#include "Libs/Effects/SEShockWave.h"
#include "Libs/Objects/tests/WorkFolderTestSupport.h"
#include "Libs/Scene/Viewport.h"
#include "Platform/System/FileStream.h"
#include "Platform/System/FileSystem.h"
#include "Platform/System/TemporaryDirectory.h"
#include "Platform/Ui/Accelerators.h"
#include "Platform/Ui/ModalHost.h"
#include "Platform/Ui/Resources.h"
#include "Source/Editor/Effect/EffectAppMode.h"
#include "Source/Editor/Effect/EffectCmdTarget.h"

namespace
{
// Answers message boxes and file dialogs from a queue and keeps every request.
class cEffectCommandHost final : public Platform::ModalHost
{
public:
    // The host it replaces is kept so that the destructor can put it back. Hosts must therefore go
    // in the reverse order of their creation, which scoping them to a test body or a loop round
    // ensures.
    cEffectCommandHost() : m_Previous(Platform::SetModalHost(this)) {}
    ~cEffectCommandHost() override { Platform::SetModalHost(m_Previous); }
    Platform::ModalAnswer Answer(const Platform::ModalRequest& request) override
    {
        // Recorded before the queue is looked at, so a request that gets the default answer is
        // counted as well.
        requests.push_back(request);
        // Tests queue only the answers that matter to them: in the full-disk test the error box
        // finds the queue empty and gets the default.
        if (answers.empty())
            return Platform::GetDefaultAnswer(request);
        Platform::ModalAnswer answer = answers.front();
        answers.pop_front();
        return answer;
    }
    // Used up in order, one for each request whatever its kind, so a leftover answer would go to
    // the next request.
    std::deque<Platform::ModalAnswer> answers;
    std::vector<Platform::ModalRequest> requests;

private:
    Platform::ModalHost* m_Previous;
};

class EffectCommands : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Has to come before the GetSystem calls below, which work on the system installed here.
        InstallEffectSystem();
        cEffectAppMode::GetInstance()->SetSettingsFileName(cString((m_Folder.GetPath() + "/EffectEditor.inf").c_str()));
        cEffectSystem::GetSystem()->SetEditorMode(true);
        auto* base = new cEffectSystemBase();
        base->SetName(cString("Spark"));
        // AnEditedPartSavedUnderANewNameIsWhatTheNextLoadShows relies on exactly one part: it
        // edits index 0 and expects a count of 1 after loading.
        base->AddSubEffectBase(new cSEBShockWave(), -1);
        cEffectSystem::GetSystem()->AddEffectBase(base);
    }
    void TearDown() override
    {
        // The server instance and the maker are static state; clearing them keeps this test's
        // effect system from reaching the next test.
        cEffectServer::SetInstance(nullptr);
        cEffectBase::SetMaker(nullptr);
    }

    Platform::TemporaryDirectory m_Folder;
    // GoogleTest builds the fixture anew for each test, so the render flags pointer that one test
    // sets is not seen by another.
    cEffectCmdTarget m_Commands;
};

TEST_F(EffectCommands, NewAsksOnlyWhileTheEffectIsChanged)
{
    // asked says whether a box must appear, cleared whether the templates must be gone. Unchanged
    // effects are cleared at once, changed ones only after a Yes.
    struct tCase
    {
        const char* what;
        bool changed;
        int32_t answer;
        bool asked;
        bool cleared;
    };
    const tCase cases[] = {
        {"unchanged", false, Platform::kAnswerNo, false, true},
        {"changed, No", true, Platform::kAnswerNo, true, false},
        {"changed, Yes", true, Platform::kAnswerYes, true, true},
    };
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The first case already empties the system, so the setup runs again in each round to
        // bring Spark back. Without it the second case would start with no templates and its
        // expected count of 1 would fail.
        SetUp();
        cEffectSystem* system = cEffectSystem::GetSystem();
        system->GetEffectPreview()->SetModified(c.changed);
        // Created inside the loop, so each round starts with no recorded requests and an unused
        // answer goes away with its host.
        cEffectCommandHost host;
        host.answers.push_back({c.answer, "", 0});
        EXPECT_TRUE(m_Commands.Run(kEffectCmdNew));
        // Must stop the test on a mismatch, because requests[0] is read below.
        ASSERT_EQ(host.requests.size(), c.asked ? 1u : 0u);
        if (c.asked)
        {
            EXPECT_EQ(host.requests[0].kind, Platform::ModalKind::MessageBox);
            EXPECT_EQ(host.requests[0].text, "Are you sure?");
            EXPECT_EQ(host.requests[0].caption, "Veltramoor Effect System v1.1");
            EXPECT_EQ(host.requests[0].style, Platform::kBoxYesNo | Platform::kBoxIconWarning);
        }
        EXPECT_EQ(system->GetEffectBaseCount(), c.cleared ? 0 : 1);
    }
}

TEST_F(EffectCommands, SaveAsAddsTheExtensionUnlessItIsFx)
{
    struct tCase
    {
        const char* chosen;
        const char* saved;
    };
    // Only the end of the whole path counts, in any letter case. sparks.FX stays as it is,
    // sparks.fxx becomes sparks.fxx.fx, and the folder in old.fx/sparks does not pass for an
    // extension, so the result is old.fx/sparks.fx.
    const tCase cases[] = {
        {"sparks", "sparks.fx"},         {"sparks.fx", "sparks.fx"},   {"sparks.FX", "sparks.FX"},
        {"sparks.Fx", "sparks.Fx"},      {"sparks.txt", "sparks.txt.fx"}, {"old.fx/sparks", "old.fx/sparks.fx"},
        {"sparks.fxx", "sparks.fxx.fx"},
    };
    for (const tCase& c : cases)
        EXPECT_EQ(WithEffectExtension(c.chosen), c.saved) << c.chosen;

    // Through the dialog: the file is written under the completed name, which the server keeps.
    cEffectCommandHost host;
    const std::string chosen = m_Folder.GetPath() + "/New";
    host.answers.push_back({Platform::kAnswerOk, chosen, 0});
    m_Commands.Run(kEffectCmdSaveAs);
    ASSERT_EQ(host.requests.size(), 1u);
    EXPECT_EQ(host.requests[0].kind, Platform::ModalKind::SaveFile);
    EXPECT_EQ(host.requests[0].filter, "Effect Files (*.fx)|*.fx|");
    EXPECT_TRUE(Platform::PathExists(chosen + ".fx"));
    EXPECT_EQ(std::string(cEffectSystem::GetSystem()->GetEffectFile().GetText()), chosen + ".fx");
    // Save then writes there without asking; a cancelled Save As writes nothing.
    Platform::RemoveFile(chosen + ".fx");
    m_Commands.Run(kEffectCmdSave);
    // Still the single request of the Save As: Save used the name the server had kept and opened
    // no dialog.
    EXPECT_EQ(host.requests.size(), 1u);
    EXPECT_TRUE(Platform::PathExists(chosen + ".fx"));
    // The cancelled answer carries a path all the same, so a command that looked at the path and
    // not at the result would write Other.fx.
    host.answers.push_back({Platform::kAnswerCancel, m_Folder.GetPath() + "/Other", 0});
    m_Commands.Run(kEffectCmdSaveAs);
    EXPECT_FALSE(Platform::PathExists(m_Folder.GetPath() + "/Other.fx"));
}

// Save and Save As on a full disk: the effect file keeps its bytes, no piece of the new one is left, the
// person is told in a box, and the editor's file stays the one it was (a failed Save As names no file it
// could not write).
TEST_F(EffectCommands, ASaveTheDiskCannotTakeKeepsTheOldFileAndSaysSo)
{
    cEffectCommandHost host;
    const std::string saved = m_Folder.GetPath() + "/Sparks.fx";
    // This first save has room. It sets the system's current file and produces the bytes that the
    // failing saves must leave alone.
    host.answers.push_back({Platform::kAnswerOk, saved, 0});
    m_Commands.Run(kEffectCmdSaveAs);
    ASSERT_TRUE(Platform::PathExists(saved));
    const std::string old = WorkFolderTest::ReadBytes(saved);
    const std::string other = m_Folder.GetPath() + "/Other.fx";
    std::ofstream(other, std::ios::binary) << "the other effects";
    struct tCase
    {
        const char* name;
        uint32_t command;
        const char* chosen; // the dialog's answer for Save As
        std::string file;
        std::string bytes;
    };
    // Empty bytes mean that the file must not exist afterwards. The first two rows have a file to
    // protect, the third a new name that must not appear.
    const tCase cases[] = {
        {"save", kEffectCmdSave, nullptr, saved, old},
        {"save as over another file", kEffectCmdSaveAs, "/Other.fx", other, "the other effects"},
        {"save as a new file", kEffectCmdSaveAs, "/New.fx", m_Folder.GetPath() + "/New.fx", ""},
    };
    for (const tCase& c : cases)
    {
        // Leaves only this round's requests, so the box checked below cannot be one from an
        // earlier row.
        host.requests.clear();
        if (c.chosen != nullptr)
            host.answers.push_back({Platform::kAnswerOk, m_Folder.GetPath() + c.chosen, 0});
        // The limit surrounds the command alone and is lifted with -1 before the files are
        // checked, which also gives the last Save of the test its room.
        Platform::SetDiskSpaceForTests(0);
        m_Commands.Run(c.command);
        Platform::SetDiskSpaceForTests(-1);
        if (c.bytes.empty())
            EXPECT_FALSE(Platform::PathExists(c.file)) << c.name;
        else
            EXPECT_EQ(WorkFolderTest::ReadBytes(c.file), c.bytes) << c.name;
        EXPECT_FALSE(Platform::PathExists(c.file + ".part")) << c.name;
        ASSERT_FALSE(host.requests.empty()) << c.name;
        // Save As records its file dialog first and the error box after it, so the box is taken
        // from the back.
        const Platform::ModalRequest& box = host.requests.back();
        EXPECT_EQ(box.kind, Platform::ModalKind::MessageBox) << c.name;
        EXPECT_EQ(box.text, "The effects could not be saved to " + c.file) << c.name;
        EXPECT_EQ(std::string(cEffectSystem::GetSystem()->GetEffectFile().GetText()), saved) << c.name;
    }
    // With room again the same Save writes the file.
    std::ofstream(saved, std::ios::binary) << "stale";
    // The effects have not changed since the first save, so the stale text must give way to
    // exactly the old bytes.
    m_Commands.Run(kEffectCmdSave);
    EXPECT_EQ(WorkFolderTest::ReadBytes(saved), old);
}

TEST_F(EffectCommands, AnEditedPartSavedUnderANewNameIsWhatTheNextLoadShows)
{
    cEffectSystem* system = cEffectSystem::GetSystem();
    cEffectSystemBase* spark = static_cast<cEffectSystemBase*>(system->FindEffectBase(cString("Spark")));
    ASSERT_NE(spark, nullptr);
    // Both numbers are exact in binary floating point, and they differ from each other, so x and y
    // exchanged on the way through the file would show.
    spark->GetSubEffectBaseAt(0)->SetDuration(tVec2(0.25f, 0.5f));
    cEffectCommandHost host;
    const std::string chosen = m_Folder.GetPath() + "/Edited";
    host.answers.push_back({Platform::kAnswerOk, chosen, 0});
    m_Commands.Run(kEffectCmdSaveAs);
    ASSERT_TRUE(Platform::PathExists(chosen + ".fx"));

    // A fresh server, as the next run has: Load reads the file the dialog names.
    InstallEffectSystem();
    // The install put another system in place of the one this pointer named, so it is fetched
    // again. spark belongs to the earlier system and must not be used from here on.
    system = cEffectSystem::GetSystem();
    system->SetEditorMode(true);
    // Makes sure that the Spark found after Load comes from the file.
    ASSERT_EQ(system->FindEffectBase(cString("Spark")), nullptr);
    host.answers.push_back({Platform::kAnswerOk, chosen + ".fx", 0});
    m_Commands.Run(kEffectCmdLoad);
    // One request from Save As and one from Load; any further box, such as a failure message,
    // would break the count.
    ASSERT_EQ(host.requests.size(), 2u);
    EXPECT_EQ(host.requests[1].kind, Platform::ModalKind::OpenFile);
    EXPECT_EQ(host.requests[1].filter, "Effect Files (*.fx)|*.fx|");
    auto* loaded = static_cast<cEffectSystemBase*>(system->FindEffectBase(cString("Spark")));
    ASSERT_NE(loaded, nullptr);
    ASSERT_EQ(loaded->GetSubEffectBaseCount(), 1);
    EXPECT_FLOAT_EQ(loaded->GetSubEffectBaseAt(0)->GetDuration().x, 0.25f);
    EXPECT_FLOAT_EQ(loaded->GetSubEffectBaseAt(0)->GetDuration().y, 0.5f);
    // A cancelled Load keeps what is there.
    host.answers.push_back({Platform::kAnswerCancel, "", 0});
    m_Commands.Run(kEffectCmdLoad);
    EXPECT_NE(system->FindEffectBase(cString("Spark")), nullptr);
}

TEST_F(EffectCommands, TheAcceleratorsSelectTheEditingModes)
{
    AddEffectEditorResources();
    const auto* entries = Platform::GetResources().FindAccelerators(kEffectEditorAccelerators);
    ASSERT_NE(entries, nullptr);
    const Platform::AcceleratorTable table(*entries);
    struct tCase
    {
        char key;
        int32_t mode;
    };
    // The camera bar's buttons run Move, FOV, Zoom, Rotate; their keys pick modes 5, 4, 6 and 7.
    const tCase cases[] = {{'1', 0}, {'2', 1}, {'3', 2}, {'4', 3}, {'5', 5}, {'6', 4}, {'7', 6}, {'8', 7}};
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(c.key);
        // The digit's character code serves as the key code, looked up with Control held. Running
        // the command found, and not just comparing its id, ties the key to the mode it selects.
        const std::optional<uint16_t> command = table.Find(uint32_t(c.key), false, Platform::kAcceleratorControl);
        ASSERT_TRUE(command.has_value());
        EXPECT_TRUE(m_Commands.Run(*command));
        EXPECT_EQ(cEffectAppMode::GetInstance()->GetEditMode(), c.mode);
    }
    // Space opens the effect's properties, F5 goes to the level editor.
    EXPECT_EQ(table.Find(0x20, false, 0), std::optional<uint16_t>(kEffectCmdEffectProperties));
    EXPECT_EQ(table.Find(0x74, false, 0), std::optional<uint16_t>(kEffectCmdLevelEditor));
    EXPECT_EQ(table.Find(0x75, false, 0), std::optional<uint16_t>(kEffectCmdGuiEditor));
    EXPECT_EQ(table.Find(0x76, false, 0), std::optional<uint16_t>(kEffectCmdCutSceneEditor));
}

TEST_F(EffectCommands, ZoomExtentsWithNothingSelectedLooksAtTheOrigin)
{
    cEditorCtrl& control = *cEffectAppMode::GetInstance()->GetEditorCtrl();
    // A local that the longer-lived control is only pointed at, so the last line of the test takes
    // it out again.
    cTViewport viewport;
    control.SetGameViewport(&viewport);
    control.ClearSelection();
    control.SetViewTarget(tVec3(4.0f, 5.0f, 6.0f));
    // Shows that the view has left the origin; otherwise the zeros below would prove nothing.
    ASSERT_EQ(control.GetCurrentView().GetPosition().x, 4.0f);
    m_Commands.Run(kEffectCmdZoomExtents);
    const tVec3 target = control.GetCurrentView().GetPosition();
    EXPECT_EQ(target.x, 0.0f);
    EXPECT_EQ(target.y, 0.0f);
    EXPECT_EQ(target.z, 0.0f);
    control.SetGameViewport(nullptr);
}

TEST_F(EffectCommands, TogglesTwiceLeaveEverythingAsItWas)
{
    // Bit 0x10 belongs to neither toggle and must survive. Shadow flips 0x02 and Glow 0x01, so the
    // value runs 0x10, 0x12, 0x13, 0x11, 0x10. Turning Shadow off while Glow is on shows that the
    // two bits are independent.
    uint32_t flags = 0x10u;
    m_Commands.SetRenderFlagsForTests(&flags);
    m_Commands.Run(kEffectCmdShadow);
    EXPECT_EQ(flags, 0x12u);
    m_Commands.Run(kEffectCmdGlow);
    EXPECT_EQ(flags, 0x13u);
    m_Commands.Run(kEffectCmdShadow);
    EXPECT_EQ(flags, 0x11u);
    m_Commands.Run(kEffectCmdGlow);
    EXPECT_EQ(flags, 0x10u);

    cEffectAppMode* mode = cEffectAppMode::GetInstance();
    cEditorCtrl& control = *mode->GetEditorCtrl();
    cEffectSystem* system = cEffectSystem::GetSystem();
    struct tToggle
    {
        uint32_t command;
        // Reads the value back from whichever of the three objects holds it. The lambdas below
        // capture nothing, which lets them convert to this plain function pointer.
        bool (*read)(cEffectAppMode&, cEditorCtrl&, cEffectSystem&);
    };
    const tToggle toggles[] = {
        {kEffectCmdLock, [](cEffectAppMode&, cEditorCtrl& c, cEffectSystem&) { return c.m_SelectionLocked; }},
        {kEffectCmdGrid, [](cEffectAppMode&, cEditorCtrl& c, cEffectSystem&) { return c.m_GridVisible; }},
        {kEffectCmdSnap, [](cEffectAppMode&, cEditorCtrl& c, cEffectSystem&) { return c.m_SnapToGrid; }},
        {kEffectCmdAutoScroll, [](cEffectAppMode& m, cEditorCtrl&, cEffectSystem&) { return m.GetAutoScroll(); }},
        {kEffectCmdEditorFlag, [](cEffectAppMode&, cEditorCtrl&, cEffectSystem& s) { return s.GetEditorFlag(); }},
        {kEffectCmdHeadLight, [](cEffectAppMode& m, cEditorCtrl&, cEffectSystem&) { return m.GetHeadLight(); }},
    };
    for (const tToggle& t : toggles)
    {
        SCOPED_TRACE(t.command);
        // Read and not assumed, because the mode and its control may carry settings over from an
        // earlier test.
        const bool before = t.read(*mode, control, *system);
        m_Commands.Run(t.command);
        EXPECT_NE(t.read(*mode, control, *system), before);
        m_Commands.Run(t.command);
        EXPECT_EQ(t.read(*mode, control, *system), before);
    }
}

TEST_F(EffectCommands, TheGuiAndCutSceneEditorKeysDoNothing)
{
    cEffectCommandHost host;
    const int32_t templates = cEffectSystem::GetSystem()->GetEffectBaseCount();
    // Not taken to be 0: the accelerator test, for one, leaves mode 7 in the same singleton.
    const int32_t mode = cEffectAppMode::GetInstance()->GetEditMode();
    // The casts give the braced list one element type, which the loop needs to deduce it.
    for (uint32_t command : {uint32_t(kEffectCmdGuiEditor), uint32_t(kEffectCmdCutSceneEditor)})
    {
        // Handled, so that the keys reach no other target.
        EXPECT_TRUE(m_Commands.OnCommandMessage(command, Platform::kCommandNotify, nullptr));
    }
    EXPECT_TRUE(host.requests.empty());
    EXPECT_EQ(cEffectSystem::GetSystem()->GetEffectBaseCount(), templates);
    EXPECT_EQ(cEffectAppMode::GetInstance()->GetEditMode(), mode);
    // An id of no effect command is not taken.
    EXPECT_FALSE(m_Commands.OnCommandMessage(57600, Platform::kCommandNotify, nullptr));
}
} // namespace
