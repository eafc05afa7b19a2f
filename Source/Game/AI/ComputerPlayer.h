// The computer player (cAI) of one team of a single-player game: it owns the team's tactical AI and runs it
// ten times per "GameLogic" second while the game plays (game state 1). The world makes one per team that
// the human does not play (InstallComputerPlayers puts the maker in place) and stops it before it deletes
// it. The level scripts' squad orders ("SqCmdMove", "SqCmdAttackPos") are plain functions here until a
// script host registers them. Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Objects/ReferencedObject.h"
#include "Libs/Runtime/String.h"
#include "Libs/Runtime/Vector.h"
#include "Source/Game/World/WorldSeams.h"

class cAISquad;
class cRoutedMessage;
class cTacticalAI;

class cAI : public cReferencedObject, public cAIPlayer
{
public:
    QV_DECLARE_DESCRIPTOR(cAI)

    // Made by class name: no tactical AI.
    cAI();
    // A tactical AI when the team is not played by a human.
    explicit cAI(int32_t team);
    cAI(const cAI&) = delete;
    cAI& operator=(const cAI&) = delete;
    // Stops first: no timer or listener outlives the player.
    ~cAI() override;

    virtual void SetTeam(int32_t team) { Team = team; }
    // Deletes the previous tactical AI when the new one differs.
    virtual void SetTacticalAI(cTacticalAI* tacticalAI);
    // Registers the game-state listener once.
    void ListenToGame() override;
    virtual void OnListening() {}
    virtual void Start();
    void Stop() override;
    bool IsRunning() const override { return m_Running; }
    virtual void OnDeath(cRoutedMessage* message);

    int32_t GetTeam() const { return Team; }
    cTacticalAI* GetTacticalAI() const { return m_TacticalAI; }
    // A loaded game's player got its tasks back as they were: its next start does not update them at once,
    // as the saving game's first start did long ago.
    void MarkResumed() { m_Resumed = true; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    void OnGameState(cRoutedMessage* message);
    void Tick(float dt);

    cTacticalAI* m_TacticalAI = nullptr;
    bool m_Running = false;
    bool m_Resumed = false;
};

// The world's computer player of the team, or null.
cAI* GetComputerPlayer(int32_t team);
// The squad of that name among the tactical AIs of teams 0 to 6, or null.
cAISquad* FindSquadByNameInAnyTeam(const cString& name);

// The scripts' squad orders: a move task for the named squad, to the position with the flags. 1 when the
// task was given; 0 when no squad has the name, the squad has no parameters entity, or there is no
// computer player (with a tactical AI) for that entity's team.
int32_t SqCmdMove(const cString& squadName, const tVec3& position, int32_t flags);
int32_t SqCmdAttackPos(const cString& squadName, const tVec3& position, int32_t flags);

// Makes the world's computer players of this library's class, and the "AILog" channel at each game start.
void InstallComputerPlayers();
