/*
 * Moves the actors of one request as a group: it makes an agent for each, holds them to a common
 * speed, gives them goals and shares the tick's search budget among them. AssignGoals runs on a
 * timer and serves members without a goal; PlanPass and SearchPass then hand the budget from
 * member to member and report what was used. Reports to units can come back here and remove
 * members, so such walks use copies of the member list and skip retired agents. When the last
 * member leaves, the group has itself retired.
 */
#include "Source/Game/Movement/GroupMovement.h"

#include <algorithm>

#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/Random.h"
#include "Libs/Objects/Scheduler.h"
#include "Source/Game/Movement/Actor.h"
#include "Source/Game/Movement/AgentMovement.h"
#include "Source/Game/Movement/GridLineWalker.h"
#include "Source/Game/Movement/MovementDescriptor.h"
#include "Source/Game/Movement/MovementManager.h"

// Made by the manager from a ready request, never by class name.
QV_DEFINE_DESCRIPTOR(cGroupMovement, cObject, NotCreatable)

namespace
{
// Orders come from outside: a target far off the grid must not make the ray walk as long as it is far.
constexpr float kFarthestGoal = 65536.0f;

// A coordinate that is not finite becomes 0.
float BoundedGoal(float v) { return std::isfinite(v) ? std::clamp(v, -kFarthestGoal, kFarthestGoal) : 0.0f; }
} // namespace

cGroupMovement::cGroupMovement(cMovementDescriptor* request, cMovementManager* manager)
    : m_Request(request), m_Manager(manager), m_CreationTime(GetTimeManager()->GetTime(kGameLogicDomain))
{
    // The lists of an ended group, with their storage.
    if (m_Manager != nullptr)
        for (tAgentList* list : {&m_Members, &m_PassMembers, &m_PassBehind, &m_GoalsKept, &m_GoalsWanted, &m_Told})
            *list = m_Manager->TakeAgentList();
    // The group owns the request from here on and deletes it in its destructor. Goals are not
    // assigned yet; that waits for the timer.
    AddMembers(*m_Request);
    GetTimeManager()->AddTimer(kGameLogicDomain, kGoalAssignmentFrequency, 2, this, &cGroupMovement::AssignGoals);
}

cGroupMovement::~cGroupMovement()
{
    // Comes first, while the request and the manager's lists are still in place.
    Retire();
    delete m_Request;
    if (m_Manager != nullptr)
        for (tAgentList* list : {&m_Members, &m_PassMembers, &m_PassBehind, &m_GoalsKept, &m_GoalsWanted, &m_Told})
            m_Manager->GiveAgentList(std::move(*list));
}

cString cGroupMovement::GetTimerOwnerName() const
{
    return NameAfterUnit(m_Members.empty() ? nullptr : m_Members.front()->GetActor(), *this);
}

void cGroupMovement::Retire()
{
    if (m_Retired)
        return;
    // Set before anything is let go, so a call that comes back here returns at once.
    m_Retired = true;
    GetTimeManager()->RemoveTimers(this);
    // Entries are cleared first, so a member leaving finds itself no member.
    tAgentList members;
    members.swap(m_Members);
    for (cAgentMovement* agent : members)
        if (agent != nullptr)
        {
            agent->SetGroup(nullptr);
            m_Manager->RetireAgent(agent);
        }
    // The storage stays for the service's next group.
    members.clear();
    // Swapped back only when the member list has no storage of its own, so nothing put there
    // meanwhile is lost.
    if (m_Members.capacity() == 0)
        m_Members.swap(members);
}

void cGroupMovement::AddMembers(cMovementDescriptor& request)
{
    m_Members.reserve(m_Members.size() + size_t(std::max(request.GetActorCount(), 0)));
    for (int32_t i = 0; i < request.GetActorCount(); ++i)
    {
        cUnitActor* actor = request.GetActor(i);
        // An actor that already has an agent is passed over and gets no second one.
        if (actor == nullptr || actor->GetAgent() != nullptr)
            continue;
        auto* agent = new cAgentMovement(actor, this, m_Manager);
        agent->SetTarget(request.GetTarget());
        m_Members.push_back(agent);
        // A running mean, with the new member already counted. For x of 2, 4 and 9 the weights 1,
        // 1/2 and 1/3 give 2, 3 and 5, the mean of all three.
        const float w = 1.0f / float(m_Members.size());
        const tVec2 p = actor->GetPosition();
        m_Centre = tVec3{m_Centre.x * (1.0f - w) + p.x * w, m_Centre.y * (1.0f - w) + p.y * w, m_Centre.z * (1.0f - w)};
    }
    RecomputeSpeed();
}

void cGroupMovement::RecomputeSpeed()
{
    // The slowest member sets the pace, but never above kGroupTopSpeed, which is also the result
    // for an empty group.
    m_CommonSpeed = kGroupTopSpeed;
    for (cAgentMovement* agent : m_Members)
        if (agent->GetActor() != nullptr)
            m_CommonSpeed = std::min(m_CommonSpeed, agent->GetActor()->GetOwnSpeed());
    // A report may take members out or change speeds again: tell the members as they were.
    // A report during the walk that comes here again finds the list taken and makes its own.
    tAgentList told;
    told.swap(m_Told);
    told.assign(m_Members.begin(), m_Members.end());
    for (cAgentMovement* agent : told)
    {
        if (agent->IsRetired() || agent->GetActor() == nullptr)
            continue;
        agent->GetActor()->NotifySpeedChanged();
    }
    told.clear();
    // A nested call may have put its own list back already; that one is then kept.
    if (m_Told.capacity() == 0)
        m_Told.swap(told);
}

void cGroupMovement::RemoveMember(cUnitActor* actor)
{
    if (actor == nullptr || actor->GetAgent() == nullptr)
        return;
    cAgentMovement* agent = actor->GetAgent();
    // Done before the search, so the agent loses its group even when it is not listed, as while
    // Retire empties the list.
    agent->SetGroup(nullptr);
    const auto found = std::find(m_Members.begin(), m_Members.end(), agent);
    if (found == m_Members.end())
        return;
    *found = m_Members.back();
    // The last member fills the gap, so the order of members changes. Code that walks the live
    // list must not come here on the way.
    m_Members.pop_back();
    m_Request->RemoveActor(actor);
    if (m_Members.empty())
    {
        // An empty group is taken out of the manager and retired, and nothing of it is touched
        // afterwards.
        m_Manager->RemoveGroupMovement(this);
        m_Manager->RetireGroup(this);
        return;
    }
    RecomputeSpeed();
}

// Both passes share this one list: the reference holds until the next call, which overwrites it.
const tAgentList& cGroupMovement::SnapshotMembers()
{
    m_PassMembers.assign(m_Members.begin(), m_Members.end());
    return m_PassMembers;
}

// Does nothing when the request has no target object or it is not a unit. Each caller must end
// with RestoreTargetObject, or the target stays out of the grid.
void cGroupMovement::LiftTargetObject() const
{
    if (auto* target = dynamic_cast<cUnitActor*>(m_Request->GetTargetObject().Get()))
        target->LiftFootprint();
}

void cGroupMovement::RestoreTargetObject() const
{
    if (auto* target = dynamic_cast<cUnitActor*>(m_Request->GetTargetObject().Get()))
        target->StampIfManaged();
}

void cGroupMovement::AssignGoals(float)
{
    if (m_Retired)
        return;
    cMovementPassGuard guard(*m_Manager);
    m_GoalsKept.clear();
    m_GoalsWanted.clear();
    for (cAgentMovement* agent : m_Members)
    {
        // A goal is kept once assigned; only members without one go on, each with its present
        // offset from the group's centre.
        if (agent->HasGoal())
        {
            m_GoalsKept.push_back(agent);
            continue;
        }
        const tVec2 p = agent->GetActor()->GetPosition();
        agent->SetOffset(tVec2{p.x - m_Centre.x, p.y - m_Centre.y});
        m_GoalsWanted.push_back(agent);
    }
    // Leaves before anything is lifted, so there is nothing to restore.
    if (m_GoalsWanted.empty())
        return;
    LiftTargetObject();
    const bool keepOffsets = m_Request->GetKeepOffsets();
    if (!keepOffsets)
    {
        // For the search the grid shows members where they will end, not where they stand: kept
        // goals are taken, and those still to be placed do not block one another.
        for (cAgentMovement* agent : m_GoalsKept)
            agent->GetActor()->StampAtGoal();
        for (cAgentMovement* agent : m_GoalsWanted)
            agent->GetActor()->LiftFootprint();
        // Nearest the centre first; among equal lengths the earlier member stays first.
        const auto length2 = [](const cAgentMovement* a) {
            const tVec2 o = a->GetOffset();
            return o.x * o.x + o.y * o.y;
        };
        for (size_t i = 0; i < m_GoalsWanted.size(); ++i)
            for (size_t j = i + 1; j < m_GoalsWanted.size(); ++j)
                if (length2(m_GoalsWanted[j]) < length2(m_GoalsWanted[i]))
                    std::swap(m_GoalsWanted[i], m_GoalsWanted[j]);
    }
    const tVec2 t{BoundedGoal(m_Request->GetTarget().x), BoundedGoal(m_Request->GetTarget().y)};
    const size_t n = m_GoalsWanted.size();
    for (cAgentMovement* agent : m_GoalsWanted)
    {
        cUnitActor* actor = agent->GetActor();
        const tVec2 offset = agent->GetOffset();
        tVec2 place{t.x + offset.x, t.y + offset.y};
        // The ray runs from the target through the member's place to twice its offset: target
        // (10,10) and offset (2,0) give place (12,10) and end (14,10).
        const tVec2 far{t.x + 2.0f * offset.x, t.y + 2.0f * offset.y};
        tVec2 candidate;
        if (m_Request->GetExactGoal())
        {
            // With an exact goal each member takes the target itself, whether its cell is free or
            // not.
            candidate = t;
            place = t;
        }
        else
        {
            cMovementMap& map = m_Manager->GetMovementMap();
            const cMovementGrid* grid = map.GetGridForSizeClass(actor->GetSizeClass());
            bool found = false;
            if (!keepOffsets && grid != nullptr)
            {
                // The first free cell from the target outward wins, so members nearest the centre,
                // served first, get the cells nearest the target and later ones settle further
                // out.
                const cGridLineWalker ray(MovementCellOf(t.x), MovementCellOf(t.y), MovementCellOf(far.x), MovementCellOf(far.y));
                for (int32_t i = 0; i < ray.GetCount() && !found; ++i)
                {
                    const auto [x, y] = ray.GetCell(i);
                    if (grid->GetCell(x, y) <= 0)
                    {
                        candidate = MovementCellCentre(x, y);
                        found = true;
                    }
                }
            }
            // Also the normal way for groups that keep offsets: the search then starts at the
            // member's own place.
            if (!found)
                candidate = map.FindNearestFreeCell(place.x, place.y, actor->GetSizeClass());
        }
        tVec2 destination;
        const int32_t cx = MovementCellOf(candidate.x), cy = MovementCellOf(candidate.y);
        // A lone member whose place lies in the chosen cell gets the exact point. n counts the
        // members placed in this run, not the whole group.
        if (n == 1 && cx == MovementCellOf(place.x) && cy == MovementCellOf(place.y))
            destination = place;
        else
        {
            const tVec2 centre = MovementCellCentre(cx, cy);
            // Scatters the goal around the cell's centre by at most a quarter cell each way: a
            // draw of 0.9 moves it by 0.2 of a cell. Separate statements fix the order of the
            // draws, x before y.
            const float rx = GetRandomFloat(1, 0.0f, 1.0f);
            const float ry = GetRandomFloat(1, 0.0f, 1.0f);
            destination = tVec2{centre.x + 0.5f * (rx - 0.5f) / kMovementGridScale,
                                centre.y + 0.5f * (ry - 0.5f) / kMovementGridScale};
        }
        agent->AssignGoal(destination);
        if (!keepOffsets)
        {
            // Stamped at once, after its goal is set, so that the next member's ray finds the cell
            // taken. Joining the kept list gets it stamped back at its position below.
            actor->StampAtGoal();
            m_GoalsKept.push_back(agent);
        }
    }
    // Undoes the goal stamps for old and new members alike, so the grid again shows where they
    // stand.
    if (!keepOffsets)
        for (cAgentMovement* agent : m_GoalsKept)
            agent->GetActor()->StampAtPosition();
    RestoreTargetObject();
}

int32_t cGroupMovement::PlanPass(int32_t budget)
{
    const int32_t start = budget;
    LiftTargetObject();
    // Each member gets what the earlier ones left: of 100 steps, uses of 10 and 30 leave 60, and
    // the pass returns 40.
    for (cAgentMovement* agent : SnapshotMembers())
        if (!agent->IsRetired())
            budget -= agent->PlanStep(budget);
    // Walks the live list rather than the copy, so members that left during the pass are not
    // stamped again.
    for (cAgentMovement* agent : m_Members)
        if (agent->GetActor()->GetState() == 0 && agent->GetBlocked())
            agent->GetActor()->StampAtPosition();
    RestoreTargetObject();
    return start - budget;
}

int32_t cGroupMovement::SearchPass(int32_t budget)
{
    const int32_t start = budget;
    LiftTargetObject();
    // Members that lost their path to the way ahead search after the others: served in member order with
    // them, the rear of a dense column would find paths that the ranks ahead block at once, again and
    // again, and take the group's budget from the ranks that could walk, so nobody would ever get going.
    m_PassBehind.clear();
    // The flag is read when the member's turn comes. A retired agent may still enter the second
    // list, which is why that loop checks again.
    for (cAgentMovement* agent : SnapshotMembers())
        if (agent->GetSearchesBehind())
            m_PassBehind.push_back(agent);
        else if (!agent->IsRetired())
            budget -= agent->SearchStep(budget);
    for (cAgentMovement* agent : m_PassBehind)
        if (!agent->IsRetired())
            budget -= agent->SearchStep(budget);
    // All blocked members update their footprints before the next loop stamps any of them.
    for (cAgentMovement* agent : m_Members)
        if (agent->GetBlocked())
            agent->GetActor()->UpdateFootprint();
    for (cAgentMovement* agent : m_Members)
        if (agent->GetActor()->GetState() == 0 && agent->GetBlocked())
            agent->GetActor()->StampAtPosition();
    RestoreTargetObject();
    return start - budget;
}
