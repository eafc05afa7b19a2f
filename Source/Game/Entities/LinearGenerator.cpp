/*
 * Links nodes into chains and turns a chain into spline curves, from which the attached actions
 * build their content. A change at a node goes through Changed to the head, whose Regenerate
 * builds one path over the chain, runs Clear and Generate of the head's own actions and drops the
 * path again. Neighbours are kept twice, as an identifier and as a link; identifiers become links
 * once the level has been read, or later while the chain is walked. Changed does nothing before
 * Start or while the world clears its contents.
 */
#include "Source/Game/Entities/LinearGenerator.h"

#include <algorithm>
#include <unordered_set>

#include "Libs/Engine/World/World.h"
#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/Property.h"
#include "Libs/Objects/Random.h"
#include "Libs/Scene/TGroup.h"
#include "Libs/Scene/TModel.h"
#include "Source/Game/Entities/Area.h"

namespace
{
// Without a current world the text is dropped.
void Report(const std::string& text)
{
    if (cAreaWorld* world = cAreaWorld::Current())
        world->ReportFault(text);
}

// The editor offers the identifiers of every node of the level for NextNode and PrevNode.
class cNodeEnumAttribute final : public cEnumAttribute
{
public:
    cString GetEnumText(cObject*) override { return cString(cLinearGenerator::EnumerateNodes().c_str()); }
};

cLinearGenerator* FindNode(const std::string& id)
{
    cAreaWorld* world = cAreaWorld::Current();
    if (!world || id.empty() || id == cLinearGenerator::kEmpty)
        return nullptr;
    // An entity of that name but of another class counts as not found, so callers get a node or
    // null.
    return dynamic_cast<cLinearGenerator*>(world->FindByName(id));
}

float GroundDistance(const tVec2& a, const tVec2& b) { return (b - a).Length(); }

bool WorldIsClearing()
{
    const cAreaWorld* world = cAreaWorld::Current();
    return world != nullptr && world->IsClearing();
}

tMovementGridHook g_MovementGridHook;
} // namespace

void SetMovementGridHook(tMovementGridHook hook) { g_MovementGridHook = std::move(hook); }

// Constructor and destructor call the two hook functions as a pair around a scope, however the
// scope is left. Either function may be unset.
cMovementGridUpdate::cMovementGridUpdate()
{
    if (g_MovementGridHook.Begin)
        g_MovementGridHook.Begin();
}

cMovementGridUpdate::~cMovementGridUpdate()
{
    if (g_MovementGridHook.End)
        g_MovementGridHook.End();
}

QV_DEFINE_DESCRIPTOR(cGeneratorActionBase, cComponentBase, Creatable)
QV_DEFINE_DESCRIPTOR(cGeneratorAction, cComponent, Creatable)

bool cGeneratorActionBase::CanAttachTo(cEntityBase* entityBase)
{
    return entityBase != nullptr && entityBase->GetDescriptor()->IsKindOf(cLinearGeneratorBase::GetClassDescriptor());
}

void cGeneratorAction::SetOwner(cEntity* owner)
{
    cComponent::SetOwner(owner);
    // Null when the action is detached or its owner is no linear generator.
    Owner = dynamic_cast<cLinearGenerator*>(owner);
}

void cLinearGeneratorBase::DescribeClass(cClassDescriptor& descriptor)
{
    descriptor.AddProperty(cProperty::InitFloat<&cLinearGeneratorBase::GetWidth, &cLinearGeneratorBase::SetWidth>("Width"));
    descriptor.AddProperty(cProperty::InitColor<&cLinearGeneratorBase::GetColor, &cLinearGeneratorBase::SetColor>("Color"));
}

QV_DEFINE_DESCRIPTOR(cLinearGeneratorBase, cQVEntityBase, Creatable, &cLinearGeneratorBase::DescribeClass)

void cLinearGenerator::DescribeClass(cClassDescriptor& descriptor)
{
    using L = cLinearGenerator;
    descriptor.AddProperty(cProperty::InitFloat<&L::GetWidthValue, &L::SetWidth>("Width"));
    descriptor.AddProperty(cProperty::InitColor<&L::GetColorValue, &L::SetColor>("Color"));
    descriptor.AddProperty(cProperty::InitFloat<&L::GetTensionValue, &L::SetTension>("Tension"));
    descriptor.AddProperty(cProperty::InitFloat<&L::GetContinuityValue, &L::SetContinuity>("Continuity"));
    descriptor.AddProperty(cProperty::InitFloat<&L::GetBiasValue, &L::SetBias>("Bias"));
    descriptor.AddProperty(cProperty::InitFloat<&L::GetEaseToValue, &L::SetEaseTo>("EaseTo"));
    descriptor.AddProperty(cProperty::InitFloat<&L::GetEaseFromValue, &L::SetEaseFrom>("EaseFrom"));
    descriptor.AddProperty(cProperty::InitBool<&L::GetRestartHereValue, &L::SetRestartHere>("RestartHere"));
    descriptor.AddProperty(cProperty::InitString<&L::GetNextNodeValue, &L::SetNextNodeValue>("NextNode"))
        ->SetAttribute(kAttributeEnumeration, new cNodeEnumAttribute);
    descriptor.AddProperty(cProperty::InitString<&L::GetPrevNodeValue, &L::SetPrevNodeValue>("PrevNode"))
        ->SetAttribute(kAttributeEnumeration, new cNodeEnumAttribute);
    descriptor.AddProperty(cProperty::InitBool<&L::GetFINALIZEValue, &L::SetFINALIZE>("FINALIZE"));
    descriptor.AddProperty(cProperty::InitBool<&L::GetClosedValue, &L::SetClosed>("Closed"));
    descriptor.AddProperty(cProperty::InitInt<&L::GetRandSeedValue, &L::SetRandSeed>("RandSeed"));
}

QV_DEFINE_ENTITY_DESCRIPTOR(cLinearGenerator, cQVEntity, &cLinearGenerator::DescribeClass)

cLinearGenerator::cLinearGenerator() : RandSeed(GetRandomInt(1, 0, 1000)) {}

// Closes the gap in the chain. In A, B, C the end of B joins A to C, the end of A makes B the
// head, and the end of C leaves B without a next node.
cLinearGenerator::~cLinearGenerator()
{
    // The router would otherwise keep a callback into a destroyed node.
    if (m_Listening)
        GetMessageManager()->RemoveListeners(this, MessageCallback<&cLinearGenerator::OnLevelLoaded>());
    // A finalized node leaves its neighbours as they are, so its end rebuilds nothing.
    if (FINALIZE)
        return;
    cLinearGenerator* prev = PrevNodeLink();
    cLinearGenerator* next = NextNodeLink();
    // A world clearing its contents regenerates nothing: each node's end then costs the same, whatever
    // the chain's length.
    if (prev && next) {
        // Written straight to the fields, so that both sides agree before Changed starts the
        // single rebuild.
        prev->NextNode = next->GetStringID();
        prev->m_NextNodeLink = next;
        next->PrevNode = prev->GetStringID();
        next->m_PrevNodeLink = prev;
        prev->Changed();
    } else if (next) {
        next->m_PrevNodeLink = nullptr;
        next->PrevNode = kEmpty;
        if (next->m_Started && !WorldIsClearing())
            next->Regenerate();
    } else if (prev) {
        // The chain shortened by its tail builds anew.
        prev->SetNextNode(kEmpty);
    }
    m_PrevNodeLink = nullptr;
    PrevNode = kEmpty;
}

void cLinearGenerator::SetPosition(const tVec3& p)
{
    // The base moves the node first, because the rebuild started by Changed reads the new
    // position.
    cQVEntity::SetPosition(p);
    Changed();
}

void cLinearGenerator::SetTransform(const tMatrix4& world)
{
    cQVEntity::SetTransform(world);
    Changed();
}

// Sets both directions: the node found also gets this one as its previous node. A name that is not
// found stays in NextNode, and Chain looks it up again.
void cLinearGenerator::SetNextNode(const std::string& id)
{
    NextNode = id;
    m_NextNodeLink = nullptr;
    if (id != kEmpty) {
        m_NextNodeLink = FindNode(id);
        if (static_cast<cLinearGenerator*>(m_NextNodeLink.Get()) == this) {
            Report("linear generator \"" + GetStringID() + "\" names itself as its next node");
            m_NextNodeLink = nullptr;
        }
        if (static_cast<cLinearGenerator*>(m_NextNodeLink.Get())) {
            static_cast<cLinearGenerator*>(m_NextNodeLink.Get())->SetPrevNodeLink(this);
            static_cast<cLinearGenerator*>(m_NextNodeLink.Get())->SetPrevNode(GetStringID());
        }
    }
    Changed();
}

void cLinearGenerator::AddAction(std::unique_ptr<cGeneratorAction> action)
{
    // The action must not be null. After release the component list has the only pointer to it.
    action->SetOwner(this);
    InsertComponent(action.release(), -1);
}

std::vector<cGeneratorAction*> cLinearGenerator::Actions() const
{
    std::vector<cGeneratorAction*> actions;
    for (int32_t i = 0; i < GetComponentCount(); ++i)
        if (auto* action = dynamic_cast<cGeneratorAction*>(GetComponentAt(i)))
            actions.push_back(action);
    return actions;
}

void cLinearGenerator::Start()
{
    // The flag keeps a repeated Start, such as through another AssignNewId, from adding a second
    // listener.
    if (ResolveLinksAtLoad && !m_Listening) {
        GetMessageManager()->AddListener(cMessageListener::Make<&cLinearGenerator::OnLevelLoaded>(
            this, cMessageListener::kFilterType, nullptr, int32_t(cWorld::GetClassDescriptor()->GetClassId()),
            kWorldMsgObjectsRead));
        m_Listening = true;
    }
    m_Started = true;
}

void cLinearGenerator::Activate()
{
    cQVEntity::Activate();
    // An active node hides its models; Deactivate shows them again.
    SetSceneModelsHidden(*this, true, true);
}

void cLinearGenerator::Deactivate()
{
    cQVEntity::Deactivate();
    SetSceneModelsHidden(*this, false, true);
}

void cLinearGenerator::AssignNewId()
{
    cQVEntity::AssignNewId();
    Start();
}

void cLinearGenerator::OnLevelLoaded(cRoutedMessage*)
{
    // While this is false, the Changed inside SetNextNode returns at once, so linking the nodes of
    // a long chain does not rebuild it node by node.
    m_Started = false;
    if (!NextNode.empty() && NextNode != kEmpty && !static_cast<cLinearGenerator*>(m_NextNodeLink.Get()))
        SetNextNode(NextNode);
    if (!PrevNode.empty() && PrevNode != kEmpty)
        SetPrevNodeLink(FindNode(PrevNode));
    m_Started = true;
    if (m_Listening) {
        GetMessageManager()->RemoveListeners(this, MessageCallback<&cLinearGenerator::OnLevelLoaded>());
        m_Listening = false;
    }
    // Only a node without a previous one builds, so the chain is not rebuilt by each member. Later
    // nodes may not have had this message yet, which is why Chain resolves their names itself.
    if (!static_cast<cLinearGenerator*>(m_PrevNodeLink.Get()) && static_cast<cLinearGenerator*>(m_NextNodeLink.Get()))
        Regenerate();
}

// Setting the flag is meant for the chain: a started node with a previous one passes it to the
// head, which marks the nodes linked after it. Before Start such a node marks only itself.
// Clearing the flag concerns this node alone.
void cLinearGenerator::SetFINALIZE(bool v)
{
    FINALIZE = v;
    if (!v) {
        ResolveLinksAtLoad = true;
        return;
    }
    if (static_cast<cLinearGenerator*>(m_PrevNodeLink.Get())) {
        if (m_Started)
            if (cLinearGenerator* head = GetHeadNode())
                head->SetFINALIZE(true);
        return;
    }
    // Bounded like every walk: a ring ends where it meets itself.
    std::unordered_set<const cLinearGenerator*> seen{this};
    for (cLinearGenerator* n = static_cast<cLinearGenerator*>(m_NextNodeLink.Get()); n && seen.insert(n).second; n = n->NextNodeLink())
        n->FINALIZE = true;
}

std::string cLinearGenerator::EnumerateNodes()
{
    std::string text;
    cAreaWorld* world = cAreaWorld::Current();
    if (!world)
        return text;
    std::vector<cQVEntity*> all;
    world->AllEntities(all);
    // Two nodes N1 and N2 give "#N1;N1|#N2;N2|"; entities of other classes are left out.
    for (cQVEntity* e : all)
        if (dynamic_cast<cLinearGenerator*>(e))
            text += "#" + e->GetStringID() + ";" + e->GetStringID() + "|";
    return text;
}

void cLinearGenerator::Changed()
{
    // Before the walk to the head: a clearing world ends its nodes one by one.
    if (!m_Started || WorldIsClearing())
        return;
    // A ring has no head, and then nothing is rebuilt.
    if (cLinearGenerator* head = GetHeadNode())
        head->Regenerate();
}

// Follows resolved links only and does not look up PrevNode names, so an unresolved previous node
// makes this one the head.
cLinearGenerator* cLinearGenerator::GetHeadNode()
{
    std::unordered_set<const cLinearGenerator*> seen;
    cLinearGenerator* node = this;
    while (static_cast<cLinearGenerator*>(node->m_PrevNodeLink.Get())) {
        if (!seen.insert(node).second) {
            Report("linear generator chain of \"" + GetStringID() + "\" is a ring without a head node");
            return nullptr;
        }
        node = static_cast<cLinearGenerator*>(node->m_PrevNodeLink.Get());
    }
    return node;
}

// Collects the nodes from this one onwards, so the result has at least one entry. A ring A, B, C,
// A gives A, B, C and a report.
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
        // The named node may have entered the world after the name was set, so the lookup is
        // repeated here.
        if (!static_cast<cLinearGenerator*>(node->m_NextNodeLink.Get()) && !node->NextNode.empty() && node->NextNode != kEmpty) {
            node->m_NextNodeLink = FindNode(node->NextNode);
            if (!static_cast<cLinearGenerator*>(node->m_NextNodeLink.Get()))
                Report("linear generator \"" + node->GetStringID() + "\" names the missing node \"" + node->NextNode + "\"; the chain ends there");
        }
        node = static_cast<cLinearGenerator*>(node->m_NextNodeLink.Get());
    }
    return chain;
}

// Gives each node a key in the position, width and alpha curves, timed by the distance along the
// straight lines between nodes. Heights do not count: nodes at (0,0), (3,0) and (3,4) get the
// times 0, 3 and 7.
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
        // The top byte of the colour: 0x40FFFFFF gives 64.
        k.Alpha.Value = static_cast<float>(n.Color >> 24);
        for (auto* key : {&k.Position.Tension, &k.Width.Tension})
            *key = n.Tension;
        // In the usual tension, continuity and bias formula, tension 1 makes the tangents zero, so
        // alpha does not overshoot between nodes whatever their own tension is.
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
    // With fewer than three nodes the path stays open. The flag is read from the node that builds,
    // not from the others in the chain.
    const bool closed = Closed && count > 2;
    if (closed) {
        // The last two points are repeated ahead of the first node, so that the curve arrives
        // there as if it had already come round. With the points (0,0), (3,0), (3,4) these keys
        // lie at 0 and 4, and the path starts at 4 + 5 = 9.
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
        // From here on keys go into new curves, and the earlier piece gets none for this node. Key
        // times do not begin again at 0 but stay the distance from the first node.
        if (chain[i]->RestartHere) {
            path.AddPiece();
            o = 0.0f;
            r = path.Points[i];
        }
        tNodeKeys k = keys[i];
        // In the closed example the offset of 9 moves the nodes from 0, 3, 7 to 9, 12, 16.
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
        // The closing stretch leads back to the first node, and one more key beyond the end shapes
        // the curve there. In the example the last node lies at 16, the path ends at 16 + 5 = 21
        // and the second node is repeated at 24.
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

// Covers the nodes from this one onwards and runs only this node's actions, which is why Changed
// calls it on the head.
void cLinearGenerator::Regenerate()
{
    // A started node with no next node, by link or by name, has no path to build and returns
    // before any action is touched.
    if (m_Started && !static_cast<cLinearGenerator*>(m_NextNodeLink.Get()) && (NextNode.empty() || NextNode == kEmpty || !FindNode(NextNode)))
        return;
    if (WorldIsClearing())
        return;
    ++m_Regenerations;
    // Lives until the function returns, so all the actions' removing and building falls between
    // one Begin and one End.
    const cMovementGridUpdate gridUpdate;
    BuildPath();
    // The list is a copy, so components added or removed by an action do not disturb the loop.
    // Each action clears its old content before it builds the new.
    for (cGeneratorAction* action : Actions()) {
        action->Clear();
        action->Generate();
    }
    // Actions may use the path only during the run and must copy what they want to keep.
    m_Path.reset();
}
