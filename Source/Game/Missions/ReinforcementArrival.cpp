/*
 * Brings a reinforcement's units in at a deploy point and sends them to an arrive point.
 * ArriveReinforcement makes one context per wave and hands it down through UnitRecordArrive,
 * MakeUnit and CrewVehicle, so the records share one supply account and one placement state.
 * PlaceUnit picks the spots, from the movement grid on the map or from a private grid of taken
 * cells off it. Results come back as flag bits, which TellPlayer turns into lines and speech.
 * Message times and reported names outlast a wave until ResetArrivalMessageTimes clears them.
 */
#include "Source/Game/Missions/ReinforcementArrival.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Libs/Engine/Entities/BaseHolder.h"
#include "Libs/Engine/Entities/EntityBase.h"
#include "Libs/Engine/World/WorldRegistry.h"
#include "Libs/Interface/TextServer.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/LogChannel.h"
#include "Libs/Objects/Property.h"
#include "Libs/Objects/Scheduler.h"
#include "Source/Game/Commands/CommandExecutor.h"
#include "Source/Game/Commands/Messages.h"
#include "Source/Game/Controllers/MountPoint.h"
#include "Source/Game/Entities/DefaultArmy.h"
#include "Source/Game/Controllers/UnitController.h"
#include "Source/Game/Entities/ActorEntity.h"
#include "Source/Game/Entities/GameObjectSeams.h"
#include "Source/Game/Entities/StartLocation.h"
#include "Source/Game/Entities/Unit.h"
#include "Source/Game/Entities/Vehicle.h"
#include "Source/Game/Game/GameSeams.h"
#include "Source/Game/Missions/GameMode.h"
#include "Source/Game/Missions/Reinforcements.h"
#include "Source/Game/Movement/Actor.h"
#include "Source/Game/Movement/MovementGrid.h"
#include "Source/Game/Movement/MovementManager.h"
#include "Source/Game/Terrain/Sight.h"
#include "Source/Game/World/LevelBehaviourList.h"
#include "Source/Game/World/QVWorld.h"

namespace
{
// In cells of one world unit, since tArrivalGrid finds a position's cell by truncating its
// coordinates.
constexpr int32_t kArrivalGridSize = 100;
// Not a flag but a coordinate: PlaceUnit returns the point (1, 1) when its search finds no free
// cell.
constexpr float kNoFreeCell = 1.0f;
constexpr int32_t kMessageSpacing = 10;
// Low enough that the first message of a clock starting at 0 passes the spacing test: -1000 + 10
// is below 0.
constexpr int32_t kNeverShown = -1000;
// The two results are separate bits, so the flags of several records can be joined with a bitwise
// or.
constexpr int32_t kBroughtIn = 1;
constexpr int32_t kLimitHeld = 2;
constexpr int32_t kQueuingAppendAfterCurrent = 1;
// Supply types 1 to 3 add to a team's support counts; type 0 is a unit that gets created.
constexpr int32_t kAirStrikeKind = 1;
constexpr int32_t kArtilleryKind = 2;
constexpr int32_t kReconKind = 3;

int32_t g_LastArrivalMessage = kNeverShown;
int32_t g_LastLimitMessage = kNeverShown;
// The names already reported this level.
tStringArray g_Reported{1};

void ReportOnce(const char* what, const cString& name)
{
    // The kind is part of the key, so one name missing both as a "UnitBase" and as a "SoldierBase"
    // is logged once for each.
    const cString key = cString(what) + ":" + name;
    for (const cString& reported : g_Reported)
        if (reported == key)
            return;
    g_Reported.Add(key);
    LogPrintf(ProgLogChannel, "Reinforcements: %s \"%s\" names nothing; it brings nothing", what, name.GetText());
}

cEntityBase* TemplateNamed(const cString& name, const char* what)
{
    cBaseHolder* holder = cBaseHolder::GetCurrent();
    // A missing holder, an empty name and an unknown name all end the same way: one log line and
    // null, on which the callers bring nothing.
    cEntityBase* base = holder != nullptr && !name.IsEmpty() ? holder->GetBase(name) : nullptr;
    if (base == nullptr)
        ReportOnce(what, name);
    return base;
}

cEntity* NamedEntity(const cString& name)
{
    cQVWorld* world = cQVWorld::GetCurrentQVWorld();
    if (world == nullptr || world->GetRegistry() == nullptr || name.IsEmpty())
        return nullptr;
    return world->GetRegistry()->FindByStringID(name);
}

bool DororizireExcludes(int32_t mode)
{
    const cGameMode* game = GetCurrentGameMode();
    const bool dororizire = game != nullptr && game->GetDororizire();
    // Mode 2 is left out while the game mode's flag is on, mode 1 while it is off; other modes are
    // never left out. Having no game mode counts as off.
    return (dororizire && mode == 2) || (!dororizire && mode == 1);
}

// The squad's own name, which the arriving units take.
cString SquadNameOf(const cReinforcement& reinforcement)
{
    const cString& name = reinforcement.GetSquadName();
    if (name.IsEmpty())
        return cString();
    cEntity* squad = NamedEntity(name);
    // Read by property name, so an entity of any class that has a "SquadName" property can lend
    // its name. If the entity or the property is missing, the units still arrive, only without a
    // squad name.
    const cProperty* property = squad != nullptr ? squad->GetDescriptor()->FindProperty(cString("SquadName")) : nullptr;
    if (property == nullptr)
    {
        ReportOnce("SquadName", name);
        return cString();
    }
    return property->GetString(squad);
}

// Runs the sight server's timer step at once instead of waiting for its next turn. The callers do
// this after their loop, once for a batch and not for each entity.
void RefreshSight()
{
    cQVWorld* world = cQVWorld::GetCurrentQVWorld();
    if (cSightServer* sight = world != nullptr ? world->GetSightServer() : nullptr; sight != nullptr && sight->GetActive())
        sight->OnTimer(1.0f);
}

// Name, group, team, nationality and squad of a new entity; it enters the world (and is active in a
// running one).
void Enrol(cEntity* entity, const cReinforcement& reinforcement, int32_t team, const cString& nationality,
           const cString& squadName)
{
    entity->SetStringID(cWorld::MakeUniqueStringID(entity));
    auto* qv = dynamic_cast<cQVEntity*>(entity);
    if (qv != nullptr)
    {
        qv->SetGroup(reinforcement.GetGroup());
        // Team -1, which scripted waves pass, leaves the entity the team it was created with; an
        // empty nationality does the same below.
        if (team >= 0)
            qv->SetTeam(team);
        if (!nationality.IsEmpty())
            qv->SetNationality(nationality);
    }
    entity->AssignId();
    entity->EnterWorld();
    if (auto* actor = dynamic_cast<cActorEntity*>(entity); actor != nullptr && !squadName.IsEmpty())
        actor->SetSquadName(squadName);
}

// Before the game has started the entity is entered in the world but stays inactive, so code after
// this call cannot count on a mover.
void ActivateInRunningWorld(cEntity* entity)
{
    cQVWorld* world = cQVWorld::GetCurrentQVWorld();
    if (world != nullptr && world->IsGameStarted())
        entity->Activate();
}

// Holds references to objects of the running ArriveReinforcement call and must not be kept beyond
// it. Supply used or cells taken for one record are thereby seen by the next.
struct tArrivalContext
{
    cReinforcement& Reinforcement;
    cReinforcementSystem& Rules;
    tArrivalState& State;
    cString SquadName;
};

// Creates up to count soldiers of one template and orders each into the vehicle. Returns
// kLimitHeld if the supply limit kept any of them back, else 0.
int32_t ArriveCrew(const cString& soldierBase, int32_t count, cEntity* vehicle, const cMountPoint& seats, int32_t team,
                   const cString& nationality, tArrivalContext& context)
{
    cEntityBase* base = TemplateNamed(soldierBase, "SoldierBase");
    if (base == nullptr)
        return 0;
    const int32_t cost = GetSupplyFacts(base).Value;
    bool limited = false;
    for (int32_t i = 0; i < count; ++i)
    {
        // While nobody is mounted the limit does not apply, so that a vehicle already brought in
        // is not left empty. With 98 used, a cost of 3 and a limit of 100, the first soldier still
        // comes and makes it 101; once the mounted count is above 0 the others are held back.
        if (context.Rules.GetUsedSupply() + cost > context.Rules.GetMultiSupplyLimit() && seats.GetMountedCount() > 0 &&
            context.State.RespectSupplyLimit)
        {
            limited = true;
            continue;
        }
        context.Rules.SetUsedSupply(context.Rules.GetUsedSupply() + cost);
        cEntity* soldier = base->CreateEntity(false);
        if (soldier == nullptr)
            continue;
        Enrol(soldier, context.Reinforcement, team, nationality, context.SquadName);
        // Entered in the world and, in a running game, activated before the mount order is given.
        ActivateInRunningWorld(soldier);
        OrderToMountAtOnce(*soldier, *vehicle);
    }
    RefreshSight();
    return limited ? kLimitHeld : 0;
}

int32_t MountedRecordArrive(const cReinforcementUnitMountedSoldier& record, cEntity* vehicle, const cMountPoint& seats,
                            int32_t team, const cString& nationality, tArrivalContext& context)
{
    return ArriveCrew(record.GetSoldierBase(), record.GetCount(), vehicle, seats, team, nationality, context);
}

// The vehicle's crew: its own records, else as many of the team's default soldier as its seats have drivers
// and crew members.
bool CrewVehicle(const cReinforcementUnit& record, cEntity* vehicle, int32_t team, const cString& nationality,
                 tArrivalContext& context)
{
    cMountPoint* seats = FindEntityComponent<cMountPoint>(vehicle);
    if (seats == nullptr)
        return false;
    bool limited = false;
    // Any crew record rules out the default crew, even if the records bring nobody.
    if (record.GetMountedSoldierCount() > 0)
    {
        for (int32_t i = 0; i < record.GetMountedSoldierCount(); ++i)
            if (const cReinforcementUnitMountedSoldier* crew = record.GetMountedSoldierAt(i))
                limited |= (MountedRecordArrive(*crew, vehicle, *seats, team, nationality, context) & kLimitHeld) != 0;
        return limited;
    }
    const auto* seatsBase = dynamic_cast<const cMountPointBase*>(seats->GetBase());
    const int32_t n = seatsBase != nullptr ? seatsBase->GetNDrivers() + seatsBase->GetNCrewMembers() : 0;
    const auto* qv = dynamic_cast<const cQVEntity*>(vehicle);
    // The team is read back from the vehicle, because the parameter may be -1 while the vehicle
    // has the team of its template. Despite its name, GetDefaultSoldier returns the whole team
    // record.
    cTeamRace* teamRecord = qv != nullptr ? context.Rules.GetDefaultSoldier(qv->GetTeam()) : nullptr;
    if (n <= 0 || teamRecord == nullptr)
        return false;
    return (ArriveCrew(teamRecord->GetDefaultSoldier(), n, vehicle, *seats, team, nationality, context) & kLimitHeld) != 0;
}

// Turns about the z axis only; a difference in height is ignored. From (0, 0) to (0, 10) the angle
// is a quarter turn, pi / 2. Two points with equal x and y have no direction and get angle 0.
tQuat FacingRotation(const tVec3& deploy, const tVec3& arrive)
{
    const float dx = arrive.x - deploy.x;
    const float dy = arrive.y - deploy.y;
    if (dx == 0.0f && dy == 0.0f)
        return tQuat::FromAxisAngle(0.0f, 0.0f, 1.0f, 0.0f);
    return tQuat::FromAxisAngle(0.0f, 0.0f, 1.0f, std::atan2(dy, dx));
}

// May return null; PlaceUnit then leaves the position as it is.
const cMovementGrid* MovementGridFor(int32_t sizeClass)
{
    cMovementManager* manager = cUnit::GetWorldMovementManager();
    return manager != nullptr ? manager->GetMovementMap().GetGridForSizeClass(sizeClass) : nullptr;
}

// Returns whether the limit held this unit's crew back.
bool MakeUnit(const cReinforcementUnit& record, cEntityBase& base, const tVec3& deploy, const tVec3& arrive, int32_t team,
              const cString& nationality, tArrivalContext& context)
{
    cEntity* entity = base.CreateEntity(false);
    if (entity == nullptr)
        return false;
    const auto* unitBase = dynamic_cast<const cUnitBase*>(&base);
    // A template that is not a unit's has no size of its own and is placed as size class 1.
    const int32_t sizeClass = unitBase != nullptr ? unitBase->GetSize() : 1;
    const tVec2 spot = PlaceUnit(deploy.x, deploy.y, sizeClass, context.State, MovementGridFor(sizeClass));
    cQVWorld* world = cQVWorld::GetCurrentQVWorld();
    // The height is taken at the chosen spot, not from the deploy point, as the ground may differ
    // between them.
    const float z = world != nullptr ? world->GetHeightAt(spot, false) : 0.0f;
    entity->SetPos(tVec3{spot.x, spot.y, z});
    // Faces the arrive point from the spot the unit really got, so units spread around the deploy
    // point each turn by their own angle. Position and rotation are set before Enrol enters the
    // unit in the world.
    TurnEntityTo(entity, FacingRotation(entity->GetPos(), arrive));
    Enrol(entity, context.Reinforcement, team, nationality, context.SquadName);
    // The mover is made when the unit becomes active.
    ActivateInRunningWorld(entity);
    // Done before the next unit is placed: on the map PlaceUnit keeps no list of its own and goes
    // only by the movement grid's cells.
    if (auto* unit = dynamic_cast<cUnit*>(entity))
        if (cActor* actor = unit->GetMovementActorRef())
            actor->UpdateFootprint();
    bool limited = false;
    // The vehicle is in the world and has its final team by now, both of which the crew relies on.
    if (dynamic_cast<cVehicle*>(entity) != nullptr)
        limited = CrewVehicle(record, entity, team, nationality, context);
    if (auto* actor = dynamic_cast<cActorEntity*>(entity); actor != nullptr && actor->GetCommandExecutor() != nullptr)
    {
        // Each unit gets its own move, as a group of one, to the same arrive point.
        auto* move = new cCmdMove;
        move->SetQueuing(kQueuingAppendAfterCurrent);
        move->SetPos(arrive);
        move->SetMovementGroupSize(1);
        actor->GetCommandExecutor()->PostCommand(move, 0);
    }
    return limited;
}

// Brings in one record, count times over, as units or as support, and returns both flag bits. A
// record excluded by its mode or without a template returns 0 and uses no supply.
int32_t UnitRecordArrive(const cReinforcementUnit& record, const tVec3& deploy, const tVec3& arrive, int32_t team,
                         const cString& nationality, tArrivalContext& context)
{
    if (DororizireExcludes(record.GetDororizireMode()))
        return 0;
    cEntityBase* base = TemplateNamed(record.GetUnitBase(), "UnitBase");
    if (base == nullptr)
        return 0;
    const tSupplyFacts facts = GetSupplyFacts(base);
    bool limited = false;
    bool added = false;
    for (int32_t i = 0; i < record.GetCount(); ++i)
    {
        // Reaching the limit exactly is allowed: with 90 used, a value of 10 and a limit of 100,
        // the first unit comes and the second is held back. When the limit is not respected, the
        // supply used is still added up.
        if (context.Rules.GetUsedSupply() + facts.Value > context.Rules.GetMultiSupplyLimit() &&
            context.State.RespectSupplyLimit)
        {
            limited = true;
            continue;
        }
        // Charged before the unit is made, so that the crew's own limit test in ArriveCrew already
        // counts the vehicle.
        context.Rules.SetUsedSupply(context.Rules.GetUsedSupply() + facts.Value);
        if (facts.Type == 0)
            limited |= MakeUnit(record, *base, deploy, arrive, team, nationality, context);
        else if (facts.Type == kAirStrikeKind || facts.Type == kArtilleryKind || facts.Type == kReconKind)
        {
            int32_t supportTeam = team;
            // Support creates no entity whose team could be read, so without a given team the
            // template's "Team" property decides, or 0 if it has none.
            if (supportTeam < 0)
            {
                const cProperty* teamProperty = base->GetDescriptor()->FindProperty(cString("Team"));
                supportTeam = teamProperty != nullptr ? teamProperty->GetInt(base) : 0;
            }
            // For a team without a record the support is not counted anywhere, though its supply
            // has been charged.
            if (cTeamRace* teamRecord = context.Rules.GetDefaultSoldier(supportTeam))
            {
                cSupport& support = *teamRecord->GetSupport();
                if (facts.Type == kAirStrikeKind)
                    support.SetNAirStrikes(support.GetNAirStrikes() + 1);
                else if (facts.Type == kArtilleryKind)
                    support.SetNArtilleryAttacks(support.GetNArtilleryAttacks() + 1);
                else
                    support.SetNRecons(support.GetNRecons() + 1);
            }
        }
        // Set for support as well, so a wave of nothing but air strikes also gives the player the
        // arrival message.
        added = true;
    }
    RefreshSight();
    // The bits are distinct, so the sum equals a bitwise or; 3 means that some came and some were
    // held back.
    return (limited ? kLimitHeld : 0) + (added ? kBroughtIn : 0);
}

void AddLine(const char* tag)
{
    if (cIngameInterfaceSeam* lines = GetIngameInterface())
    {
        // A tag without a text is shown as it stands rather than as an empty line.
        cWString text = GetTextServer()->GetText(cString(tag));
        lines->AddMessageLine(text.IsEmpty() ? cWString(tag) : text);
    }
}

// Each kind of message has its own last time and comes again only after more than 10 units of the
// clock: shown at 100, it stays away at 110 and may return at 111.
void TellPlayer(int32_t flags)
{
    const int32_t t = int32_t(std::trunc(GetTimeManager()->GetTime(kAnimLogicDomain)));
    if ((flags & kBroughtIn) != 0 && t > g_LastArrivalMessage + kMessageSpacing)
    {
        g_LastArrivalMessage = t;
        AddLine("#iREINFORCEMENT_ARRIVED#");
        // The speech also needs the other kind to have been quiet, so two samples do not run into
        // each other. With both flags at time 100, both lines appear but only the arrival is
        // spoken: the limit's test then compares 100 with 100 + 10.
        if (t > g_LastLimitMessage + kMessageSpacing)
            GetUnitWarningSeam().PlaySample(cString("Sounds/Game/Speech/GeneralMessages/reinfarrived.wav"));
    }
    if ((flags & kLimitHeld) != 0 && t > g_LastLimitMessage + kMessageSpacing)
    {
        g_LastLimitMessage = t;
        AddLine("#iREINFORCEMENT_LIMIT_REACHED#");
        if (t > g_LastArrivalMessage + kMessageSpacing)
            GetUnitWarningSeam().PlaySample(cString("Sounds/Game/Speech/GeneralMessages/supplylimitreached.wav"));
    }
}
} // namespace

// A cell beyond the grid counts as free, so the search can leave the grid; FindFreeGridSpot grows
// it before marking. The 64-bit differences cannot overflow, however far apart cell and origin
// are.
bool tArrivalGrid::IsGridCellTaken(int32_t cx, int32_t cy) const
{
    const int64_t gx = int64_t(cx) - OriginX;
    const int64_t gy = int64_t(cy) - OriginY;
    if (gx < 0 || gy < 0 || gx >= Width || gy >= Height)
        return false;
    return Cells[size_t(gy) * size_t(Width) + size_t(gx)] != 0;
}

// Marks d / 2 cells to either side of the centre: d of 6 gives a square of 7 by 7. Parts beyond
// the grid are cut off, so a caller that needs the whole square grows the grid first.
void tArrivalGrid::MarkGridSquare(int32_t cx, int32_t cy, int32_t d)
{
    const int64_t h = d / 2;
    const int64_t gx = int64_t(cx) - OriginX;
    const int64_t gy = int64_t(cy) - OriginY;
    const int64_t left = std::max<int64_t>(gx - h, 0);
    const int64_t right = std::min<int64_t>(gx + h, int64_t(Width) - 1);
    const int64_t top = std::max<int64_t>(gy - h, 0);
    const int64_t bottom = std::min<int64_t>(gy + h, int64_t(Height) - 1);
    for (int64_t y = top; y <= bottom; ++y)
        for (int64_t x = left; x <= right; ++x)
            Cells[size_t(y) * size_t(Width) + size_t(x)] = 1;
}

// Changes the size about the middle. Old cells move by (ox, oy) and the origin moves back by as
// much, so a world cell keeps its mark; what no longer fits is dropped.
void tArrivalGrid::ResizeGrid(int32_t width, int32_t height)
{
    std::vector<uint8_t> cells(size_t(width) * size_t(height), 0);
    const int32_t ox = (width - Width) / 2;
    const int32_t oy = (height - Height) / 2;
    for (int32_t j = 0; j < Height; ++j)
        for (int32_t i = 0; i < Width; ++i)
        {
            const int32_t x = ox + i;
            const int32_t y = oy + j;
            if (x >= 0 && y >= 0 && x < width && y < height)
                cells[size_t(y) * size_t(width) + size_t(x)] = Cells[size_t(j) * size_t(Width) + size_t(i)];
        }
    Cells.swap(cells);
    OriginX -= ox;
    OriginY -= oy;
    Width = width;
    Height = height;
}

// Resizing adds to both ends, so twice the missing width is asked for. With origin 100, width 100,
// cx 95 and r 6, the left edge 89 is 11 short: the width becomes 122 and the origin 89. The sides
// are tested one after another because a resize changes the origin and size that the next test
// reads.
void tArrivalGrid::EnsureGridCovers(int32_t cx, int32_t cy, int32_t r)
{
    if (cx - r < OriginX)
        ResizeGrid(Width + 2 * (OriginX - (cx - r)), Height);
    if (cy - r < OriginY)
        ResizeGrid(Width, Height + 2 * (OriginY - (cy - r)));
    if (cx + r > OriginX + Width)
        ResizeGrid(Width + 2 * ((cx + r) - (OriginX + Width)), Height);
    if (cy + r > OriginY + Height)
        ResizeGrid(Width, Height + 2 * ((cy + r) - (OriginY + Height)));
}

tVec2 tArrivalGrid::FindFreeGridSpot(float x, float y, int32_t sizeClass)
{
    // Larger classes claim more room: class 1 gives 6, class 3 gives 10.
    const int32_t d = 2 * sizeClass + 4;
    EnsureGridCovers(int32_t(std::trunc(x)), int32_t(std::trunc(y)), d);
    const int32_t width = Width;
    const int32_t height = Height;
    // Tries ring after ring outwards, so nearer rings win; a grid of 100 by 100 allows radii 1 to
    // 99.
    for (int32_t r = 1; r < width && r < height; ++r)
    {
        const tRingOffsets ring = RingOffsets(r);
        for (int32_t k = 0; k < ring.Count; ++k)
        {
            const float px = x + float(ring.First[k].x);
            const float py = y + float(ring.First[k].y);
            const int32_t cx = int32_t(std::trunc(px));
            const int32_t cy = int32_t(std::trunc(py));
            // Only the spot's own cell is tested; the distance comes from the squares marked for
            // earlier units. After a class 1 unit, the next spot is at least 4 cells away in x or
            // y.
            if (IsGridCellTaken(cx, cy))
                continue;
            // A spot beyond the cells grows the grid first, so its square lies inside.
            EnsureGridCovers(cx, cy, d / 2 + 1);
            // The 1 added to the reach above is needed because the grid's right and bottom edges
            // are exclusive: for d of 6, a reach of 4 ensures that cell cx + 3 exists.
            MarkGridSquare(cx, cy, d);
            return tVec2{px, py};
        }
    }
    // With every tried cell taken, the unit goes to the requested point itself and marks nothing.
    return tVec2{x, y};
}

// Off the map the private grid chooses and remembers the spot. On the map the movement grid is
// only read, a cell value of 0 or less counts as free, and the result is the middle of the free
// cell. Without a usable grid, or for a point that is not finite, the point comes back unchanged.
tVec2 PlaceUnit(float x, float y, int32_t sizeClass, tArrivalState& state, const cMovementGrid* grid)
{
    if (state.GridMode)
        return state.Grid.FindFreeGridSpot(x, y, sizeClass);
    if (grid == nullptr || grid->GetWidth() <= 0 || grid->GetHeight() <= 0 || !std::isfinite(x) || !std::isfinite(y))
        return tVec2{x, y};
    const float s = kMovementGridScale;
    // Converting a float beyond the range of int32_t is undefined, so it is clamped first; 1.0e9
    // also leaves room to add ring offsets.
    const auto cellOf = [](float v) { return int32_t(std::clamp(std::trunc(v), -1.0e9f, 1.0e9f)); };
    const int32_t cx = cellOf(x * s);
    const int32_t cy = cellOf(y * s);
    // The middle of cell g is (g + 0.5) / s: with a scale of 2, cell 3 gives 1.75.
    const auto centre = [s](int32_t gx, int32_t gy) { return tVec2{float(gx) / s + 0.5f / s, float(gy) / s + 0.5f / s}; };
    if (grid->GetCell(cx, cy) <= 0)
        return centre(cx, cy);
    for (int32_t r = 1; r < grid->GetWidth() && r < grid->GetHeight(); ++r)
    {
        const tRingOffsets ring = RingOffsets(r);
        for (int32_t k = 0; k < ring.Count; ++k)
            if (grid->GetCell(cx + ring.First[k].x, cy + ring.First[k].y) <= 0)
                return centre(cx + ring.First[k].x, cy + ring.First[k].y);
    }
    return tVec2{kNoFreeCell, kNoFreeCell};
}

// Brings in a whole wave. Null rules mean those of the current world; if there are none either,
// nothing happens.
void ArriveReinforcement(cReinforcement& reinforcement, const tVec3& deploy, const tVec3& arrive, int32_t team,
                         const cString& nationality, bool respectSupplyLimit, cReinforcementSystem* rules)
{
    cQVWorld* world = cQVWorld::GetCurrentQVWorld();
    if (rules == nullptr)
        rules = GetWorldReinforcements(world);
    if (rules == nullptr)
        return;
    tArrivalState state;
    const tVec2 size = world != nullptr ? world->GetSize() : tVec2{0.0f, 0.0f};
    // Without a world the size is 0, so even the point (0, 0) counts as off the map, being greater
    // than -1.
    if (deploy.x < 0.0f || deploy.y < 0.0f || deploy.x > size.x - 1.0f || deploy.y > size.y - 1.0f)
    {
        state.GridMode = true;
        // The grid still has no cells, so the resize below moves the origin back by half the new
        // size and centres it on the deploy point: x of -20 gives origin -70 and cells -70 to 29.
        state.Grid.OriginX = int32_t(std::clamp(std::trunc(deploy.x), -1.0e9f, 1.0e9f));
        state.Grid.OriginY = int32_t(std::clamp(std::trunc(deploy.y), -1.0e9f, 1.0e9f));
        state.Grid.ResizeGrid(kArrivalGridSize, kArrivalGridSize);
    }
    state.RespectSupplyLimit = respectSupplyLimit;
    tArrivalContext context{reinforcement, *rules, state, SquadNameOf(reinforcement)};
    int32_t flags = 0;
    for (int32_t i = 0; i < reinforcement.GetUnitCount(); ++i)
        if (const auto* record = dynamic_cast<const cReinforcementUnit*>(reinforcement.GetUnitAt(i)))
            flags |= UnitRecordArrive(*record, deploy, arrive, team, nationality, context);
    // Waves of other teams arrive without a word to the player.
    if (world != nullptr && team == world->GetPlayerTeam())
        TellPlayer(flags);
}

// Each record with the id arrives, so several may share one. The result counts records triggered,
// not units, and includes a record whose units were all held back.
int32_t TriggerScriptedReinforcements(const cString& id, const tVec3& deploy, const tVec3& arrive, bool respectSupplyLimit)
{
    cQVWorld* world = cQVWorld::GetCurrentQVWorld();
    if (world == nullptr)
        return 0;
    int32_t arrived = 0;
    for (int32_t i = 0; i < GetScriptReinforcementCount(*world); ++i)
        if (auto* record = dynamic_cast<cReinforcement*>(GetScriptReinforcementAt(*world, i)); record != nullptr && record->GetID() == id)
        {
            // Team -1 and the empty nationality leave the units what their templates give them.
            ArriveReinforcement(*record, deploy, arrive, -1, cString(), respectSupplyLimit);
            ++arrived;
        }
    return arrived;
}

// Without this, times kept from an earlier level would silence a clock that starts again: after a
// message at 5000, none would come before 5011. Clearing the names lets a missing template be
// logged again.
void ResetArrivalMessageTimes()
{
    g_LastArrivalMessage = kNeverShown;
    g_LastLimitMessage = kNeverShown;
    g_Reported.SetCount(0);
}
