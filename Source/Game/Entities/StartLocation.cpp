/*
 * Sets entities down at the start locations of their team and category, and finds free movement
 * cells for them. PlaceEntities groups the locations found in the "Entities" object group, turns
 * support units into support counts, and then tries for each other entity an exact location, the
 * mean place of its category, the mean place of its team and last a point on the map's diagonal.
 * Units set down are stamped into the movement grid or remembered in cUnstampedPlaces, so that
 * later searches of the same call keep off them. A location takes part only once it has joined the
 * "Entities" group, which its id, notify and activate steps see to.
 */
#include "Source/Game/Entities/StartLocation.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "Libs/Engine/Entities/ObjectGroups.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/LogChannel.h"
#include "Libs/Objects/Property.h"
#include "Libs/Scene/TGroup.h"
#include "Libs/Scene/TModel.h"
#include "Source/Game/Controllers/MountPoint.h"
#include "Source/Game/Controllers/UnitController.h"
#include "Source/Game/Entities/GameObjectSeams.h"
#include "Source/Game/Entities/QVEntity.h"
#include "Source/Game/Entities/Unit.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/Game/Game/SupportParameters.h"
#include "Source/Game/Movement/Actor.h"
#include "Source/Game/Movement/MovementGrid.h"
#include "Source/Game/Movement/MovementManager.h"
#include "Source/Game/World/QVWorld.h"

namespace
{
constexpr char kCategorySeparator = '|';
// Both coordinates of the place FindFreeCell returns when the grid is empty or no probe finds a
// free cell. Callers get it as an ordinary place and cannot tell it from a found one.
constexpr float kNoFreeCellPlace = 1.0f;
constexpr float kFallbackShare = 0.25f;

// The category names with their values, read from the template's enumeration "#%d;%d - %s|".
struct tCategoryTable
{
    // Names[i] and Values[i] belong together, so an entry is added to both or to neither.
    tStringArray Names{1};
    tArray<int32_t> Values{1};
};

// The table is filled by the first call that finds the enumeration and then stays as it is. While
// it is empty each call tries again, so a call made before the Category property has its
// enumeration does no lasting harm.
const tCategoryTable& CategoryTable()
{
    static tCategoryTable table;
    if (table.Names.GetCount() > 0)
        return table;
    const cProperty* category = cQVEntityBase::GetClassDescriptor()->FindProperty(cString("Category"));
    auto* enumeration = category != nullptr ? dynamic_cast<cEnumAttribute*>(category->GetAttribute(kAttributeEnumeration)) : nullptr;
    if (enumeration == nullptr)
        return table;
    const std::string text = enumeration->GetEnumText(nullptr).GetText();
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(kCategorySeparator, start);
        if (end == std::string::npos)
            end = text.size();
        const std::string entry = text.substr(start, end - start);
        start = end + 1;
        // "#value;value - name"
        const size_t dash = entry.find('-');
        // In "#3;3 - Tank" the dash is at 5, so the name starts at 7, past the dash and the space,
        // and strtol reads 3 from behind the '#' and stops at the ';'. The last test keeps substr
        // from throwing when the entry ends right at the dash.
        if (entry.size() < 2 || entry[0] != '#' || dash == std::string::npos || dash + 2 > entry.size())
            continue;
        table.Names.Add(cString(entry.substr(dash + 2).c_str()));
        table.Values.Add(int32_t(std::strtol(entry.c_str() + 1, nullptr, 10)));
    }
    return table;
}

// One pair (team, category) or one team: the running mean of its locations' places.
struct tStartGroup
{
    int32_t Team = 0;
    int32_t Category = 0;
    tVec2 Mean;
    int32_t Count = 0;
    tQuat Rotation;
    // Locations still free to be handed out whole. Only category groups fill this; Retire empties
    // it, while Mean and Count go on including the retired locations.
    tArray<cStartLocation*> Members{1};

    // Folds one more place into the mean without keeping the earlier ones. Places (0, 0), (10, 0)
    // and (20, 30) give (0, 0), then (5, 0), then ((20 + 2 * 5) / 3, (30 + 2 * 0) / 3) = (10, 10).
    // Rotations are not averaged: the group faces the way its first location does.
    void AddPlace(cStartLocation& location)
    {
        const tVec2 p = location.GetPlace();
        const float n = float(Count);
        Mean = tVec2{(p.x + n * Mean.x) * (1.0f / (n + 1.0f)), (p.y + n * Mean.y) * (1.0f / (n + 1.0f))};
        ++Count;
        if (Count == 1)
            Rotation = location.GetRot();
    }
};

// The groups of one PlaceEntities call; emptied when it ends.
struct tStartGroups
{
    tArray<tStartGroup*> Categories{1};
    tArray<tStartGroup*> Teams{1};

    // The groups come from new in FindOrAdd and belong to this struct; the locations in their
    // Members do not and are left alone.
    ~tStartGroups()
    {
        for (tStartGroup* group : Categories)
            delete group;
        for (tStartGroup* group : Teams)
            delete group;
    }

    static tStartGroup* Find(tArray<tStartGroup*>& list, int32_t team, int32_t category)
    {
        for (tStartGroup* group : list)
            if (group->Team == team && group->Category == category)
                return group;
        return nullptr;
    }
    static tStartGroup* FindOrAdd(tArray<tStartGroup*>& list, int32_t team, int32_t category)
    {
        if (tStartGroup* group = Find(list, team, category))
            return group;
        auto* group = new tStartGroup;
        group->Team = team;
        group->Category = category;
        list.Add(group);
        return group;
    }
    // A location serves one entity only, whatever categories it lists.
    void Retire(cStartLocation* location)
    {
        // One location can sit in several category groups, and more than once in a group if its
        // list repeats a name. Walking backwards keeps a removal from disturbing the indices still
        // to be visited.
        for (tStartGroup* group : Categories)
            for (int32_t i = group->Members.GetCount() - 1; i >= 0; --i)
                if (group->Members[i] == location)
                    group->Members.RemoveAt(i);
    }
};

// A location enters one category group for each known name it lists, and its team's group once,
// even when it lists no names. One of team 1 with two categories therefore adds its place to three
// means. A name listed twice counts twice in that category's mean.
void BuildStartLocationGroups(tStartGroups& groups)
{
    const cSelectorItem* entities = cObjectGroups::GetInstance()->FindGroup(cString("Entities"));
    if (entities == nullptr)
        return;
    for (tClassSetIterator<cStartLocation> it(entities->GetMembers(), cStartLocation::GetClassDescriptor());
         cStartLocation* location = it.Next();) {
        const int32_t team = location->GetEffectiveTeam();
        const auto* base = dynamic_cast<const cStartLocationBase*>(location->GetEntityBase());
        const std::string names = base != nullptr ? base->GetCategories().GetText() : std::string();
        size_t start = 0;
        // After the last name start lies one past the end of the text, which ends the loop. The <=
        // lets a trailing separator yield one more, empty name, while an empty text yields none at
        // all.
        while (start <= names.size() && !names.empty()) {
            size_t end = names.find(kCategorySeparator, start);
            if (end == std::string::npos)
                end = names.size();
            const cString name(names.substr(start, end - start).c_str());
            start = end + 1;
            int32_t value = 0;
            if (!FindCategoryValue(name, value)) {
                // Such a name stands for no units: it is left out, once reported.
                LogPrintf(ProgLogChannel, "Start location \"%s\": \"%s\" is no unit category; left out",
                          location->GetName().GetText(), name.GetText());
                continue;
            }
            tStartGroup* group = tStartGroups::FindOrAdd(groups.Categories, team, value);
            group->AddPlace(*location);
            group->Members.Add(location);
        }
        // Team groups use 0 in place of a category; PlaceEntities looks them up with the same 0.
        tStartGroups::FindOrAdd(groups.Teams, team, 0)->AddPlace(*location);
    }
}

// A carrier with a hero in one of its seats counts as a hero itself, so it is matched to the hero
// locations whatever its own category. An entity whose base is no cQVEntityBase counts as
// kCategoryOther unless a hero is seated in it.
int32_t EffectiveCategory(cEntity* entity)
{
    const auto* base = dynamic_cast<const cQVEntityBase*>(entity->GetEntityBase());
    int32_t category = base != nullptr ? base->GetCategory() : kCategoryOther;
    cMountPoint* seats = FindEntityComponent<cMountPoint>(entity);
    for (int32_t i = 0; seats != nullptr && i < seats->GetMountedCount(); ++i) {
        cEntity* seated = SeatedEntityAt(seats, i);
        const auto* seatedBase = seated != nullptr ? dynamic_cast<const cQVEntityBase*>(seated->GetEntityBase()) : nullptr;
        if (seatedBase != nullptr && seatedBase->GetCategory() == kCategoryHero)
            return kCategoryHero;
    }
    return category;
}

// Entities that are no cQVEntity, and null, count as team 0, the same team GetEffectiveTeam gives
// a location without a base.
int32_t PlacedTeamOf(cEntity* entity)
{
    auto* qv = dynamic_cast<cQVEntity*>(entity);
    return qv != nullptr ? qv->GetTeam() : 0;
}

int32_t SizeClassOf(cEntity* entity)
{
    const auto* base = dynamic_cast<const cUnitBase*>(entity->GetEntityBase());
    return base != nullptr ? base->GetSize() : 1;
}

// A unit set down stamps its footprint; one without a registered movement actor yet (before play begins)
// is remembered instead, so the later searches of the pass keep off its cells all the same.
void StampOrRemember(cEntity* entity, cStartLocation::cUnstampedPlaces& unstamped)
{
    auto* unit = dynamic_cast<cUnit*>(entity);
    if (unit == nullptr)
        return;
    if (cActor* actor = unit->GetMovementActorRef()) {
        actor->UpdateFootprint();
        // An actor of another kind than cUnitActor is taken as done after UpdateFootprint. A
        // cUnitActor that still reports no stamp falls through and is remembered.
        const auto* mover = dynamic_cast<const cUnitActor*>(actor);
        if (mover == nullptr || mover->GetStamped())
            return;
    }
    // The actor's own clamp of the size class.
    cMovementManager* manager = cUnit::GetWorldMovementManager();
    // Without a movement manager this comes to 0, which Add drops, so nothing is remembered. The
    // position is read from the entity, which is why callers move it before they call this.
    const int32_t sizeClass = std::min(SizeClassOf(entity), manager != nullptr ? manager->GetSizeClassCount() : 0);
    const tVec3 at = entity->GetPos();
    unstamped.Add(MovementCellOf(at.x), MovementCellOf(at.y), sizeClass);
}

// Fills the gap with the last entry, so the order is not kept: taking index 1 from A, B, C, D
// leaves A, D, C. A loop that removes must look at the same index again, as it now holds an entity
// not yet seen.
void TakeOutAt(tArray<cEntity*>& entities, int32_t index)
{
    entities[index] = entities[entities.GetCount() - 1];
    entities.SetCount(entities.GetCount() - 1);
}

// In multiplayer every support starts again from zero. Otherwise only the one at the player's team
// number does, and the others keep their counts, to which TakeSupportUnits then adds. It has to
// run before TakeSupportUnits, or the calls just counted would be lost.
void ResetSupportCounts(cTeamRecords& reinforcements)
{
    const bool multiplayer = cQVGame::FindInstance() != nullptr && cQVGame::FindInstance()->IsMultiplayer();
    const cQVWorld* world = cQVWorld::GetCurrentQVWorld();
    const int32_t player = world != nullptr ? world->GetPlayerTeam() : LocalPlayerTeam();
    for (int32_t t = 0; t < reinforcements.GetTeamDescriptorCount(); ++t)
        if (multiplayer || t == player)
            if (cSupport* support = reinforcements.GetSupportAt(t)) {
                support->SetNAirStrikes(0);
                support->SetNArtilleryAttacks(0);
                support->SetNRecons(0);
            }
}

// Support units become their team's support calls and are destroyed.
void TakeSupportUnits(tArray<cEntity*>& entities, cTeamRecords& reinforcements)
{
    for (int32_t i = 0; i < entities.GetCount();) {
        cEntity* entity = entities[i];
        const cManagementComponent* management = entity != nullptr ? FindManagementComponent(*entity) : nullptr;
        const int32_t type = management != nullptr ? management->GetManagementType() : 0;
        // Type 0 stands for no support unit here; entities without a management component and null
        // entries get it too and stay in the list.
        if (type == 0) {
            ++i;
            continue;
        }
        if (cSupport* support = reinforcements.GetSupportOfTeam(PlacedTeamOf(entity))) {
            if (type == 1)
                support->SetNAirStrikes(support->GetNAirStrikes() + 1);
            else if (type == 2)
                support->SetNArtilleryAttacks(support->GetNArtilleryAttacks() + 1);
            else if (type == 3)
                support->SetNRecons(support->GetNRecons() + 1);
        }
        // The unit goes whether or not it was counted: one whose team has no support, or whose
        // type is none of the three, is destroyed as well. Pointers to it held elsewhere are
        // dangling afterwards.
        delete entity;
        TakeOutAt(entities, i);
    }
}

// The controller takes the pose at once, facing the rotation's heading.
void TurnControllerTo(cEntity* entity, cUnitController& controller, const tQuat& rotation)
{
    constexpr float kQuarterTurn = std::numbers::pi_v<float> * 0.5f;
    // The heading is taken from the rotated x axis and turned on by a quarter, then wrapped back
    // into the angle range.
    const float heading = WrapAngle(HeadingOfRotatedVector(rotation, tVec3{1.0f, 0.0f, 0.0f}) + kQuarterTurn);
    cPoseInterpolator& pose = controller.GetPoseInterpolator();
    pose.Attach(entity);
    // This reads the entity's position, so the entity has to be moved before it is turned; PlaceAt
    // and PlaceEntities both keep that order.
    pose.SetTargetPosition(entity->GetPos());
    // Current heading, direction and target all get the same angle, so the controller has no turn
    // left to make towards its target.
    controller.SetHeadingAngle(heading);
    controller.SetDirection(heading);
    controller.SetTargetHeading(heading);
    pose.Heading = heading;
    pose.AdvanceSample(0.0f);
    pose.Reset(0.0f);
    pose.Interpolate(0.0f, true);
}

} // namespace

// Sets the rotation on the entity and, where it has a unit controller, on the controller and its
// pose too. Setting only the entity's rotation would leave the controller with its old heading.
void TurnEntityTo(cEntity* entity, const tQuat& rotation)
{
    entity->SetRot(rotation);
    if (cUnitController* controller = FindEntityComponent<cUnitController>(entity))
        TurnControllerTo(entity, *controller, rotation);
}

namespace
{
// Walks the circle of radius r in steps of 1 / r radian, about one cell of arc each, and cuts the
// points to whole cells towards the centre. Ring 2 starts (0, 2), (0, 1), (1, 1), (1, 0). r must
// be at least 1, as it is divided by. The test of j keeps a ring's first probe even if it equals
// the last one of the ring before, since all cached rings share one vector and each must be
// complete by itself.
void AppendRing(std::vector<tRingOffset>& out, int32_t r)
{
    const double limit = 2.0 * std::numbers::pi * double(r);
    for (int32_t j = 0; double(j) <= limit; ++j) {
        const double a = double(j) / double(r);
        const tRingOffset offset{int32_t(std::trunc(std::sin(a) * double(r))), int32_t(std::trunc(std::cos(a) * double(r)))};
        // A probe of the cell just probed answers the same.
        if (!out.empty() && out.back().x == offset.x && out.back().y == offset.y && j > 0)
            continue;
        out.push_back(offset);
    }
}

// The rings up to kCachedRings are computed once; farther ones each time.
constexpr int32_t kCachedRings = 256;

} // namespace

// Ring r lies in cached between starts[r - 1] and starts[r], and the size of starts is the next
// ring to compute: a first call with r = 3 appends rings 1, 2 and 3. The result points into static
// storage that a later call may move or overwrite, so it has to be used up before the next call. r
// must be at least 1.
tRingOffsets RingOffsets(int32_t r)
{
    static std::vector<tRingOffset> cached;
    static std::vector<size_t> starts{0};
    if (r <= kCachedRings) {
        while (int32_t(starts.size()) <= r) {
            AppendRing(cached, int32_t(starts.size()));
            starts.push_back(cached.size());
        }
        return {cached.data() + starts[size_t(r - 1)], int32_t(starts[size_t(r)] - starts[size_t(r - 1)])};
    }
    static std::vector<tRingOffset> far;
    far.clear();
    AppendRing(far, r);
    return {far.data(), int32_t(far.size())};
}

const tStringArray& GetCategoryNames() { return CategoryTable().Names; }

// Returns the value of the first equal name. When there is none, value is left as the caller set
// it.
bool FindCategoryValue(const cString& name, int32_t& value)
{
    const tCategoryTable& table = CategoryTable();
    for (int32_t i = 0; i < table.Names.GetCount(); ++i)
        if (table.Names[i] == name) {
            value = table.Values[i];
            return true;
        }
    return false;
}

namespace
{
// Every category name, in the enumeration's order.
class cCategoryNameProvider : public cNameListProvider
{
public:
    void Fill(cObject*) override
    {
        // Emptied first, so that filling again does not list the names twice.
        m_Names.SetCount(0);
        const tStringArray& names = GetCategoryNames();
        for (int32_t i = 0; i < names.GetCount(); ++i)
            m_Names.Add(names[i]);
    }
};
} // namespace

QV_DEFINE_DESCRIPTOR(cCategoryListAttribute, cEditorAttribute, NotCreatable)

cCategoryListAttribute::cCategoryListAttribute() : cNameSetAttribute(new cCategoryNameProvider) {}

void cStartLocationBase::DescribeClass(cClassDescriptor& descriptor)
{
    using B = cStartLocationBase;
    // The text holds category names with '|' between them, the form BuildStartLocationGroups takes
    // apart.
    descriptor.AddProperty(cProperty::InitString<&B::GetCategories, &B::SetCategories>("Categories"))
        ->SetAttribute(kAttributeEditor, new cCategoryListAttribute);
    descriptor.AddProperty(cProperty::InitInt<&B::GetTeam, &B::SetTeam>("Team"));
}

QV_DEFINE_DESCRIPTOR(cStartLocationBase, cEntityBase, Creatable, &cStartLocationBase::DescribeClass)

void cStartLocation::DescribeClass(cClassDescriptor& descriptor)
{
    descriptor.AddProperty(cProperty::InitInt<&cStartLocation::GetTeam, &cStartLocation::SetTeam>("Team"));
}

QV_DEFINE_ENTITY_DESCRIPTOR(cStartLocation, cEntity, &cStartLocation::DescribeClass)

int32_t cStartLocation::GetEffectiveTeam() const
{
    // A negative team means the location has none of its own and takes its base's; 0 is a team
    // like the others and overrides the base.
    if (m_Team >= 0)
        return m_Team;
    const auto* base = dynamic_cast<const cStartLocationBase*>(GetEntityBase());
    return base != nullptr ? base->GetTeam() : 0;
}

tVec2 cStartLocation::GetPlace()
{
    const tVec3 p = GetPos();
    return tVec2{p.x, p.y};
}

void cStartLocation::SetPos(tVec3 position)
{
    // Remembered apart from the entity's transform, so that OnModelLoaded can put the location
    // back here once the model is loaded.
    m_Place = position;
    cEntity::SetPos(position);
}

void cStartLocation::OnModelLoaded()
{
    cEntity::SetTransform(m_Place, GetRot());
}

void cStartLocation::JoinEntities()
{
    // Several steps of a location's life call this, in whichever order they come; the flag makes
    // only the first of them add it to the group.
    if (m_InEntities)
        return;
    cObjectGroups::GetInstance()->Add(cString("Entities"), this);
    m_InEntities = true;
}

void cStartLocation::AssignNewId()
{
    cEntity::AssignNewId();
    JoinEntities();
}

void cStartLocation::NotifyComponents()
{
    cEntity::NotifyComponents();
    JoinEntities();
}

void cStartLocation::Activate()
{
    cEntity::Activate();
    // A level's locations are activated when play begins without being started first.
    JoinEntities();
    // The model is hidden while the location is active, and Deactivate shows it again. A location
    // may have no model.
    if (cTGroup* model = GetModel().Get())
        model->SetModelFlags(kModelHidden);
}

void cStartLocation::Deactivate()
{
    cEntity::Deactivate();
    if (cTGroup* model = GetModel().Get())
        model->ClearModelFlags(kModelHidden);
}

void cStartLocation::cUnstampedPlaces::Add(int32_t x, int32_t y, int32_t sizeClass)
{
    // A size class of 0 stamps nothing.
    if (sizeClass > 0)
        m_Places.push_back({x, y, sizeClass});
}

// Gives, for each cell of the grid, how many remembered discs cover it, or null when nothing is
// remembered. Each grid gets its own layer, as the disc radius depends on the grid's index.
// Applied counts the places already entered in a layer, so a later call adds only the new ones and
// no disc counts twice.
const uint16_t* cStartLocation::cUnstampedPlaces::CountsFor(const cMovementGrid& grid)
{
    if (m_Places.empty())
        return nullptr;
    const int32_t width = grid.GetWidth();
    const int32_t height = grid.GetHeight();
    tLayer* layer = nullptr;
    for (tLayer& candidate : m_Layers)
        if (candidate.Grid == &grid)
            layer = &candidate;
    if (layer == nullptr) {
        m_Layers.push_back(tLayer{&grid, 0, std::vector<uint16_t>(size_t(width) * size_t(height), 0)});
        layer = &m_Layers.back();
    }
    // The discs are those the actors stamp (cUnitActor::StampDisc), counted in as they are asked for.
    for (; layer->Applied < m_Places.size(); ++layer->Applied) {
        const tPlace& place = m_Places[layer->Applied];
        // Size class 2 on the grid of index 1 gives radius 3: offset (2, 2) is inside, as 8 < 9,
        // and (3, 0) is outside, as 9 is not less than 9. The upper limit bounds the loops by the
        // grid's size however large the size class is.
        const int32_t radius = std::min(place.SizeClass + grid.GetIndex(), std::max(width, height) + 1);
        for (int32_t dy = -radius; dy <= radius; ++dy)
            for (int32_t dx = -radius; dx <= radius; ++dx) {
                const int64_t cx = int64_t(place.X) + dx;
                const int64_t cy = int64_t(place.Y) + dy;
                if (int64_t(dx) * dx + int64_t(dy) * dy >= int64_t(radius) * radius || cx < 0 || cy < 0 || cx >= width ||
                    cy >= height)
                    continue;
                uint16_t& count = layer->Counts[size_t(cy) * size_t(width) + size_t(cx)];
                // Stops at the largest count instead of wrapping round to 0, which would make a
                // crowded cell look free.
                count = count < UINT16_MAX ? uint16_t(count + 1) : count;
            }
    }
    return layer->Counts.data();
}

tVec2 cStartLocation::FindFreeCell(const cMovementGrid& grid, float x, float y, cUnstampedPlaces* unstamped)
{
    const int32_t width = grid.GetWidth();
    const int32_t height = grid.GetHeight();
    if (width <= 0 || height <= 0)
        return tVec2{kNoFreeCellPlace, kNoFreeCellPlace};
    // k is cells per world unit. Were it 0.5, x = 8.4 would fall in cell 4, whose centre is 4 /
    // 0.5 + 0.5 / 0.5 = 9.
    const float k = kMovementGridScale;
    // Far or non-finite points start from the nearest grid cell.
    auto cellOf = [](float v, int32_t size) {
        if (!std::isfinite(v))
            return 0;
        // Limited before the conversion, because turning a float outside the range of int32_t into
        // one is undefined. The results -1 and size are brought onto the grid by the clamps below.
        return int32_t(std::clamp(std::trunc(v), -1.0f, float(size)));
    };
    const int32_t cx = std::clamp(cellOf(k * x, width), 0, width - 1);
    const int32_t cy = std::clamp(cellOf(k * y, height), 0, height - 1);
    auto centre = [k](int32_t gx, int32_t gy) { return tVec2{float(gx) / k + 0.5f / k, float(gy) / k + 0.5f / k}; };
    const uint16_t* counts = unstamped != nullptr ? unstamped->CountsFor(grid) : nullptr;
    auto isFree = [&grid, counts, width](int32_t gx, int32_t gy) {
        const int32_t value = grid.GetCell(gx, gy);
        // A cell is free when its grid value and the remembered discs over it add up to 0 or less.
        return (counts != nullptr ? value + counts[size_t(gy) * size_t(width) + size_t(gx)] : value) <= 0;
    };
    if (isFree(cx, cy))
        return centre(cx, cy);
    // Rings grow outwards from the start cell, so a nearer ring wins over a farther one. The
    // radius stays below the shorter side of the grid, which ends the search even when all cells
    // are taken.
    for (int32_t r = 1; r < width && r < height; ++r) {
        const tRingOffsets ring = RingOffsets(r);
        for (int32_t i = 0; i < ring.Count; ++i) {
            // Probes beyond the edge are moved onto the border cells, so a start near an edge
            // still tests cells along it.
            const int32_t gx = std::clamp(cx + ring.First[i].x, 0, width - 1);
            const int32_t gy = std::clamp(cy + ring.First[i].y, 0, height - 1);
            if (isFree(gx, gy))
                return centre(gx, gy);
        }
    }
    return tVec2{kNoFreeCellPlace, kNoFreeCellPlace};
}

tVec2 cStartLocation::FindFreeCell(float x, float y, int32_t sizeClass, cUnstampedPlaces* unstamped)
{
    cMovementManager* manager = cUnit::GetWorldMovementManager();
    const cMovementGrid* grid = manager != nullptr ? manager->GetMovementMap().GetGridForSizeClass(sizeClass) : nullptr;
    // Without a grid for the size class there is nothing to search, and the point asked for comes
    // back unchanged.
    if (grid == nullptr)
        return tVec2{x, y};
    return FindFreeCell(*grid, x, y, unstamped);
}

// Starts with an empty list of remembered places, so the search sees only what is stamped in the
// grid. If the entity itself cannot be stamped, its place is forgotten on return.
void cStartLocation::PlaceEntityAt(cEntity* entity, float x, float y, const tQuat& rotation)
{
    cUnstampedPlaces none;
    PlaceAt(entity, x, y, rotation, none);
}

// The order matters: the free cell is searched before the entity's new footprint goes in, and the
// turn and the stamp both read the position set here. Without a world the entity is put at height
// 0. Null is ignored.
void cStartLocation::PlaceAt(cEntity* entity, float x, float y, const tQuat& rotation, cUnstampedPlaces& unstamped)
{
    if (entity == nullptr)
        return;
    const tVec2 cell = FindFreeCell(x, y, SizeClassOf(entity), &unstamped);
    cQVWorld* world = cQVWorld::GetCurrentQVWorld();
    const float z = world != nullptr ? world->GetHeightAt(cell, false) : 0.0f;
    entity->SetPos(tVec3{cell.x, cell.y, z});
    TurnEntityTo(entity, rotation);
    StampOrRemember(entity, unstamped);
}

// Empties the list it is given: placed entities are only taken out, while support units are
// deleted. The locations are grouped once at the start, so the means stay the same for the whole
// call.
void cStartLocation::PlaceEntities(tArray<cEntity*>& entities)
{
    tStartGroups groups;
    BuildStartLocationGroups(groups);
    cTeamRecords& reinforcements = GetReinforcementSystem();
    ResetSupportCounts(reinforcements);
    TakeSupportUnits(entities, reinforcements);
    cUnstampedPlaces unstamped;
    // Exact places, one location to an entity.
    for (int32_t i = 0; i < entities.GetCount();) {
        cEntity* entity = entities[i];
        tStartGroup* group = entity != nullptr ? tStartGroups::Find(groups.Categories, PlacedTeamOf(entity), EffectiveCategory(entity)) : nullptr;
        if (group == nullptr || group->Members.GetCount() == 0) {
            ++i;
            continue;
        }
        cStartLocation* location = group->Members[0];
        // An exact place is used as it stands, with no search for a free cell. The entity is still
        // stamped or remembered below, so the searches that follow keep off it.
        entity->SetPos(location->GetPos());
        TurnEntityTo(entity, location->GetRot());
        TakeOutAt(entities, i);
        StampOrRemember(entity, unstamped);
        groups.Retire(location);
    }
    // The centres of their category's locations, then of their team's.
    for (tArray<tStartGroup*>* list : {&groups.Categories, &groups.Teams})
        for (int32_t i = 0; i < entities.GetCount();) {
            cEntity* entity = entities[i];
            const int32_t category = list == &groups.Teams ? 0 : (entity != nullptr ? EffectiveCategory(entity) : 0);
            tStartGroup* group = entity != nullptr ? tStartGroups::Find(*list, PlacedTeamOf(entity), category) : nullptr;
            if (group == nullptr) {
                ++i;
                continue;
            }
            // With two units of one category and a single location for it, the first takes the
            // location and the second comes here. The mean is that same location's place, so its
            // search begins at the first unit's cell and moves outwards if that is taken.
            PlaceAt(entity, group->Mean.x, group->Mean.y, group->Rotation, unstamped);
            TakeOutAt(entities, i);
        }
    // A team without locations stands on the map's diagonal.
    const cQVWorld* world = cQVWorld::GetCurrentQVWorld();
    const tVec2 size = world != nullptr ? world->GetSize() : tVec2{0.0f, 0.0f};
    // Null entries were passed over by the loops above and end here: they count as team 0, PlaceAt
    // ignores them, and they are taken out.
    while (entities.GetCount() > 0) {
        cEntity* entity = entities[0];
        const float team = float(PlacedTeamOf(entity));
        // On a map of 400 by 200, team 2 starts its search at (200, 100), half way along; team 0
        // starts at the origin, as does every team when there is no world.
        PlaceAt(entity, size.x * kFallbackShare * team, size.y * kFallbackShare * team, tQuat::FromAxisAngle(0.0f, 0.0f, 1.0f, 0.0f),
                unstamped);
        TakeOutAt(entities, 0);
    }
}
