// The three executor tables against their description, column by column and row by row, and the
// dispatch of orders to states without a handler for them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Source/Game/Commands/CommandExecutor.h"
#include "Libs/Objects/ClassRegistry.h"
#include "Source/Game/Commands/StateHandlerTable.h"

namespace
{
// "a-b,c" for the rows in order.
std::string Ranges(const std::vector<int32_t>& rows)
{
    // Expects ascending rows without duplicates, which is how Dump collects them. For {0, 1, 2, 4}
    // the first run goes from index 0 to 2 and gives "0-2", then i jumps to 3 and adds ",4". An
    // empty list gives an empty text.
    std::string text;
    for (size_t i = 0; i < rows.size();)
    {
        size_t j = i;
        // The bound is tested first, so the last row is never compared with one past the end.
        while (j + 1 < rows.size() && rows[j + 1] == rows[j] + 1)
            ++j;
        if (!text.empty())
            text += ",";
        text += std::to_string(rows[i]);
        if (j > i)
            text += "-" + std::to_string(rows[j]);
        i = j + 1;
    }
    return text;
}

// One line per filled column ("1: name rows; name rows"), then one per filled row entry.
std::vector<std::string> Dump(const cStateHandlerTable& table)
{
    // Turns a table into text so that a test can compare all of it at once. A handler that is
    // missing, added or in the wrong row changes a line or the number of lines.
    std::vector<std::string> lines;
    for (int32_t message = 0; message < kMessageColumnCount; ++message)
    {
        // A vector and not a map, so that handlers stay in the order of the first row that holds
        // them. The expected lines depend on it: in column 1 the unit stop handler (row 0) comes
        // before the mounted one (row 9) and the dug-in one (row 15).
        std::vector<std::pair<std::string, std::vector<int32_t>>> handlers;
        for (int32_t state = 0; state < kStateRowCount; ++state)
        {
            const tStateHandler& cell = table.GetCell(state, message);
            if (!cell.IsSet())
                continue;
            // Cells are grouped by name, so two handlers with the same name would be listed as
            // one.
            auto found = std::find_if(handlers.begin(), handlers.end(), [&](const auto& h) { return h.first == cell.Name; });
            if (found == handlers.end())
                handlers.push_back({cell.Name, {state}});
            else
                found->second.push_back(state);
        }
        // A column without handlers leaves no line, which is why the expected lists skip numbers
        // such as 5 and 8 of the unit table.
        if (handlers.empty())
            continue;
        std::string line = std::to_string(message) + ":";
        for (size_t i = 0; i < handlers.size(); ++i)
            line += (i == 0 ? " " : "; ") + handlers[i].first + " " + Ranges(handlers[i].second);
        lines.push_back(line);
    }
    // Row entries follow after all columns, by state and within a state as enter, update, leave.
    // The expected lists have to keep this order.
    for (int32_t state = 0; state < kStateRowCount; ++state)
    {
        if (table.GetEnter(state).IsSet())
            lines.push_back("enter " + std::to_string(state) + ": " + table.GetEnter(state).Name);
        if (table.GetUpdate(state).IsSet())
            lines.push_back("update " + std::to_string(state) + ": " + table.GetUpdate(state).Name);
        if (table.GetLeave(state).IsSet())
            lines.push_back("leave " + std::to_string(state) + ": " + table.GetLeave(state).Name);
    }
    return lines;
}

// Rows without the five emptied ones (9, 11, 13, 25, 31).
const std::string kMostRows = "0-8,10,12,14-24,26-30,32-40";

// The columns shared by the unit and the aircraft table. Only column 4 differs between them, so
// the caller passes its whole line.
std::vector<std::string> UnitColumns(const std::string& attack)
{
    // Lines stand in ascending message order, as Dump writes them. Of the emptied rows, 9, 11, 13
    // and 31 get back a few handlers of their own, such as the stop while mounted or the unlink
    // while hauled. Row 25 gets none here, so apart from what the attack line adds, a dead unit
    // has a handler for the reset alone.
    return {
        "0: base throw-event handler " + kMostRows,
        "1: unit stop handler 0-8,10,12,14,16,18-24,26-30,32-40; stop while mounted 9,11; stop while dug in 15,17",
        "2: unit move handler 0-8,10,12,18-24,26-30,32-40",
        "3: unit follow handler " + kMostRows,
        attack,
        "6: unit mount handler " + kMostRows,
        "7: unit unmount handler 0-10,12,14-24,26-30,32-40; unmount during a mounted attack 11",
        "9: unit turn handler 0-8,10,12,15,17-24,26-30,32-40",
        "10: unit turn-weapons handler " + kMostRows,
        "11: unit defuse handler " + kMostRows,
        "12: unit repair handler " + kMostRows,
        "13: unit heal handler " + kMostRows,
        "14: unit haul handler " + kMostRows,
        "15: unit end-haul handler " + kMostRows,
        "16: unit link handler " + kMostRows,
        "17: unlink while hauled 13",
        "18: unit dig-in handler 0-8,10,12,18-24,26-30,32-40",
        "19: dig out 15,17",
        "20: unit weapon-mode handler " + kMostRows,
        "22: unit movement-style handler " + kMostRows,
        "23: unit firing-behaviour handler " + kMostRows,
        "24: unit movement-behaviour handler " + kMostRows,
        "25: base wait handler " + kMostRows,
        "26: unit approach-entity handler " + kMostRows,
        "27: unit approach-position handler " + kMostRows,
        "29: unit wait-for-me handler " + kMostRows + "; add the sender to the wait list 31",
        "30: remove the sender from the wait list 31",
        "31: unit can't-wait handler " + kMostRows,
        "34: unit clear-area handler " + kMostRows,
        "40: base reset handler 0-40",
    };
}

// The row entries shared by both tables. The unit table has no update in row 6 and passes null for
// bombing, which leaves the line out; wait is the text for the update of row 26.
std::vector<std::string> UnitRows(const char* bombing, const char* wait)
{
    // An entry named "nothing" is still a set entry, so it is printed, unlike a row where no entry
    // was made. The list is cut after row 4 because the optional line for row 6 belongs there.
    std::vector<std::string> rows = {
        "update 0: stand-by update",
        "leave 0: nothing",
        "update 1: attack update",
        "leave 1: attack leave",
        "enter 3: nothing",
        "update 3: move update",
        "leave 3: move leave",
        "enter 4: nothing",
        "update 4: move-attack update",
        "leave 4: move-attack leave",
    };
    if (bombing != nullptr)
        rows.push_back(std::string("update 6: ") + bombing);
    const std::vector<std::string> rest = {
        "update 7: follow update",
        "enter 8: mounting enter",
        "update 8: mounting update",
        "leave 8: mounting leave",
        "enter 9: mounted enter",
        "update 9: mounted update",
        "leave 9: mounted leave",
        "enter 10: melee enter",
        "leave 10: melee leave",
        "update 11: mounted-attack update",
        "leave 11: mounted-attack leave",
        "enter 12: approach-hauled enter",
        "update 12: approach-hauled update",
        "leave 12: approach-hauled leave",
        "leave 13: hauled leave",
        "update 15: dug-in update",
        "update 17: dug-in attack update",
        "leave 17: attack leave",
        "enter 19: nothing",
        "update 19: heal update",
        "leave 19: heal leave",
        "enter 22: nothing",
        "update 22: repair update",
        "leave 22: repair leave",
        "enter 24: nothing",
        "update 24: defuse update",
        "leave 24: defuse leave",
        "enter 25: dead enter",
        std::string("update 26: ") + wait,
        "update 27: turning update",
        "leave 27: turning leave",
        "update 28: approach-entity update",
        "enter 30: stopping enter",
        "leave 30: stopping leave",
        "update 31: waiting update",
        "leave 31: waiting leave",
        "update 32: clearing-area update",
        "leave 33: nothing",
        "update 34: base throw-event update",
        "update 35: alter-style update",
        "enter 37: defender enter",
        "leave 37: defender leave",
        "enter 38: waiting-for-melee enter",
        "update 38: waiting-for-melee update",
        "leave 38: waiting-for-melee leave",
        "update 40: turning-weapons update",
    };
    rows.insert(rows.end(), rest.begin(), rest.end());
    return rows;
}

// Takes the first list by value, so it appends to its own copy and the caller's list stays as it
// was.
std::vector<std::string> Joined(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
} // namespace

TEST(HandlerTables, TheUnitTableHoldsItsHandlersWhereItsSetUpLeavesThem)
{
    cUnitCommandExecutor executor;
    // The unit's attack handler also fills rows 9 and 11, which most other columns leave empty. A
    // mounted unit can therefore take an attack, while rows 13, 25 and 31 stay without one and row
    // 3 has its own handler for attacking on the move.
    EXPECT_EQ(Dump(*executor.GetTable()),
              Joined(UnitColumns("4: unit attack handler 0-2,4-12,14-24,26-30,32-40; attack while moving 3"),
                     UnitRows(nullptr, "base wait update")));
}

// The aircraft's attack handler covers all 41 rows, the dead one included, and replaces even the
// handler for attacking while moving. The last dispatch case below depends on that.
TEST(HandlerTables, TheAircraftTableIsTheUnitTableWithItsOwnAttackBombingAndWait)
{
    cAirPlaneCommandExecutor executor;
    EXPECT_EQ(Dump(*executor.GetTable()),
              Joined(UnitColumns("4: aircraft attack handler 0-40"), UnitRows("bombing update", "aircraft wait update")));
}

TEST(HandlerTables, TheBuildingTableHasOnlyItsOwnHandlers)
{
    cBuildingCommandExecutor executor;
    // Only row 25 is emptied here, and the reset alone reaches it. Row 10 also lacks the move,
    // attack, melee and firing-behaviour handlers, but keeps stop, unmount and throw-event.
    const std::vector<std::string> expected = {
        "0: base throw-event handler 0-24,26-40",
        "1: building stop handler 0-24,26-40",
        "2: building move handler 0-9,11-24,26-40",
        "4: building attack handler 0-9,11-24,26-40",
        "7: building unmount handler 0-24,26-40",
        "8: building melee handler 0-9,11-24,26-40",
        "23: building firing-behaviour handler 0-9,11-24,26-40",
        "40: base reset handler 0-40",
        "update 0: building stand-by update",
        "leave 0: nothing",
        "leave 1: building attack leave",
        "enter 25: building dead enter",
        "enter 36: building-melee enter",
        "leave 36: building-melee leave",
    };
    EXPECT_EQ(Dump(*executor.GetTable()), expected);
}

// The plain executor empties no rows, so both handlers run from 0 to 40, and it has no reset
// handler at all.
TEST(HandlerTables, TheExecutorsOwnTableHoldsTheWaitAndThrowEventOnly)
{
    cCommandExecutor executor;
    const std::vector<std::string> expected = {
        "0: base throw-event handler 0-40",
        "25: base wait handler 0-40",
        "update 26: base wait update",
        "update 34: base throw-event update",
    };
    EXPECT_EQ(Dump(*executor.GetTable()), expected);
}

// Calls Dispatch directly, without queue, owner or base, so neither the ability gate nor queuing
// plays a part. What comes back is the handler's result or, for an empty cell, the state's own
// answer.
TEST(HandlerTables, OrdersWithoutAHandlerAreAnsweredByTheState)
{
    struct Case
    {
        const char* state;
        const char* order;
        bool aircraft;
        // As the rows show, 3 means the order is finished with, 1 that it is kept for later and 0
        // that it is ignored.
        int32_t result;
    };
    // The pairs show that the state decides for an empty cell. cCmdMelee has no handler in any
    // unit row, yet stand-by answers 3 and waiting for units answers 1. The two dead rows with
    // cCmdAttack differ only in the table: the unit's has no handler there, the aircraft's has
    // one.
    const Case cases[] = {
        {"cSTATE_Hauled", "cCmdStop", false, 3},        // empty cell, the state refuses
        {"cSTATE_Hauled", "cCmdReset", false, 3},       // the reset handler, done at once
        {"cSTATE_WaitingForUnits", "cCmdMove", false, 1}, // kept until the wait ends
        {"cSTATE_Dead", "cCmdMove", false, 0},          // ignored for good
        {"cSTATE_Dead", "cCmdAttack", false, 0},
        {"cSTATE_Digin", "cCmdMove", false, 3},
        {"cSTATE_StandBy", "cCmdMelee", false, 3},
        {"cSTATE_WaitingForUnits", "cCmdMelee", false, 1},
        {"cSTATE_Dead", "cCmdAttack", true, 3},         // the aircraft's attack handler reaches the dead
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.state << " " << c.order << " " << c.aircraft);
        cUnitCommandExecutor unit;
        cAirPlaneCommandExecutor aircraft;
        // Both executors are built for each case and the reference picks one, so no state carries
        // over from the case before.
        cUnitCommandExecutor& executor = c.aircraft ? aircraft : unit;
        executor.SetState_(dynamic_cast<tStateBase*>(cClassRegistry::FindClass(c.state)->CreateInstance()));
        tMessageBase* order = dynamic_cast<tMessageBase*>(cClassRegistry::FindClass(c.order)->CreateInstance());
        EXPECT_EQ(executor.Dispatch(order), c.result);
        // Dispatch leaves the order with the caller, unlike PostCommand, which takes it over.
        delete order;
    }
    // A message number without a class reaches an empty column.
    cUnitCommandExecutor executor;
    // Column 5 is empty in the unit table, so the new executor's own state answers with 3, as it
    // does for cCmdMelee in stand-by.
    tMessageBase five(5);
    EXPECT_EQ(executor.Dispatch(&five), 3);
}

// Executors of one class hold a common table with a count of holders. The exact numbers require
// that no other cUnitCommandExecutor is alive while this test runs.
TEST(HandlerTables, ExecutorsOfAClassShareOneTableUntilTheLastGoes)
{
    auto* first = new cUnitCommandExecutor;
    auto* second = new cUnitCommandExecutor;
    const cStateHandlerTable* shared = first->GetTable();
    EXPECT_EQ(second->GetTable(), shared);
    EXPECT_EQ(shared->GetHolderCount(), 2);
    delete first;
    // Read through the second executor, which still holds the table; the count has to drop to 1
    // without the table going away.
    EXPECT_EQ(second->GetTable()->GetHolderCount(), 1);
    delete second;
    cUnitCommandExecutor third;
    // A count of 1 shows that the two deleted executors left no holder behind.
    EXPECT_EQ(third.GetTable()->GetHolderCount(), 1);
}
