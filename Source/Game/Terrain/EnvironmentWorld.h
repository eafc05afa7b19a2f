// The game world as the sun, the weather, the water and the wheel tracks see it. The world of the game
// library installs its own implementation while a level runs; until then the default one below keeps
// what it is given, answers "no maps" and lets tests script the rest. Main thread only.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "Libs/Runtime/Quat.h"
#include "Libs/Runtime/String.h"
#include "Libs/Runtime/Vector.h"

class cTerrainMap;
class cTNode;

// One weather effect controller made from its template: the world's effect library lives above us.
class cWeatherEffect
{
public:
    virtual ~cWeatherEffect() = default;
    virtual void Start() = 0;
    virtual bool IsActive() const = 0;
    virtual void SetTransform(const tQuat& rotation, const tVec3& translation) = 0;
    virtual void AimFromTo(const tVec3& from, const tVec3& to) = 0;
};

class cEnvironmentWorld
{
public:
    virtual ~cEnvironmentWorld() = default;

    // Lights handed on by the sun.
    virtual void SetAmbientColor(uint32_t argb) { AmbientColor = argb; }
    virtual void SetAmbientIntensity(float value) { AmbientIntensity = value; }
    virtual void SetSunColor(uint32_t argb) { SunColor = argb; }
    virtual void SetSunDirection(const tVec3& direction) { SunDirection = direction; }
    virtual void SetSunIntensity(float value) { SunIntensity = value; }
    virtual void SetFOWMultiplier(float value) { FOWMultiplier = value; }
    virtual float GetFOWMultiplier() const { return FOWMultiplier; }
    virtual void EnableSunShadows(bool on) { SunShadows = on; }

    // The renderer's current viewport; false when there is none (nothing is written then).
    virtual bool SetViewFog(float start, float end, uint32_t color)
    {
        if (!HasViewport)
            return false;
        FogStart = start;
        FogEnd = end;
        ClearColor = color;
        return true;
    }

    // The level's maps by name ("HeightMap", "FOWMap", "StaticFOWMap"); null when the level has none.
    virtual cTerrainMap* FindMap(const cString& name) const;
    // The tile data type of a height-grid cell; 0 outside.
    virtual int32_t GetTerrainType(int32_t, int32_t) const { return 0; }
    virtual float GetHeightAt(const tVec3&) const { return 0.0f; }
    // The level's size in map points per axis.
    virtual tVec2 GetWorldSize() const { return WorldSize; }
    // The times of the "GameLogic" and "AnimLogic" domains.
    virtual float GetGameLogicTime() const { return GameLogicTime; }
    virtual float GetAnimLogicTime() const { return AnimLogicTime; }
    // Whether the application runs its game mode (mode 1), where water changes take effect at once.
    virtual bool IsGameModeRunning() const { return GameModeRunning; }
    // A live controller from the named weather template ("SandStorm", "Debris", "Twister",
    // "WindModifier"); null when the world has no effect for it.
    virtual cWeatherEffect* CreateWeatherEffect(const cString&) { return nullptr; }

    // The world's scene: the terrain groups enter it while a level runs. Without a world (HasScene
    // false) nothing is entered and the answer is false.
    virtual bool AddToScene(cTNode* node)
    {
        if (!HasScene)
            return false;
        SceneNodes.push_back(node);
        return true;
    }
    virtual void RemoveFromScene(cTNode* node)
    {
        SceneNodes.erase(std::remove(SceneNodes.begin(), SceneNodes.end(), node), SceneNodes.end());
    }

    uint32_t AmbientColor = 0;
    float AmbientIntensity = 0.0f;
    uint32_t SunColor = 0;
    tVec3 SunDirection;
    float SunIntensity = 0.0f;
    float FOWMultiplier = 1.0f;
    bool SunShadows = false;
    bool HasViewport = false;
    float FogStart = 0.0f;
    float FogEnd = 0.0f;
    uint32_t ClearColor = 0;
    tVec2 WorldSize;
    float GameLogicTime = 0.0f;
    float AnimLogicTime = 0.0f;
    bool GameModeRunning = false;
    bool HasScene = false;
    std::vector<cTNode*> SceneNodes;
};

// The world in charge; never null (a default world when none was installed).
cEnvironmentWorld& GetEnvironmentWorld();
// Installs world (not owned); null returns to the default world.
void SetEnvironmentWorld(cEnvironmentWorld* world);
