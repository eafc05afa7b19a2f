// What a unit shows every frame besides its actor overlays: in debug mode its movement state as lines
// (its controller's path, its headings, its place), and always, while it is visible, two tints: the fog of
// war darkens it (tint 1) and a friendly unit that is hard to sight pulses in transparency (tint 2).
// cUnit::DrawDebugText calls DrawUnitDisplay after the actor's DrawDebugText and keeps the tint cache.
// Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "Libs/Runtime/Vector.h"

class cQVEntity;
class cUnit;
class cCarController;
class cUnitController;

// Where tint 1 was last computed, and whether the unit was visible then; zero after construction.
struct tUnitTintCache
{
    tVec3 Position;
    bool Visible = false;
};

// One debug line with a colour at each end (0xAARRGGBB).
struct tDebugLine
{
    tVec3 From, To;
    uint32_t FromColour = 0, ToColour = 0;
};

// What the display asks of the game and the world. The default reads the running world's fog of war and
// maps, the "GUI" clock and the game's debug mode, and keeps at most kMaxDebugLines lines a frame.
class cUnitDisplayWorld
{
public:
    static constexpr size_t kMaxDebugLines = 15000;

    virtual ~cUnitDisplayWorld() = default;
    virtual bool DebugMode();
    // The application's current mode is the game (0).
    virtual bool GameMode();
    // 255 without fog of war or outside the map, else the larger of "StaticFOWMap" and "FOWMap" there.
    virtual float FogBrightness(float x, float y);
    virtual float GuiTime();
    virtual float GroundHeight(float x, float y);
    // An editor circle made, drawn and destroyed within the call.
    virtual void DrawCircle(const tVec3&, float, uint32_t) {}
    // Lines past the frame's limit are dropped.
    virtual void AddDebugLine(const tVec3& from, uint32_t fromColour, const tVec3& to, uint32_t toColour);
    // Starts a new frame's line list.
    void BeginFrame() { Lines.clear(); }

    std::vector<tDebugLine> Lines;
};
cUnitDisplayWorld& GetUnitDisplayWorld();
// Null restores the default; the caller keeps it alive while installed.
void SetUnitDisplayWorld(cUnitDisplayWorld* world);

// Opaque grey of the brightness (0 to 255, truncated).
uint32_t FogTintColour(float brightness);
// White whose alpha swings between 127 and 255 once a second of "GUI" time.
uint32_t SightingPulseColour(float guiTime);
// The lift (0 to 0.225) that keeps the path-search nodes of different movers apart: from the mover's serial
// number, so the same level draws the same picture on every run.
float SearchNodeLift(uint32_t serial);

// A flame's circle: its start radius up to the weapon's MinRange, its end radius past MaxRange, in between
// by distance; a weapon whose two ranges are equal switches at that range.
float FlameCircleRadius(float distance, float minRange, float maxRange, float startRadius, float endRadius);
// The circles of the live flames of the unit's first weapon.
void DrawFlames(cUnit& unit, cUnitDisplayWorld& world);

// The car's two turning circles beside it and its second circle.
void DrawCarCircles(const tVec3& unitPosition, const cCarController& car, cUnitDisplayWorld& world);

// Tint 1: computed only when the unit moved or became visible again; true when it was.
bool UpdateFogTint(cQVEntity& unit, tUnitTintCache& cache, cUnitDisplayWorld& world);
// Tint 2, for templates whose SightingModifier is below 1.0.
void UpdateSightingPulse(cUnit& unit, cUnitDisplayWorld& world);
// The controller's path, its waypoint crosses and the cross at the unit's place; the two headings.
void DrawControllerPath(const tVec3& unitPosition, const cUnitController& controller, const tVec3& cachedPosition,
                        cUnitDisplayWorld& world);
void DrawHeadings(const tVec3& unitPosition, const cUnitController& controller, cUnitDisplayWorld& world);

// Everything after the actor's DrawDebugText, in order: debug lines in debug mode, then the tints while the
// unit is visible.
void DrawUnitDisplay(cUnit& unit, tUnitTintCache& cache);
