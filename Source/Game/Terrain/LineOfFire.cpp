/*
 * Decides whether lines of fire are free. A query gathers candidates from the entity grid along
 * the line, drops the shooter, the target and the ignored objects, and reduces the rest to
 * obstacles with their model origins. IsClearOf then tests one line against the shooter's
 * remembered blocker, the terrain and those obstacles, in that order. It also updates the
 * remembered blocker, so a query changes the shooter's state.
 */
#include "Source/Game/Terrain/LineOfFire.h"

#include <algorithm>
#include <cmath>

#include "Libs/Engine/Entities/SectorGrid.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Source/Game/Terrain/TerrainMap.h"

namespace
{
bool InsideSphereOverSegment(const tVec3& from, const tVec3& to, const tVec3& p)
{
    // Negative exactly when p lies strictly inside the sphere that has the segment as its
    // diameter. From (0, 0, 0) to (10, 0, 0), the point (5, 3, 0) gives -25 + 9 = -16 and is
    // inside; (5, 6, 0) gives -25 + 36 = 11 and is outside.
    return (from - p).Dot(to - p) < 0.0f;
}

// A world coordinate as a cell index of an axis of n cells.
int32_t CellIndex(float v, float blockSize, int32_t n)
{
    const float c = v / blockSize;
    if (std::isnan(c))
        return 0;
    // Clamped while still a float, because converting a float outside the integer range is
    // undefined. With blocks of 2 and 64 cells, 7 gives cell 3, -5 gives cell 0 and 500 gives cell
    // 63.
    return int32_t(std::clamp(c, 0.0f, float(n - 1)));
}

// Shared by all managers; while it is null, CollectObstacles uses the run-time cast.
tLOFEntityCast g_LOFEntityCast = nullptr;
} // namespace

QV_DEFINE_DESCRIPTOR(cLOFManager, cObject, Creatable)

void cLOFManager::SetEntityCast(tLOFEntityCast cast)
{
    g_LOFEntityCast = cast;
}

void cLOFManager::RemoveCandidate(const cObject* object)
{
    for (int32_t i = 0; i < m_Candidates.GetCount(); ++i)
        if (m_Candidates[i] == object)
        {
            // The last entry may take the freed place, so the candidates' order is not kept. Only
            // the first match is removed.
            m_Candidates.RemoveAtSwap(i);
            return;
        }
}

void cLOFManager::CollectCandidates(const tVec3& from, const tVec3& to, cLOFEntity* shooter, cLOFEntity* target,
                                    const tPtrArray<cObject*>* ignore)
{
    // Emptied even when there is no grid, so that candidates of an earlier query cannot block this
    // one.
    m_Candidates.SetCount(0);
    if (cSectorGrid* grid = m_World != nullptr ? m_World->GetEntityGrid() : nullptr)
    {
        grid->NewQuery();
        grid->CollectAlongSegment(from, to, 0.0f, m_Candidates);
    }
    if (shooter != nullptr)
        RemoveCandidate(shooter->GetLOFObject());
    if (target != nullptr)
        RemoveCandidate(target->GetLOFObject());
    if (ignore != nullptr)
        for (const cObject* object : *ignore)
            RemoveCandidate(object);
}

void cLOFManager::CollectObstacles(const tPtrArray<cObject*>& candidates, tArray<tObstacle>& obstacles)
{
    obstacles.SetCount(0);
    for (int32_t i = 0; i < candidates.GetCount(); ++i)
    {
        cLOFEntity* entity = g_LOFEntityCast != nullptr ? g_LOFEntityCast(candidates[i]) : dynamic_cast<cLOFEntity*>(candidates[i]);
        if (entity != nullptr && entity->IsLOFObstacle() && entity->GetModelNode() != nullptr)
            obstacles.Add({entity, entity->GetModelOrigin()});
    }
}

float cLOFManager::GetLineOfFireToPoint(const tVec3& from, cLOFEntity* shooter, const tVec3& to,
                                        const tPtrArray<cObject*>* ignore)
{
    CollectCandidates(from, to, shooter, nullptr, ignore);
    CollectObstacles(m_Candidates, m_CandidateObstacles);
    return IsClearOf(from, to, m_CandidateObstacles, shooter) ? 1.0f : 0.0f;
}

float cLOFManager::GetLineOfFireToEntity(const tVec3& from, cLOFEntity* shooter, cLOFEntity* target,
                                         const tPtrArray<cObject*>* ignore, bool anyPoint)
{
    if (target == nullptr)
        return 0.0f;
    // The candidates are gathered once, along the line to the target's position, and serve the
    // lines to all its target points.
    CollectCandidates(from, target->GetLOFPosition(), shooter, target, ignore);
    CollectObstacles(m_Candidates, m_CandidateObstacles);
    if (shooter != nullptr)
    {
        cLOFEntity* blocker = shooter->GetLastLOFBlocker();
        // IsClearOf tries the remembered blocker without looking at the obstacle list, so taking
        // the target off the candidates is not enough: a target remembered as blocker would block
        // the shot at itself.
        if (blocker != nullptr && blocker->GetModelNode() == target->GetModelNode())
            shooter->SetLastLOFBlocker(nullptr);
    }
    if (!target->IsDamageable())
        return IsClearOf(from, target->GetLOFPosition(), m_CandidateObstacles, shooter) ? 1.0f : 0.0f;
    const int32_t n = target->GetTargetPointCount();
    if (n <= 0)
        return 0.0f;
    int32_t free = 0;
    for (int32_t i = 0; i < n; ++i)
    {
        if (IsClearOf(from, target->GetTargetPoint(i), m_CandidateObstacles, shooter))
            ++free;
        if (anyPoint && free > 0)
            return 1.0f;
    }
    // With 3 of 4 points free the result is 0.75.
    return float(free) / float(n);
}

bool cLOFManager::TerrainBlocks(const tVec3& from, const tVec3& direction, float length)
{
    // Made once: every line of fire asks.
    static const cString kHeightMapName("HeightMap");
    cTerrainMap* heights = m_World != nullptr ? m_World->FindMap(kHeightMapName) : nullptr;
    if (heights == nullptr || heights->GetWidth() <= 0 || heights->GetHeight() <= 0)
        return false;
    const tVec2& block = heights->GetBlockSize();
    // One sample per whole unit, starting at the muzzle end: a length of 10.7 gives 10 samples, at
    // 0 to 9 units, and a length below 1 gives none. The limit is applied before the conversion so
    // that the value fits an integer.
    const int32_t n = int32_t(std::min(length, float(kMaxTerrainSteps)));
    tVec3 q = from;
    for (int32_t i = 0; i < n; ++i)
    {
        ++m_LastSamples;
        const int32_t cx = CellIndex(q.x, block.x, heights->GetWidth());
        const int32_t cy = CellIndex(q.y, block.y, heights->GetHeight());
        // At a line height of 5.0, ground at 5.3 lets the shot pass and ground at 5.5 blocks it.
        if (heights->GetValueScaled(cx, cy) > q.z + kTerrainClearance)
            return true;
        q = q + direction;
    }
    return false;
}

bool cLOFManager::IsLineClear(const tVec3& from, const tVec3& to, const tPtrArray<cObject*>& candidates,
                              cLOFEntity* shooter)
{
    // The caller's candidates are taken as they are; neither the shooter nor a target is removed
    // from them here.
    CollectObstacles(candidates, m_LineObstacles);
    return IsClearOf(from, to, m_LineObstacles, shooter);
}

bool cLOFManager::IsClearOf(const tVec3& from, const tVec3& to, const tArray<tObstacle>& obstacles,
                            cLOFEntity* shooter)
{
    // Counted anew for each line, so after a query with several target points it holds the count
    // of the last line tested.
    m_LastSamples = 0;
    const tVec3 d = to - from;
    const float length = d.Length();
    // A line that cannot be measured reaches nothing.
    if (!std::isfinite(length))
        return false;
    // A line of length 0 keeps the zero vector instead of dividing by 0. It takes no terrain
    // samples and its sphere holds no point, so it counts as clear.
    const tVec3 direction = length > 0.0f ? tVec3(d.x / length, d.y / length, d.z / length) : d;

    if (shooter != nullptr)
    {
        cLOFEntity* blocker = shooter->GetLastLOFBlocker();
        // The blocker may have changed since it was remembered, so its obstacle flag, model and
        // position are asked again.
        if (blocker != nullptr && blocker->IsLOFObstacle() && blocker->GetModelNode() != nullptr &&
            InsideSphereOverSegment(from, to, blocker->GetModelOrigin()) &&
            blocker->IntersectRayWithModel(from, direction))
            return false;
    }

    // Blocking by terrain leaves the remembered blocker as it was.
    if (TerrainBlocks(from, direction, length))
        return false;

    for (int32_t i = 0; i < obstacles.GetCount(); ++i)
    {
        cLOFEntity* entity = obstacles[i].Entity;
        // The ray is not cut at the line's end; the sphere test, besides being cheaper, keeps out
        // models whose origin lies beyond either end.
        if (InsideSphereOverSegment(from, to, obstacles[i].Origin) && entity->IntersectRayWithModel(from, direction))
        {
            if (shooter != nullptr)
                shooter->SetLastLOFBlocker(entity);
            return false;
        }
    }
    // A free line forgets the blocker, so the next query starts with the terrain.
    if (shooter != nullptr)
        shooter->SetLastLOFBlocker(nullptr);
    return true;
}
