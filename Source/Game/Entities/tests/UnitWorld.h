// A game whose world has a movement manager, for the unit, soldier, vehicle and placement tests; the
// process's game comes back afterwards. The agent movement is a stand-in that answers what a test sets.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "Libs/Engine/Shell/Game.h"
#include "Libs/Objects/Scheduler.h"
#include "Source/Game/Entities/GameObjectSeams.h"
#include "Source/Game/Movement/AgentMovementSeam.h"
#include "Source/Game/Movement/MovementDescriptor.h"
#include "Source/Game/Movement/MovementManager.h"
#include "Source/Game/Terrain/TerrainMap.h"
#include "Source/Game/Terrain/TerrainMapTable.h"
#include "Source/Game/World/QVWorld.h"
#include "Source/Game/World/tests/WorldTestSupport.h"

namespace UnitTest
{
// What the movement service would answer for a unit's actor.
class cStandInAgents : public cAgentMovementSeam
{
public:
    // Answers the same goal for any actor; a test changes the public fields below between calls.
    tVec2 GetActorGoal(cMovementManager&, cActor&) override { return Goal; }
    bool GetPath(cActor&, tArray<tVec3>& out, bool& flag) override
    {
        // Clears the caller's array first, so a reused one ends up holding just Path. Path and
        // PathFlag are handed out even when HasPath is false.
        out.SetCount(0);
        for (const tVec3& p : Path)
            out.Add(p);
        flag = PathFlag;
        return HasPath;
    }
    tVec3 GetFacingPoint(cActor&) override { return FacingPoint; }
    bool FollowsAgentMovement(cActor&) override { return FollowsAgent; }
    bool GetAgentOverrun(cActor&) override { return AgentOverrun; }
    float GetSpeedLimit(cActor&) override { return SpeedLimit; }

    tVec2 Goal{-1000.0f, -1000.0f};
    bool HasPath = false;
    std::vector<tVec3> Path;
    bool PathFlag = false;
    tVec3 FacingPoint;
    bool FollowsAgent = false;
    bool AgentOverrun = false;
    float SpeedLimit = 0.0f;
};

// The using-declaration makes SetWorld public, so the fixture can put its own world into the game
// and take it out again.
class cGameOfUnitWorld : public cGame
{
public:
    using cGame::SetWorld;
};

class cUnitWorldTest : public WorldTest::cWorldTest
{
protected:
    void SetUp() override
    {
        WorldTest::cWorldTest::SetUp();
        InstallMovementService();
        // Read before SetInstance replaces it; read later it would be m_Game, and TearDown would
        // leave the process pointing at a destroyed fixture.
        m_Previous = cGame::FindInstance();
        m_World = new cQVWorld();
        m_Game.SetWorld(m_World);
        cGame::SetInstance(&m_Game);
        m_World->SetSize(tVec2(64.0f, 64.0f));
        SetAgentMovementSeam(&m_Agents);
        SetUnitWarningSeam(&m_Warnings);
        // Starts the domain afresh, so animation time advanced by an earlier test does not carry
        // over.
        GetTimeManager()->ResetDomain(cString(kAnimLogicDomain));
    }
    void TearDown() override
    {
        // Both seams point at members of this fixture, so they are detached before those are
        // destroyed.
        SetUnitWarningSeam(nullptr);
        SetAgentMovementSeam(nullptr);
        // The fixture owns the world, so the game lets go of it before the delete; m_Game itself
        // lives until the fixture's destructor.
        m_Game.SetWorld(nullptr);
        cGame::SetInstance(m_Previous);
        delete m_World;
        SetMovementServiceMaker(nullptr);
        WorldTest::cWorldTest::TearDown();
    }
    // Null when the world's manager is not a cMovementManager.
    cMovementManager* Manager() const { return dynamic_cast<cMovementManager*>(m_World->GetMovementManager()); }
    // The ground height at (x, y) of the world's height map.
    void FillHeights(float (*height)(float, float))
    {
        cTerrainMap* heights = m_World->GetTerrainMaps()->FindMap("HeightMap");
        // A failed assertion leaves only this helper; the calling test runs on unless it checks
        // for a fatal failure.
        ASSERT_NE(heights, nullptr);
        for (int32_t y = 0; y < heights->GetHeight(); ++y)
            for (int32_t x = 0; x < heights->GetWidth(); ++x)
                heights->SetValueScaled(x, y, height(float(x), float(y)));
    }
    static void AdvanceAnimLogic(float seconds)
    {
        GetTimeManager()->FindOrCreateDomain(cString(kAnimLogicDomain))->Update(seconds);
    }

    cGame* m_Previous = nullptr;
    cQVWorld* m_World = nullptr;
    cGameOfUnitWorld m_Game;
    cStandInAgents m_Agents;
    cUnitWarningSeam m_Warnings;
};
} // namespace UnitTest
