/*
 * Checks the tables that bind native names to functions, and how natives answer a script that runs
 * in the machine. The first test pins positions in the game and general tables and their order in
 * the shared list. The second loads a small assembled program and reads its return cell after each
 * run.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "Libs/Engine/Script/LevelVariableNatives.h"
#include "Libs/Engine/Script/ScriptNatives.h"
#include "Source/Game/Scripting/tests/ScriptingTestSupport.h"

using namespace ScriptingTest;

namespace
{
class GameNativesTest : public cScriptingTest
{
};

// The end of a table is an entry with both name and function null. An entry with only one of them
// null is still counted, so a half-filled entry does not cut the count short.
int32_t Count(const Platform::Amx::NativeEntry* table)
{
    int32_t count = 0;
    while (table[count].name != nullptr || table[count].function != nullptr)
        ++count;
    return count;
}
} // namespace

TEST_F(GameNativesTest, TheGameTableHoldsItsNamesInOrderAndIsFirstInTheList)
{
    const Platform::Amx::NativeEntry* table = GetGameNatives();
    ASSERT_EQ(Count(table), kGameNativeCount);
    struct sCase
    {
        int32_t index;
        const char* name;
    };
    // The indexes are sampled across the table, so an entry inserted or dropped in between shifts
    // a later name and fails here.
    for (const sCase& c : {sCase{0, "CmdThrowEvent"}, sCase{47, "CmdGroupWait"}, sCase{48, "Recon"},
                           sCase{57, "EndMission"}, sCase{70, "GetCountDown"}, sCase{71, "Add2Group"},
                           sCase{110, "IsMoving"}, sCase{115, "GetEntityDir"}, sCase{116, "SqCmdMove"},
                           sCase{117, "SqCmdAttackPos"}, sCase{121, "sin"}, sCase{125, "sqrt"},
                           sCase{127, "Str2Int"}, sCase{133, "GodModeOff"}})
        EXPECT_STREQ(table[c.index].name, c.name) << c.index;
    EXPECT_EQ(table[kGameNativeCount].name, nullptr);
    // Entries 121 to 125, from "sin" to "sqrt", must be spelled in lower case throughout, since
    // natives are bound by name.
    for (int32_t i = 121; i <= 125; ++i)
        for (const char* p = table[i].name; *p != 0; ++p)
            EXPECT_TRUE(std::islower(static_cast<unsigned char>(*p))) << table[i].name;
    EXPECT_EQ(Count(GetGeneralNatives()), kGeneralNativeCount);
    EXPECT_STREQ(GetGeneralNatives()[39].name, "GetPropertyObject"); // named twice
    EXPECT_STREQ(GetGeneralNatives()[64].name, "EndProfiler");

    const tArray<const Platform::Amx::NativeEntry*>& tables = NativeTableList::GetInstance()->GetTables();
    // At least two, because other tables may have been added after the first two.
    ASSERT_GE(tables.GetCount(), 2);
    EXPECT_EQ(tables[0], table);
    EXPECT_STREQ(tables[1][0].name, "GetVar");
}

TEST_F(GameNativesTest, NativesOfLaterWorkAnswerZeroAndSquadOrdersWithoutASquadZero)
{
    // "later" adds the answers of its two natives, so a sum of 0 covers both. "squad" adds 10 to
    // its native's answer, so a return of 10 shows that the native gave 0 and that the script went
    // on afterwards. Each call pushes the byte count of its arguments last: 12 for three cells,
    // and then 16 bytes come off the stack with the count itself.
    auto script = Loaded(R"(
.native EndMission
.native SqCmdMove
.native GetEntity
.public later
.public squad
later:
    proc
    push.c 1
    push.c 4
    sysreq.c EndMission
    stack 8
    move.alt
    push.alt
    push.c name
    push.c 4
    sysreq.c GetEntity
    stack 8
    pop.alt
    add
    retn
squad:
    proc
    push.c 0
    push.c pos
    push.c name
    push.c 12
    sysreq.c SqCmdMove
    stack 16
    add.c 10
    retn
.data
name: .packed "Nobody"
pos: .cell 0x42480000, 0x42480000, 0
)");
    EXPECT_TRUE(script->GetUnboundNatives().IsEmpty());
    EXPECT_EQ(script->Run("later", 0), 0);
    EXPECT_EQ(script->ReturnCell(), 0);
    EXPECT_EQ(script->Run("squad", 0), 0);
    EXPECT_EQ(script->ReturnCell(), 10); // no computer player has the squad
}
