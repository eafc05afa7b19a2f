// A world for the environment tests: the level's maps from a map table, a scripted terrain type per
// cell, and the default world's recording of what it is handed. Installed for its own lifetime.
#pragma once

#include <functional>
#include <memory>

#include "Source/Game/Terrain/EnvironmentWorld.h"
#include "Source/Game/Terrain/TerrainMapTable.h"

namespace TerrainTest
{
class ScriptedWorld : public cEnvironmentWorld
{
public:
    ScriptedWorld() { SetEnvironmentWorld(this); }
    ~ScriptedWorld() override { SetEnvironmentWorld(nullptr); }
    ScriptedWorld(const ScriptedWorld&) = delete;
    ScriptedWorld& operator=(const ScriptedWorld&) = delete;

    cTerrainMap* FindMap(const cString& name) const override { return Maps ? Maps->FindMap(name) : nullptr; }
    int32_t GetTerrainType(int32_t x, int32_t y) const override { return TerrainType ? TerrainType(x, y) : 0; }
    float GetHeightAt(const tVec3&) const override { return GroundHeight; }
    cWeatherEffect* CreateWeatherEffect(const cString& name) override
    {
        return MakeEffect ? MakeEffect(name) : nullptr;
    }
    void SetSunIntensity(float value) override
    {
        cEnvironmentWorld::SetSunIntensity(value);
        ++SunIntensityCalls;
    }
    void SetAmbientColor(uint32_t argb) override
    {
        cEnvironmentWorld::SetAmbientColor(argb);
        ++AmbientCalls;
    }
    void SetFOWMultiplier(float value) override
    {
        cEnvironmentWorld::SetFOWMultiplier(value);
        ++FOWCalls;
    }

    std::unique_ptr<cTerrainMapTable> Maps;
    std::function<int32_t(int32_t, int32_t)> TerrainType;
    std::function<cWeatherEffect*(const cString&)> MakeEffect;
    float GroundHeight = 0.0f;
    int32_t SunIntensityCalls = 0;
    int32_t AmbientCalls = 0;
    int32_t FOWCalls = 0;
};
} // namespace TerrainTest
