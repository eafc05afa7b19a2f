/*
 * Follows one script setup holder from its making to its end and checks what it sets up around
 * itself: the debugger, the folder settings and the log channel. The global debugger maker and
 * message receiver are replaced before the holder is made and put back after it is gone.
 */
#include <gtest/gtest.h>

#include <string>

#include "Libs/Editor/ScriptSetup/ScriptSetup.h"
#include "Libs/Editor/ScriptSetup/ScriptSetupBuild.h"
#include "Libs/Editor/ScriptSetup/ScriptSetupFiles.h"
#include "Libs/Engine/EngineSettings.h"
#include "Libs/Objects/Setting.h"
#include "Libs/Engine/Script/LevelScript.h"
#include "Libs/Objects/LogChannel.h"
#include "Libs/Objects/LogProperty.h"

namespace
{
// Raised by the maker the test installs, so it counts how often the holder asks for a debugger.
int g_DebuggersMade = 0;

class cQuietSetupMessages : public IScriptSetupMessages
{
public:
    void Show(const cString&, const cString&) override {}
};

// The last line has index count - 1. A null line gives an empty string, so the search in the test
// fails instead of crashing.
std::string LastLine(const cLogChannel& channel)
{
    const cString* line = channel.GetLines().GetLine(channel.GetLines().GetCount() - 1);
    return line != nullptr ? std::string(line->GetText()) : std::string();
}
} // namespace

// The holder owns "ProgLog\ScriptLog", where a setup's failures go besides their message, and makes sure
// the script debugger and the three folder settings exist; the channel goes with the holder.
TEST(ScriptSetupLog, TheHolderMakesItsChannelAndTheDebuggerAndTheSetupsFailuresAreLoggedThere)
{
    const tScriptDebuggerMaker previousMaker = SetScriptDebuggerMaker([] { ++g_DebuggersMade; });
    cQuietSetupMessages quiet;
    IScriptSetupMessages* previousMessages = SetScriptSetupMessages(&quiet);
    g_DebuggersMade = 0;
    {
        // The block ends the holder's life before the checks that its channel is gone.
        cScriptSetupHolder holder;
        EXPECT_EQ(g_DebuggersMade, 1);
        for (const cTextSettingHandle* folder :
             {&kScriptSetupBasePathSetting, &kScriptSourcePathSetting, &kScriptSetupBinPathSetting})
        {
            const auto* setting = dynamic_cast<const cStringSetting*>(folder->Find());
            ASSERT_NE(setting, nullptr) << folder->GetKey();
            // Compares with the defaults, so a test that ran earlier in the same process must have
            // put its folder settings back.
            EXPECT_STREQ(setting->GetValue().GetText(), folder->GetDefault()) << folder->GetKey();
        }
        cLogChannel* channel = holder.GetLogChannel();
        ASSERT_NE(channel, nullptr);
        EXPECT_EQ(GetLogManager()->FindChannel(cString("ProgLog\\ScriptLog")), channel);
        EXPECT_STREQ(channel->GetProperty()->GetID().GetText(), "proglog\\scriptlog");
        EXPECT_STREQ(channel->GetProperty()->GetParentID().GetText(), "proglog");
        EXPECT_EQ(GetScriptSetupLog(), channel);

        ShowScriptSetupMessage(cString("The Gate Script Has No Elements"), cString("Error"));
        EXPECT_NE(LastLine(*channel).find("Error: The Gate Script Has No Elements"), std::string::npos)
            << LastLine(*channel);
    }
    EXPECT_EQ(GetScriptSetupLog(), nullptr);
    EXPECT_EQ(GetLogManager()->FindChannel(cString("ProgLog\\ScriptLog")), nullptr);
    // The receiver is a local object and must be uninstalled before the test returns.
    SetScriptSetupMessages(previousMessages);
    SetScriptDebuggerMaker(previousMaker);
}
