/*
 * Turns a unit's state into debug lines, circles and two tint colours once DrawUnitDisplay is
 * called for it. That function picks up the installed cUnitDisplayWorld and hands it to the
 * helpers, which ask it for modes, fog, clock and ground height and send their lines and circles
 * back to it, while tints go straight to the unit. Lines from successive units pile up in the
 * shared Lines list until BeginFrame clears it. The colour, lift and radius formulas are plain
 * functions of their arguments, so they need no running world.
 */
#include "Source/Game/Entities/UnitDisplay.h"

#include <algorithm>
#include <cmath>

#include "Libs/Engine/Shell/Application.h"
#include "Libs/Objects/BoxedValue.h"
#include "Libs/Objects/Scheduler.h"
#include "Source/Game/Controllers/CarController.h"
#include "Source/Game/Controllers/UnitController.h"
#include "Source/Game/Entities/Unit.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/Game/Terrain/FOWManager.h"
#include "Source/Game/Weapons/Shot.h"
#include "Source/Game/Weapons/Weapon.h"
#include "Source/Game/Weapons/WeaponManager.h"
#include "Source/Game/Terrain/TerrainMap.h"
#include "Source/Game/World/QVWorld.h"

namespace
{
cUnitDisplayWorld g_DefaultUnitDisplay;
// Not owned and never null: SetUnitDisplayWorld swaps null for the default, so GetUnitDisplayWorld
// can dereference it unchecked.
cUnitDisplayWorld* g_UnitDisplay = &g_DefaultUnitDisplay;

constexpr uint32_t kPathColour = 0x80808080u;
constexpr uint32_t kWaypointColour = 0x8000FF00u;
constexpr uint32_t kCurrentWaypointColour = 0xFF000000u;
constexpr uint32_t kPlaceColour = 0x80FF0000u;
constexpr uint32_t kTargetHeadingColour = 0x80FFFF00u;
constexpr uint32_t kDirectionColour = 0x8000FFFFu;
constexpr uint32_t kMoverColour = 0xFFFFC080u;
constexpr float kHeadingLength = 5.0f;
constexpr uint32_t kFlameColour = 0xFF00FF00u;
constexpr uint32_t kTurningCircleColour = 0xFF00FF00u;
constexpr uint32_t kSecondCircleColour = 0xFFFF0000u;
constexpr float kCircleLift = 0.2f;

// A flat cross in the horizontal plane; half is the arm length, so each line is twice that long.
void DebugCross(cUnitDisplayWorld& world, const tVec3& c, float half, uint32_t colour)
{
    world.AddDebugLine({c.x - half, c.y, c.z}, colour, {c.x + half, c.y, c.z}, colour);
    world.AddDebugLine({c.x, c.y - half, c.z}, colour, {c.x, c.y + half, c.z}, colour);
}

// The angle is in radians, with 0 along +x: a quarter turn ends the line at (x, y + 5). The start
// is raised by 0.1 and the end is not, so the line slopes down slightly along the heading.
void DebugHeadingLine(cUnitDisplayWorld& world, const tVec3& p, float angle, uint32_t colour)
{
    const tVec3 from{p.x, p.y, p.z + 0.1f};
    world.AddDebugLine(from, colour, {p.x + std::cos(angle) * kHeadingLength, p.y + std::sin(angle) * kHeadingLength, p.z}, colour);
}
} // namespace

bool cUnitDisplayWorld::DebugMode()
{
    const cQVGame* game = cQVGame::FindInstance();
    return game != nullptr && game->GetDebugMode();
}

bool cUnitDisplayWorld::GameMode()
{
    const cApplication* application = GetApplication();
    return application != nullptr && application->GetCurrentModeIndex() == 0;
}

float cUnitDisplayWorld::FogBrightness(float x, float y)
{
    const cQVWorld* world = cQVWorld::GetCurrentQVWorld();
    // Any missing piece means full brightness, so the tint leaves the unit undarkened. The level
    // test comes last and keeps positions outside the map from being sampled below.
    if (world == nullptr || world->GetFOWManager() == nullptr || !world->GetFOWManager()->IsActive() ||
        !world->IsInsideLevel(tVec2(x, y)))
        return 255.0f;
    // Starts from black and takes the brighter map: samples of 90 and 200 give 200. A map that is
    // not found adds nothing, so with neither present the result is 0.
    float b = 0.0f;
    for (const char* name : {"StaticFOWMap", "FOWMap"})
        if (const cTerrainMap* map = world->FindMap(cString(name)))
            b = std::max(b, map->SampleBilinear(x, y));
    return b;
}

float cUnitDisplayWorld::GuiTime() { return GetTimeManager()->GetTime(kGuiDomain); }

float cUnitDisplayWorld::GroundHeight(float x, float y)
{
    const cQVWorld* world = cQVWorld::GetCurrentQVWorld();
    return world != nullptr ? world->GetHeightAt(tVec3(x, y, 0.0f)) : 0.0f;
}

void cUnitDisplayWorld::AddDebugLine(const tVec3& from, uint32_t fromColour, const tVec3& to, uint32_t toColour)
{
    if (Lines.size() < kMaxDebugLines)
        Lines.push_back({from, to, fromColour, toColour});
}

cUnitDisplayWorld& GetUnitDisplayWorld() { return *g_UnitDisplay; }
void SetUnitDisplayWorld(cUnitDisplayWorld* world) { g_UnitDisplay = world != nullptr ? world : &g_DefaultUnitDisplay; }

uint32_t FogTintColour(float brightness)
{
    // Non-finite values become 255 before the cast, since clamp passes NaN through and converting
    // NaN to an integer is undefined. Example: 127.9 truncates to 127 (0x7F) and gives 0xFF7F7F7F.
    const float clamped = std::isfinite(brightness) ? std::clamp(brightness, 0.0f, 255.0f) : 255.0f;
    const auto b = uint32_t(clamped);
    return 0xFF000000u + b * 0x10000u + b * 0x100u + b;
}

uint32_t SightingPulseColour(float guiTime)
{
    // The cosine is scaled to 0.5..1.0. At time 0 the alpha is 255; at 0.5 it is 127.5, truncated
    // to 127, giving 0x7FFFFFFF. The phase depends on the clock alone, so pulsing units swing in
    // step.
    const double a = (std::cos(2.0 * kPi * double(guiTime)) * 0.25 + 0.75) * 255.0;
    return uint32_t(a) * 0x1000000u + 0xFFFFFFu;
}

// Eleven consecutive serials share a lift: 0 to 10 give 0, 11 to 21 give 0.025, and 110 wraps back
// to 0.
float SearchNodeLift(uint32_t serial) { return 0.025f * float(serial / 11u % 10u); }

float FlameCircleRadius(float distance, float minRange, float maxRange, float startRadius, float endRadius)
{
    if (distance <= minRange)
        return startRadius;
    // The second test also catches equal or reversed ranges, which keeps the division below from
    // having a zero divisor.
    if (distance > maxRange || !(maxRange > minRange))
        return endRadius;
    // Linear between the ranges: with ranges 2 and 10, radii 1 and 3 and distance 6, this is 3 - 4
    // * 2 / 8 = 2.
    return endRadius - (maxRange - distance) * (endRadius - startRadius) / (maxRange - minRange);
}

void DrawFlames(cUnit& unit, cUnitDisplayWorld& world)
{
    const auto* manager = unit.GetComponent<cWeaponManager>();
    cWeapon* weapon = manager != nullptr && manager->GetWeaponCount() > 0 ? manager->GetWeaponAt(0) : nullptr;
    const cWeaponBase* base = weapon != nullptr ? weapon->GetTemplate() : nullptr;
    const auto* flameBase = base != nullptr ? dynamic_cast<const cFlameBase*>(base->GetShotBase()) : nullptr;
    // Covers every failed step of the chain above: no manager, no weapon, no template, or a shot
    // template that is not a flame. Past this point weapon and base are non-null too.
    if (flameBase == nullptr)
        return;
    for (int32_t i = 0; i < weapon->GetShotCount(); ++i)
        if (const auto* flame = dynamic_cast<const cFlame*>(weapon->GetShotAt(i)))
        {
            const tVec3& first = flame->GetPosition();
            // Straight-line distance from the flame's start position to where it is now, not the
            // length of the path it took.
            const float d = std::sqrt((first - flame->GetStartPosition()).LengthSquared());
            world.DrawCircle({first.x, first.y, first.z + 0.2f},
                             FlameCircleRadius(d, base->GetMinRange(), base->GetMaxRange(), flameBase->GetStartRadius(),
                                               flameBase->GetEndRadius()),
                             kFlameColour);
        }
}

void DrawCarCircles(const tVec3& p, const cCarController& car, cUnitDisplayWorld& world)
{
    const float r = car.GetTurningRadius();
    const tVec3& h = car.GetHeadingVector();
    // The centres lie at right angles to the heading. For heading (1, 0) and radius 4 they are at
    // y - 4 and y + 4, so both circles touch the unit's position.
    world.DrawCircle({p.x + h.y * r, p.y - h.x * r, p.z + kCircleLift}, r, kTurningCircleColour);
    world.DrawCircle({p.x - h.y * r, p.y + h.x * r, p.z + kCircleLift}, r, kTurningCircleColour);
    const tVec3& second = car.GetSecondCircleCentre();
    world.DrawCircle({second.x, second.y, second.z + kCircleLift}, r, kSecondCircleColour);
}

bool UpdateFogTint(cQVEntity& unit, tUnitTintCache& cache, cUnitDisplayWorld& world)
{
    const tVec3 p = unit.GetPosition();
    const bool visible = unit.IsVisible();
    // The position match is exact, so the smallest move recomputes the tint. A fresh cache holds
    // the origin and Visible false, so a visible unit standing at the origin still gets its first
    // tint.
    if (p == cache.Position && !(visible && !cache.Visible))
        return false;
    cache.Position = p;
    cache.Visible = visible;
    unit.SetTintColor(1, FogTintColour(world.FogBrightness(p.x, p.y)));
    return true;
}

void UpdateSightingPulse(cUnit& unit, cUnitDisplayWorld& world)
{
    const auto* base = dynamic_cast<const cUnitBase*>(unit.GetEntityBase());
    if (base == nullptr || !(base->GetSightingModifier() < 1.0f))
        return;
    const bool friendly = TeamRelation(unit.GetTeam(), LocalPlayerTeam()) == 1;
    // The other branch writes opaque white rather than skipping, otherwise a unit that dies or
    // changes side would keep the half-transparent alpha of its last pulse.
    if (unit.Alive && unit.IsVisible() && unit.IsActive() && friendly)
        unit.SetTintColor(2, SightingPulseColour(world.GuiTime()));
    else
        unit.SetTintColor(2, 0xFFFFFFFFu);
}

void DrawControllerPath(const tVec3& unitPosition, const cUnitController& controller, const tVec3& cachedPosition,
                        cUnitDisplayWorld& world)
{
    // Without a path nothing is drawn, not even the place cross at the end. A path of n points
    // costs 3n + 2 lines of the frame's limit: 3 points make 11.
    const int32_t count = controller.GetPathCount();
    if (count <= 0)
        return;
    const auto lifted = [&controller](int32_t i, float lift) {
        const auto* point = dynamic_cast<const cVec3o*>(controller.GetPathAt(i));
        // An entry that is not a cVec3o is drawn as the origin.
        tVec3 p = point != nullptr ? point->GetValue() : tVec3();
        p.z += lift;
        return p;
    };
    const tVec3 first = lifted(0, 0.2f);
    // The unit is joined to the first waypoint only while that is the current one; later this line
    // shrinks to a point.
    world.AddDebugLine(controller.GetPathIndex() == 0 ? unitPosition : first, kPathColour, first, kPathColour);
    for (int32_t i = 1; i < count; ++i)
        world.AddDebugLine(lifted(i - 1, 0.2f), kPathColour, lifted(i, 0.2f), kPathColour);
    for (int32_t i = 0; i < count; ++i)
        DebugCross(world, lifted(i, 0.1f), 0.3f, i == controller.GetPathIndex() ? kCurrentWaypointColour : kWaypointColour);
    // Uses the ground height under the cached position, not its own z, so the cross lies on the
    // terrain.
    DebugCross(world, {cachedPosition.x, cachedPosition.y, world.GroundHeight(cachedPosition.x, cachedPosition.y) + 0.1f}, 1.0f,
          kPlaceColour);
}

void DrawHeadings(const tVec3& unitPosition, const cUnitController& controller, cUnitDisplayWorld& world)
{
    DebugHeadingLine(world, unitPosition, const_cast<cUnitController&>(controller).GetTargetHeading(), kTargetHeadingColour);
    DebugHeadingLine(world, unitPosition, controller.GetDirection(), kDirectionColour);
}

void DrawUnitDisplay(cUnit& unit, tUnitTintCache& cache)
{
    cUnitDisplayWorld& world = GetUnitDisplayWorld();
    const bool debug = world.DebugMode();
    // Stays null outside debug mode; the cast to cCarController below then yields null as well.
    const auto* controller = debug ? unit.GetComponent<cUnitController>() : nullptr;
    if (debug)
    {
        // Car and flame circles need debug mode alone, whatever the application mode or the unit's
        // visibility.
        if (const auto* car = dynamic_cast<const cCarController*>(controller))
            DrawCarCircles(unit.GetPosition(), *car, world);
        DrawFlames(unit, world);
    }
    if (debug && world.GameMode())
    {
        const tVec3 p = unit.GetPosition();
        if (unit.GetMovementActor() != nullptr)
        {
            // An X above the unit, raised by its z scale, marks that it has a movement actor.
            const float h = p.z + unit.GetScale().z;
            world.AddDebugLine({p.x + 0.5f, p.y + 0.5f, h}, kMoverColour, {p.x - 0.5f, p.y - 0.5f, h}, kMoverColour);
            world.AddDebugLine({p.x - 0.5f, p.y + 0.5f, h}, kMoverColour, {p.x + 0.5f, p.y - 0.5f, h}, kMoverColour);
        }
        if (controller != nullptr)
            DrawControllerPath(p, *controller, unit.GetCachedPosition(), world);
        // The mover mark and the path are already drawn at this point, so they show for invisible
        // units too; the headings and both tints do not.
        if (!unit.IsVisible())
            return;
        if (controller != nullptr)
            DrawHeadings(p, *controller, world);
    }
    if (!unit.IsVisible())
        return;
    UpdateFogTint(unit, cache, world);
    UpdateSightingPulse(unit, world);
}
