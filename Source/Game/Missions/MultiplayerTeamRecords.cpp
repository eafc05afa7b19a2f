/*
 * Rebuilds a reinforcement system's team records from a filled setup. ReadMultiplayerLimits has to
 * run before SetUpMultiplayerTeamRecords for the settings to count; otherwise the setup's own
 * limits are used. Side, delay and level are worked out by small functions from plain numbers.
 */
#include "Source/Game/Missions/MultiplayerTeamRecords.h"

#include "Source/Game/Missions/MissionSettings.h"
#include "Source/Game/Missions/Reinforcements.h"

namespace
{
constexpr int32_t kTeamCount = 8;

int32_t SideOfTeam(int32_t team)
{
    if (team == 0)
        return 0;
    return team <= 3 ? 2 : 1;
}
} // namespace

int32_t TeamDelayModifier(int32_t team, int32_t mapType, int32_t interval)
{
    // The division truncates: an interval of 45 gives team 5 a modifier of -22 on map type 2.
    return team >= 4 && team <= 7 && mapType == kMapTypeAxisEarly ? -(interval / 2) : 0;
}

int32_t ReinforcementLevelForPoints(int32_t missionPoints, float limit1, float limit2)
{
    // Points equal to a limit have reached it: with limits 50 and 150, 49 gives 0, 50 gives 1 and
    // 150 gives 2.
    if (limit1 > float(missionPoints))
        return 0;
    return limit2 > float(missionPoints) ? 1 : 2;
}

void ReadMultiplayerLimits(tMultiplayerTeamSetUp& setUp)
{
    kMultiplayerLimit1Setting.Register();
    kMultiplayerLimit2Setting.Register();
    setUp.Limit1 = kMultiplayerLimit1Setting.Get();
    setUp.Limit2 = kMultiplayerLimit2Setting.Get();
}

void SetUpMultiplayerTeamRecords(cReinforcementSystem& rules, const tMultiplayerTeamSetUp& setUp)
{
    while (rules.GetTeamRecordCount() > 0)
        rules.RemoveTeamDescriptorAt(0);
    for (int32_t team = 0; team < kTeamCount; ++team)
    {
        auto* record = new cTeamRace;
        record->SetReinforcementDelayModifier(0);
        record->SetSide(SideOfTeam(team));
        // The interval is read from the rules here, so a later change of it does not alter these
        // records.
        record->SetReinforcementDelayModifier(
            TeamDelayModifier(team, setUp.MapType, rules.GetMultiReinforcementInterval()));
        record->SetTeam(team);
        cString name;
        name.Format("deploy%d", int(team));
        record->SetReinforcementDeployAt(name);
        name.Format("arrive%d", int(team));
        record->SetReinforcementArriveTo(name);
        // The list was emptied above, so appending in team order makes a record's index equal its
        // team number.
        rules.InsertTeamDescriptor(record, rules.GetTeamRecordCount());
        rules.SetPlayerNationality(team, setUp.PlayerNationalities[team]);
    }
    if (setUp.ReinforcementOption >= 0 && setUp.ReinforcementOption <= 2)
        rules.SetReinforcementLevel(setUp.ReinforcementOption);
    else if (setUp.ReinforcementOption == kReinforcementByMissionPoints)
        rules.SetReinforcementLevel(ReinforcementLevelForPoints(setUp.MissionPoints, setUp.Limit1, setUp.Limit2));
}
