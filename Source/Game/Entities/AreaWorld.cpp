/*
 * Answers area queries by scanning a plain list of entities, and picks which world is current.
 * Created entities stand in both Owned, which holds their lifetime, and Entities, which the
 * queries scan; destruction must clear both. NextFreeName and ForgetName share a table of number
 * hints keyed by lower-case template name.
 */
#include "Source/Game/Entities/AreaWorld.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "Libs/Engine/World/World.h"
#include "Source/Game/Entities/EngineAreaWorld.h"

namespace
{
cAreaWorld* g_CurrentWorld = nullptr;

std::string LowerAreaName(const std::string& text)
{
    std::string out = text;
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return out;
}
} // namespace

void cAreaWorld::QueryUnitsInRadius(const tVec3& centre, float radius, std::vector<cQVEntity*>& out) const
{
    for (cQVEntity* e : Entities) {
        if (!e->IsUnit)
            continue;
        // With radius 10 and a bounding radius of 2, a unit 11 away is found, as 121 is below 144.
        const float reach = radius + e->BoundingRadius;
        if ((e->GetPosition() - centre).LengthSquared() < reach * reach)
            out.push_back(e);
    }
}

void cAreaWorld::QueryBox(const tVec3& lo, const tVec3& hi, std::vector<cQVEntity*>& out) const
{
    for (cQVEntity* e : Entities) {
        const tVec3& p = e->GetPosition();
        if (p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z)
            out.push_back(e);
    }
}

cQVEntity* cAreaWorld::FindByName(const std::string& name) const
{
    const std::string key = LowerAreaName(name);
    for (cQVEntity* e : Entities)
        if (e->GetStringID() == key)
            return e;
    return nullptr;
}

cAreaWorld* cAreaWorld::Current()
{
    // A world set by hand wins over the engine's. With neither, the result is null and callers
    // must check for it.
    if (g_CurrentWorld != nullptr)
        return g_CurrentWorld;
    return cWorld::GetCurrent() != nullptr ? &cEngineAreaWorld::Get() : nullptr;
}
void cAreaWorld::SetCurrent(cAreaWorld* world) { g_CurrentWorld = world; }

cQVEntity* cAreaWorld::CreateEntity(const std::string& baseName)
{
    Owned.push_back(std::make_unique<cQVEntity>());
    cQVEntity* e = Owned.back().get();
    e->SetEntityBaseName(cString(baseName.c_str()));
    // The bare pointer stays valid when Owned grows, because only the unique_ptr moves.
    Entities.push_back(e);
    return e;
}

bool cAreaWorld::DestroyEntity(cQVEntity* entity)
{
    auto it = std::find(Entities.begin(), Entities.end(), entity);
    if (it == Entities.end())
        return false;
    Entities.erase(it);
    // This frees an entity made by CreateEntity; one listed by other means is only taken off the
    // list.
    std::erase_if(Owned, [&](const std::unique_ptr<cQVEntity>& o) { return o.get() == entity; });
    return true;
}

std::string cAreaWorld::NextFreeName(const std::string& baseName)
{
    int32_t& hint = m_NameHints[LowerAreaName(baseName)];
    int32_t n = std::max(hint, 1);
    std::string name = baseName + std::to_string(n);
    // If the hint is 1 and numbers 1 and 2 are taken, this returns number 3 and leaves the hint at
    // 4. The bound stops n from overflowing.
    while (FindByName(name) != nullptr && n < INT32_MAX)
        name = baseName + std::to_string(++n);
    hint = n < INT32_MAX ? n + 1 : n;
    return name;
}

void cAreaWorld::ForgetName(const std::string& id)
{
    const std::string key = LowerAreaName(id);
    size_t digits = key.size();
    while (digits > 0 && key[digits - 1] >= '0' && key[digits - 1] <= '9')
        --digits;
    // A name needs both a stem and a number. Nine digits at most always fit int32_t.
    if (digits == 0 || digits == key.size() || key.size() - digits > 9)
        return;
    auto it = m_NameHints.find(key.substr(0, digits));
    const int32_t n = std::atoi(key.c_str() + digits);
    // The hint only moves down: giving back 2 under a hint of 5 makes it 2, and NextFreeName then
    // steps over 3 and 4 if they are still taken.
    if (it != m_NameHints.end() && n >= 1 && n < it->second)
        it->second = n;
}
