#include "Source/Game/Missions/MultiplayerTeamRecords.h"

#include "Libs/Objects/Setting.h"
#include "Libs/Objects/Settings.h"
#include "Source/Game/Missions/Reinforcements.h"

namespace
{
constexpr int32_t kHeadStartMapType = 2;

float LimitSetting(const char* key, float fallback)
{
    auto* setting =
        dynamic_cast<cNumberSetting*>(GetSettings()->AddNumberSetting("Multiplayer", key, fallback, kSettingDeveloper, kSettingGlobal));
    return setting != nullptr ? setting->GetValue() : fallback;
}

int32_t LevelOfChoice(int32_t choice, int32_t missionPoints)
{
    if (choice >= 0 && choice <= 2)
        return choice;
    if (float(missionPoints) < LimitSetting("MPLimit1", 50.0f))
        return 0;
    return float(missionPoints) < LimitSetting("MPLimit2", 150.0f) ? 1 : 2;
}
} // namespace

void SetUpMultiplayerTeamRecords(cReinforcementSystem& rules, const tMultiplayerTeamSetUp& setUp)
{
    while (rules.GetTeamRecordCount() > 0)
        rules.RemoveTeamDescriptorAt(rules.GetTeamRecordCount() - 1);
    const int32_t interval = rules.GetMultiReinforcementInterval();
    for (int32_t team = 0; team < cReinforcementSystem::kWaveTeamCount; ++team)
    {
        const int32_t side = team == 0 ? 0 : (team <= 3 ? 2 : 1);
        auto* record = new cTeamRace(team, side, "");
        cString deploy, arrive;
        deploy.Format("deploy%d", int(team));
        arrive.Format("arrive%d", int(team));
        record->SetReinforcementDeployAt(deploy);
        record->SetReinforcementArriveTo(arrive);
        record->SetReinforcementDelayModifier(team >= 4 && setUp.MapType == kHeadStartMapType ? -(interval / 2) : 0);
        rules.InsertTeamDescriptor(record, -1);
        rules.SetPlayerNationality(team, setUp.PlayerNationalities[team]);
    }
    rules.SetReinforcementLevel(LevelOfChoice(setUp.ReinforcementChoice, setUp.MissionPoints));
}
