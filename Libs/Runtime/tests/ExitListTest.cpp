/*
 * Checks the list of functions run at exit: they go newest first, once per registration. The small
 * functions write their numbers to g_Calls, which is cleared before each test and row, so the
 * order of calls can be compared. A run uses up the list, and a later registration begins a new
 * one.
 */
#include "Libs/Runtime/ExitList.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
std::vector<int32_t> g_Calls;

void F1() { g_Calls.push_back(1); }
void F3() { g_Calls.push_back(3); }
void F4() { g_Calls.push_back(4); }
void F2() { g_Calls.push_back(2); }
void F2RegisteringF4()
{
    g_Calls.push_back(2);
    RegisterAtExit(F4);
}

class ExitList : public ::testing::Test
{
protected:
    void SetUp() override { g_Calls.clear(); }
};

TEST_F(ExitList, RunsNewestFirstAndOncePerEntry)
{
    struct Case
    {
        std::vector<tAtExitFunction> registered;
        std::vector<int32_t> calls;
    };
    // A function registered during the run is the newest entry left, so F4 runs right after F2 and
    // before F1.
    const Case kCases[] = {
        {{F1, F2, F3}, {3, 2, 1}},
        {{F1, F1}, {1, 1}},
        {{F1, F2RegisteringF4, F3}, {3, 2, 4, 1}},
        {{}, {}},
    };
    for (const Case& c : kCases)
    {
        g_Calls.clear();
        for (tAtExitFunction function : c.registered)
            RegisterAtExit(function);
        RunAtExitFunctions();
        EXPECT_EQ(g_Calls, c.calls);
    }
}

TEST_F(ExitList, RunDestroysTheListAndALaterRegistrationStartsANewOne)
{
    tAtExitList* list = GetAtExitList();
    EXPECT_EQ(list->GetCount(), 0);
    EXPECT_EQ(list->GetCapacity(), 0);
    EXPECT_EQ(list->GrowMode(), 1);
    for (int32_t i = 0; i < 5; ++i)
        RegisterAtExit(F1);
    // Five entries leave room for 8.
    EXPECT_EQ(GetAtExitList()->GetCapacity(), 8);
    RunAtExitFunctions();
    EXPECT_EQ(g_Calls.size(), 5u);

    RegisterAtExit(F2);
    EXPECT_EQ(GetAtExitList()->GetCount(), 1);
    RunAtExitFunctions();
    EXPECT_EQ(g_Calls.back(), 2);
}
} // namespace
