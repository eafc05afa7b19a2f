// cConquerOptions: who has won and who has lost a battle, by one of five rules: 0 every enemy unit destroyed,
// 1 all headquarters held, 2 HQNum headquarters held, 3 more headquarters than the enemy when Time runs out,
// 4 all headquarters before Time runs out (else team 4's side wins). While the world plays it checks ten times per
// real second: it counts living units and headquarters per team (teams 0 to 6), finds friends and enemies in the
// world's alliance table, records a result per team (once decided, a team stays decided) and, whenever results
// changed, dispatches message 0 with the class id of cConquerOptions and a parameter holding the results. It also
// keeps the world's short information text showing the headquarters of the two sides. The level world hangs one
// from its "ConquerOptions" property; the level reaches it through cConquerWorld. Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Objects/ReferencedObject.h"
#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/String.h"

// Teams 0 to 6 take part; team 7 is never counted.
inline constexpr int32_t kConquerTeams = 7;
inline constexpr int32_t kConquerWon = 0;
inline constexpr int32_t kConquerLost = 1;
inline constexpr int32_t kConquerUndecided = -1;
inline constexpr int32_t kConquerMsgResults = 0;

enum eConquerRule : int32_t
{
    kConquerKillEmAll = 0,
    kConquerAllHQs = 1,
    kConquerSomeHQs = 2,
    kConquerMostHQsInTime = 3,
    kConquerAllHQsInTime = 4,
};

inline constexpr const char* kConquerOptionText = "#0;0 - Kill em all|#1;1 - Conquer all HQs|#2;2 - Conquer some HQs|"
                                                  "#3;3 - Conquer most HQs within a time limit|";

// Per team 0 to 6: kConquerWon, kConquerLost or kConquerUndecided. The message parameter holds its address.
struct sConquerResults
{
    int32_t results[kConquerTeams] = {kConquerUndecided, kConquerUndecided, kConquerUndecided, kConquerUndecided,
                                      kConquerUndecided, kConquerUndecided, kConquerUndecided};
};

// A unit as the rules see it: its team, whether it lives, and the support type (0 normal, 1 air strike,
// 2 artillery, 3 recon) of the template that judges it (for a mounted soldier, that of its vehicle).
struct sConquerUnit
{
    int32_t team = 0;
    bool alive = true;
    int32_t supportType = 0;
};

// What the rules need of the running level; the game's world answers it.
class cConquerWorld
{
public:
    virtual ~cConquerWorld() = default;
    // The team of every headquarters of the level, in the entity table's order.
    virtual void ListHeadquarters(tArray<int32_t>& teams) = 0;
    virtual void ListUnits(tArray<sConquerUnit>& units) = 0;
    // Entry (row, column) of the alliance table: 1 friendly, 0 neutral, -1 enemy; only the low byte counts.
    virtual int32_t GetAlliance(int32_t row, int32_t column) = 0;
    virtual int32_t GetPlayerTeam() = 0;
    virtual void SetShortInfo(const cString& text) = 0;
};

class cConquerOptions : public cReferencedObject
{
public:
    QV_DECLARE_DESCRIPTOR(cConquerOptions)

    cConquerOptions() = default;
    ~cConquerOptions() override;

    virtual void SetOption(int32_t option) { m_Option = option; }
    virtual void SetHQNum(int32_t count) { m_HQNum = count; }
    // Also the whole minutes.
    virtual void SetTime(float seconds);
    int32_t GetOption() const { return m_Option; }
    int32_t GetHQNum() const { return m_HQNum; }
    float GetTime() const { return m_Time; }
    int32_t GetTimeMinutes() const { return m_TimeMinutes; }

    // Ten checks per real second on "GameLogic"; the elapsed time is that of the domain.
    void StartChecking(cConquerWorld* world);
    void StopChecking();
    void Check(float elapsed);

    const sConquerResults& GetResults() const { return m_Results; }
    int32_t GetResult(int32_t team) const;
    int32_t GetTotalHQs() const { return m_TotalHQs; }
    int32_t GetTeamUnits(int32_t team) const { return m_TeamUnits[team]; }
    int32_t GetTeamHQs(int32_t team) const { return m_TeamHQs[team]; }
    // The world checked against; the checking world given to StartChecking, or one set for a single check.
    void SetWorld(cConquerWorld* world) { m_World = world; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    void CountHQs();
    void CountUnits();
    bool IsFriend(int32_t row, int32_t team) const;
    bool IsEnemy(int32_t row, int32_t team) const;
    bool IsDecided(int32_t team) const { return m_Results.results[team] != kConquerUndecided; }
    void Decide(int32_t team, int32_t result);
    int32_t FriendlyHQs(int32_t team) const;
    int32_t EnemyHQs(int32_t team) const;
    void Defeat(int32_t team);
    void Victory(int32_t team);
    void SideDefeated(int32_t team);
    void DefeatPass();
    void VictoryPass(int32_t needed);
    void CheckTimeLimit(float elapsed);

    cConquerWorld* m_World = nullptr;
    int32_t m_TeamUnits[kConquerTeams] = {};
    int32_t m_TotalHQs = 0;
    int32_t m_TeamHQs[kConquerTeams] = {};
    sConquerResults m_Results;
    bool m_ResultsChanged = false;
    bool m_Initialised = false;
    int32_t m_Option = 0;
    int32_t m_HQNum = 1;
    float m_Time = 60.0f;
    int32_t m_TimeMinutes = 1;
};
