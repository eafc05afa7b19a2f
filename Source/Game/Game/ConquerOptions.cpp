/*
 * Decides a battle from periodic counts of living units and headquarters. Each check recounts
 * both, then runs the passes of the chosen rule, which mark teams as won or lost and spread a
 * result over friends and enemies by the world's alliance table. Decided teams are skipped by the
 * passes, so a result stands once given and the order of the passes matters. When a check changed
 * something, the results go out as one message at its end. The world must be set before a check
 * can do anything.
 */
#include "Source/Game/Game/ConquerOptions.h"

#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/MessageParameter.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/Property.h"
#include "Libs/Objects/Scheduler.h"

namespace
{
constexpr float kChecksPerSecond = 10.0f;
// No headquarters count reaches this: the display shows no colour for the rules without a number to reach.
constexpr int32_t kNoThreshold = 99999;
constexpr int32_t kLastAlliedTeam = 3;

class cConquerOptionEnum : public cEnumAttribute
{
public:
    cString GetEnumText(cObject*) override { return kConquerOptionText; }
};

bool IsValidTeam(int32_t team)
{
    return team >= 0 && team < kConquerTeams;
}
} // namespace

void cConquerOptions::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cConquerOptions;
    descriptor.AddProperty(cProperty::InitInt<&C::GetOption, &C::SetOption>("Option"))
        ->SetAttribute(kAttributeEnumeration, new cConquerOptionEnum);
    descriptor.AddProperty(cProperty::InitInt<&C::GetHQNum, &C::SetHQNum>("HQNum"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetTime, &C::SetTime>("Time"));
}

QV_DEFINE_DESCRIPTOR(cConquerOptions, cReferencedObject, Creatable, &cConquerOptions::DescribeClass)

cConquerOptions::~cConquerOptions()
{
    // Removes every timer of this object, so that none calls it after its destruction.
    GetTimeManager()->RemoveTimers(this);
}

void cConquerOptions::SetTime(float seconds)
{
    m_Time = seconds;
    const float minutes = seconds * (1.0f / 60.0f);
    // A time no integer holds keeps the minutes as they were.
    if (minutes > -2147483648.0f && minutes < 2147483648.0f)
        m_TimeMinutes = int32_t(minutes);
}

void cConquerOptions::StartChecking(cConquerWorld* world)
{
    m_World = world;
    GetTimeManager()->AddTimer(kGameLogicDomain, kChecksPerSecond, 1, this, &cConquerOptions::Check);
}

void cConquerOptions::StopChecking()
{
    GetTimeManager()->RemoveTimer(this, &cConquerOptions::Check);
}

int32_t cConquerOptions::GetResult(int32_t team) const
{
    // A team outside 0 to 6 reads as undecided, not past the end of the array.
    return IsValidTeam(team) ? m_Results.results[team] : kConquerUndecided;
}

bool cConquerOptions::IsFriend(int32_t row, int32_t team) const
{
    return (m_World->GetAlliance(row, team) & 0xFF) == 1;
}

bool cConquerOptions::IsEnemy(int32_t row, int32_t team) const
{
    // An entry of -1 becomes 0xFF under the mask; 0 matches neither this test nor IsFriend and
    // stays neutral.
    return (m_World->GetAlliance(row, team) & 0xFF) == 0xFF;
}

void cConquerOptions::CountHQs()
{
    for (int32_t& count : m_TeamHQs)
        count = 0;
    tArray<int32_t> teams(1);
    m_World->ListHeadquarters(teams);
    for (int32_t team : teams)
        if (IsValidTeam(team))
            ++m_TeamHQs[team];
    // With two headquarters or fewer the text is left alone; the counts above are still needed by
    // the passes. Check must have set m_TotalHQs before.
    if (m_TotalHQs <= 2)
        return;
    int32_t threshold = kNoThreshold;
    if (m_Option == kConquerAllHQs)
        threshold = m_TotalHQs;
    else if (m_Option == kConquerSomeHQs)
        threshold = m_HQNum;
    // The display fixes its sides by team number, while the rules go by the alliance table. Team 0
    // is in neither sum, yet a player of team 0 sees the allied side as his own.
    const int32_t allied = m_TeamHQs[1] + m_TeamHQs[2] + m_TeamHQs[3];
    const int32_t axis = m_TeamHQs[4] + m_TeamHQs[5] + m_TeamHQs[6];
    const bool playerAllied = m_World->GetPlayerTeam() <= kLastAlliedTeam;
    const int32_t own = playerAllied ? allied : axis;
    const int32_t other = playerAllied ? axis : allied;
    cString text;
    // The colour appears when a side is one short of the goal or closer: with 3 needed, 2 held
    // give 2 + 1 >= 3. The player's own side is tested first and wins if both qualify.
    if (own + 1 >= threshold)
        text = "#c0,255,0#";
    else if (other + 1 >= threshold)
        text = "#c255,0,0#";
    cString counts;
    counts.Format("#iALLIED_DISPLAY#:%d\r\n#iAXIS_DISPLAY#:%d", int(allied), int(axis));
    m_World->SetShortInfo(text + counts);
}

void cConquerOptions::CountUnits()
{
    for (int32_t& count : m_TeamUnits)
        count = 0;
    tArray<sConquerUnit> units(1);
    m_World->ListUnits(units);
    // Dead units and those with a support type do not keep a team in the battle.
    for (const sConquerUnit& unit : units)
        if (unit.alive && unit.supportType == 0 && IsValidTeam(unit.team))
            ++m_TeamUnits[unit.team];
}

int32_t cConquerOptions::FriendlyHQs(int32_t team) const
{
    int32_t sum = 0;
    for (int32_t j = 0; j < kConquerTeams; ++j)
        if (IsFriend(j, team))
            sum += m_TeamHQs[j];
    return sum;
}

int32_t cConquerOptions::EnemyHQs(int32_t team) const
{
    int32_t sum = 0;
    for (int32_t j = 0; j < kConquerTeams; ++j)
        if (IsEnemy(j, team))
            sum += m_TeamHQs[j];
    return sum;
}

void cConquerOptions::Decide(int32_t team, int32_t result)
{
    // Settles this one team, without touching friends or enemies as Victory does.
    m_Results.results[team] = result;
    m_ResultsChanged = true;
}

void cConquerOptions::Defeat(int32_t team)
{
    // Recorded before the loop, so the team itself no longer counts as an undecided friend. The
    // whole side falls only when its last undecided member does.
    m_Results.results[team] = kConquerLost;
    bool sideDecided = true;
    for (int32_t j = 0; j < kConquerTeams; ++j)
        if (IsFriend(j, team) && !IsDecided(j))
            sideDecided = false;
    if (sideDecided)
        SideDefeated(team);
    m_ResultsChanged = true;
}

void cConquerOptions::Victory(int32_t team)
{
    for (int32_t j = 0; j < kConquerTeams; ++j)
    {
        // Keeps earlier results: a team already beaten stays lost even if its side wins later.
        // Neutral teams are left undecided.
        if (IsDecided(j))
            continue;
        if (IsFriend(j, team))
            m_Results.results[j] = kConquerWon;
        else if (IsEnemy(j, team))
            m_Results.results[j] = kConquerLost;
    }
    m_ResultsChanged = true;
}

void cConquerOptions::SideDefeated(int32_t team)
{
    for (int32_t j = 0; j < kConquerTeams; ++j)
    {
        if (IsDecided(j))
            continue;
        if (IsEnemy(j, team))
            m_Results.results[j] = kConquerWon;
        else if (IsFriend(j, team))
            m_Results.results[j] = kConquerLost;
    }
    m_ResultsChanged = true;
}

void cConquerOptions::DefeatPass()
{
    for (int32_t t = 0; t < kConquerTeams; ++t)
        if (!IsDecided(t) && m_TeamUnits[t] <= 0 && FriendlyHQs(t) == 0)
            Defeat(t);
}

void cConquerOptions::VictoryPass(int32_t needed)
{
    for (int32_t t = 0; t < kConquerTeams; ++t)
        if (!IsDecided(t) && FriendlyHQs(t) >= needed)
            Victory(t);
}

void cConquerOptions::CheckTimeLimit(float elapsed)
{
    // Zero or less means no clock is running, either from the start or because it ran out, so the
    // settlement below happens once. With 0.05 left and 0.1 elapsed, m_Time becomes -0.05 and the
    // next check returns here.
    if (m_Time <= 0.0f)
        return;
    m_Time -= elapsed;
    if (m_Time > 0.0f)
        return;
    if (m_Option == kConquerAllHQsInTime)
    {
        // Time is up with the goal unmet: team 1's side loses first, then Victory settles whoever
        // is still undecided around team 4.
        SideDefeated(1);
        Victory(4);
        return;
    }
    for (int32_t t = 0; t < kConquerTeams; ++t)
    {
        if (IsDecided(t))
            continue;
        const int32_t friendly = FriendlyHQs(t);
        const int32_t enemy = EnemyHQs(t);
        // 3 against 2 wins and marks the enemies lost; 2 against 2 loses for this team alone. With
        // fewer than the enemy nothing is set here, as the enemy's Victory settles it.
        if (friendly > enemy)
            Victory(t);
        else if (friendly == enemy)
            Decide(t, kConquerLost);
    }
}

void cConquerOptions::Check(float elapsed)
{
    if (m_World == nullptr)
        return;
    // The total is taken once, at the first check, and stays the goal even if the number of
    // headquarters changes. It must precede CountHQs, which reads it.
    if (!m_Initialised)
    {
        tArray<int32_t> teams(1);
        m_World->ListHeadquarters(teams);
        m_TotalHQs = teams.GetCount();
        m_Initialised = true;
    }
    m_ResultsChanged = false;
    CountHQs();
    CountUnits();
    switch (m_Option)
    {
    case kConquerKillEmAll:
        // Headquarters play no part here; winners arise when Defeat finds a whole side decided.
        for (int32_t t = 0; t < kConquerTeams; ++t)
            if (!IsDecided(t) && m_TeamUnits[t] <= 0)
                Defeat(t);
        break;
    case kConquerAllHQs:
        DefeatPass();
        VictoryPass(m_TotalHQs);
        break;
    case kConquerSomeHQs:
        DefeatPass();
        VictoryPass(m_HQNum);
        break;
    case kConquerMostHQsInTime:
        DefeatPass();
        CheckTimeLimit(elapsed);
        break;
    case kConquerAllHQsInTime:
        DefeatPass();
        // Runs before the clock, so a side that completes the set in the very check in which time
        // ends still wins.
        VictoryPass(m_TotalHQs);
        CheckTimeLimit(elapsed);
        break;
    default:
        break;
    }
    if (m_ResultsChanged)
    {
        // Carries the address of m_Results, not a copy: a listener that keeps it sees later
        // changes and must not use it after this object is gone.
        tMessageParameter<const sConquerResults*> parameter(&m_Results);
        GetMessageManager()->Dispatch(this, int32_t(GetClassDescriptor()->GetClassId()), kConquerMsgResults, cString(),
                                      &parameter);
    }
}
