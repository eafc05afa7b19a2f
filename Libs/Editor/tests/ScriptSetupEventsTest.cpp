/*
 * Drives the event table and the tick counter of a script setup element directly, without scripts,
 * entities or a registry. Events are added first, then messages are matched against them one by
 * one, and the fired flags pile up in the table until they are cleared. The condition is asked
 * after each message, so the tests see on which message it turns true.
 */
#include "Libs/Editor/ScriptSetup/ScriptSetupEvents.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
// An empty sender takes a message from anyone, while an empty filter takes only an empty text.
struct tSetupTestEvent
{
    int32_t classId; // -1: a class the registry does not know
    int32_t type;
    const char* filter;
    const char* sender;
};

struct tSetupTestMessage
{
    int32_t classId;
    int32_t type;
    const char* text;
    const char* sender;
    bool holds; // the condition after this message
};

TEST(ScriptSetupEventsTest, MessagesFireEventsAndTheConditionDecides)
{
    struct Case
    {
        const char* what;
        int32_t condition;
        std::vector<tSetupTestEvent> events;
        std::vector<tSetupTestMessage> messages;
    };
    // In the AND case the first message fires event 0, the second fires it again, and only the
    // third fires event 1, so the condition reads false, false, true. In the bucket case the ids
    // 36 and -26 each lie 31 away from 5, and neither may be taken for it.
    const Case cases[] = {
        {"two senders of one type, OR: either calls",
         kScriptSetupOr,
         {{7, 2, "", "GateA"}, {7, 2, "", "GateB"}},
         {{7, 2, "", "GateC", false}, {7, 2, "", "GateB", true}}},
        {"AND waits for every event",
         kScriptSetupAnd,
         {{7, 2, "", ""}, {9, 0, "", ""}},
         {{7, 2, "", "X", false}, {7, 2, "", "X", false}, {9, 0, "", "Y", true}}},
        {"an empty filter takes only an empty text",
         kScriptSetupOr,
         {{7, 2, "", ""}},
         {{7, 2, "open", "X", false}, {7, 2, "", "X", true}}},
        {"a filter is matched exactly",
         kScriptSetupOr,
         {{7, 2, "open", ""}},
         {{7, 2, "Open", "X", false},
          {7, 2, "ope", "X", false},
          {7, 2, "opens", "X", false},
          {7, 2, "open", "X", true}}},
        {"the type must be the event's",
         kScriptSetupOr,
         {{7, 2, "", ""}},
         {{7, 3, "", "X", false}, {8, 2, "", "X", false}}},
        {"classes of one bucket stay apart",
         kScriptSetupOr,
         {{5, 0, "", ""}},
         {{36, 0, "", "X", false}, {-26, 0, "", "X", false}, {5, 0, "", "X", true}}},
        {"an unknown class never fires: AND never holds",
         kScriptSetupAnd,
         {{-1, 0, "", ""}, {7, 2, "", ""}},
         {{7, 2, "", "X", false}, {0, 0, "", "X", false}}},
        {"a condition past OR never holds", 2, {{7, 2, "", ""}}, {{7, 2, "", "X", false}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A new table for each case, since fired flags would otherwise carry over into the next
        // one.
        cScriptSetupEventTable table;
        for (const tSetupTestEvent& event : c.events)
        {
            // An unknown event still takes its place in the table, which is why AND can never be
            // met with one in it.
            if (event.classId == -1)
                table.AddUnknownEvent();
            else
                table.AddEvent(event.classId, event.type, cString(event.filter), cString(event.sender));
        }
        for (size_t i = 0; i < c.messages.size(); ++i)
        {
            SCOPED_TRACE(i);
            const tSetupTestMessage& message = c.messages[i];
            table.Match(message.classId, message.type, message.text, message.sender);
            EXPECT_EQ(table.Holds(c.condition), message.holds);
        }
    }
}

TEST(ScriptSetupEventsTest, AfterACallEveryEventMustFireAnew)
{
    cScriptSetupEventTable table;
    table.AddEvent(7, 2, cString(), cString());
    table.AddEvent(9, 0, cString(), cString());
    table.Match(7, 2, "", "");
    table.Match(9, 0, "", "");
    ASSERT_TRUE(table.Holds(kScriptSetupAnd));
    // Holding does not reset the flags; the caller clears them once it has made its call.
    table.ClearFired();
    EXPECT_FALSE(table.IsFired(0));
    EXPECT_FALSE(table.IsFired(1));
    // The events fire in the other order this time, because AND asks only that both have fired.
    table.Match(9, 0, "", "");
    EXPECT_FALSE(table.Holds(kScriptSetupAnd));
    table.Match(7, 2, "", "");
    EXPECT_TRUE(table.Holds(kScriptSetupAnd));
    // A message that fires an event twice counts it once.
    table.ClearFired();
    table.Match(7, 2, "", "");
    table.Match(7, 2, "", "");
    EXPECT_FALSE(table.Holds(kScriptSetupAnd));
}

// With a calling time of 5 the counter passes five ticks and calls on the sixth, so the period is
// 6 and the calls fall on 6, 12 and 18. A time of 600 gives no call within the 18 ticks tried.
TEST(ScriptSetupEventsTest, ATimerCallsOnEveryCallingTimePlusOneTick)
{
    const struct
    {
        int32_t callingTime;
        std::vector<int32_t> calls; // ticks from 1 within the first 18
    } cases[] = {
        {5, {6, 12, 18}},
        {1, {2, 4, 6, 8, 10, 12, 14, 16, 18}},
        {600, {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.callingTime);
        cScriptSetupTickCounter counter;
        counter.Restart();
        std::vector<int32_t> calls;
        for (int32_t tick = 1; tick <= 18; ++tick)
        {
            if (counter.Tick(c.callingTime))
                calls.push_back(tick);
        }
        EXPECT_EQ(calls, c.calls);
    }
}
} // namespace
