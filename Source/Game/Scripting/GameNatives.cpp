/*
 * Builds the two tables through which a script's native calls reach the game, and hands out
 * pointers to them. A table starts as a row of placeholders, one for each name; the Fill functions
 * and the two squad orders then put working functions over them, so names and indices must agree.
 * RegisterGameNatives enters the game table in the list from which cGameScript binds its programs,
 * while the general table is fetched by cGameScript directly.
 */
#include "Source/Game/Scripting/GameNatives.h"

#include <array>
#include <string>
#include <utility>

#include "Libs/Engine/Script/ScriptNatives.h"
#include "Platform/System/DebugOutput.h"
#include "Source/Game/AI/ComputerPlayer.h"
#include "Source/Game/Scripting/EntityNatives.h"
#include "Source/Game/Scripting/GameScript.h"
#include "Source/Game/Scripting/NativeArguments.h"

using Platform::Amx::Cell;
using Platform::Amx::Machine;
using Platform::Amx::NativeEntry;

namespace
{
// A name's place is its index in the table, and the bare numbers between the groups give the index
// of the name that follows: Recon is 48, Add2Group 71. A name put in the middle shifts those
// behind it. One name too many does not compile; one too few leaves a null name at the end.
constexpr const char* kGameNames[kGameNativeCount] = {
    "CmdThrowEvent", "CmdGroupThrowEvent", "CmdStop", "CmdGroupStop", "CmdMove", "CmdGroupMove", "CmdFollow",
    "CmdGroupFollow", "CmdAttack", "CmdGroupAttack", "CmdAttackPos", "CmdGroupAttackPos", "CmdMount",
    "CmdGroupMount", "CmdUnmount", "CmdGroupUnmount", "CmdTurnToDir", "CmdGroupTurnToDir", "CmdTurnToPos",
    "CmdGroupTurnToPos", "CmdTurnWpToDir", "CmdGroupTurnWpToDir", "CmdTurnWpToPos", "CmdGroupTurnWpToPos",
    "CmdDefuse", "CmdGroupDefuse", "CmdRepair", "CmdGroupRepair", "CmdHeal", "CmdGroupHeal", "CmdHaul",
    "CmdGroupHaul", "CmdEndHaul", "CmdGroupEndHaul", "CmdDigin", "CmdGroupDigin", "CmdDigout", "CmdGroupDigout",
    "CmdSetWM", "CmdGroupSetWM", "CmdSetMS", "CmdGroupSetMS", "CmdSetFB", "CmdGroupSetFB", "CmdSetMB",
    "CmdGroupSetMB", "CmdWait", "CmdGroupWait",
    // 48
    "Recon", "AirStrikeEntity", "AirStrikePos", "Artillery", "GetEntityByComp", "AddObjective",
    "GetObjectiveState", "SetObjectiveState", "RemoveObjective", "EndMission", "GetDifficulty", "ShowMessage",
    "ShowShortMessage", "ShowShortMessageP1", "ShowShortMessageP2", "ShowShortMessageP3", "ShowShortMessageP4",
    "PlaySound", "AddSoundMessage", "ClearSoundMessages", "SetEnabledMessages", "SetCountDown", "GetCountDown",
    // 71
    "Add2Group", "RemoveFromGroup", "IsInSelector", "Iterate", "ItNext", "ItEntity", "ItStop", "HideEntity",
    "ShowEntity", "IsEntityHidden", "CreateEntity", "DestructEntity", "GetLastKilledEntity", "PlayAnim", "StopAnim",
    "SetAILevel",
    // 87
    "ShowUI", "HideUI", "IsUIVisible", "SetCutScene", "SetCSProgressSteps", "CSProgressStep", "DisableUserControl",
    "EnableUserControl", "PauseGame", "ResumeGame", "SetGameSpeed", "GetGameSpeed", "DisableCameraCtrl",
    "EnableCameraCtrl", "CameraFollow", "GetCameraFollow", "AddPP", "SetMaxPP", "IsDororizire", "AddMapTick",
    "RemoveMapTick", "Add3DIcon", "Remove3DIcon",
    // 110
    "IsMoving", "Log", "GetAlliance", "SetAlliance", "GetNorthDir", "GetEntityDir", "SqCmdMove", "SqCmdAttackPos",
    // 118
    "SetShortInfo", "TriggerReinforce", "GetGameTime", "sin", "cos", "asin", "acos", "sqrt", "RotateVec2",
    "Str2Int",
    // 128
    "DamageEntity", "IsVisible4Enemy", "IsAreaClear", "GetAreaUnitCount", "RefreshFOW", "GodModeOff",
};

constexpr const char* kGeneralNames[kGeneralNativeCount] = {
    "GetEntity", "GetComponent", "GetComponentBase", "GetClassID", "Instanceof", "GetModifier", "IterateEntities",
    "GetPropertyInt", "SetPropertyInt", "GetPropertyFloat", "SetPropertyFloat", "GetPropertyBool",
    "SetPropertyBool", "SetPropertyString", "GetPropertyString", "SetPropertyVec2", "GetPropertyVec2",
    "SetPropertyVec3", "GetPropertyVec3", "SetPropertyQuat", "GetPropertyQuat", "SetPropertyRGBA",
    "GetPropertyRGBA", "GetPropertyObject", "SetPropertyObject", "GetArrayElement", "GetPropArrayLength",
    "AddModifier", "Rnd", "AddEntityEvent", "AddSelectorEvent", "AddUserEvent", "AddTimerEvent", "CallUserEvent",
    "CallUserEventFloat", "RemoveEvent", "RemoveEntityEvent", "Distance", "GetDifficult", "GetPropertyObject",
    "SetPropertyObject", "GetMsgParamObject", "GetMsgParamInt", "GetMsgParamFloat", "GetMsgParamString", "Int2Str",
    "Float2Str", "GetEntityBase", "GetBaseEntity", "ActivateEntity", "DeActivateEntity", "IsEntityActivate",
    "GetNumberSetting", "ConcatString", "CompareString", "StrFind", "StrReplace", "StrMid", "GetListID",
    "GetListName", "AddToSelector", "RemoveFromSelector", "GetListLen", "StartProfiler", "EndProfiler",
};

// IsMoving is 110 and SqCmdMove stands six places after it, hence 116. Both constants must follow
// a change to the names before them.
constexpr int32_t kSqCmdMove = 116;
constexpr int32_t kSqCmdAttackPos = 117;

// A native of later work: 0, and its name on the debugger output the first time a script calls it.
template <const char* const* Names, int32_t Index>
Cell NotYet(Machine&, const Cell*)
{
    // Each pair of table and index is a function with a flag of its own, so the report comes once
    // for a native in the whole run of the program, not once for each script.
    static bool reported = false;
    if (!reported)
    {
        reported = true;
        const std::string text = std::string("script native ") + Names[Index] + " is not available yet: it answers 0\n";
        Platform::DebugOutput(text.c_str());
    }
    return 0;
}

// The squad orders: name, position (three floats), flags.
template <int32_t (*Order)(const cString&, const tVec3&, int32_t)>
Cell SquadOrder(Machine& machine, const Cell* params)
{
    if (Platform::Amx::GetArgumentCount(params) < 3)
        return 0;
    // The script passes the position as an address: params[2] says where in the machine's memory
    // the three floats lie, while params[3] holds the flags themselves.
    tVec3 position;
    SFLB_cScript_GetVec3Param(machine, params[2], &position);
    return Order(SFLB_cScript_GetStringParam(machine, params[1]), position, params[3]);
}

template <const char* const* Names, size_t Count, size_t... I>
constexpr std::array<NativeEntry, Count + 1> MakeTable(std::index_sequence<I...>)
{
    // The indices 0 to Count - 1 unfold into one placeholder each. The entry of two nulls must
    // stay last, since readers such as TableHas walk until they meet it.
    return {NativeEntry{Names[I], &NotYet<Names, int32_t(I)>}..., NativeEntry{nullptr, nullptr}};
}

std::array<NativeEntry, kGameNativeCount + 1> MakeGameTable()
{
    // The placeholders come first, since a slot that no later step fills keeps its NotYet. The
    // span leaves out the closing null entry: it covers 134 of the 135 elements.
    auto table = MakeTable<kGameNames, kGameNativeCount>(std::make_index_sequence<kGameNativeCount>());
    FillCommandNatives(table.data());
    table[kSqCmdMove].function = &SquadOrder<&SqCmdMove>;
    table[kSqCmdAttackPos].function = &SquadOrder<&SqCmdAttackPos>;
    const std::span<NativeEntry> entries(table.data(), kGameNativeCount);
    FillMissionNatives(entries);
    FillEntityNatives(entries);
    FillInterfaceNatives(entries);
    return table;
}

std::array<NativeEntry, kGeneralNativeCount + 1> MakeGeneralTable()
{
    auto table = MakeTable<kGeneralNames, kGeneralNativeCount>(std::make_index_sequence<kGeneralNativeCount>());
    FillGeneralNatives(table.data());
    return table;
}

// Both tables are filled by code that runs at start-up, and the language leaves the order among
// source files open: an initializer in another file must not read them.
const std::array<NativeEntry, kGameNativeCount + 1> g_GameNatives = MakeGameTable();
const std::array<NativeEntry, kGeneralNativeCount + 1> g_GeneralNatives = MakeGeneralTable();
} // namespace

const NativeEntry* GetGameNatives()
{
    return g_GameNatives.data();
}

const NativeEntry* GetGeneralNatives()
{
    return g_GeneralNatives.data();
}

void RegisterGameNatives()
{
    // The order of these calls is the order in the list, and BindingTables hands the tables to the
    // machine in that order.
    NativeTableList::GetInstance()->Add(GetGameNatives());
    RegisterLevelScriptNatives();
    ScriptIterators::ListenForCleanUp();
}
