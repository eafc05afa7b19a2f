// Level behaviours: the watchers a level lists in its world's LevelBehaviours. Each tells the level
// scripts once, by a user event (number, its Id), that a condition of the mission was reached: a group of
// units or a team is (mostly) gone (9, 6), the player's hero died (7 with the hero, then 5 after failing
// the objective "HeroMustSurvive"). They watch between Start (play begins; at most once per play) and
// Stop, which removes every listener. Units in the group "Irregular" never count. Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Objects/ReferencedObject.h"
#include "Libs/Runtime/String.h"

class cRoutedMessage;
class cUnit;

// User events of the behaviours.
inline constexpr int32_t kUserEventHeroObjectiveFailed = 5;
inline constexpr int32_t kUserEventTeamEliminated = 6;
inline constexpr int32_t kUserEventHeroDied = 7;
inline constexpr int32_t kUserEventGroupEliminated = 9;
inline constexpr const char* kHeroObjectiveName = "HeroMustSurvive";

class cLevelBehaviour : public cReferencedObject
{
public:
    QV_DECLARE_DESCRIPTOR(cLevelBehaviour)

    virtual void SetId(int32_t id) { m_Id = id; }
    // Registers the listeners; a second Start without a Stop between does nothing.
    virtual void Start();
    virtual void Stop();
    virtual void Unused() {}

    int32_t GetId() const { return m_Id; }
    bool IsStarted() const { return m_Started; }

protected:
    virtual void Listen() = 0;
    virtual void Unlisten() = 0;
    // The user event to the level scripts, from the world's level script.
    void PostUserEvent(int32_t number, int32_t value) const;

private:
    static void DescribeClass(cClassDescriptor& descriptor);

    int32_t m_Id = 0;
    bool m_Started = false;
};

// The counting kinds' share: the elimination count and its listeners.
class cLBEliminationBase : public cLevelBehaviour
{
public:
    virtual void OnTeamChange(cRoutedMessage* message);
    virtual void OnUnitLost(cRoutedMessage* message);

protected:
    void Listen() override;
    void Unlisten() override;
    // Whether the unit is one of the counted candidates (group, team).
    virtual bool Counts(cUnit* unit) const = 0;
    // The candidates' group: the watched group or "Entities".
    virtual cString CandidateGroup() const = 0;
    virtual bool WatchesTeamChanges() const = 0;
    virtual bool ConcernsLostUnit(cUnit* unit) const = 0;
    virtual int32_t GetWatchedTeam() const = 0;
    virtual int32_t GetKillPercentValue() const = 0;
    virtual bool IsSent() const = 0;
    virtual void MarkSent() = 0;
    virtual int32_t UserEvent() const = 0;
    // Counts without the excluded unit; fires when few enough remain.
    void Check(cUnit* excluded);
};

class cLBGroupEliminated : public cLBEliminationBase
{
public:
    QV_DECLARE_DESCRIPTOR(cLBGroupEliminated)

    virtual void SetTeam(int32_t team) { m_Team = team; }
    virtual void SetGroup(cString group) { m_Group = group; }
    virtual void SetKillPercent(int32_t percent) { m_KillPercent = percent; }
    virtual void SetSent(bool sent) { m_Sent = sent; }

    int32_t GetTeam() const { return m_Team; }
    cString GetGroup() const { return m_Group; }
    int32_t GetKillPercent() const { return m_KillPercent; }
    bool GetSent() const { return m_Sent; }

protected:
    bool Counts(cUnit* unit) const override;
    cString CandidateGroup() const override { return m_Group; }
    bool WatchesTeamChanges() const override { return m_Team >= 0 && !m_Group.IsEmpty(); }
    bool ConcernsLostUnit(cUnit* unit) const override;
    int32_t GetWatchedTeam() const override { return m_Team; }
    int32_t GetKillPercentValue() const override { return m_KillPercent; }
    bool IsSent() const override { return m_Sent; }
    void MarkSent() override { SetSent(true); }
    int32_t UserEvent() const override { return kUserEventGroupEliminated; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);

    int32_t m_Team = -1;
    cString m_Group;
    int32_t m_KillPercent = 100;
    bool m_Sent = false;
};

class cLBTeamEliminated : public cLBEliminationBase
{
public:
    QV_DECLARE_DESCRIPTOR(cLBTeamEliminated)

    virtual void SetTeam(int32_t team) { m_Team = team; }
    virtual void SetKillPercent(int32_t percent) { m_KillPercent = percent; }
    virtual void SetSent(bool sent) { m_Sent = sent; }

    int32_t GetTeam() const { return m_Team; }
    int32_t GetKillPercent() const { return m_KillPercent; }
    bool GetSent() const { return m_Sent; }

protected:
    bool Counts(cUnit* unit) const override;
    cString CandidateGroup() const override { return cString("Entities"); }
    bool WatchesTeamChanges() const override { return true; }
    bool ConcernsLostUnit(cUnit* unit) const override;
    int32_t GetWatchedTeam() const override { return m_Team; }
    int32_t GetKillPercentValue() const override { return m_KillPercent; }
    bool IsSent() const override { return m_Sent; }
    void MarkSent() override { SetSent(true); }
    int32_t UserEvent() const override { return kUserEventTeamEliminated; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);

    int32_t m_Team = 0;
    int32_t m_KillPercent = 100;
    bool m_Sent = false;
};

class cLBHeroDie : public cLevelBehaviour
{
public:
    QV_DECLARE_DESCRIPTOR(cLBHeroDie)

    virtual void SetSent(bool sent) { m_Sent = sent; }
    bool GetSent() const { return m_Sent; }

    // Makes the objective "HeroMustSurvive" when the mission has none, then listens.
    void Start() override;
    virtual void OnHeroDeath(cRoutedMessage* message);
    virtual void OnMissionEnd(cRoutedMessage* message);

protected:
    void Listen() override;
    void Unlisten() override;

private:
    static void DescribeClass(cClassDescriptor& descriptor);

    bool m_Sent = false;
};

// Starts (stops) every behaviour of the world's list, in list order.
void StartLevelBehaviours();
void StopLevelBehaviours();
// The world starts and stops its behaviours with play.
void InstallLevelBehaviours();
