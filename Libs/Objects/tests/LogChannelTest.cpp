/*
 * Prints lines into log channels and reads them back from the two places they can end up, the ring
 * in memory and the file under logs. Behaviour is steered through the property each channel gets
 * from the shared manager, either with default values or from a property file. Two clocks are at
 * work: the game logic time stamps the lines, while the fake platform clock decides when buffered
 * files are flushed. The last tests destroy channels or run the exit list while other channels
 * still exist, and check that the survivors go on writing or fall silent.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "InfTestSupport.h"
#include "WorkFolderTestSupport.h"
#include "Libs/Objects/LogChannel.h"
#include "Libs/Objects/LogProperty.h"
#include "Libs/Objects/Scheduler.h"
#include "Libs/Runtime/Clock.h"
#include "Libs/Runtime/ExitList.h"
#include "Platform/System/Clock.h"

namespace fs = std::filesystem;
using InfTest::Std;
using WorkFolderTest::ReadBytes;

namespace
{
// Returns the ring oldest line first. The iterator starts before the first line, so Next must
// succeed before GetLine has one to give.
std::vector<std::string> Lines(const cLogChannel& channel)
{
    std::vector<std::string> lines;
    cLineRing::cIterator walk;
    channel.GetLineIterator(walk);
    while (walk.Next())
        lines.push_back(Std(*walk.GetLine()));
    // Once Next has returned false the iterator must hold no line at all, not a stale last one.
    EXPECT_EQ(walk.GetLine(), nullptr);
    return lines;
}

// A fresh working folder with "logs" in it, a clock that moves only when told, and a fresh manager
// and scheduler (the exit list runs after every test).
class LogChannelTest : public WorkFolderTest::cWorkFolderTest
{
protected:
    void SetUp() override
    {
        // The base goes first because the relative path below has to land in the fresh folder it
        // prepares.
        cWorkFolderTest::SetUp();
        fs::create_directory("logs");
        // The clock ticks on each read only while the time system initialises. With the step back
        // at 0 it stands still, which makes the flush intervals in the tests exact.
        m_Clock.tickStepPerRead = 1;
        TimeSystem::Get()->Init();
        m_Clock.tickStepPerRead = 0;
    }

    static void SetLogicTime(float seconds)
    {
        // Update takes a step, not a target, so the present time is subtracted: from 0, a target
        // of 7.25 gives a step of 7.25.
        cVirtualTimeManager* domain = GetTimeManager()->FindDomain(kGameLogicDomain);
        domain->Update(seconds - domain->GetNow());
    }

    Platform::FakeClock m_Clock;
};

TEST_F(LogChannelTest, ChannelsWithoutPropertyFileTakeTheDefaultsAndTheirOwnFiles)
{
    // Remains of an earlier run. By default a channel clears its file at the start, and the check
    // below wants the file gone before anything is printed.
    std::ofstream("logs/proglog.log") << "old run\n";
    // The backslash in a channel name becomes a folder in the path of its file, and this folder
    // has to exist for the file to open.
    fs::create_directory("logs/proglog");
    cLogChannel prog("ProgLog", "");
    cLogChannel script("ProgLog\\ScriptLog", "ProgLog");

    const cLogProperty* property = prog.GetProperty();
    EXPECT_EQ(Std(property->GetID()), "proglog");
    EXPECT_EQ(Std(property->GetName()), "proglog");
    EXPECT_EQ(property->GetState(), kLogStateAlways);
    EXPECT_TRUE(property->GetWriteToFile() && property->GetWriteToMem() && property->GetTimeStampNeeded() &&
                property->GetClearFileAtStart());
    EXPECT_EQ(property->GetAutoFlushTime(), 2000.0f);
    EXPECT_EQ(property->GetMaxMemLength(), 500);
    EXPECT_FALSE(fs::exists("logs/proglog.log"));
    // The ID is the whole path in lower case, while the name is only its last part.
    EXPECT_EQ(Std(script.GetProperty()->GetID()), "proglog\\scriptlog");
    EXPECT_EQ(Std(script.GetProperty()->GetName()), "scriptlog");
    EXPECT_EQ(Std(script.GetProperty()->GetParentID()), "proglog");

    LogPrintf(&prog, "started %d", 1);
    LogPrintf(&script, "script %s", "run");
    // The clock stands still, so the 2000 ms interval never runs out and the lines reach the disk
    // only through an explicit flush.
    prog.Flush();
    script.Flush();
    EXPECT_EQ(ReadBytes("logs/proglog.log"), "0:  0 - started 1\n");
    EXPECT_EQ(ReadBytes("logs/proglog/scriptlog.log"), "0:  0 - script run\n");
}

TEST_F(LogChannelTest, LinesCarryTheGameLogicTime)
{
    cLogChannel channel("Stamps", "");
    // An interval of 0 flushes on each write, so the file can be read below without calling Flush.
    channel.GetProperty()->SetAutoFlushTime(0.0f);
    LogPrintf(&channel, "abc");
    SetLogicTime(7.25f);
    LogPrintf(&channel, "abc");
    // Text from data goes in as an argument and stays as it is.
    LogPrintf(&channel, "%s", "100%d\n");
    channel.GetProperty()->SetTimeStampNeeded(false);
    LogPrintf(&channel, "plain");
    // 7.25 seconds become "7:250"; the milliseconds are padded with blanks to three places, hence
    // "0:  0" at zero.
    EXPECT_EQ(Lines(channel), (std::vector<std::string>{"0:  0 - abc", "7:250 - abc", "7:250 - 100%d\n", "plain"}));
    // In the file a line that brings its own newline gets no second one, while the others have one
    // added.
    EXPECT_EQ(ReadBytes("logs/stamps.log"), "0:  0 - abc\n7:250 - abc\n7:250 - 100%d\nplain\n");
    EXPECT_EQ(channel.GetLineCount(), 4);
}

TEST_F(LogChannelTest, TheRingKeepsTheLastLinesAndSurvivesResizing)
{
    cLogChannel channel("Ring", "");
    channel.GetProperty()->SetTimeStampNeeded(false);
    channel.GetProperty()->SetMaxMemLength(3);
    for (int32_t i = 1; i <= 5; ++i)
        LogPrintf(&channel, "%d", i);
    EXPECT_EQ(Lines(channel), (std::vector<std::string>{"3", "4", "5"}));

    // A smaller limit cuts the ring at once, without waiting for the next line.
    channel.GetProperty()->SetMaxMemLength(2);
    EXPECT_EQ(Lines(channel).size(), 2u);
    LogPrintf(&channel, "6");
    EXPECT_EQ(Lines(channel).back(), "6");
    EXPECT_EQ(Lines(channel).size(), 2u);
    // A limit of zero or below keeps no lines, yet printing must still work and still count.
    for (int32_t limit : {0, -4})
    {
        channel.GetProperty()->SetMaxMemLength(limit);
        LogPrintf(&channel, "gone");
        EXPECT_TRUE(Lines(channel).empty()) << limit;
    }
    channel.GetProperty()->SetMaxMemLength(4);
    LogPrintf(&channel, "7");
    channel.ClearLines();
    EXPECT_TRUE(channel.GetLines().IsEmpty());
    // The count covers lines ever printed, not lines held: 5 + 1 + 2 + 1 = 9, although the ring
    // has just been emptied.
    EXPECT_EQ(channel.GetLineCount(), 9);
}

TEST_F(LogChannelTest, StatesZeroAndOneAreSilent)
{
    cLogChannel channel("Quiet", "");
    for (int32_t state : {kLogStateDisabled, kLogStateOnlyDebug})
    {
        channel.GetProperty()->SetState(state);
        LogPrintf(&channel, "nothing");
        EXPECT_EQ(channel.GetLineCount(), 0) << state;
        // The file is opened by the first line that is really written, so a silent channel leaves
        // it closed.
        EXPECT_FALSE(channel.IsFileOpen()) << state;
    }
    channel.GetProperty()->SetState(kLogStateAlways);
    LogPrintf(&channel, "now");
    EXPECT_EQ(channel.GetLineCount(), 1);
    EXPECT_TRUE(channel.IsFileOpen());
    LogPrintf(nullptr, "nowhere");
}

TEST_F(LogChannelTest, AFileThatCannotBeOpenedLeavesTheRingAndTheCallersErrno)
{
    cLogChannel channel("NoFolder\\Chan", "");
    // A failed open sets errno itself. The value planted here must survive, because callers may
    // log before they look at their own error.
    errno = EACCES;
    LogPrintf(&channel, "kept");
    EXPECT_EQ(errno, EACCES);
    EXPECT_TRUE(channel.GetProperty()->GetFileFailed());
    EXPECT_EQ(Lines(channel).size(), 1u);

    // With the file failed and memory switched off the line has nowhere to go, so it is not
    // counted either.
    channel.GetProperty()->SetWriteToMem(false);
    LogPrintf(&channel, "formatted for nobody");
    EXPECT_EQ(channel.GetLineCount(), 1);
}

TEST_F(LogChannelTest, FilesAreFlushedByIntervalOnTheNextWriteToAnyChannel)
{
    cLogChannel slow("Slow", "");
    cLogChannel other("Other", "");
    const auto slowBytes = [] { return ReadBytes("logs/slow.log").size(); };
    LogPrintf(&slow, "one");
    EXPECT_EQ(slowBytes(), 0u);
    m_Clock.AdvanceMs(1500);
    LogPrintf(&slow, "two");
    EXPECT_EQ(slowBytes(), 0u);
    // 2500 ms have now passed, more than the 2000 ms interval, but nothing is flushed until some
    // channel is written to.
    m_Clock.AdvanceMs(1000);
    LogPrintf(&other, "elsewhere");
    EXPECT_EQ(ReadBytes("logs/slow.log"), "0:  0 - one\n0:  0 - two\n");

    other.GetProperty()->SetAutoFlushTime(0.0f);
    LogPrintf(&other, "at once");
    EXPECT_EQ(ReadBytes("logs/other.log"), "0:  0 - elsewhere\n0:  0 - at once\n");
}

TEST_F(LogChannelTest, PropertiesComeFromThePropertyFileByNormalisedId)
{
    // Only the first entry takes effect. Channels look up their lower-case ID, so "proglog" is
    // found, "AILog" does not match "ailog", and the block of another class is no property.
    std::ofstream("logs/LogProperties.inf", std::ios::binary)
        << "[: cLogProperty]\r\n{\r\n\tID = \"proglog\"\r\n\tState = 0\r\n}\r\n"
        << "[: cLogProperty]\r\n{\r\n\tID = \"AILog\"\r\n\tState = 0\r\n}\r\n"
        << "[: cStringSetting]\r\n{\r\n\tValue = \"no property\"\r\n}\r\n";
    cLogChannel prog("ProgLog", "");
    cLogChannel ai("AILog", "");
    EXPECT_FALSE(prog.IsEnabled());
    EXPECT_TRUE(ai.IsEnabled());
    EXPECT_EQ(Std(ai.GetProperty()->GetID()), "ailog");
    prog.GetProperty()->SetState(kLogStateAlways);
    EXPECT_TRUE(prog.IsEnabled());
}

class cRecordingListener : public cLogListener
{
public:
    void OnLogEvent(const cLogEvent& record) override
    {
        heard.push_back(record.Channel);
        // Looks the channel up by name during the event, to prove that the manager still lists it
        // at that moment.
        stillListed = GetLogManager()->FindChannel("Child") == record.Channel;
    }
    std::vector<cLogChannel*> heard;
    bool stillListed = false;
};

TEST_F(LogChannelTest, DestroyedChannelsLeaveTheManagerAfterTellingTheListener)
{
    cRecordingListener listener;
    GetLogManager()->SetListener(&listener);
    cLogChannel top("Top", "");
    // A channel whose parent does not exist is listed at the top level, next to those with an
    // empty parent.
    cLogChannel orphan("Orphan", "Nowhere");
    auto child = std::make_unique<cLogChannel>("Child", "TOP");
    const auto children = [](const char* parent) {
        const std::unique_ptr<tPtrArray<cLogChannel*>> list = GetLogManager()->GetChildChannels(parent);
        return std::vector<cLogChannel*>(list->begin(), list->end());
    };
    EXPECT_EQ(children(""), (std::vector<cLogChannel*>{&top, &orphan}));
    EXPECT_EQ(children("top"), (std::vector<cLogChannel*>{child.get()}));

    // Kept only for comparison; it must not be dereferenced after the reset.
    cLogChannel* childAddress = child.get();
    child.reset();
    EXPECT_EQ(listener.heard, (std::vector<cLogChannel*>{childAddress}));
    EXPECT_TRUE(listener.stillListed);
    EXPECT_EQ(GetLogManager()->FindChannel("child"), nullptr);
    EXPECT_TRUE(children("top").empty());
    // The manager outlives this local listener and must not keep a pointer to it.
    GetLogManager()->SetListener(nullptr);
}

TEST_F(LogChannelTest, TwoChannelsOfOneNameEachLeaveOnlyThemselves)
{
    auto first = std::make_unique<cLogChannel>("Twin", "");
    cLogChannel second("Twin", "");
    // The manager has to remove the channel by identity. Going by name could take out the second
    // twin instead.
    first.reset();
    EXPECT_EQ(GetLogManager()->FindChannel("twin"), &second);
    // The survivor is still written and flushed with every other channel.
    LogPrintf(&second, "alive");
    EXPECT_EQ(second.GetLineCount(), 1);

    // The manager goes while two channels share its property: neither may reach it afterwards.
    cLogChannel third("Twin", "");
    RunAtExitFunctions();
    for (cLogChannel* twin : {&second, &third})
    {
        LogPrintf(twin, "late");
        EXPECT_EQ(twin->GetProperty(), nullptr);
    }
    EXPECT_EQ(second.GetLineCount(), 1);
}

TEST_F(LogChannelTest, AChannelUsedAfterTheExitListRanTouchesNothingFreed)
{
    cLogChannel channel("Late", "");
    LogPrintf(&channel, "before");
    RunAtExitFunctions();
    EXPECT_EQ(channel.GetProperty(), nullptr);
    LogPrintf(&channel, "after");
    channel.ApplyProperty();
    channel.CheckAutoFlush();
    EXPECT_EQ(channel.GetLineCount(), 1);
    // The exit list wrote out the buffered line although its interval had not passed, and the late
    // line never reached the file.
    EXPECT_EQ(ReadBytes("logs/late.log"), "0:  0 - before\n");
}
} // namespace
