#include "Source/Game/Entities/LinearGenerator.h"

#include <algorithm>
#include <unordered_set>

#include "Libs/Objects/Random.h"

namespace
{
void Report(const std::string& text)
{
    cAreaWorld* world = cAreaWorld::Current();
    if (world && world->Report)
        world->Report(text);
}

cLinearGenerator* FindNode(const std::string& id)
{
    cAreaWorld* world = cAreaWorld::Current();
    if (!world || id.empty() || id == cLinearGenerator::kEmpty)
        return nullptr;
    return dynamic_cast<cLinearGenerator*>(world->FindByName(id));
}

float GroundDistance(const tVec2& a, const tVec2& b) { return (b - a).Length(); }
} // namespace

cLinearGenerator::cLinearGenerator() : RandSeed(GetRandomInt(1, 0, 1000)) {}

cLinearGenerator::~cLinearGenerator()
{
    if (FINALIZE)
        return;
    cLinearGenerator* prev = m_PrevNodeLink;
    cLinearGenerator* next = m_NextNodeLink;
    if (prev && next) {
        prev->NextNode = next->GetStringID();
        prev->m_NextNodeLink = next;
        next->PrevNode = prev->GetStringID();
        next->m_PrevNodeLink = prev;
        prev->Changed();
    } else if (next) {
        next->m_PrevNodeLink = nullptr;
        next->PrevNode = kEmpty;
        if (next->m_Started)
            next->Regenerate();
    } else if (prev) {
        prev->NextNode = kEmpty;
        prev->m_NextNodeLink = nullptr;
    }
}

void cLinearGenerator::SetPosition(const tVec3& p)
{
    cQVEntity::SetPosition(p);
    Changed();
}

void cLinearGenerator::SetTransform(const tMatrix4& world)
{
    cQVEntity::SetTransform(world);
    Changed();
}

void cLinearGenerator::SetNextNode(const std::string& id)
{
    NextNode = id;
    m_NextNodeLink = nullptr;
    if (id != kEmpty) {
        m_NextNodeLink = FindNode(id);
        if (m_NextNodeLink == this) {
            Report("linear generator \"" + GetStringID() + "\" names itself as its next node");
            m_NextNodeLink = nullptr;
        }
        if (m_NextNodeLink) {
            m_NextNodeLink->SetPrevNodeLink(this);
            m_NextNodeLink->SetPrevNode(GetStringID());
        }
    }
    Changed();
}

void cLinearGenerator::AddAction(std::unique_ptr<cGeneratorAction> action)
{
    action->Owner = this;
    m_Actions.push_back(std::move(action));
}

void cLinearGenerator::Changed()
{
    if (!m_Started)
        return;
    if (cLinearGenerator* head = GetHeadNode())
        head->Regenerate();
}

cLinearGenerator* cLinearGenerator::GetHeadNode()
{
    std::unordered_set<const cLinearGenerator*> seen;
    cLinearGenerator* node = this;
    while (node->m_PrevNodeLink) {
        if (!seen.insert(node).second) {
            Report("linear generator chain of \"" + GetStringID() + "\" is a ring without a head node");
            return nullptr;
        }
        node = node->m_PrevNodeLink;
    }
    return node;
}

std::vector<cLinearGenerator*> cLinearGenerator::Chain()
{
    std::vector<cLinearGenerator*> chain;
    std::unordered_set<const cLinearGenerator*> seen;
    cLinearGenerator* node = this;
    while (node) {
        if (!seen.insert(node).second) {
            Report("linear generator chain from \"" + GetStringID() + "\" returns to \"" + node->GetStringID() + "\"; it ends there");
            break;
        }
        chain.push_back(node);
        if (!node->m_NextNodeLink && !node->NextNode.empty() && node->NextNode != kEmpty) {
            node->m_NextNodeLink = FindNode(node->NextNode);
            if (!node->m_NextNodeLink)
                Report("linear generator \"" + node->GetStringID() + "\" names the missing node \"" + node->NextNode + "\"; the chain ends there");
        }
        node = node->m_NextNodeLink;
    }
    return chain;
}

void cLinearGenerator::BuildPath()
{
    m_Path = std::make_unique<cGeneratorPath>();
    cGeneratorPath& path = *m_Path;
    const std::vector<cLinearGenerator*> chain = Chain();
    struct tNodeKeys
    {
        cSplineKeyVec2 Position;
        cSplineKeyFloat Width;
        cSplineKeyFloat Alpha;
    };
    std::vector<tNodeKeys> keys;
    float d = 0.0f;
    for (size_t i = 0; i < chain.size(); ++i) {
        const cLinearGenerator& n = *chain[i];
        const tVec2 p{n.GetPosition().x, n.GetPosition().y};
        if (i > 0)
            d += GroundDistance(path.Points.back(), p);
        path.Points.push_back(p);
        tNodeKeys k;
        k.Position.Time = k.Width.Time = k.Alpha.Time = d;
        k.Position.Value = p;
        k.Width.Value = n.Width;
        k.Alpha.Value = static_cast<float>(n.Color >> 24);
        for (auto* key : {&k.Position.Tension, &k.Width.Tension})
            *key = n.Tension;
        k.Alpha.Tension = 1.0f;
        k.Position.Continuity = k.Width.Continuity = k.Alpha.Continuity = n.Continuity;
        k.Position.Bias = k.Width.Bias = k.Alpha.Bias = n.Bias;
        k.Position.EaseTo = k.Width.EaseTo = k.Alpha.EaseTo = n.EaseTo;
        k.Position.EaseFrom = k.Width.EaseFrom = k.Alpha.EaseFrom = n.EaseFrom;
        keys.push_back(k);
    }
    const size_t count = keys.size();
    path.AddPiece();
    path.SetStart(0.0f);
    float o = 0.0f;
    tVec2 r = path.Points.empty() ? tVec2{} : path.Points[0];
    const bool closed = Closed && count > 2;
    if (closed) {
        cSplineKeyVec2 a = keys[count - 2].Position;
        cSplineKeyVec2 b = keys[count - 1].Position;
        a.Time = 0.0f;
        b.Time = GroundDistance(path.Points[count - 2], path.Points[count - 1]);
        path.PositionCurves.back()->AddKey(a);
        path.PositionCurves.back()->AddKey(b);
        o = b.Time + GroundDistance(path.Points[count - 1], path.Points[0]);
        path.SetStart(o);
        r = path.Points[count - 1];
    }
    for (size_t i = 0; i < count; ++i) {
        if (chain[i]->RestartHere) {
            path.AddPiece();
            o = 0.0f;
            r = path.Points[i];
        }
        tNodeKeys k = keys[i];
        k.Position.Time += o;
        k.Width.Time += o;
        k.Alpha.Time += o;
        path.PositionCurves.back()->AddKey(k.Position);
        path.WidthCurves.back()->AddKey(k.Width);
        path.AlphaCurves.back()->AddKey(k.Alpha);
    }
    const float e = path.PositionCurves.back()->LastTime();
    path.SetEnd(e);
    if (closed) {
        const float f = GroundDistance(r, path.Points[0]);
        path.SetEnd(e + f);
        cSplineKeyVec2 a = keys[0].Position;
        cSplineKeyVec2 b = keys[1].Position;
        a.Time = e + f;
        b.Time = e + f + GroundDistance(path.Points[0], path.Points[1]);
        path.PositionCurves.back()->AddKey(a);
        path.PositionCurves.back()->AddKey(b);
    }
}

void cLinearGenerator::Regenerate()
{
    if (m_Started && !m_NextNodeLink && (NextNode.empty() || NextNode == kEmpty || !FindNode(NextNode)))
        return;
    cAreaWorld* world = cAreaWorld::Current();
    if (world && world->Clearing)
        return;
    ++m_Regenerations;
    BuildPath();
    for (const auto& action : m_Actions) {
        action->Clear();
        action->Generate();
    }
    m_Path.reset();
}
