/*
 * Groups areas under a shared identifier and turns their changing contents into messages, an
 * object group and answers for scripts. The registry routes each area to a composite. Both Update
 * and Refresh run Evaluate, which collects the members' units, rewrites the unit count, camera
 * state and group, and fills a presence table. Update compares that table with the stored one and
 * posts the differences, while Refresh only stores it, so a Refresh before play keeps what is
 * already inside from being announced. The script queries read what the latest evaluation left and
 * compute nothing themselves.
 */
#include "Source/Game/Entities/CompositeArea.h"

#include <algorithm>
#include <cstdio>
#include <unordered_set>

#include "Libs/Engine/Entities/ObjectGroups.h"
#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/Property.h"
#include "Source/Game/Entities/Area.h"
#include "Source/Game/World/WorldSeams.h"

namespace
{
// Builds the text at each request, so the property's choices come from the same list as
// MessageTypeEnumeration.
class cCompositeMessageEnum final : public cEnumAttribute
{
public:
    cString GetEnumText(cObject*) override { return cString(cCompositeArea::MessageTypeEnumeration().c_str()); }
};
} // namespace

void cCompositeArea::DescribeClass(cClassDescriptor& descriptor)
{
    descriptor.AddProperty(cProperty::InitInt<&cCompositeArea::GetMessageType, &cCompositeArea::SetMessageType>("MessageType"))
        ->SetAttribute(kAttributeEnumeration, new cCompositeMessageEnum)
        ->SetAttribute(kAttributeTransient, new cAttribute);
}

QV_DEFINE_DESCRIPTOR(cCompositeArea, cReferencedObject, Creatable, &cCompositeArea::DescribeClass)

std::string cCompositeArea::MessageTypeEnumeration()
{
    // The position in this list is the message number, so the order must match eMessage: "Camera
    // Left" sits at index 3 as kCameraLeft does.
    static const char* const names[] = {"Clear", "Dirty", "Camera Entered", "Camera Left"};
    std::string text;
    char buffer[64];
    for (int i = 0; i < 4; ++i) {
        // Each entry repeats its number and ends with a bar: index 1 gives "#1;1 - Dirty|".
        std::snprintf(buffer, sizeof buffer, "#%d;%d - %s|", i, i, names[i]);
        text += buffer;
    }
    return text;
}

std::string cCompositeArea::DisplayName() const
{
    if (!m_CompositeName.empty() || m_Members.empty())
        return m_CompositeName;
    return m_Members.front()->GetStringID();
}

// The first member decides the side. RemoveArea moves the last member into the gap, so removing
// the first one can change the team, and for an unnamed composite also the display name.
int32_t cCompositeArea::Team() const { return m_Members.empty() ? 0 : m_Members.front()->GetTeam(); }

bool cCompositeArea::RemoveArea(cArea* area)
{
    auto it = std::find(m_Members.begin(), m_Members.end(), area);
    if (it == m_Members.end())
        return false;
    *it = m_Members.back();
    // The last member has already been copied over the removed one, so nothing shifts, but the
    // order of the members is not kept.
    m_Members.pop_back();
    return true;
}

bool cCompositeArea::ContainsArea(const cArea* area) const
{
    return std::find(m_Members.begin(), m_Members.end(), area) != m_Members.end();
}

bool cCompositeArea::IsPointInside(const tVec3& p) const
{
    return std::any_of(m_Members.begin(), m_Members.end(), [&](const cArea* a) { return a->IsPointInside(p); });
}

// Without a current world the message is dropped. The display name is taken at the time of
// posting.
void cCompositeArea::Post(int32_t type) const
{
    if (cAreaWorld* world = cAreaWorld::Current())
        world->Post({this, type, DisplayName()});
}

// Recomputes everything from the world. Presence covers all teams in range, but the unit count and
// the group take only the composite's own team.
void cCompositeArea::Evaluate(std::array<int32_t, kTeamCount>& presence)
{
    m_UnitCount = 0;
    presence.fill(0);
    cAreaWorld* world = cAreaWorld::Current();
    // With no world the count, the presence and the camera state read as empty, and the group is
    // left as it was.
    if (!world) {
        m_CameraInside = 0;
        return;
    }
    m_CameraInside = IsPointInside(world->GetCameraPosition()) ? 1 : 0;
    const int32_t team = Team();
    // One entity found by several members is a candidate once.
    std::vector<cQVEntity*> candidates;
    for (const cArea* a : m_Members)
        a->CollectUnits(candidates);
    std::unordered_set<const cQVEntity*> seen;
    // The set answers whether a unit was counted, and the vector keeps the order of discovery, so
    // units join the group in that order and not in hash order.
    std::unordered_set<cQVEntity*> counted;
    std::vector<cQVEntity*> countedOrder;
    const auto count = [&](cQVEntity* u) {
        if (counted.insert(u).second) {
            countedOrder.push_back(u);
            ++m_UnitCount;
        }
    };
    for (cQVEntity* e : candidates) {
        if (!seen.insert(e).second)
            continue;
        // Mounted soldiers are skipped here because they are counted through the entity that
        // carries them. The position is tested against the whole union, so any member area may
        // hold it.
        if (!e->IsUnit || !e->IsActive() || !e->Alive || e->IsMountedSoldier || !IsPointInside(e->GetPosition()))
            continue;
        const int32_t t = e->GetTeam();
        // Teams outside 0 to 7 have no slot in the table and leave no presence.
        if (t >= 0 && t < kTeamCount)
            presence[static_cast<size_t>(t)] = 1;
        if (t == team) {
            count(e);
            // Passengers count with their carrier, without tests of their own: a vehicle with two
            // passengers adds 3 to the unit count.
            for (cQVEntity* passenger : e->Passengers)
                count(passenger);
        }
    }
    // The game's group of the composite's name holds its members by tracked references: a unit that
    // dies leaves it by itself.
    cSelectorItem* group = cObjectGroups::GetInstance()->GetGroup(cString(DisplayName().c_str()));
    // The leavers are gathered before any is removed, so the group does not change under the
    // iterator. Members that are not units stay in the group.
    std::vector<cQVEntity*> leaving;
    for (tClassSetIterator<cQVEntity> it(group->GetMembers(), cQVEntity::GetClassDescriptor()); cQVEntity* m = it.Next();)
        if (m->IsUnit && !counted.contains(m))
            leaving.push_back(m);
    for (cQVEntity* m : leaving)
        group->Remove(m);
    for (cQVEntity* u : countedOrder)
        if (!group->GetMembers().Contains(u))
            group->Add(u);
}

void cCompositeArea::Update()
{
    // Evaluated into a separate table, so the stored one still holds the previous state for the
    // comparison.
    std::array<int32_t, kTeamCount> fresh{};
    Evaluate(fresh);
    const int32_t team = Team();
    for (int32_t t = 0; t < kTeamCount; ++t) {
        const size_t i = static_cast<size_t>(t);
        // Only the composite's own team causes messages. If its presence goes from 1 to 0, "Clear"
        // is posted; changes of other teams are just stored for IsAreaClear.
        if (fresh[i] != m_Presence[i] && t == team)
            Post(fresh[i] == 0 ? kClear : kDirty);
        m_Presence[i] = fresh[i];
    }
    if (m_CameraInside != m_CameraWasInside) {
        Post(m_CameraInside == 0 ? kCameraLeft : kCameraEntered);
        m_CameraWasInside = m_CameraInside;
    }
}

// Writes straight into the stored table and levels the camera states, so the next Update finds a
// difference only for what changes afterwards.
void cCompositeArea::Refresh()
{
    Evaluate(m_Presence);
    m_CameraWasInside = m_CameraInside;
}

void cCompositeAreaRegistry::AddArea(cArea* area)
{
    const std::string& id = area->GetCompositeID();
    // An empty identifier is never looked up, otherwise all areas without one would end up in the
    // same composite.
    cCompositeArea* target = id.empty() ? nullptr : FindByName(id);
    if (!target) {
        m_Composites.push_back(std::make_unique<cCompositeArea>(id));
        target = m_Composites.back().get();
    }
    target->AddArea(area);
}

// Moves an area whose identifier may have changed. The removal searches by pointer and not by
// identifier, so it still finds the old composite. If the area was its only member, the composite
// is deleted and the new one starts with an empty baseline.
void cCompositeAreaRegistry::ReAddArea(cArea* area)
{
    RemoveArea(area);
    AddArea(area);
}

void cCompositeAreaRegistry::RemoveArea(cArea* area)
{
    for (size_t i = 0; i < m_Composites.size(); ++i) {
        if (!m_Composites[i]->RemoveArea(area))
            continue;
        if (m_Composites[i]->Members().empty()) {
            // The last composite takes the place of the emptied one. If the emptied one is itself
            // the last, the move onto itself keeps it and pop_back deletes it.
            m_Composites[i] = std::move(m_Composites.back());
            m_Composites.pop_back();
        }
        return;
    }
}

void cCompositeAreaRegistry::RefreshAll()
{
    for (auto& c : m_Composites)
        c->Refresh();
}

void cCompositeAreaRegistry::UpdateAll()
{
    for (auto& c : m_Composites)
        c->Update();
}

cCompositeArea* cCompositeAreaRegistry::FindByName(const std::string& name) const
{
    for (const auto& c : m_Composites)
        if (c->GetName() == name)
            return c.get();
    return nullptr;
}

// The world resolves the name to an entity, which is then matched by address against the members;
// an entity that is not a member area gives null.
cCompositeArea* cCompositeAreaRegistry::FindByAreaName(const std::string& name) const
{
    cAreaWorld* world = cAreaWorld::Current();
    const cQVEntity* entity = world ? world->FindByName(name) : nullptr;
    if (!entity)
        return nullptr;
    for (const auto& c : m_Composites)
        for (const cArea* a : c->Members())
            if (a == entity)
                return c.get();
    return nullptr;
}

// An identifier wins over an area name when both would match.
cCompositeArea* cCompositeAreaRegistry::Find(const std::string& name) const
{
    cCompositeArea* c = FindByName(name);
    return c ? c : FindByAreaName(name);
}

int32_t cCompositeAreaRegistry::IsAreaClear(const std::string& name, int32_t team) const
{
    const cCompositeArea* c = Find(name);
    // The range is checked here because Presence indexes its table unchecked. The answer 0
    // therefore means occupied, unknown name or invalid team.
    if (!c || team < 0 || team >= cCompositeArea::kTeamCount)
        return 0;
    return c->Presence(team) == 0 ? 1 : 0;
}

int32_t cCompositeAreaRegistry::GetAreaUnitCount(const std::string& name) const
{
    const cCompositeArea* c = Find(name);
    return c ? c->UnitCount() : 0;
}

cCompositeAreaRegistry& GetCompositeAreaRegistry()
{
    static cCompositeAreaRegistry registry;
    // The level world refreshes the baseline at the start and the stop of play through its seam.
    static const bool installed = (SetAreaBaselineRefresher([] { GetCompositeAreaRegistry().RefreshAll(); }), true);
    (void)installed;
    return registry;
}
