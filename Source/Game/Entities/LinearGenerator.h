// Chains of marker nodes that lay out fences, roads and other rows of objects. Nodes link by the
// StringIDs in NextNode and PrevNode; the head node (the one without a previous node) builds the chain's
// path and runs its generator actions, Clear then Generate, in the order it holds them. Every walk
// along a chain is bounded: a ring of links or a missing node ends the walk with a report.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Source/Game/Entities/QVEntitySeam.h"
#include "Source/Game/Entities/SplineCurve.h"

class cLinearGenerator;

// What a chain produces; it sits on the head node.
class cGeneratorAction
{
public:
    virtual ~cGeneratorAction() = default;
    virtual void Generate() {}
    virtual void Clear() {}

    cLinearGenerator* Owner = nullptr;
};

class cLinearGenerator : public cQVEntity
{
public:
    static constexpr const char* kEmpty = "-Empty-";

    cLinearGenerator();
    cLinearGenerator(const cLinearGenerator&) = delete;
    cLinearGenerator& operator=(const cLinearGenerator&) = delete;
    // Closes the gap in the chain unless finalised.
    ~cLinearGenerator() override;

    void Start() { m_Started = true; }
    bool IsStarted() const { return m_Started; }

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
    cLinearGenerator* NextNodeLink() const { return m_NextNodeLink; }
    cLinearGenerator* PrevNodeLink() const { return m_PrevNodeLink; }

    // Follows PrevNodeLink to the node without one; a ring gives null and a report.
    cLinearGenerator* GetHeadNode();
    void Regenerate();
    void BuildPath();
    cGeneratorPath* Path() const { return m_Path.get(); }
    void AddAction(std::unique_ptr<cGeneratorAction> action);
    const std::vector<std::unique_ptr<cGeneratorAction>>& Actions() const { return m_Actions; }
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

private:
    void Changed();
    // The chain from this node in order, bounded; a ring or a node that is not a chain node ends it
    // with a report.
    std::vector<cLinearGenerator*> Chain();

    cLinearGenerator* m_NextNodeLink = nullptr;
    cLinearGenerator* m_PrevNodeLink = nullptr;
    std::unique_ptr<cGeneratorPath> m_Path;
    std::vector<std::unique_ptr<cGeneratorAction>> m_Actions;
    bool m_Started = false;
    int32_t m_Regenerations = 0;
};
