/*
 * Decides which actors the player's side can see. Actors queue themselves as moved when their
 * sight radius changes; on each timer tick the server goes through the watched actors, looks for a
 * hostile spotter within range and posts a message when visibility changes. Neutral actors are
 * judged by the fog maps instead. The moved list lives for one tick and InvalidSightPos is cleared
 * at its end, so both describe what changed since the last tick. Start fills the lists, while
 * Resume only restores the timer, the maps and the actors' links to the server.
 */
#include "Source/Game/Terrain/Sight.h"

#include <algorithm>
#include <cmath>

#include "Libs/Objects/Scheduler.h"
#include "Source/Game/Terrain/IntersectServer.h"
#include "Source/Game/Terrain/TerrainMap.h"
#include "Source/Game/Terrain/TerrainMapTable.h"

namespace
{
constexpr int32_t kTimerModePerDomainSecond = 2;
constexpr int32_t kAllied = 1;
constexpr int32_t kNeutral = 0;
constexpr int32_t kHostile = 0xFF;

cSightActor* ActorOf(const tObjectRef<>& reference)
{
    // Gives null both for a reference whose object is gone and for an object that is no sight
    // actor.
    return dynamic_cast<cSightActor*>(reference.Get());
}

int32_t Find(const tSightList& list, const cReferencedObject* object)
{
    // Compares object identity. A slot whose object has died reads as null and so matches no
    // living actor.
    for (int32_t i = 0; i < list.GetCount(); ++i)
        if (list[i].object.Get() == object)
            return i;
    return -1;
}

void Append(tSightList& list, cSightActor& actor)
{
    tSightEntry entry;
    entry.object = actor.GetSightObject();
    entry.actor = &actor;
    list.Add(entry);
}

// Takes out the slots of actors that died since.
void DropDead(tSightList& list)
{
    // Runs backwards so that a removal shifts only slots already examined.
    for (int32_t i = list.GetCount() - 1; i >= 0; --i)
        if (list[i].object.Get() == nullptr)
            list.RemoveAt(i);
}
} // namespace

void tDetectionState::AdvanceSpot()
{
    // Keeps the value from before the step: a state of 2 leaves LastSpotState 2 and SpotState 1.
    // The countdown rests at 0.
    LastSpotState = SpotState;
    if (SpotState != 0)
        --SpotState;
}

void cSightActor::SetSightRadius(float radius)
{
    // The flag stays set until OnTimer clears it, so several radius changes within a tick queue
    // the actor only once here. It also means UpdateSightRadius, which runs only with the flag
    // set, does not queue the actor again.
    if (radius != m_SightRadius && !DetectionState.InvalidSightPos)
    {
        DetectionState.AlreadySeen = false;
        DetectionState.InvalidSightPos = true;
        if (SightServer != nullptr)
            SightServer->AddMoved(*this);
    }
    m_SightRadius = radius;
    // Equals the square root of radius squared minus about 213.3. A radius of 20 gives about 13.7;
    // below about 14.6 the difference is negative and the inner radius becomes 0, which detects
    // nothing.
    const float inner = (0.9f * radius * radius - 192.0f) / 0.9f;
    FOWRangeInnerRadius = inner > 0.0f ? std::sqrt(inner) : 0.0f;
}

const tVec3& cSightActor::TakeSightPosition()
{
    // A fixed position wins over the actor's current one, so later movement does not change it.
    if (!m_SightPositionFixed)
        m_SightPosition = GetCurrentPosition();
    return m_SightPosition;
}

void cSightActor::FixSightPosition(const tVec3& position)
{
    m_SightPosition = position;
    m_SightPositionFixed = true;
}

float cSightWorld::GetHeightAt(float x, float y, bool terrainOnly)
{
    cTerrainMapTable* table = GetMapTable();
    cTerrainMap* heights = table != nullptr ? table->FindMap("HeightMap") : nullptr;
    // Without a height map the ground counts as 0. An object hit replaces the ground only when it
    // is higher.
    float height = heights != nullptr ? heights->SampleBilinear(x, y) : 0.0f;
    cIntersectServer* server = terrainOnly ? nullptr : GetIntersectServer();
    tVec3 hit;
    tVec3 normal;
    if (server != nullptr && server->IntersectVertical(tVec3(x, y, 19.9f), 39.9f, hit, normal) && hit.z > height)
        height = hit.z;
    return height;
}

QV_DEFINE_DESCRIPTOR(cSightServer, cObject, Creatable)

cSightServer::~cSightServer()
{
    if (m_Active)
        Stop();
}

int32_t cSightServer::Relation(int32_t a, int32_t b) const
{
    // Only the low byte is kept, to match kHostile. Without alliances everybody is neutral.
    return m_Alliances != nullptr ? (m_Alliances->Get(a, b) & 0xFF) : kNeutral;
}

void cSightServer::Bind()
{
    cTerrainMapTable* table = m_World != nullptr ? m_World->GetMapTable() : nullptr;
    m_HeightMap = table != nullptr ? table->FindMap("HeightMap") : nullptr;
    m_Alliances = m_World != nullptr ? m_World->GetAlliance() : nullptr;
}

void cSightServer::Resume()
{
    m_Active = true;
    GetTimeManager()->AddTimer(kGameLogicDomain, kFrequency, kTimerModePerDomainSecond, this, &cSightServer::OnTimer);
    Bind();
    if (m_World == nullptr)
        return;
    tPtrArray<cSightActor*> actors{1};
    m_World->GetActors(actors);
    for (cSightActor* actor : actors)
        actor->SightServer = this;
}

void cSightServer::Start()
{
    Resume();
    if (m_World == nullptr)
        return;
    tPtrArray<cSightActor*> actors{1};
    m_World->GetActors(actors);
    for (cSightActor* actor : actors)
    {
        actor->SightServer = this;
        UpdateSightRadius(*actor);
        // Neither 0 nor 1, so the first update of an actor that is not neutral always counts as a
        // change and sets its model and posts its message.
        actor->DetectionState.Visible = -1;
        AddMoved(*actor);
        // Actors made while no world was current could not enter themselves.
        if (actor->IsAlive())
            AddWatched(*actor);
        if (actor->GetTeam() != 0 && actor->DetectionState.CanLook && actor->IsActive() && actor->IsAlive() &&
            !actor->IsInvisible())
            AddSpotter(*actor);
    }
    // A separate loop, so that every spotter is listed before the first actor is tested against
    // them.
    for (cSightActor* actor : actors)
    {
        if (!actor->IsAlive())
            actor->SetSightRadius(0.0f);
        UpdateEntity(*actor);
    }
}

void cSightServer::Stop()
{
    m_Active = false;
    GetTimeManager()->RemoveTimers(this);
}

void cSightServer::AddMoved(cSightActor& actor)
{
    // Unlike the other two lists this one accepts duplicates; OnTimer empties it each tick.
    Append(m_MovedEntities, actor);
}

void cSightServer::AddWatched(cSightActor& actor)
{
    actor.SightServer = this;
    if (Find(m_WatchedEntities, actor.GetSightObject()) < 0)
        Append(m_WatchedEntities, actor);
}

void cSightServer::RemoveWatched(cSightActor& actor)
{
    const int32_t i = Find(m_WatchedEntities, actor.GetSightObject());
    // The last entry fills the gap, so the list's order is not kept.
    if (i >= 0)
        m_WatchedEntities.RemoveAtSwap(i);
}

void cSightServer::AddSpotter(cSightActor& actor)
{
    if (Find(m_Spotters, actor.GetSightObject()) < 0)
        Append(m_Spotters, actor);
}

void cSightServer::RemoveSpotter(cSightActor& actor)
{
    const int32_t i = Find(m_Spotters, actor.GetSightObject());
    if (i >= 0)
        m_Spotters.RemoveAtSwap(i);
}

void cSightServer::RemoveEntity(cSightActor& actor)
{
    for (tSightList* list : {&m_MovedEntities, &m_WatchedEntities, &m_Spotters})
    {
        const int32_t i = Find(*list, actor.GetSightObject());
        if (i >= 0)
            list->RemoveAtSwap(i);
    }
}

bool cSightServer::TryDetect(cSightActor& observer, cSightActor& target)
{
    const int32_t team = observer.GetTeam();
    // The observer needs a team from 1 to kTeamCount - 1, and hostility is read from the target's
    // team towards the observer's, not the reverse.
    if (team <= 0 || team >= cAlliance::kTeamCount || Relation(target.GetTeam(), team) != kHostile ||
        !observer.DetectionState.CanLook || observer.IsInvisible())
        return false;
    const tVec3 a = observer.TakeSightPosition();
    const tVec3 b = target.TakeSightPosition();
    // Distance is measured on the ground plane; height counts only through the sight radius.
    const float d2 = (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y);
    // The modifier scales the squared range: with an inner radius of 10, a modifier of 0.25 halves
    // the reach to 5. Written as a negated comparison so that a NaN distance also fails.
    if (!(d2 < target.ActDetectionModifier * observer.FOWRangeInnerRadius * observer.FOWRangeInnerRadius))
        return false;
    target.DetectionState.Visible = 1;
    // Remembered so that UpdateEntity can try the same spotter first next time.
    target.DetectionState.Spotter = observer.GetSightObject();
    return true;
}

void cSightServer::UpdateSightRadius(cSightActor& actor)
{
    // The height samples are taken only for an actor whose sight was marked invalid.
    if (!actor.DetectionState.InvalidSightPos || m_HeightMap == nullptr || m_World == nullptr)
        return;
    const tVec3 p = actor.GetCurrentPosition();
    const float h0 = m_World->GetHeightAt(p.x, p.y, false);
    // Sums the drop to the terrain 20 units away in four directions, without averaging: standing 2
    // above all four points gives 8. The sum is then held between 0 and the world's limit, so a
    // hollow does not shorten sight.
    float s = (h0 - m_World->GetHeightAt(p.x + 20.0f, p.y, true)) + (h0 - m_World->GetHeightAt(p.x - 20.0f, p.y, true)) +
              (h0 - m_World->GetHeightAt(p.x, p.y + 20.0f, true)) + (h0 - m_World->GetHeightAt(p.x, p.y - 20.0f, true));
    s = std::max(s, 0.0f);
    s = std::min(s, m_World->GetHeightModifierLimit());
    const float radius = (s * actor.FOWRangeHeightModifier + actor.FOWRangeRadius) * m_World->GetGlobalFOWMultiplier() *
                         actor.FOWRangeModifier;
    actor.SetSightRadius(radius);
}

bool cSightServer::TryList(const tSightList& list, cSightActor& target)
{
    for (int32_t i = 0; i < list.GetCount(); ++i)
    {
        // Entries whose actor has died are passed over, as the moved list is not cleaned
        // beforehand.
        cSightActor* observer = list[i].Get();
        if (observer != nullptr && TryDetect(*observer, target))
            return true;
    }
    return false;
}

void cSightServer::UpdateEntity(cSightActor& actor)
{
    if (m_World == nullptr)
        return;
    const int32_t relation = Relation(actor.GetTeam(), m_World->GetPlayerTeam());
    const bool emperor = m_World->IsEmperorMode();
    tDetectionState& state = actor.DetectionState;
    const bool unit = actor.IsUnit() && !actor.ObjectVisibility;
    if (relation == kNeutral)
    {
        cTerrainMapTable* table = m_World->GetMapTable();
        cTerrainMap* fog = nullptr;
        // A unit is looked up in FOWMap until it has been seen once, then in StaticFOWMap, so it
        // can stay shown after the live fog closes. Anything else uses StaticFOWMap from the
        // start.
        if (table != nullptr)
            fog = table->FindMap(unit && !state.AlreadySeen ? "FOWMap" : "StaticFOWMap");
        const tVec3 p = actor.GetCurrentPosition();
        const bool seen = (fog != nullptr && fog->SampleBilinear(p.x, p.y) > 64.0f) || emperor;
        state.Visible = 0;
        if (unit)
        {
            actor.SetModelVisible(seen);
            if (seen)
                state.AlreadySeen = true;
        }
        return;
    }
    UpdateSightRadius(actor);
    const bool wasInvalid = state.InvalidSightPos;
    const int32_t oldVisible = state.Visible;
    state.Visible = 0;
    // The last spotter most likely still sees the actor, which saves searching a list.
    if (cSightActor* spotter = ActorOf(state.Spotter))
        TryDetect(*spotter, actor);
    if (state.Visible == 0)
    {
        // An actor with invalid sight is tested against all spotters. Otherwise only a moved
        // observer can newly find it, so the short list is enough, unless it was visible before:
        // then any spotter may still hold it in view.
        if (wasInvalid)
            TryList(m_Spotters, actor);
        else if (!TryList(m_MovedEntities, actor) && oldVisible != 0)
            TryList(m_Spotters, actor);
    }
    if (state.Visible != oldVisible)
    {
        // Allied actors and emperor mode never hide a model here, yet the message below is posted
        // for them too.
        if (actor.HasModel() && relation != kAllied && !emperor)
        {
            if (unit)
                actor.SetModelVisible(state.Visible > 0);
            else
                actor.SetMountedVisible(state.Visible > 0);
        }
        m_World->PostVisibilityChange(actor);
    }
    if (emperor)
        actor.SetModelVisible(true);
}

void cSightServer::OnTimer(float)
{
    if (!m_Active)
        return;
    cTerrainMapTable* table = m_World != nullptr ? m_World->GetMapTable() : nullptr;
    m_HeightMap = table != nullptr ? table->FindMap("HeightMap") : nullptr;
    DropDead(m_WatchedEntities);
    DropDead(m_Spotters);
    // An actor destroyed by a visibility message leaves a null slot: read each slot afresh.
    for (int32_t i = 0; i < m_WatchedEntities.GetCount(); ++i)
    {
        cSightActor* actor = m_WatchedEntities[i].Get();
        if (actor != nullptr && actor->IsAlive() && actor->IsActive() && actor->DetectionState.CanLook)
            UpdateEntity(*actor);
    }
    // A second pass, since it also reaches actors that cannot look, which the pass above skips.
    for (int32_t i = 0; i < m_WatchedEntities.GetCount(); ++i)
    {
        cSightActor* actor = m_WatchedEntities[i].Get();
        if (actor == nullptr || !actor->IsAlive() || !actor->IsActive())
            continue;
        actor->DetectionState.InvalidSightPos = false;
        // A counter of 3 restores the modifier on the third tick. One already at 0 steps past it
        // and leaves the modifier alone.
        if (--actor->DetectionState.FireModifierCounter == 0)
            actor->DetectionState.FireModifier = 1.0f;
    }
    // Emptied last, because UpdateEntity searches this list during the first pass.
    m_MovedEntities.SetCount(0);
}
