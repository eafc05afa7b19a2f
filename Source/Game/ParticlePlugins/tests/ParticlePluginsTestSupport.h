// A running level for the game's particle kinds: the world fixture's folder and clock, a level of 16 by 16
// cells whose height map (Scale 0.01) and fog map (Scale 0.1, so tenths show) a test fills, entered as the
// game's world; the effect framework installed.
#pragma once

#include <memory>

#include "Libs/Effects/EffectSystem.h"
#include "Libs/Effects/EffectsClassRegistration.h"
#include "Libs/Engine/Shell/Game.h"
#include "Source/Game/ParticlePlugins/ParticlePlugins.h"
#include "Source/Game/Terrain/FOWManager.h"
#include "Source/Game/Terrain/TerrainMap.h"
#include "Source/Game/Terrain/TerrainMapTable.h"
#include "Source/Game/World/tests/WorldTestSupport.h"

namespace PluginTest
{
inline constexpr const char* kMaps =
    "[HeightMap]\n{\n\ttype = WordMap\n\tBlockSize = 1, 1\n\tScale = 0.01\n\tTranslation = 0\n}\n"
    "[TileMap]\n{\n\ttype = ByteMap\n\tBlockSize = 1, 1\n}\n"
    "[Passability]\n{\n\ttype = ByteMap\n\tBlockSize = 1, 1\n}\n"
    "[StaticFOWMap]\n{\n\ttype = ByteMap\n\tBlockSize = 1, 1\n}\n"
    "[FOWMap]\n{\n\ttype = WordMap\n\tBlockSize = 1, 1\n\tScale = 0.1\n\tTransfer = 0\n}\n";

// A game whose world a test hands over.
class cLevelGame : public cGame
{
public:
    using cGame::SetWorld;
};

class cLevelTest : public WorldTest::cWorldTest
{
protected:
    void SetUp() override
    {
        cWorldTest::SetUp();
        WorkFolderTest::WriteCrLfFile("inf/TerrainMaps.inf", kMaps);
        InstallEffectSystem();
    }
    void TearDown() override
    {
        Leave();
        cEffectServer::SetInstance(nullptr);
        cEffectBase::SetMaker(nullptr);
        cWorldTest::TearDown();
    }
    // The level becomes the game's world.
    cQVWorld& Enter()
    {
        m_World = std::make_unique<cQVWorld>();
        m_World->SetSize(tVec2(16.0f, 16.0f));
        m_Game = std::make_unique<cLevelGame>();
        cGame::SetInstance(m_Game.get());
        m_Game->SetWorld(m_World.get());
        return *m_World;
    }
    void Leave()
    {
        if (m_Game)
            m_Game->SetWorld(nullptr);
        m_Game.reset();
        m_World.reset();
    }
    cTerrainMap& Map(const char* name) { return *m_World->GetTerrainMaps()->FindMap(name); }
    void Fill(const char* name, float value)
    {
        cTerrainMap& map = Map(name);
        for (int32_t y = 0; y < map.GetHeight(); ++y)
            for (int32_t x = 0; x < map.GetWidth(); ++x)
                map.SetValueScaled(x, y, value);
    }
    void SetFogActive(bool on) { *m_World->GetFOWManager()->GetActiveAddress() = on; }

    std::unique_ptr<cLevelGame> m_Game;
    std::unique_ptr<cQVWorld> m_World;
};

// Counts the particles it is handed and marks them green.
class cCountingAction : public cSEPAction
{
public:
    using cSEPAction::cSEPAction;
    void Reset() override {}
    void Update(float, float, float, float, const tMatrix4&, uint32_t, float) override {}
    void OnBirth(cParticle& particle) override
    {
        ++Calls;
        particle.Color = 0xFF00FF00u;
    }
    int Calls = 0;
};
} // namespace PluginTest
