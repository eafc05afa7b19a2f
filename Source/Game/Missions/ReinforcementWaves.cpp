// The time-driven half of the reinforcement rules: the half-second schedule, the waves from the
// headquarters, the loser reinforcements and the points where they come and go. Every walk over the world's
// entities goes by its class lists in their insertion order and nothing draws on a random stream, so every
// machine of a multiplayer game brings in the same units.
#include "Source/Game/Missions/ReinforcementWaves.h"

#include "Libs/Engine/Entities/ClassObjectSet.h"
#include "Libs/Engine/World/WorldRegistry.h"
#include "Libs/Interface/Vitrel.h"
#include "Libs/Interface/VitrelWidget.h"
#include "Libs/Objects/LogChannel.h"
#include "Libs/Objects/MessageParameter.h"
#include "Libs/Objects/MessageRouter.h"
#include "Source/Game/Entities/HQ.h"
#include "Source/Game/Entities/QVEntity.h"
#include "Source/Game/Entities/Unit.h"
#include "Source/Game/Game/GameInterface.h"
#include "Source/Game/Game/GameTables.h"
#include "Source/Game/Game/NationalityTable.h"
#include "Source/Game/Missions/ReinforcementArrival.h"
#include "Source/Game/Missions/Reinforcements.h"
#include "Source/Game/World/QVWorld.h"

namespace
{
cWaveCountdownView* g_WaveView = nullptr;
// One flag serves every cReinforcementSystem and is not cleared here, so after the first refused
// interval later ones are corrected without a log line.
bool g_IntervalReported = false;

constexpr const char* kWaveScreen = "InGameUI2";
constexpr const char* kWaveWidget = "ReinforcementArrivalTime";

// The widget is looked up afresh on each call and no pointer to it is kept, so a change of the
// interface between two calls leaves nothing stale here.
cVitrelWidget* WaveWidget()
{
    cVitrel* root = FindInterfaceRoot();
    return root != nullptr ? root->FindWidget(cString(kWaveScreen), cString(kWaveWidget)) : nullptr;
}

cWorldRegistry* Registry()
{
    cQVWorld* world = cQVWorld::GetCurrentQVWorld();
    return world != nullptr ? world->GetRegistry() : nullptr;
}

// The loser records of the team's side range: Axis teams 4-6 take side 1, Allied teams 1-3 side 2.
int32_t LoserSideOf(int32_t team)
{
    // The answer goes by the team number alone, whatever side the team's cTeamRace holds. Teams 0
    // and 7 get -1, for which ChooseLoserReinforcement gives nothing.
    if (team >= 1 && team <= 3)
        return 2;
    if (team >= 4 && team <= 6)
        return 1;
    return -1;
}
} // namespace

bool cWaveCountdownView::Exists() { return WaveWidget() != nullptr; }

void cWaveCountdownView::Show(bool shown)
{
    if (cVitrelWidget* widget = WaveWidget())
        widget->Show(shown);
}

void cWaveCountdownView::SetText(const cString& text)
{
    if (WaveWidget() != nullptr)
        SetWidgetText(kWaveScreen, kWaveWidget, text);
}

cWaveCountdownView& GetWaveCountdownView()
{
    static cWaveCountdownView fallback;
    return g_WaveView != nullptr ? *g_WaveView : fallback;
}

void SetWaveCountdownView(cWaveCountdownView* view) { g_WaveView = view; }

cString FormatWaveCountdown(int32_t countdown)
{
    // One is taken off because a wave is due at 1, not at 0, and the halving turns ticks into
    // whole seconds: 131 gives 65 and shows 01:05, while 1 and 2 both show 00:00.
    const int32_t seconds = (countdown - 1) / 2;
    cString text;
    text.Format("#iREINFORCEMENT#: %02d:%02d", int(seconds / 60), int(seconds % 60));
    return text;
}

void cReinforcementSystem::SetMultiReinforcementInterval(int32_t v)
{
    if (v < 1)
    {
        if (!g_IntervalReported)
            LogPrintf(ProgLogChannel, "Reinforcements: MultiReinforcementInterval %d is below 1; 1 is used", int(v));
        g_IntervalReported = true;
        v = 1;
    }
    m_MultiReinforcementInterval = v;
}

void cReinforcementSystem::SetPlayerNationality(int32_t team, const cString& displayed)
{
    // The team indexes a fixed array of eight, so a number outside 0 to 7 is dropped here and
    // answered with an empty string by the getter.
    if (team >= 0 && team < kWaveTeamCount)
        m_PlayerNationalities[team] = displayed;
}

cString cReinforcementSystem::GetPlayerNationality(int32_t team) const
{
    return team >= 0 && team < kWaveTeamCount ? m_PlayerNationalities[team] : cString();
}

// The count-down is worked out from m_Ticks on each call, so nothing is stored or reset between
// waves. With interval 30, delay 0 and a count of 2 the period is 60 ticks: tick 1 gives 59, tick
// 59 gives 1 and is due, tick 60 starts again at 60, tick 119 is due, and from tick 120 on the
// answer is -1.
int32_t cReinforcementSystem::GetCountdown(int32_t team) const
{
    const cTeamRace* record = nullptr;
    for (int32_t i = 0; i < m_TeamDescriptors.Count() && record == nullptr; ++i)
        if (m_TeamDescriptors.At(i)->GetTeam() == team)
            record = m_TeamDescriptors.At(i);
    if (record == nullptr)
        return -1;
    // 64 bits: a level's delay and a long game's ticks must not overflow the schedule.
    const int64_t interval = m_MultiReinforcementInterval < 1 ? 1 : m_MultiReinforcementInterval;
    // The delay is in seconds and a tick is half a second, hence the factor 2 here and in the
    // period. A delay of 10 moves the first wave of a 30-second interval from tick 59 to tick 79.
    const int64_t t = int64_t(m_Ticks) - 2 * int64_t(record->GetReinforcementDelayModifier());
    const int64_t period = 2 * interval;
    // For a negative t the remainder is zero or below, so r is at least the period, which is 2 or
    // more; no wave falls due before the delay has run out.
    const int64_t r = period - t % period;
    // The left side counts the whole periods passed, which is the number of waves already due. A
    // negative count sets no end.
    if (m_MultiReinforcementCount >= 0 && (t / interval) / 2 >= m_MultiReinforcementCount)
        return -1;
    return int32_t(r);
}

void cReinforcementSystem::Update(float)
{
    // The tick is counted before the early return, so the schedule keeps its time even while the
    // wave count is 0.
    ++m_Ticks;
    if (m_MultiReinforcementCount == 0)
        return;
    // Players are stored by displayed nationality, but arrivals take the table's internal name. A
    // team without a player, or with a name the table lacks, stays empty and so gets no loser
    // reinforcement.
    cString nationalities[kWaveTeamCount];
    const cNationalityTable& table = GetNationalityTable();
    for (int32_t team = 1; team <= 6; ++team)
    {
        if (m_PlayerNationalities[team].IsEmpty())
            continue;
        for (int32_t i = 0; i < table.GetCount(); ++i)
            if (table.GetItem(i).GetDisplayedName() == m_PlayerNationalities[team])
                nationalities[team] = table.GetItem(i).GetName();
    }
    cWaveCountdownView& view = GetWaveCountdownView();
    const bool shown = view.Exists();
    const int32_t local = LocalPlayerTeam();
    for (int32_t team = 0; team < kWaveTeamCount; ++team)
    {
        const int32_t countdown = GetCountdown(team);
        if (team == local && shown)
        {
            // Only the local team's count-down touches the view. Leaving the loop turn here skips
            // no wave, since -1 is never due.
            if (countdown == -1)
            {
                view.Show(false);
                continue;
            }
            view.SetText(FormatWaveCountdown(countdown));
            view.Show(true);
        }
        if (countdown != 1)
            continue;
        // The wave goes first because it recounts the used supply for this team; the loser record
        // then arrives under the limit with that count and not with another team's.
        RunWave(team);
        if (cReinforcement* loser = ChooseLoserReinforcement(team, nationalities[team]))
            ArriveReinforcement(*loser, GetDeployPoint(team), GetArrivePoint(team), team, nationalities[team], true, this);
    }
}

cReinforcement* cReinforcementSystem::ChooseLoserReinforcement(int32_t team, const cString& nationality) const
{
    const int32_t side = LoserSideOf(team);
    cWorldRegistry* registry = Registry();
    if (nationality.IsEmpty() || side < 0 || registry == nullptr)
        return nullptr;
    // A headquarters counts by being in the registry with this team; whether it is alive is not
    // asked.
    for (tClassSetIterator<cHQ> it(registry->GetAll(), cHQ::GetClassDescriptor()); cHQ* hq = it.Next();)
        if (hq->GetTeam() == team)
            return nullptr;
    // Support units have a type other than 0 and do not keep a team from its loser reinforcement.
    for (tClassSetIterator<cUnit> it(registry->GetAll(), cUnit::GetClassDescriptor()); cUnit* unit = it.Next();)
        if (unit->IsRunning() && unit->GetAlive() && unit->GetTeam() == team && GetSupplyFacts(unit->GetEntityBase()).Type == 0)
            return nullptr;
    // The list is not used up: the same first record of the side is chosen at each due wave while
    // the team stays in this state.
    for (int32_t i = 0; i < m_Loosers.Count(); ++i)
        if (cReinforcement* record = m_Loosers.At(i); record != nullptr && record->GetSide() == side)
            return record;
    return nullptr;
}

void cReinforcementSystem::RunWave(int32_t team)
{
    tMessageParameter<int32_t> parameter(team);
    GetMessageManager()->Dispatch(this, int32_t(cReinforcementSystem::GetClassDescriptor()->GetClassId()), 0, cString(),
                                  &parameter);
    // m_UsedSupply is one number shared by all teams, so it has to be made this team's before
    // records arrive with the limit respected.
    RecountSupply(team);
    std::vector<cReinforcement*> records;
    cString nationality;
    CollectHQReinforcements(team, records, nationality);
    const tVec3 deploy = GetDeployPoint(team);
    const tVec3 arrive = GetArrivePoint(team);
    for (cReinforcement* record : records)
        ArriveReinforcement(*record, deploy, arrive, team, nationality, true, this);
}

void cReinforcementSystem::CollectHQReinforcements(int32_t team, std::vector<cReinforcement*>& records, cString& nationality)
{
    // This lookup may fill in the record's empty default soldier. Without a record there is no
    // side to ask the headquarters for, and both outputs stay as the caller passed them.
    const cTeamRace* record = GetDefaultSoldier(team);
    cWorldRegistry* registry = Registry();
    if (record == nullptr || registry == nullptr)
        return;
    for (tClassSetIterator<cHQ> it(registry->GetAll(), cHQ::GetClassDescriptor()); cHQ* hq = it.Next();)
    {
        if (hq->GetTeam() != team)
            continue;
        if (cReinforcement* given = hq->GetNextReinforcement(record->GetSide(), m_ReinforcementLevel))
        {
            records.push_back(given);
            nationality = hq->GetNationality();
        }
    }
}

tVec3 cReinforcementSystem::PointNamed(const cString& name) const
{
    cQVWorld* world = cQVWorld::GetCurrentQVWorld();
    if (world == nullptr)
        return tVec3(0.0f, 0.0f, 0.0f);
    // An empty name skips the search. An unknown one ends at the map centre too: a world of 400 by
    // 300 gives (200, 150, 0).
    cEntity* entity = !name.IsEmpty() && world->GetRegistry() != nullptr ? world->GetRegistry()->FindByStringID(name) : nullptr;
    if (entity != nullptr)
        return entity->GetPos();
    const tVec2 size = world->GetWorldSize();
    return tVec3(size.x * 0.5f, size.y * 0.5f, 0.0f);
}

tVec3 cReinforcementSystem::GetDeployPoint(int32_t team) const
{
    // The first record of the team decides, even when the point it names does not exist.
    for (int32_t i = 0; i < m_TeamDescriptors.Count(); ++i)
        if (m_TeamDescriptors.At(i)->GetTeam() == team)
            return PointNamed(m_TeamDescriptors.At(i)->GetReinforcementDeployAt());
    return PointNamed(cString());
}

tVec3 cReinforcementSystem::GetArrivePoint(int32_t team) const
{
    for (int32_t i = 0; i < m_TeamDescriptors.Count(); ++i)
        if (m_TeamDescriptors.At(i)->GetTeam() == team)
            return PointNamed(m_TeamDescriptors.At(i)->GetReinforcementArriveTo());
    return PointNamed(cString());
}
