#include <gtest/gtest.h>

#include "Source/Game/Scripting/Debugger/DebuggerStopPolicy.h"
#include "Source/Game/Scripting/Debugger/ScriptDebuggerItems.h"

namespace
{
using eCommand = cDebuggerStopPolicy::eCommand;

TEST(DebuggerStopPolicy, EachCommandStopsAtTheLinesItNames)
{
    struct Case
    {
        eCommand command;
        int32_t callDepthAtCommand;
        int32_t callDepthAtLine;
        int32_t line;
        bool stops;
    };
    // Line 7 holds a breakpoint; line 8 does not.
    const Case kCases[] = {
        {eCommand::Go, 0, 0, 8, false},         {eCommand::Go, 0, 0, 7, true},
        {eCommand::Go, 2, 0, 7, true},          {eCommand::StepInto, 0, 1, 8, true},
        {eCommand::StopAtNext, 0, 3, 8, true},  {eCommand::StepOver, 1, 2, 8, false},
        {eCommand::StepOver, 1, 2, 7, false},   {eCommand::StepOver, 1, 1, 8, true},
        {eCommand::StepOver, 2, 1, 8, true},
    };
    for (const Case& c : kCases)
    {
        cZmScriptDebuggerItem script("level", nullptr, nullptr);
        cZmScriptDebuggerItem* item = &script;
        cZmScriptDebuggerSourceItem source;
        source.GetBreakpoints().push_back(7);
        cDebuggerStopPolicy policy;
        policy.BeginStop();
        item->GetCallDepth() = c.callDepthAtCommand;
        policy.Take(c.command, item);
        EXPECT_FALSE(policy.IsStopped());
        item->GetCallDepth() = c.callDepthAtLine;
        EXPECT_EQ(policy.StopsAt(*item, source, c.line), c.stops)
            << int(c.command) << " " << c.callDepthAtCommand << " " << c.callDepthAtLine << " line " << c.line;
    }
}

TEST(DebuggerStopPolicy, AReturnOutOfTheSteppedOverCallStopsAtTheNextLine)
{
    cZmScriptDebuggerItem script("level", nullptr, nullptr);
    cZmScriptDebuggerItem* item = &script;
    cZmScriptDebuggerSourceItem source;
    cDebuggerStopPolicy policy;
    item->GetCallDepth() = 2;
    policy.Take(eCommand::StepOver, item);
    item->GetCallDepth() = 3;
    EXPECT_FALSE(policy.StopsAt(*item, source, 1));
    item->GetCallDepth() = 1;
    policy.Returned(*item);
    item->GetCallDepth() = 4;
    EXPECT_TRUE(policy.StopsAt(*item, source, 1));

    // A policy that is reset stops nowhere but at breakpoints.
    policy.Reset();
    EXPECT_EQ(policy.GetRunMode(), 0);
    EXPECT_FALSE(policy.StopsAt(*item, source, 1));
}
} // namespace
