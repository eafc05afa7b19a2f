/*
 * Exercises the script debugger as the game hosts it, steered by two numbers in the settings.
 * "Enabled" decides whether scripts are registered and debugged, and is read when a cGameScript is
 * constructed; "Visible" decides about the window when the visibility is updated. The tests
 * therefore write the settings first and construct or update afterwards. Flag, settings and
 * debugger are shared by all scripts, not held by one.
 */
#include "Libs/Objects/Settings.h"
#include "ScriptingTestSupport.h"
#include "Source/Game/Scripting/Debugger/ScriptDebugger.h"
#include "Source/Game/Scripting/Debugger/ScriptDebuggerFrame.h"
#include "Source/Game/Scripting/ScriptDebugHook.h"

using namespace ScriptingTest;

namespace
{
// A program with one file and one line record, which gives the debugger exactly one source to
// collect. It clears the primary register before returning, so a run yields 0.
constexpr const char* kDebugged = R"(
.public main
.file 0 "level.p"
main:
    proc
    .line 1
    zero.pri
    retn
)";

class ScriptDebuggerHostTest : public cScriptingTest
{
protected:
    void SetUp() override
    {
        cScriptingTest::SetUp();
        InstallScriptDebugger();
    }
    void TearDown() override
    {
        // The window can outlast the script and the game mode, so it is closed here explicitly;
        // the lookup may find no debugger at all.
        if (cZmScriptDebugger* debugger = FindScriptDebugger())
            debugger->DestroyWindow();
        SetScriptDebuggerVisibility(nullptr);
        cScriptingTest::TearDown();
    }
    static void Set(const char* key, float value)
    {
        GetSettings()->SetNumber(kScriptDebuggerSection, key, value, kSettingUser, kSettingLocal);
    }
};

// One combination of the two settings, followed by what it must lead to: an item for the script,
// and an open window.
struct sSwitchCase
{
    float enabled;
    float visible;
    bool registered;
    bool window;
};

TEST_F(ScriptDebuggerHostTest, EnabledRegistersAndDebugsEveryScriptVisibleOpensTheWindow)
{
    const sSwitchCase cases[] = {
        {0.0f, 0.0f, false, false},
        {0.0f, 1.0f, false, true},
        {1.0f, 0.0f, true, false},
        {1.0f, 1.0f, true, true},
        {0.5f, 1.0f, false, true}, // the flag is the number truncated
    };
    for (const sSwitchCase& c : cases)
    {
        const std::string label = std::to_string(c.enabled) + "/" + std::to_string(c.visible);
        Set("Enabled", c.enabled);
        Set("Visible", c.visible);
        Write(kDebugged);
        {
            // The inner block ends the script's life before the list of items is checked for being
            // empty.
            cGameScript script;
            ASSERT_EQ(script.Load("script.amx"), 0) << label;
            EXPECT_EQ(GetScriptDebuggerFlag() != 0, c.registered) << label;
            // The game mode becomes current.
            UpdateScriptDebuggerVisibility(true);
            cZmScriptDebugger* debugger = GetScriptDebugger();
            cZmScriptDebuggerItem* item = debugger->FindItem(*script.GetMachine());
            // Item and window are independent of each other: {0, 1} opens a window with an empty
            // tree, {1, 0} registers the script without a window.
            EXPECT_EQ(item != nullptr, c.registered) << label;
            if (item != nullptr)
            {
                EXPECT_STREQ(item->GetName().GetText(), "script.amx") << label;
            }
            // Sources are collected only in debug mode with the window open.
            if (item != nullptr)
            {
                EXPECT_EQ(item->GetSourceCount(), c.window ? 1 : 0) << label;
            }
            ASSERT_EQ(debugger->GetWindow() != nullptr, c.window) << label;
            if (c.window)
            {
                const tScriptTree& tree = debugger->GetWindow()->GetTree();
                EXPECT_EQ(tree.GetChildren(tree.GetRoot()).size(), c.registered ? 1u : 0u) << label;
            }
            if (!c.window)
            {
                // This includes {1, 0}, where the script is in debug mode: with no window open it
                // still runs to its end and returns 0.
                EXPECT_EQ(script.Run(cString(), 0), 0) << label;
            }
        }
        // The script's end takes its item out.
        EXPECT_TRUE(GetScriptDebugger()->GetScripts().GetItems().empty()) << label;
        // The game mode ends: the window stays while "Visible" says so.
        UpdateScriptDebuggerVisibility(false);
        EXPECT_EQ(GetScriptDebugger()->GetWindow() != nullptr, c.window) << label;
        // Closing takes both the changed setting and an update. It also lets the next case start
        // without a window.
        Set("Visible", 0.0f);
        UpdateScriptDebuggerVisibility(false);
        EXPECT_EQ(GetScriptDebugger()->GetWindow(), nullptr) << label;
    }
}

TEST_F(ScriptDebuggerHostTest, AScriptLoadedTwiceKeepsOneItemFirstUnnamedThenUnderItsFileName)
{
    Set("Enabled", 1.0f);
    Set("Visible", 0.0f);
    Write(kDebugged, "one.amx");
    Write(kDebugged, "two.amx");
    cGameScript script;
    // The constructor alone registers the item, before any program is loaded, which is why its
    // name is still empty.
    ASSERT_EQ(GetScriptDebugger()->GetScripts().GetItems().size(), 1u);
    cZmScriptDebuggerItem* item = GetScriptDebugger()->GetScripts().GetItems()[0];
    EXPECT_STREQ(item->GetName().GetText(), "");
    ASSERT_EQ(script.Load("one.amx"), 0);
    ASSERT_EQ(script.Load("two.amx"), 0);
    ASSERT_EQ(GetScriptDebugger()->GetScripts().GetItems().size(), 1u);
    // The same pointer as before both loads: loading renames the item and does not replace it.
    EXPECT_EQ(GetScriptDebugger()->FindItem(*script.GetMachine()), item);
    EXPECT_STREQ(item->GetName().GetText(), "two.amx");
    EXPECT_EQ(item->GetScript(), &script);
}

TEST_F(ScriptDebuggerHostTest, TheHookAnswersZeroAtOnceWhileTheFlagIsOff)
{
    Set("Enabled", 1.0f);
    Set("Visible", 1.0f);
    Write(kDebugged);
    cGameScript script;
    ASSERT_EQ(script.Load("script.amx"), 0);
    Set("Enabled", 0.0f);
    // The flag is a stored value, so changing the setting has no effect on it until a script is
    // constructed.
    cGameScript other; // reads the flag anew
    EXPECT_EQ(GetScriptDebuggerFlag(), 0);
    // The same code, 99, makes the hook answer Error::Debug once the flag is on again. The 0 here
    // thus comes from the flag being off, not from the code.
    script.GetMachine()->Debug().dbgcode = Platform::Amx::DebugCode(99);
    EXPECT_EQ(ScriptDebugHook(*script.GetMachine()), 0);
    Set("Enabled", 1.0f);
    cGameScript third;
    EXPECT_EQ(ScriptDebugHook(*script.GetMachine()), int32_t(Platform::Amx::Error::Debug));
}
} // namespace
