/*
 * Keeps two fog maps in step with what the player's side can see and tints or hides entities
 * accordingly. BindMaps attaches the maps, and Start runs one forced pass and registers two
 * timers. The frame timer drives Update, which clears and marks squares around changed actors,
 * reveals circles again, and then re-evaluates the entities in those squares from the new fog
 * values. The decay timer shrinks the sight of dead or inactive actors, which a later pass picks
 * up as a changed radius. Stop undoes the tint and removes the timers.
 */
#include "Source/Game/Terrain/FOWManager.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <string_view>
#include <vector>

#include "Libs/Engine/Entities/SectorGrid.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/HexWords.h"
#include "Libs/Objects/Scheduler.h"
#include "Platform/System/DebugOutput.h"
#include "Source/Game/Terrain/Sight.h"
#include "Source/Game/Terrain/TerrainMap.h"

namespace
{
constexpr int32_t kTimerModePerFrame = 0;
constexpr int32_t kTimerModePerDomainSecond = 2;
constexpr int32_t kAllied = 1;
constexpr uint32_t kOpaqueWhite = 0xFFFFFFFFu;

// Truncation toward zero of a float that may be far out or not a number.
int32_t TruncInt(float v)
{
    // Clamping leaves a NaN as it is, and converting that to an integer is undefined, so it is
    // caught first.
    if (std::isnan(v))
        return 0;
    // The bound is 2 to the power of 30, which a float holds exactly and an int32_t can take.
    return int32_t(std::clamp(v, -1073741824.0f, 1073741824.0f));
}

// A sampled fog value as a colour byte.
uint32_t ColourByte(float v)
{
    return std::isnan(v) ? 0u : uint32_t(std::clamp(v, 0.0f, 255.0f));
}
} // namespace

QV_DEFINE_DESCRIPTOR(cFOWManager, cObject, Creatable)

cFOWManager::cFOWManager() = default;

cFOWManager::~cFOWManager()
{
    // The timers hold this object's address and must not outlive it.
    if (m_Active)
        GetTimeManager()->RemoveTimers(this);
}

void cFOWManager::BindMaps()
{
    // Both maps are set or both are null. Other methods rely on this when they test m_FOWMap alone
    // and then use m_StaticMap.
    m_FOWMap = m_World != nullptr ? m_World->FindMap("FOWMap") : nullptr;
    m_StaticMap = m_World != nullptr ? m_World->FindMap("StaticFOWMap") : nullptr;
    if (m_FOWMap == nullptr || m_StaticMap == nullptr)
        m_FOWMap = m_StaticMap = nullptr;
    // The discs are written at world coordinates as cell indices: any other block size would light cells
    // that the terrain and the visibility read elsewhere.
    for (const cTerrainMap* map : {m_FOWMap, m_StaticMap})
        if (map != nullptr && (map->GetBlockSize().x != 1.0f || map->GetBlockSize().y != 1.0f))
        {
            cString line;
            line.Format("cFOWManager: the fog of war is off: \"%s\" has block size %g x %g, it needs 1 x 1\n",
                        map->GetName().GetText(), double(map->GetBlockSize().x), double(map->GetBlockSize().y));
            Platform::DebugOutput(line.GetText());
            m_FOWMap = m_StaticMap = nullptr;
            break;
        }
    m_SectorMap = std::make_unique<cFOWSectorMap>();
    Reset();
}

void cFOWManager::Reset()
{
    // Does nothing until both maps are bound. The cells are zeroed before the sector map is
    // initialised on them.
    if (m_FOWMap == nullptr || m_StaticMap == nullptr || m_SectorMap == nullptr)
        return;
    for (cTerrainMap* map : {m_FOWMap, m_StaticMap})
        if (void* cells = map->GetCells())
            std::memset(cells, 0, size_t(map->GetWidth()) * size_t(map->GetHeight()) * size_t(map->GetCellSize()));
    m_SectorMap->Init(m_FOWMap, m_StaticMap, kSectorSize);
}

// Needs a world, which the callers check. The actor's team is the viewer here, so in a lopsided
// table it is the actor's attitude to the player that counts. Without an alliance table only
// emperor mode makes an actor friendly.
bool cFOWManager::IsFriendly(cSightActor& actor) const
{
    const cAlliance* alliance = m_World->GetAlliance();
    return (alliance != nullptr && alliance->Get(actor.GetTeam(), m_World->GetPlayerTeam()) == kAllied) ||
           m_World->IsEmperorMode();
}

void cFOWManager::SetFogDisplay(bool on)
{
    if (m_FOWMap == nullptr || m_World == nullptr)
        return;
    // The size is in map points and there is one cell fewer than points per axis: 129 points give
    // 128 cells.
    const tVec2 size = m_World->GetWorldSize();
    const int32_t cellsX = TruncInt(size.x - 1.0f);
    const int32_t cellsY = TruncInt(size.y - 1.0f);
    cFOWOverlayTarget* overlay = m_World->GetFogOverlay();
    if (cellsX > 0 && cellsY > 0 && overlay != nullptr)
        overlay->SetFogDisplay(on, cellsX, cellsY);
}

void cFOWManager::Start()
{
    if (m_Active)
        return;
    m_Active = true;
    m_CallCounter = 0;
    if (m_World != nullptr)
    {
        if (m_SectorMap != nullptr)
        {
            m_SectorMap->SetOverlayTarget(m_World->GetFogOverlay());
            m_SectorMap->SetBorder(TruncInt(m_World->GetBorderWidth() / float(kSectorSize)));
        }
        SetFogDisplay(true);
        // A previous radius of -1 cannot equal a real sight radius, so the forced pass below
        // treats each friendly actor as changed and reveals its surroundings even if it has not
        // moved.
        tPtrArray<cFOWEntity*> entities{1};
        m_World->GetEntities(entities);
        for (cFOWEntity* entity : entities)
            if (cSightActor* actor = entity->GetSightActor(); actor != nullptr && IsFriendly(*actor))
                actor->FOWPrevRadius = -1.0f;
        Update(1.0f, true);
        // A pass only evaluates decals and entities near a change, so the remaining ones get their
        // first tint here.
        for (cFOWEntity* entity : entities)
            if (entity->IsQVEntity())
                UpdateEntityVisibility(*entity);
        if (m_SectorMap != nullptr && m_FOWMap != nullptr)
        {
            m_SectorMap->ProcessBorderSectors();
            m_SectorMap->AnnounceAllSectors();
        }
    }
    GetTimeManager()->AddTimer(kGameLogicDomain, kTimerFrequency, kTimerModePerDomainSecond, this,
                               &cFOWManager::OnDecayTimer);
    GetTimeManager()->AddTimer(kGameLogicDomain, kTimerFrequency, kTimerModePerFrame, this, &cFOWManager::OnFrameTimer);
    // The forced pass advanced the clock by one second. Zeroing it afterwards makes the first
    // timed pass wait a full interval.
    m_Time = 0.0f;
    m_LastPassTime = 0.0f;
}

namespace
{
constexpr float kLongestPassClock = 1.0e7f;
} // namespace

cString cFOWManager::GetPassClockText() const
{
    // Writes the floats as bit patterns so that they come back exactly: a time of 1.5, a last pass
    // at 1.0 and a counter of 3 give "3fc00000 3f800000 3".
    cString text;
    text.Format("%x %x %x", std::bit_cast<uint32_t>(m_Time), std::bit_cast<uint32_t>(m_LastPassTime),
                uint32_t(m_CallCounter));
    return text;
}

bool cFOWManager::SetPassClockText(const cString& text)
{
    // Three words, one blank between each: nothing else reads.
    std::vector<std::string_view> written;
    uint32_t words[3] = {};
    if (!SplitWrittenWords(std::string_view(text.GetText(), size_t(text.GetLength())), written) ||
        written.size() != 3 || !ParseHexWord(written[0], words[0]) || !ParseHexWord(written[1], words[1]) ||
        !ParseHexWord(written[2], words[2]))
        return false;
    // Everything is checked before a member is assigned, so a refused text leaves the clock as it
    // was. A last pass later than the time is refused because the difference Update tests would be
    // negative and hold up the passes.
    const float time = std::bit_cast<float>(words[0]);
    const float lastPass = std::bit_cast<float>(words[1]);
    const auto inRange = [](float value) { return std::isfinite(value) && value >= 0.0f && value <= kLongestPassClock; };
    if (!inRange(time) || !inRange(lastPass) || lastPass > time)
        return false;
    m_Time = time;
    m_LastPassTime = lastPass;
    m_CallCounter = int32_t(words[2]);
    return true;
}

void cFOWManager::Stop()
{
    if (!m_Active)
        return;
    m_Active = false;
    if (m_World != nullptr)
    {
        SetFogDisplay(false);
        tPtrArray<cFOWEntity*> entities{1};
        m_World->GetEntities(entities);
        // Entities hidden or darkened by the fog would otherwise stay that way, since no further
        // pass will touch them.
        for (cFOWEntity* entity : entities)
        {
            entity->SetVisible(true);
            if (entity->IsQVEntity())
                entity->SetColorLayer(0, kOpaqueWhite);
        }
    }
    GetTimeManager()->RemoveTimers(this);
}

void cFOWManager::ClearSquare(const tVec2& centre, float half)
{
    m_SectorMap->ClearRect(centre.x - half, centre.y - half, centre.x + half, centre.y + half, 0, true);
}

void cFOWManager::MarkSquare(const tVec2& centre, float half)
{
    m_SectorMap->MarkRect(centre.x - half, centre.y - half, centre.x + half, centre.y + half);
}

void cFOWManager::Collect(const tVec2& centre, float half)
{
    // Adds the entities in the square to the list evaluated at the end of the pass. Without a grid
    // nothing is added.
    if (cSectorGrid* grid = m_World->GetEntityGrid())
        grid->CollectInBox(tVec3(centre.x - half, centre.y - half, 0.0f), tVec3(centre.x + half, centre.y + half, 0.0f),
                           m_Evaluate);
}

// Returns true only when a pass ran to its end. A forced call skips both the interval and the
// alternation and leaves the call counter alone.
bool cFOWManager::Update(float dt, bool force)
{
    m_Time += dt;
    if (!force)
    {
        if (m_Time - m_LastPassTime < kPassInterval)
            return false;
        // Counter values 0, 2, 4 run and odd ones are skipped. A skipped call leaves
        // m_LastPassTime alone, so the next call is already past the interval and runs at once
        // instead of waiting another one.
        if ((m_CallCounter++ & 1) != 0)
            return false;
    }
    m_LastPassTime = m_Time;
    if (m_FOWMap == nullptr || m_SectorMap == nullptr || m_World == nullptr)
        return false;
    m_SectorMap->SetOverlayTarget(m_World->GetFogOverlay());
    m_Evaluate.SetCount(0);
    // One grid query is opened for the whole pass, and all the Collect calls below belong to it.
    if (cSectorGrid* grid = m_World->GetEntityGrid())
        grid->NewQuery();

    tPtrArray<cFOWEntity*> entities{1};
    m_World->GetEntities(entities);
    int32_t changed = 0;
    for (cFOWEntity* entity : entities)
    {
        cSightActor* actor = entity->GetSightActor();
        if (actor == nullptr)
            continue;
        tDetectionState& state = actor->DetectionState;
        const bool looks = state.CanLook && !actor->IsInvisible();
        const bool was = state.PrevCanLook;
        state.PrevCanLook = looks;
        // An actor that has just stopped looking goes through once more; only one that looked
        // neither in the previous pass nor in this one is skipped.
        if (!was && !looks)
            continue;
        const tVec3 position = entity->GetCachedPosition();
        const tVec2 p(position.x, position.y);
        if (IsFriendly(*actor))
        {
            const float r = actor->GetSightRadius();
            const tVec2 p0 = actor->FOWPrevPosition;
            const float r0 = actor->FOWPrevRadius;
            const float dx = p.x - p0.x;
            const float dy = p.y - p0.y;
            // Compares exactly, so the smallest movement counts as a change. An unchanged friendly
            // actor leaves the loop here, before the spot handling.
            if (dx * dx + dy * dy == 0.0f && r == r0 && actor->GetTeam() == actor->FOWPrevTeam)
                continue;
            // Both the old and the new square are collected. For a radius of 5 and a move from x =
            // 10 to 12, the old square spans 5 to 15 and the new one 7 to 17; entities between 5
            // and 7 must be evaluated again because they may have dropped out of sight.
            ClearSquare(p0, r0);
            Collect(p0, r0);
            actor->FOWPrevPosition = p;
            actor->FOWPrevRadius = r;
            actor->FOWPrevTeam = actor->GetTeam();
            MarkSquare(p, r);
            Collect(p, r);
            ++changed;
        }
        else if (state.Visible > 0 && m_StaticMap->SampleBilinear(p.x, p.y) < float(kMid))
        {
            // A visible actor of another side standing where the static fog is below kMid starts a
            // spot of its own.
            state.SpotState = kSpotStart;
        }
        const int32_t s = state.SpotState;
        const int32_t s0 = state.LastSpotState;
        // Also entered when the state has returned to 0 but the last one was not, so that the
        // final spot is cleared. The half width is proportional to the state: state 3 gives three
        // times the unit times the step.
        if (s != 0 || s0 != 0)
        {
            const float unit = actor->SpotRadiusUnit;
            if (s0 != 0)
            {
                const float half = unit * float(s0) * kSpotRadiusStep;
                ClearSquare(actor->FOWPrevPosition, half);
                Collect(actor->FOWPrevPosition, half);
            }
            // Overwritten only now, because the clearing above still needs the place of the
            // previous spot.
            actor->FOWPrevPosition = p;
            const float half = unit * float(s) * kSpotRadiusStep;
            MarkSquare(p, half);
            Collect(p, half);
            ++changed;
        }
        state.AdvanceSpot();
    }

    // Circles are revealed for all looking actors that qualify, not just the changed ones, because
    // a cleared square can cut into the circle of an actor that stood still.
    if (changed > 0)
    {
        ++m_ChangedPasses;
        for (cFOWEntity* entity : entities)
        {
            cSightActor* actor = entity->GetSightActor();
            if (actor == nullptr || !actor->DetectionState.CanLook || actor->IsInvisible())
                continue;
            const tVec3 position = entity->GetCachedPosition();
            if (actor->DetectionState.SpotState != 0)
            {
                const float half = actor->SpotRadiusUnit * float(actor->DetectionState.SpotState) * kSpotRadiusStep;
                m_SectorMap->RevealCircle(position.x - half, position.y - half, position.x + half, position.y + half,
                                          kSpotSteepness, kLow, kMid, kHigh, true);
            }
            else if (const float r = actor->GetSightRadius();
                     r != 0.0f && IsFriendly(*actor) && entity->HasSceneNode())
            {
                // An actor without a scene node has no place to reveal; one standing at the origin does.
                m_SectorMap->RevealCircle(position.x - r, position.y - r, position.x + r, position.y + r,
                                          kFriendlySteepness, kLow, kMid, kHigh, true);
            }
        }
    }

    // Comes after the reveals so that entities sample the finished fog. The grid can hold other
    // kinds of object, hence the cast.
    for (int32_t i = 0; i < m_Evaluate.GetCount(); ++i)
        if (auto* entity = dynamic_cast<cFOWEntity*>(m_Evaluate[i]))
            UpdateEntityVisibility(*entity);
    // Decals are evaluated in each completed pass, whether or not a change was near them.
    for (cFOWEntity* entity : entities)
        if (entity->IsDecal())
            UpdateEntityVisibility(*entity);
    m_SectorMap->FlushDirtySectors();
    return true;
}

void cFOWManager::OnFrameTimer(float dt)
{
    Update(dt, false);
}

void cFOWManager::UpdateEntityVisibility(cFOWEntity& entity)
{
    if (m_FOWMap == nullptr || m_StaticMap == nullptr)
        return;
    // A living unit whose ObjectVisibility is off keeps its present state; the fog neither shows
    // nor hides it.
    if (cSightActor* actor = entity.GetSightActor();
        actor != nullptr && actor->IsUnit() && actor->IsAlive() && !actor->ObjectVisibility)
        return;
    if (entity.IsLinearGenerator() || !entity.HasSceneNode())
        return;
    const tVec3 p = entity.GetCachedPosition();
    // Without a local box all four points stay at the position, and their mean equals the centre
    // sample.
    tVec3 points[4] = {p, p, p, p};
    tVec3 c;
    tVec3 h;
    if (entity.GetLocalBox(c, h))
    {
        // The points lie at 60 percent of the half extents: a half width of 5 puts them 3 from the
        // box centre. They go through LocalToWorld and so follow the entity's rotation.
        const float ox = 0.6f * h.x;
        const float oy = 0.6f * h.y;
        points[0] = entity.LocalToWorld(tVec3(c.x - ox, c.y - oy, 0.0f));
        points[1] = entity.LocalToWorld(tVec3(c.x + ox, c.y - oy, 0.0f));
        points[2] = entity.LocalToWorld(tVec3(c.x - ox, c.y + oy, 0.0f));
        points[3] = entity.LocalToWorld(tVec3(c.x + ox, c.y + oy, 0.0f));
    }
    float f4 = 0.0f;
    float s4 = 0.0f;
    for (const tVec3& point : points)
    {
        f4 += m_FOWMap->SampleBilinear(point.x, point.y);
        s4 += m_StaticMap->SampleBilinear(point.x, point.y);
    }
    f4 /= 4.0f;
    s4 /= 4.0f;
    const float fp = m_FOWMap->SampleBilinear(p.x, p.y);
    const float sp = m_StaticMap->SampleBilinear(p.x, p.y);
    // The larger of the centre sample and the mean of the four is used, so an entity shows if
    // either finds light. Only the static map decides visibility, while brightness also counts the
    // current fog.
    const float s = std::max(sp, s4);
    const float v = std::max(std::max(fp, f4), s);
    entity.SetVisible(s > 0.0f);
    if (!entity.IsQVEntity())
        return;
    // Opacity is full from a static value of 192 upwards: 96 gives 127.5, cut to 127, and 192
    // gives 255.
    const uint32_t alpha = ColourByte(std::min(s * 255.0f / 192.0f, 255.0f));
    const uint32_t grey = ColourByte(v);
    entity.SetColorLayer(0, alpha << 24 | grey << 16 | grey << 8 | grey);
}

void cFOWManager::OnDecayTimer(float)
{
    if (m_World == nullptr)
        return;
    tPtrArray<cFOWEntity*> entities{1};
    m_World->GetEntities(entities);
    for (cFOWEntity* entity : entities)
    {
        cSightActor* actor = entity->GetSightActor();
        if (actor == nullptr || (actor->IsActive() && actor->IsAlive()))
            continue;
        float v = actor->GetSightRadius();
        if (v == 0.0f)
            continue;
        // Multiplying alone would never reach zero, so a radius below 1 is dropped to 0, after
        // which the actor is skipped.
        if (v < 1.0f)
            v = 0.0f;
        actor->SetSightRadius(v * kRadiusDecay);
    }
}
