/*
 * Checks the debugger as a service: its settings, its pause reason, how scripts and machines are
 * registered, how sources are found and read, and which notifications it answers without a stop.
 * The fixture makes the debugger visible, so a test about the hidden state sets Visible to 0
 * before it makes its script. Scripts report through the real machine hook, while some cases call
 * the window's file handler or the notification entry directly to reach states that a small
 * program would not produce. A stop would leave an entry in the driver's list, so an empty list
 * shows that none happened.
 */
#include <filesystem>
#include <fstream>

#include "DebuggerTestSupport.h"
#include "Libs/Objects/Setting.h"

using namespace DebuggerTest;

namespace
{
// The smallest program with debug information: one file record and one line, enough for a visible
// debugger to stop.
constexpr const char* kOneLine = R"(
.file 0 "level1.p"
main:
    proc
    .line 1
    zero.pri
    retn
)";

class ScriptDebuggerService : public cDebuggerTest
{
};

TEST_F(ScriptDebuggerService, ItsSettingsAreMadeWithTheirDefaultsAndTheSourcePathFollowsTheStartPath)
{
    // The fixture has already written Visible as 1, which would hide the default of 0.
    GetSettings()->DeleteSection(kScriptDebuggerSection);
    // The start path must be set before the debugger is asked for, because the source path takes
    // it as its default.
    GetSettings()->SetString("Stub/System", "StartPath", "game/", kSettingDeveloper, kSettingLocal, kStringSettingDir);
    cZmScriptDebugger* debugger = GetScriptDebugger();
    cSettings* settings = GetSettings();
    EXPECT_EQ(settings->GetNumber(kScriptDebuggerSection, "Visible"), 0.0f);
    EXPECT_EQ(settings->GetNumber(kScriptDebuggerSection, "SortedTree"), 0.0f);
    EXPECT_EQ(settings->GetNumber(kScriptDebuggerSection, "ShowFullPath"), 1.0f);
    EXPECT_EQ(Text(settings->GetString(kScriptDebuggerSection, "Title")), kScriptDebuggerTitle);
    EXPECT_EQ(Text(settings->GetString("Script", "SourcePath")), "game/");
    EXPECT_EQ(Text(debugger->GetSourcePath()), "game/");
    const cSetting* visible = settings->FindSetting(kScriptDebuggerSection, "Visible");
    ASSERT_NE(visible, nullptr);
    EXPECT_EQ(visible->GetViewState(), kSettingUser);
    EXPECT_EQ(visible->GetLocalState(), kSettingLocal);
    EXPECT_EQ(settings->FindSetting(kScriptDebuggerSection, "Title")->GetViewState(), kSettingDeveloper);
    // No setting of this name is made along with the others.
    EXPECT_EQ(settings->FindSetting(kScriptDebuggerSection, "Enabled"), nullptr);
    EXPECT_FALSE(debugger->GetSortedTree());
    EXPECT_EQ(debugger->GetVisible(), 0.0f);
}

TEST_F(ScriptDebuggerService, ItsPauseReasonHaltsAllFourTimeDomains)
{
    // Called only so that the debugger exists before its pause reason is used; the result is not
    // needed.
    GetScriptDebugger();
    // Paused by reason but asked by domain: one reason has to reach all four, and one Resume has
    // to free them again.
    GetTimeManager()->Pause(kScriptDebuggerPauseReason);
    for (const char* domain : kDomains)
        EXPECT_TRUE(GetTimeManager()->IsPaused(domain)) << domain;
    GetTimeManager()->Resume(kScriptDebuggerPauseReason);
    for (const char* domain : kDomains)
        EXPECT_FALSE(GetTimeManager()->IsPaused(domain)) << domain;
}

TEST_F(ScriptDebuggerService, HiddenItRegistersScriptsWithoutAWindowAndAnswersEveryNotificationWithZero)
{
    // Comes before the script, because registering a script while Visible is 1 would open the
    // window.
    SetVisible(0.0f);
    cDebuggedScript script(kOneLine);
    EXPECT_NE(script.Item(), nullptr);
    EXPECT_EQ(GetScriptDebugger()->GetWindow(), nullptr);
    // The machine runs in debug mode: the init notification was answered 0.
    EXPECT_NE(script.GetMachine().Flags() & Platform::Amx::kFlagDebug, 0);
    EXPECT_EQ(script.Run(), Error::None);
    EXPECT_TRUE(m_Driver.stops.empty());
    // Nothing was noted from the program's file record either, so the item has no sources.
    EXPECT_EQ(script.Item()->GetSourceCount(), 0);
}

// Hidden, a registered machine does not call in at all; each change of the window's state follows.
TEST_F(ScriptDebuggerService, ARegisteredMachineIsMutedExactlyWhileTheDebuggerHasNoWindow)
{
    SetVisible(0.0f);
    cDebuggedScript script(kOneLine);
    const Machine& machine = script.GetMachine();
    EXPECT_TRUE(machine.IsDebugHookMuted());
    struct sStep
    {
        const char* what;
        std::function<void()> action;
        bool muted;
    };
    // The steps build on each other, each starting from the state the last one left. Closing the
    // window leaves the setting at 1, so the next UpdateVisibility opens it again. Unregistering
    // frees the machine from muting although the debugger is still hidden.
    const sStep steps[] = {
        {"shown", [] { SetVisible(1.0f), GetScriptDebugger()->UpdateVisibility(true); }, false},
        {"window closed",
         [] {
             // The close message is only posted, so the window is gone after the pump and not
             // before.
             Platform::GetDesktop().PostMessage(DebuggerWindow(), Platform::kMessageClose, 0, 0);
             Pump();
         },
         true},
        {"shown again", [] { GetScriptDebugger()->UpdateVisibility(false); }, false},
        {"registered again", [&] { GetScriptDebugger()->RegisterScript("b.amx", script.GetScript(), script.GetMachine()); }, false},
        {"hidden", [] { SetVisible(0.0f), GetScriptDebugger()->UpdateVisibility(false); }, true},
        {"unregistered", [&] { GetScriptDebugger()->UnregisterScript(script.GetMachine()); }, false},
    };
    for (const sStep& step : steps)
    {
        step.action();
        EXPECT_EQ(machine.IsDebugHookMuted(), step.muted) << step.what;
    }
}

TEST_F(ScriptDebuggerService, VisibleWithNoScriptTheWindowShowsTheRootAlone)
{
    GetScriptDebugger()->UpdateVisibility(true);
    cScriptDebuggerFrame& window = Window();
    // One node means the root alone, without a placeholder for missing scripts.
    ASSERT_EQ(window.GetTree().GetCount(), 1);
    EXPECT_EQ(window.GetTree().Find(window.GetTree().GetRoot())->text, "Scripts");
    EXPECT_EQ(window.GetTree().Find(window.GetTree().GetRoot())->image, kImageRoot);
    EXPECT_TRUE(window.IsWindowVisible());
    EXPECT_EQ(window.GetWindowText(), kScriptDebuggerTitle);
    // Hidden again when the setting goes to 0.
    SetVisible(0.0f);
    // The setting alone does not close the window; this call applies it.
    GetScriptDebugger()->UpdateVisibility(false);
    EXPECT_EQ(GetScriptDebugger()->GetWindow(), nullptr);
}

TEST_F(ScriptDebuggerService, AScriptRegisteredTwiceAtOneMachineKeepsOneItemUnderItsLastName)
{
    cDebuggedScript script(kOneLine, "levels/one.amx");
    // The third registration of this machine, after the two in the script's constructor. The
    // machine decides which item is meant, and the name is simply replaced.
    GetScriptDebugger()->RegisterScript("levels/two.amx", script.GetScript(), script.GetMachine());
    ASSERT_EQ(GetScriptDebugger()->GetScripts().GetItems().size(), 1u);
    EXPECT_EQ(Text(script.Item()->GetName()), "levels/two.amx");
    const std::vector<const tScriptTreeNode*> scripts = Window().GetTree().GetChildren(Window().GetTree().GetRoot());
    ASSERT_EQ(scripts.size(), 1u);
    EXPECT_EQ(scripts[0]->text, "No ID (levels/two.amx)");
    EXPECT_EQ(scripts[0]->image, kImageScript);
}

// One file notification and what should come of it: the name shown for the source, and whether its
// text could be read.
struct sFileCase
{
    const char* fileName;
    float showFullPath; // below 0: the setting is missing
    const char* shown;
    bool read;
};

// ShowFullPath changes only the shown name: with 0 the source reads "level1.p" but its text still
// comes from src. A name with a drive letter is taken as it stands. A file that cannot be read
// still gets a source, with empty text, and an empty name shows the bare path "src/".
TEST_F(ScriptDebuggerService, ASourceIsLookedForUnderTheSourcePathUnlessItsNameHasADriveLetter)
{
    std::filesystem::create_directories("src");
    // Binary mode keeps each CR LF as written, since the test compares the text byte for byte.
    std::ofstream("src/level1.p", std::ios::binary) << "new a\r\nrun a\r\n";
    const sFileCase cases[] = {
        {"level1.p", 1.0f, "src/level1.p", true},
        {"level1.p", 0.0f, "level1.p", true},
        {"level1.p", -1.0f, "src/level1.p", true},
        {"D:\\scripts\\level1.p", 1.0f, "D:\\scripts\\level1.p", false},
        {"missing.p", 1.0f, "src/missing.p", false},
        {"", 1.0f, "src/", false},
    };
    for (const sFileCase& c : cases)
    {
        GetSettings()->SetString("Script", "SourcePath", "src/", kSettingDeveloper, kSettingLocal, kStringSettingDir);
        cDebuggedScript script(kOneLine);
        if (c.showFullPath < 0.0f)
            GetSettings()->DeleteSection(kScriptDebuggerSection);
        else
            GetSettings()->SetNumber(kScriptDebuggerSection, "ShowFullPath", c.showFullPath, kSettingUser,
                                     kSettingLocal);
        // File number 3 does not occur in the program, so the source found below can only come
        // from this call.
        Window().OnFile(script.GetMachine(), 3, c.fileName);
        cZmScriptDebuggerSourceItem* source = script.Item()->FindSource(3);
        ASSERT_NE(source, nullptr) << c.fileName;
        EXPECT_EQ(Text(source->GetFileName()), c.shown) << c.fileName;
        EXPECT_EQ(Text(source->GetText()), c.read ? "new a\r\nrun a\r\n" : "") << c.fileName;
        // A missing setting is made again with its default of 1 when the name is formed.
        EXPECT_EQ(GetSettings()->GetNumber(kScriptDebuggerSection, "ShowFullPath"),
                  c.showFullPath < 0.0f ? 1.0f : c.showFullPath);
        // A second notification of the number reads the file anew into the same source.
        Window().OnFile(script.GetMachine(), 3, c.fileName);
        // The same object must remain, since others may hold on to it, such as a tree node or the
        // window's view.
        EXPECT_EQ(script.Item()->FindSource(3), source);
        EXPECT_EQ(Text(source->GetText()), c.read ? "new a\r\nrun a\r\n" : "") << c.fileName;
        // Deleting the section also removed Visible, and the next case needs a window again.
        SetVisible(1.0f);
    }
}

// Without file and line records the machine leaves debug mode, so the debugger hears of no line to
// stop at.
TEST_F(ScriptDebuggerService, AProgramWithoutDebugInformationIsListedWithoutSourcesAndNeverStops)
{
    cDebuggedScript script("main:\n proc\n zero.pri\n retn\n");
    EXPECT_EQ(script.GetMachine().Flags() & Platform::Amx::kFlagDebug, 0);
    // Would release a stop if one came, so a failure ends in the checks below instead of a script
    // left waiting.
    m_Driver.actions.push_back(Command(kDebuggerGo));
    EXPECT_EQ(script.Run(), Error::None);
    EXPECT_TRUE(m_Driver.stops.empty());
    EXPECT_EQ(Frames(), 0);
    EXPECT_EQ(script.Item()->GetSourceCount(), 0);
    EXPECT_EQ(Window().GetTree().GetChildren(script.Item()->GetTreeNode()).size(), 0u);
}

TEST_F(ScriptDebuggerService, ANotificationOfAMachineItDoesNotKnowOrOfAnUnknownCodeChangesNothing)
{
    cDebuggedScript script(kOneLine);
    Machine stranger;
    const Platform::Amx::AssemblyResult assembled = Platform::Amx::Assemble(kOneLine);
    // This machine reports to the debugger but was never registered there.
    stranger.SetDebugHook(&ReportToDebugger);
    ASSERT_EQ(stranger.Init(assembled.image), Error::None);
    Cell result = 0;
    EXPECT_EQ(stranger.Exec(result, Machine::kExecMain), Error::None);
    EXPECT_TRUE(m_Driver.stops.empty());
    // 9 and -1 lie on either side of the known codes. Both are answered with the debug error, even
    // for a registered machine.
    script.GetMachine().Debug().dbgcode = Platform::Amx::DebugCode(9);
    EXPECT_EQ(GetScriptDebugger()->OnDebugNotification(script.GetMachine()), int32_t(Error::Debug));
    script.GetMachine().Debug().dbgcode = Platform::Amx::DebugCode(-1);
    EXPECT_EQ(GetScriptDebugger()->OnDebugNotification(script.GetMachine()), int32_t(Error::Debug));
}
} // namespace
