// The unit, aircraft and building executors: their tables and idle states. The unit's order handlers
// are bound under their names; a name without a built handler refuses (3).
#include <cstring>

#include "Libs/Objects/ClassDescriptor.h"
#include "Source/Game/Commands/CommandExecutor.h"
#include "Source/Game/Commands/StateHandlerTable.h"
#include "Source/Game/Controllers/UnitSupportOrders.h"

// The aircraft executor derives from the unit executor and starts from its table; the building
// executor derives straight from cCommandExecutor and fills a table of its own.
QV_DEFINE_DESCRIPTOR(cUnitCommandExecutor, cCommandExecutor, Creatable)
QV_DEFINE_DESCRIPTOR(cAirPlaneCommandExecutor, cUnitCommandExecutor, Creatable)
QV_DEFINE_DESCRIPTOR(cBuildingCommandExecutor, cCommandExecutor, Creatable)

namespace
{
// One table for each executor kind, shared by its instances: constructors acquire it through these
// pointers and destructors release it, so the calls must stay paired.
cStateHandlerTable* g_UnitTable = nullptr;
cStateHandlerTable* g_AirPlaneTable = nullptr;
cStateHandlerTable* g_BuildingTable = nullptr;

using U = cUnitCommandExecutor;

// The handlers built so far, under the names of their cells and row entries; the others refuse.
struct tBuiltHandler
{
    const char* Name;
    tStateHandler Handler;
};
struct tBuiltUpdate
{
    const char* Name;
    tStateUpdateHandler Update;
};

// Turns a name into a handler by asking the support orders, the mounting orders and then the list
// below, and takes the first answer. A name found nowhere raises no error: it is bound to
// OnUnitOrder, so a misspelt name quietly becomes an order that does nothing.
tStateHandler UnitOrder(const char* name)
{
    // The orders that controllers carry out come first: the attack column is theirs for a dug-in unit.
    if (const tStateHandler support = FindSupportOrderHandler(name); support.IsSet())
        return support;
    if (const tStateHandler mounting = U::FindMountingHandler(name); mounting.IsSet())
        return mounting;
    // Built once, on the first call that gets this far. Each name stands twice, as the search key
    // and as the label given to the binding, and the two should stay alike.
    static const tBuiltHandler kBuilt[] = {
        {"unit stop handler", BindStateHandler<&U::OnStopOrder>("unit stop handler")},
        {"unit move handler", BindStateHandler<&U::OnMoveOrder>("unit move handler")},
        {"unit follow handler", BindStateHandler<&U::OnFollowOrder>("unit follow handler")},
        {"unit turn handler", BindStateHandler<&U::OnTurnOrder>("unit turn handler")},
        {"unit turn-weapons handler", BindStateHandler<&U::OnTurnWeaponsOrder>("unit turn-weapons handler")},
        {"move leave", BindStateHandler<&U::LeaveMove>("move leave")},
        {"stopping enter", BindStateHandler<&U::EnterStopping>("stopping enter")},
        {"stopping leave", BindStateHandler<&U::LeaveStopping>("stopping leave")},
        {"turning leave", BindStateHandler<&U::LeaveTurning>("turning leave")},
        {"dead enter", BindStateHandler<&U::EnterDead>("dead enter")},
        {"unit attack handler", BindStateHandler<&U::OnAttackOrder>("unit attack handler")},
        {"attack while moving", BindStateHandler<&U::OnAttackWhileMoving>("attack while moving")},
        {"unit clear-area handler", BindStateHandler<&U::OnClearAreaOrder>("unit clear-area handler")},
        {"attack leave", BindStateHandler<&U::LeaveAttack>("attack leave")},
        {"move-attack leave", BindStateHandler<&U::LeaveMoveAttack>("move-attack leave")},
        {"mounted-attack leave", BindStateHandler<&U::LeaveMountedAttack>("mounted-attack leave")},
        {"unmount during a mounted attack",
         BindStateHandler<&U::OnUnmountDuringMountedAttack>("unmount during a mounted attack")},
        {"unit defuse handler", BindStateHandler<&U::OnDefuseMine>("unit defuse handler")},
        {"defuse leave", BindStateHandler<&U::LeaveDefuseMine>("defuse leave")},
        {"unit approach-entity handler", BindStateHandler<&U::OnApproachEntity>("unit approach-entity handler")},
        {"unit approach-position handler", BindStateHandler<&U::OnApproachPos>("unit approach-position handler")},
    };
    for (const tBuiltHandler& built : kBuilt)
        if (std::strcmp(built.Name, name) == 0)
            return built.Handler;
    return BindStateHandler<&U::OnUnitOrder>(name);
}

// The same search as UnitOrder, for update functions; its fallback is UpdateUnitState, which
// answers 0 and leaves the state untouched.
tStateUpdateHandler UnitUpdate(const char* name)
{
    if (const tStateUpdateHandler support = FindSupportOrderUpdate(name); support.IsSet())
        return support;
    if (const tStateUpdateHandler mounting = U::FindMountingUpdate(name); mounting.IsSet())
        return mounting;
    static const tBuiltUpdate kBuilt[] = {
        {"move update", BindStateUpdate<&U::UpdateMove>("move update")},
        {"follow update", BindStateUpdate<&U::UpdateFollow>("follow update")},
        {"turning update", BindStateUpdate<&U::UpdateTurning>("turning update")},
        {"turning-weapons update", BindStateUpdate<&U::UpdateTurningWeapons>("turning-weapons update")},
        {"attack update", BindStateUpdate<&U::UpdateAttack>("attack update")},
        {"move-attack update", BindStateUpdate<&U::UpdateMoveAttack>("move-attack update")},
        {"mounted-attack update", BindStateUpdate<&U::UpdateMountedAttack>("mounted-attack update")},
        {"clearing-area update", BindStateUpdate<&U::UpdateClearingArea>("clearing-area update")},
        {"defuse update", BindStateUpdate<&U::UpdateDefuseMine>("defuse update")},
        {"approach-entity update", BindStateUpdate<&U::UpdateApproachEntity>("approach-entity update")},
    };
    for (const tBuiltUpdate& built : kBuilt)
        if (std::strcmp(built.Name, name) == 0)
            return built.Update;
    return BindStateUpdate<&U::UpdateUnitState>(name);
}
} // namespace

cUnitCommandExecutor::cUnitCommandExecutor()
{
    SetTable(cStateHandlerTable::Acquire(g_UnitTable, &cUnitCommandExecutor::FillUnitHandlers));
}

cUnitCommandExecutor::~cUnitCommandExecutor()
{
    // The callback belongs to this executor, so it has to go first; a death message sent later
    // would otherwise reach a destroyed object.
    GetMessageManager()->RemoveListeners(this, MessageCallback<&cUnitCommandExecutor::OnDeath>());
    cStateHandlerTable::Release(g_UnitTable);
}

// Fallback for order names without a handler: the message is ignored and answered with
// kResultDone.
int32_t cUnitCommandExecutor::OnUnitOrder(tMessageBase*) { return kResultDone; }

float cUnitCommandExecutor::UpdateUnitState(tStateBase&, float) { return 0.0f; }

// Fills the unit table in layers, later ones overwriting earlier ones: base handlers, whole order
// columns, single cells, state rows, then rows that are cleared and given a few cells back. The
// sequence is part of the result: a column filled after a row is cleared puts its order back into
// that row.
void cUnitCommandExecutor::FillUnitHandlers(cStateHandlerTable& table)
{
    FillBaseHandlers(table);
    struct Column
    {
        int32_t Message;
        const char* Name;
    };
    static const Column kColumns[] = {
        {kCmdStop, "unit stop handler"},
        {kCmdMove, "unit move handler"},
        {kCmdFollow, "unit follow handler"},
        {kCmdAttack, "unit attack handler"},
        {kCmdMount, "unit mount handler"},
        {kCmdUnmount, "unit unmount handler"},
        {kCmdTurn, "unit turn handler"},
        {kCmdTurnWeapons, "unit turn-weapons handler"},
        {kCmdDefuseMine, "unit defuse handler"},
        {kCmdRepair, "unit repair handler"},
        {kCmdHeal, "unit heal handler"},
        {kCmdHaul, "unit haul handler"},
        {kCmdEndHaul, "unit end-haul handler"},
        {kCmdLink, "unit link handler"},
        {kCmdDigin, "unit dig-in handler"},
        {kCmdSetWeaponMode, "unit weapon-mode handler"},
        {kCmdSetMovementStyle, "unit movement-style handler"},
        {kCmdSetFiringBehavior, "unit firing-behaviour handler"},
        {kCmdSetMovementBehavior, "unit movement-behaviour handler"},
        {kCmdApproachEntity, "unit approach-entity handler"},
        {kCmdApproachPos, "unit approach-position handler"},
        {kCmdWaitForMe, "unit wait-for-me handler"},
        {kCmdICantWaitForYou, "unit can't-wait handler"},
        {kCmdClearArea, "unit clear-area handler"},
    };
    for (const Column& column : kColumns)
        table.FillColumn(column.Message, UnitOrder(column.Name));
    // States 15 and 17 are the dug-in ones and state 3 is moving, as their updates below show.
    // These cells must follow the column loop, which would otherwise overwrite the stop and attack
    // cells with the general handlers. Digging out has no column above, so it is bound here for
    // the dug-in states.
    table.SetCell(15, kCmdStop, UnitOrder("stop while dug in"));
    table.SetCell(17, kCmdStop, UnitOrder("stop while dug in"));
    table.SetCell(3, kCmdAttack, UnitOrder("attack while moving"));
    table.SetCell(15, kCmdDigout, UnitOrder("dig out"));
    table.SetCell(17, kCmdDigout, UnitOrder("dig out"));

    struct Row
    {
        int32_t State;
        const char* Enter;
        const char* Update;
        const char* Leave;
    };
    // "nothing" binds a function that does nothing; null leaves the entry empty.
    static const Row kRows[] = {
        {0, nullptr, nullptr, "nothing"},
        {1, nullptr, "attack update", "attack leave"},
        {3, "nothing", "move update", "move leave"},
        {4, "nothing", "move-attack update", "move-attack leave"},
        {7, nullptr, "follow update", nullptr},
        {8, "mounting enter", "mounting update", "mounting leave"},
        {9, "mounted enter", "mounted update", "mounted leave"},
        {10, "melee enter", nullptr, "melee leave"},
        {11, nullptr, "mounted-attack update", "mounted-attack leave"},
        {12, "approach-hauled enter", "approach-hauled update", "approach-hauled leave"},
        {13, nullptr, nullptr, "hauled leave"},
        {15, nullptr, "dug-in update", nullptr},
        {17, nullptr, "dug-in attack update", "attack leave"},
        {19, "nothing", "heal update", "heal leave"},
        {22, "nothing", "repair update", "repair leave"},
        {24, "nothing", "defuse update", "defuse leave"},
        {27, nullptr, "turning update", "turning leave"},
        {28, nullptr, "approach-entity update", nullptr},
        {30, "stopping enter", nullptr, "stopping leave"},
        {32, nullptr, "clearing-area update", nullptr},
        {33, nullptr, nullptr, "nothing"},
        {35, nullptr, "alter-style update", nullptr},
        {37, "defender enter", nullptr, "defender leave"},
        {38, "waiting-for-melee enter", "waiting-for-melee update", "waiting-for-melee leave"},
        {40, nullptr, "turning-weapons update", nullptr},
    };
    // Null is tested first because strcmp must not receive it. In row 3, "nothing" gives the
    // do-nothing handler for the enter, while "move leave" goes on to UnitOrder.
    const auto entry = [](const char* name) {
        if (name == nullptr)
            return tStateHandler{};
        return std::strcmp(name, "nothing") == 0 ? NothingHandler() : UnitOrder(name);
    };
    for (const Row& row : kRows)
    {
        // A null enter or leave is written as an empty handler, but a null update is skipped and
        // leaves what FillBaseHandlers set. Row 7 thus gets empty enter and leave entries around
        // its follow update.
        table.SetEnter(row.State, entry(row.Enter));
        if (row.Update != nullptr)
            table.SetUpdate(row.State, UnitUpdate(row.Update));
        table.SetLeave(row.State, entry(row.Leave));
    }
    // Bound directly, as the list in UnitUpdate has no stand-by entry; row 0 above leaves its
    // update null.
    table.SetUpdate(0, BindStateUpdate<&U::UpdateStandBy>("stand-by update"));

    // The hauled state takes unlink and, from the last step below, reset.
    table.ClearRow(13);
    table.SetCell(13, kCmdUnlink, UnitOrder("unlink while hauled"));
    // State 31 keeps two orders, both about the wait list; the wait-for-me order gets another
    // handler here than its column gave the other states.
    table.ClearRow(31);
    table.SetUpdate(31, UnitUpdate("waiting update"));
    table.SetLeave(31, UnitOrder("waiting leave"));
    table.SetCell(31, kCmdDontWaitForMe, UnitOrder("remove the sender from the wait list"));
    table.SetCell(31, kCmdWaitForMe, UnitOrder("add the sender to the wait list"));
    // The mounted states 9 and 11 get back unmount, attack and stop. They differ in unmount alone,
    // which has its own handler during a mounted attack; move and turn have no cell in either.
    table.ClearRow(9);
    table.ClearRow(11);
    table.SetCell(9, kCmdUnmount, UnitOrder("unit unmount handler"));
    table.SetCell(9, kCmdAttack, UnitOrder("unit attack handler"));
    table.SetCell(9, kCmdStop, UnitOrder("stop while mounted"));
    table.SetCell(11, kCmdUnmount, UnitOrder("unmount during a mounted attack"));
    table.SetCell(11, kCmdStop, UnitOrder("stop while mounted"));
    table.SetCell(11, kCmdAttack, UnitOrder("unit attack handler"));
    // Cells that the columns filled and that must be empty again. States 14 and 16 lose dig-in,
    // move and turn; the dug-in states 15 and 17 lose dig-in and move but keep turn.
    static const int32_t kClearedCells[][2] = {
        {15, kCmdDigin}, {15, kCmdMove}, {14, kCmdDigin}, {14, kCmdMove}, {14, kCmdTurn},
        {16, kCmdDigin}, {16, kCmdMove}, {16, kCmdTurn}, {17, kCmdDigin}, {17, kCmdMove},
    };
    for (const auto& cell : kClearedCells)
        table.ClearCell(cell[0], cell[1]);
    // Drops the orders the columns gave the dead state, such as move, and leaves it its enter
    // handler.
    table.ClearRow(25);
    table.SetEnter(25, UnitOrder("dead enter"));
    // Comes last so that the rows cleared above, the dead state's among them, still answer a
    // reset.
    table.FillColumn(kCmdReset, BindStateHandler<&cCommandExecutor::OnResetCommand>("base reset handler"));
}

cAirPlaneCommandExecutor::cAirPlaneCommandExecutor()
{
    // The base constructor has already acquired and set the unit table. This call puts the
    // aircraft table in use instead, while the hold on the unit table lasts until the base
    // destructor releases it.
    SetTable(cStateHandlerTable::Acquire(g_AirPlaneTable, &cAirPlaneCommandExecutor::FillAirPlaneHandlers));
}

cAirPlaneCommandExecutor::~cAirPlaneCommandExecutor() { cStateHandlerTable::Release(g_AirPlaneTable); }

// Starts from the whole unit table, so a change in FillUnitHandlers reaches aircraft too, unless
// it concerns the entries replaced here.
void cAirPlaneCommandExecutor::FillAirPlaneHandlers(cStateHandlerTable& table)
{
    FillUnitHandlers(table);
    // Filled after the unit's cells, so the attack handlers of states 3, 9 and 11 give way to the
    // aircraft's single one.
    table.FillColumn(kCmdAttack, BindStateHandler<&cAirPlaneCommandExecutor::OnAirAttack>("aircraft attack handler"));
    table.SetUpdate(6, BindStateUpdate<&cAirPlaneCommandExecutor::UpdateBomb>("bombing update"));
    table.SetUpdate(26, BindStateUpdate<&cAirPlaneCommandExecutor::UpdateAirWait>("aircraft wait update"));
}

cBuildingCommandExecutor::cBuildingCommandExecutor()
{
    SetTable(cStateHandlerTable::Acquire(g_BuildingTable, &cBuildingCommandExecutor::FillBuildingHandlers));
}

cBuildingCommandExecutor::~cBuildingCommandExecutor()
{
    // The death and melee-end callbacks both go before the executor does, so that the message
    // manager keeps no call into a destroyed object.
    GetMessageManager()->RemoveListeners(this, MessageCallback<&cBuildingCommandExecutor::OnDeath>());
    GetMessageManager()->RemoveListeners(this, MessageCallback<&cBuildingCommandExecutor::OnMeleeEnd>());
    cStateHandlerTable::Release(g_BuildingTable);
}

// Uses neither FillBaseHandlers nor the unit's columns, so the orders a building takes are named
// here, with throw-event and reset bound to the common executor's handlers. As in the unit table,
// later steps overwrite earlier ones.
void cBuildingCommandExecutor::FillBuildingHandlers(cStateHandlerTable& table)
{
    using B = cBuildingCommandExecutor;
    const tStateHandler stop = BindStateHandler<&B::OnStopOrder>("building stop handler");
    table.FillColumn(kCmdStop, stop);
    table.FillColumn(kCmdAttack, BindStateHandler<&B::OnAttackOrder>("building attack handler"));
    table.FillColumn(kCmdMove, BindStateHandler<&B::OnMoveOrder>("building move handler"));
    table.ClearRow(25);
    table.SetUpdate(0, BindStateUpdate<&B::UpdateBuildingStandBy>("building stand-by update"));
    table.SetLeave(0, NothingHandler());
    table.SetLeave(1, BindStateHandler<&B::LeaveAttack>("building attack leave"));
    table.FillColumn(kCmdSetFiringBehavior,
                     BindStateHandler<&B::OnSetFiringBehaviorOrder>("building firing-behaviour handler"));
    table.FillColumn(kCmdMelee, BindStateHandler<&B::OnMeleeOrder>("building melee handler"));
    // Takes the orders filled so far from state 10 and gives stop back. The throw-event, unmount
    // and reset columns are filled later and so do reach this state.
    table.ClearRow(10);
    table.SetCell(10, kCmdStop, stop);
    table.SetEnter(36, BindStateHandler<&B::EnterMelee>("building-melee enter"));
    table.SetLeave(36, BindStateHandler<&B::LeaveMelee>("building-melee leave"));
    table.FillColumn(kCmdThrowEvent,
                     BindStateHandler<&cCommandExecutor::OnThrowEventCommand>("base throw-event handler"));
    table.FillColumn(kCmdUnmount, BindStateHandler<&B::OnUnmountOrder>("building unmount handler"));
    // Cleared a second time, because the firing-behaviour, melee, throw-event and unmount columns
    // filled since the first clearing put cells into this row again.
    table.ClearRow(25);
    table.SetEnter(25, BindStateHandler<&B::EnterDead>("building dead enter"));
    // Follows the last clearing, so that state 25 answers a reset as well.
    table.FillColumn(kCmdReset, BindStateHandler<&cCommandExecutor::OnResetCommand>("base reset handler"));
}
