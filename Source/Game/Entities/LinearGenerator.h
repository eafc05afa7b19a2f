// Chains of marker nodes that lay out fences, roads and other rows of objects. Nodes link by the
// StringIDs in NextNode and PrevNode; the head node (the one without a previous node) builds the chain's
// path and runs its generator actions, Clear then Generate, in the order it holds them. Every walk
// along a chain is bounded: a ring of links or a missing node ends the walk with a report.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Libs/Engine/Entities/Component.h"
#include "Libs/Objects/ObjectRef.h"
#include "Source/Game/Entities/AreaWorld.h"
#include "Source/Game/Entities/SplineCurve.h"

class cLinearGenerator;
class cRoutedMessage;

// The movement map's update around a regeneration: obstacles the actions add or remove enter the map
// once, when the outermost update ends. The movement service installs its begin and end; until then
// there is none.
struct tMovementGridHook
{
    std::function<void()> Begin;
    std::function<void()> End;
};
void SetMovementGridHook(tMovementGridHook hook);

// Begins the movement map's update for its scope.
class cMovementGridUpdate
{
public:
    cMovementGridUpdate();
    ~cMovementGridUpdate();
    cMovementGridUpdate(const cMovementGridUpdate&) = delete;
    cMovementGridUpdate& operator=(const cMovementGridUpdate&) = delete;
};

// The template of a generator action: it suits only the templates of chain nodes.
class cGeneratorActionBase : public cComponentBase
{
public:
    QV_DECLARE_DESCRIPTOR(cGeneratorActionBase)

    bool CanAttachTo(cEntityBase* entityBase) override;
};

// What a chain produces: a component of the head node.
class cGeneratorAction : public cComponent
{
public:
    QV_DECLARE_DESCRIPTOR(cGeneratorAction)

    virtual void Generate() {}
    virtual void Clear() {}
    void SetOwner(cEntity* owner) override;

    cLinearGenerator* Owner = nullptr;
};

// The template of chain nodes: width and colour are template data only; the nodes keep their own.
class cLinearGeneratorBase : public cQVEntityBase
{
public:
    QV_DECLARE_DESCRIPTOR(cLinearGeneratorBase)

    virtual void SetWidth(float v) { m_Width = v; }
    virtual void SetColor(uint32_t v) { m_Color = v; }
    float GetWidth() const { return m_Width; }
    uint32_t GetColor() const { return m_Color; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    float m_Width = 8.0f;
    uint32_t m_Color = 0xFFFFFFFFu;
};

class cLinearGenerator : public cQVEntity
{
public:
    QV_DECLARE_DESCRIPTOR(cLinearGenerator)

    static constexpr const char* kEmpty = "-Empty-";

    cLinearGenerator();
    cLinearGenerator(const cLinearGenerator&) = delete;
    cLinearGenerator& operator=(const cLinearGenerator&) = delete;
    // Closes the gap in the chain unless finalised.
    ~cLinearGenerator() override;

    // With links to resolve (a node read from a level), waits for the world's message that every
    // object is read; then started.
    void Start();
    bool IsStarted() const { return m_Started; }
    // Taking its id (a level read, a start by the world) is the node's start.
    void AssignNewId() override;
    // Resolves the links by identifier; the head then regenerates.
    void OnLevelLoaded(cRoutedMessage* message);
    // The node's marker (the first model of its group) is hidden while the node is activated.
    void Activate() override;
    void Deactivate() override;
    // false arms the resolving of links at load.
    virtual void SetFINALIZE(bool v);
    // The enumeration text of the node identifiers of the world ("#id;id|" each).
    static std::string EnumerateNodes();

    void SetWidth(float v) { Width = v; Changed(); }
    void SetColor(uint32_t v) { Color = v; Changed(); }
    void SetClosed(bool v) { Closed = v; Changed(); }
    void SetTension(float v) { Tension = v; Changed(); }
    void SetContinuity(float v) { Continuity = v; Changed(); }
    void SetBias(float v) { Bias = v; Changed(); }
    void SetEaseTo(float v) { EaseTo = v; Changed(); }
    void SetEaseFrom(float v) { EaseFrom = v; Changed(); }
    void SetRestartHere(bool v) { RestartHere = v; Changed(); }
    void SetRandSeed(int32_t v) { RandSeed = v; Changed(); }
    void SetPosition(const tVec3& p) override;
    void SetTransform(const tMatrix4& world) override;
    // Stores the identifier and links to that node (which takes this one as its previous node).
    void SetNextNode(const std::string& id);
    void SetPrevNode(const std::string& id) { PrevNode = id; }
    void SetNextNodeLink(cLinearGenerator* n) { m_NextNodeLink = n; }
    void SetPrevNodeLink(cLinearGenerator* n) { m_PrevNodeLink = n; }
    cLinearGenerator* NextNodeLink() const { return static_cast<cLinearGenerator*>(m_NextNodeLink.Get()); }
    cLinearGenerator* PrevNodeLink() const { return static_cast<cLinearGenerator*>(m_PrevNodeLink.Get()); }

    // Follows PrevNodeLink to the node without one; a ring gives null and a report.
    cLinearGenerator* GetHeadNode();
    void Regenerate();
    void BuildPath();
    cGeneratorPath* Path() const { return m_Path.get(); }
    // The action becomes a component of the node.
    void AddAction(std::unique_ptr<cGeneratorAction> action);
    // The node's components that are generator actions, in the order it holds them.
    std::vector<cGeneratorAction*> Actions() const;
    int32_t Regenerations() const { return m_Regenerations; }

    float Width = 8.0f;
    uint32_t Color = 0xFFFFFFFFu;
    bool Closed = false;
    std::string NextNode = kEmpty;
    std::string PrevNode = kEmpty;
    float Tension = 0.0f;
    float Continuity = 0.0f;
    float Bias = 0.0f;
    float EaseTo = 0.0f;
    float EaseFrom = 0.0f;
    bool RestartHere = false;
    int32_t RandSeed = 0;
    bool FINALIZE = false;
    bool ResolveLinksAtLoad = false;

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    float GetWidthValue() const { return Width; }
    uint32_t GetColorValue() const { return Color; }
    bool GetClosedValue() const { return Closed; }
    float GetTensionValue() const { return Tension; }
    float GetContinuityValue() const { return Continuity; }
    float GetBiasValue() const { return Bias; }
    float GetEaseToValue() const { return EaseTo; }
    float GetEaseFromValue() const { return EaseFrom; }
    bool GetRestartHereValue() const { return RestartHere; }
    int32_t GetRandSeedValue() const { return RandSeed; }
    bool GetFINALIZEValue() const { return FINALIZE; }
    cString GetNextNodeValue() const { return cString(NextNode.c_str()); }
    cString GetPrevNodeValue() const { return cString(PrevNode.c_str()); }
    void SetNextNodeValue(cString id) { SetNextNode(id.GetText()); }
    void SetPrevNodeValue(cString id) { SetPrevNode(id.GetText()); }
    void Changed();
    // The chain from this node in order, bounded; a ring or a node that is not a chain node ends it
    // with a report.
    std::vector<cLinearGenerator*> Chain();

    // Tracked: a neighbour that dies first (a world clearing its entities, links that do not agree)
    // leaves null behind, never a dangling pointer.
    tObjectRef<> m_NextNodeLink;
    tObjectRef<> m_PrevNodeLink;
    std::unique_ptr<cGeneratorPath> m_Path;
    bool m_Listening = false;
    bool m_Started = false;
    int32_t m_Regenerations = 0;
};
