// The movement graph of the human animator: nodes named by the movements' start and end texts, the
// search for the quickest ways to a command, and the weighted choice among them, cached per node and
// command.
#include <algorithm>

#include "Libs/Objects/Random.h"
#include "Source/Game/Controllers/HumanAnimator.h"
#include "Source/Game/Controllers/HumanMovement.h"

namespace
{
// Turns the names in the movements' texts into dense ids, hangs movements on the nodes they start
// from, and picks the movement that leads to one answering a command. AssignNodeIds has to run
// before BuildNodeGraph, which indexes nodes by those ids, and ChooseMovement needs the finished
// graph. On a cache miss ChooseMovement calls FindPaths, keeps the ways with the lowest time and
// stores them in the start node. The searches share m_SearchStamp, which marks nodes already
// entered and so stops cycles.
constexpr int32_t kDecisionStream = 1;
// The draw is over hundredths of the weight total; so many at most.
constexpr float kMaxWeightDraw = 1.0e9f;
} // namespace

// ChooseMovement allocates these lists and the node owns them, so deleting the nodes also drops
// the cached choices and their movement pointers.
tMovementNode::~tMovementNode()
{
    for (tMovementChoices* list : choices.TakeValues())
        delete list;
}

// The counter moves on for new names alone, which keeps ids dense. With an empty table, start text
// "A B" and end text "A" give 0, 1 and again 0.
int32_t cHumanAnimator::NodeIdOf(const cString& name, int32_t& counter)
{
    int32_t bucket = 0;
    const int32_t index = m_NodeNames.FindInBucket(name, bucket);
    if (index >= 0)
        return m_NodeNames.GetEntry(bucket, index).value;
    m_NodeNames.Insert(name, counter);
    return counter++;
}

void cHumanAnimator::AssignNodeIds()
{
    int32_t counter = 0;
    for (int32_t i = 0; i < m_Movements.GetCount(); ++i)
    {
        cHumanMovement* movement = m_Movements[i];
        movement->StartNodeIds.SetCount(0);
        const cBaseHumanMovement* definition = movement->GetBaseMovement();
        if (definition == nullptr)
            continue;
        // Split at every single space: two spaces in a row name an empty node.
        const cString text = definition->GetStartNode();
        int32_t from = 0;
        for (;;)
        {
            const int32_t space = text.Find(" ", from);
            const cString piece = space < 0 ? text.Mid(from) : text.Mid(from, space - from);
            movement->StartNodeIds.Add(NodeIdOf(piece, counter));
            if (space < 0)
                break;
            from = space + 1;
        }
        movement->SetEndNodeID(NodeIdOf(definition->GetEndNode(), counter));
    }
}

void cHumanAnimator::DeleteNodes()
{
    for (int32_t i = 0; i < m_Nodes.GetCount(); ++i)
        delete m_Nodes[i];
    m_Nodes.SetCount(0);
}

void cHumanAnimator::BuildNodeGraph()
{
    DeleteNodes();
    for (int32_t i = 0; i < m_Movements.GetCount(); ++i)
    {
        cHumanMovement* movement = m_Movements[i];
        if (movement->GetBaseMovement() == nullptr)
            continue;
        int32_t highest = movement->GetEndNodeID();
        for (const int32_t id : movement->StartNodeIds)
            highest = std::max(highest, id);
        while (m_Nodes.GetCount() <= highest)
            m_Nodes.Add(new tMovementNode);
        for (const int32_t id : movement->StartNodeIds)
            if (m_Nodes.IsValidIndex(id))
                m_Nodes[id]->movements.Add(movement);
    }
}

int32_t cHumanAnimator::GetNodeId(const cString& name) const
{
    int32_t bucket = 0;
    const int32_t index = m_NodeNames.FindInBucket(name, bucket);
    return index < 0 ? -1 : m_NodeNames.GetEntry(bucket, index).value;
}

cHumanMovement* cHumanAnimator::GetRandomMovement(const cString& command)
{
    // One pass counts the answering movements, the next walks to the drawn one. With three matches
    // and pick 1, the second match is returned. Weights play no part.
    int32_t count = 0;
    for (int32_t i = 0; i < m_Movements.GetCount(); ++i)
        if (m_Movements[i]->GetBaseMovement() != nullptr && m_Movements[i]->GetBaseMovement()->Answers(command))
            ++count;
    if (count == 0)
        return nullptr;
    int32_t pick = GetRandomInt(kDecisionStream, 0, count - 1);
    for (int32_t i = 0; i < m_Movements.GetCount(); ++i)
    {
        if (m_Movements[i]->GetBaseMovement() == nullptr || !m_Movements[i]->GetBaseMovement()->Answers(command))
            continue;
        if (pick-- <= 0)
            return m_Movements[i];
    }
    return nullptr;
}

// Depth-first; a path's value is the time spent before the answering movement starts, without that
// movement's own length. Animations of 0.5 and 0.3 on the way give 0.8.
void cHumanAnimator::FindPaths(const cString& command, int32_t node, tArray<tMovementPath>& out, float time,
                               int32_t depth)
{
    if (!m_Nodes.IsValidIndex(node))
        return;
    tMovementNode& here = *m_Nodes[node];
    if (here.visitStamp == m_SearchStamp)
        return;
    here.visitStamp = m_SearchStamp;
    for (int32_t i = 0; i < here.movements.GetCount(); ++i)
    {
        cHumanMovement* movement = here.movements[i];
        if (movement->GetBaseMovement()->Answers(command))
        {
            out.Add(tMovementPath{movement, movement, time});
            continue;
        }
        // Each movement leaving the start node explores with its own visited set.
        if (depth == 0)
            ++m_SearchStamp;
        tArray<tMovementPath> further{1};
        FindPaths(command, movement->GetEndNodeID(), further, time + movement->GetAnimTime(), depth + 1);
        // Each level puts its own movement in first, so the caller at depth 0 gets the step to
        // play now together with the final movement.
        for (const tMovementPath& path : further)
            out.Add(tMovementPath{movement, path.final, path.value});
    }
}

cHumanMovement* cHumanAnimator::ChooseMovement(const cString& command, int32_t node, bool wantFinal)
{
    if (m_Movements.IsEmpty())
        return nullptr;
    ++m_SearchStamp;
    if (!m_Nodes.IsValidIndex(node))
        return nullptr;
    tMovementNode& here = *m_Nodes[node];
    tMovementChoices* choices = here.choices.Find(command);
    if (choices == nullptr)
    {
        tArray<tMovementPath> results{1};
        FindPaths(command, node, results, 0.0f, 0);
        // An empty result is not cached, so the next request searches again. The random fallback
        // ignores the node the caller stands on.
        if (results.IsEmpty())
            return wantFinal ? GetRandomMovement(command) : nullptr;
        float quickest = results[0].value;
        for (const tMovementPath& path : results)
            quickest = std::min(quickest, path.value);
        choices = new tMovementChoices;
        for (const tMovementPath& path : results)
        {
            if (path.value != quickest)
                continue;
            // A negative (or unreadable) weight counts as none.
            choices->totalWeight += std::max(0.0f, path.first->GetBaseMovement()->GetWeight());
            // Stores the running total, not the path's own weight: weights 1 and 3 become 1 and 4.
            // A draw of 100 gives threshold 1.00 and takes the first, 101 takes the second.
            choices->paths.Add(tMovementPath{path.first, path.final, choices->totalWeight});
        }
        here.choices.Insert(command, choices);
    }
    const float draw = std::min(choices->totalWeight * 100.0f, kMaxWeightDraw);
    const float threshold = float(GetRandomInt(kDecisionStream, 0, int32_t(draw))) * 0.01f;
    // The last path stands in if rounding lifts the threshold above the stored totals. A total of
    // 0 gives threshold 0 and takes the first path.
    const tMovementPath* chosen = &choices->paths[choices->paths.GetCount() - 1];
    for (const tMovementPath& path : choices->paths)
    {
        if (path.value >= threshold)
        {
            chosen = &path;
            break;
        }
    }
    return wantFinal ? chosen->final : chosen->first;
}
