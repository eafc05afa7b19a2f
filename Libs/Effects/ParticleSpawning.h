// The primitives that carry an object on every particle instead of drawing it: a live sub-effect, a nested
// emitter of the same particle part, a whole live effect, or a copy of a model. Each live primitive makes
// one record (and one object) per particle slot when it is made, for the emitter's Num, and reuses them:
// a dying particle's object moves to the end and waits for the next birth. Every frame each object is
// placed at its particle, turned by its roll (or along its velocity), scaled and tinted by curves over the
// particle's life and advanced by its own machinery. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Libs/Effects/Particle.h"
#include "Libs/Engine/Effects/EffectServer.h"
#include "Libs/Objects/ObjectRef.h"
#include "Libs/Scene/TNode.h"

// One particle slot: what its particle drew at birth and the object it carries (owned by the live
// primitive; the model kind keeps its nodes apart).
struct cParticleAttachment
{
    tVec3 RotateRate{0.0f, 0.0f, 0.0f}; // radians
    float ScaleChoice = 0.0f;
    float ColorChoice = 0.0f;
    cObject* Instance = nullptr;
};

// The seven properties the four kinds share, registered after each kind's own.
class cSEBPPSpawning : public cSEBPPrimitive
{
public:
    bool GetDirectionByVelocity() const { return m_DirectionByVelocity; }
    virtual void SetDirectionByVelocity(bool value) { m_DirectionByVelocity = value; }
    const tVec3& GetMinRotateSpeed() const { return m_MinRotateSpeed; }
    virtual void SetMinRotateSpeed(const tVec3& degrees) { m_MinRotateSpeed = degrees; }
    const tVec3& GetMaxRotateSpeed() const { return m_MaxRotateSpeed; }
    virtual void SetMaxRotateSpeed(const tVec3& degrees) { m_MaxRotateSpeed = degrees; }
    cKeyedVec3& GetMinScale() { return m_MinScale; }
    cKeyedVec3& GetMaxScale() { return m_MaxScale; }
    cKeyedArgb& GetMinColor() { return m_MinColor; }
    cKeyedArgb& GetMaxColor() { return m_MaxColor; }

    // Spawning primitives nest (an effect whose particles carry effects); deeper than this, or past the
    // budget of objects one chain may make, a primitive attaches nothing.
    // The particles the carried objects' own emitters may hold over the whole chain are budgeted too.
    static constexpr int32_t kMaxNesting = 4;
    static constexpr double kMaxChainObjects = 100000.0;
    static constexpr double kMaxChainParticles = 200000.0;

    // Reports once per template that its objects were left out.
    void ReportLeftOut(const char* why);

protected:
    cSEBPPSpawning();
    static void DescribeShared(cClassDescriptor& descriptor);

private:
    bool m_DirectionByVelocity = false;
    tVec3 m_MinRotateSpeed{-10.0f, -10.0f, -10.0f};
    tVec3 m_MaxRotateSpeed{10.0f, 10.0f, 10.0f};
    cKeyedVec3 m_MinScale;
    cKeyedVec3 m_MaxScale;
    cKeyedArgb m_MinColor;
    cKeyedArgb m_MaxColor;
    bool m_Reported = false;
};

// The live frame: records, births, removals and the per-particle matrix and colour.
class cSEPPSpawning : public cSEPPrimitives
{
public:
    void RemoveParticle(int32_t index) override;
    void Reset() override;
    void Fill(float age, float dt, float emitterTime, float du, float intensity,
              tArray<cParticle>& particles) override;
    void Draw() override;

    int32_t GetCount() const { return m_Count; }
    int32_t GetCapacity() const { return m_Capacity; }
    // Null without records.
    const cParticleAttachment* GetAttachment(int32_t index) const
    {
        Settle();
        return index >= 0 && index < m_Capacity ? &m_Attachments[size_t(index)] : nullptr;
    }
    // The matrix and colour the last Fill gave slot index.
    const tMatrix4& GetLastMatrix(int32_t index) const { return m_Matrices[size_t(index)]; }
    uint32_t GetLastColor(int32_t index) const { return m_Colors[size_t(index)]; }

    // M = S R with the position as the translation; R from the roll or, by velocity, d with its side
    // s = unit(d x up) (identity at rest).
    static tMatrix4 ParticleMatrix(const tVec3& scale, const tMatrix4& rotation, const tVec3& position);
    static tMatrix4 VelocityRotation(const tVec3& velocity);

protected:
    cSEPPSpawning(cSEPEmitter* emitter, cSEBPPSpawning* base);
    // Makes num records (instances still null).
    void MakeRecords(int32_t num);
    // Makes num records, each with the object make gives, unless the nesting forbids it; inner is the
    // number of particles one object's emitters may hold.
    template <typename F>
    void Populate(cSEBPPSpawning& base, int32_t num, double inner, F make)
    {
        const cNesting nesting(base, num, inner);
        if (!nesting.Allowed())
            return;
        MakeRecords(num);
        for (int32_t i = 0; i < num; ++i)
            m_Attachments[size_t(i)].Instance = make();
    }
    // For the kinds whose objects end by delete.
    void DeleteInstances();
    cSEBPPSpawning& Spawning() const { return *static_cast<cSEBPPSpawning*>(Base); }
    cParticleAttachment* Records()
    {
        Settle();
        return m_Attachments.get();
    }

    virtual void Restart(cParticleAttachment& record) = 0;
    // u is the particle's life fraction, du the step measured in its lives.
    virtual void HandOff(cParticleAttachment& record, int32_t slot, float age, float dt, float u, float du,
                         const tMatrix4& matrix, uint32_t color, float intensity) = 0;
    virtual void DrawInstance(cParticleAttachment& record, int32_t slot) = 0;
    // The model kind keeps every node in its slot.
    virtual bool MovesInstances() const { return true; }

    // Counts the nesting while a kind builds its objects; false (and a report) when it may not.
    class cNesting
    {
    public:
        cNesting(cSEBPPSpawning& base, int32_t num, double inner);
        ~cNesting();
        cNesting(const cNesting&) = delete;
        cNesting& operator=(const cNesting&) = delete;
        bool Allowed() const { return m_Allowed; }

    private:
        bool m_Allowed;
        double m_Load;
    };

private:
    // Closes the gap a death pass left (see RemoveParticle).
    void Settle() const;
    void MoveRecord(int32_t from, int32_t to, bool withInstance) const;

    int32_t m_Count = 0;
    int32_t m_Capacity = 0;
    std::unique_ptr<cParticleAttachment[]> m_Attachments;
    // The records below m_Write are in place, those from m_Write on stand m_Read - m_Write further up;
    // the objects of the dead wait in m_Dead, in the order they died.
    mutable int32_t m_Write = 0;
    mutable int32_t m_Read = 0;
    mutable std::vector<cObject*> m_Dead;
    std::vector<tMatrix4> m_Matrices;
    std::vector<uint32_t> m_Colors;
};

// A live sub-effect on every particle, its window the particle's life.
class cSEBPPSubEffect : public cSEBPPSpawning
{
public:
    QV_DECLARE_DESCRIPTOR(cSEBPPSubEffect)
    cSEBPPSubEffect() = default;
    ~cSEBPPSubEffect() override;
    bool Contains(const cObject* object) const override;
    cSEPPrimitives* CreatePrimitive(cSEPEmitter* emitter, int32_t num) override;
    cSubEffectBase* GetSubEffect() const { return m_SubEffect; }
    // Owned; the held one is released, an object that is no sub-effect template is reported and destroyed.
    virtual void SetSubEffect(cObject* subEffect);
    static void DescribeClass(cClassDescriptor& descriptor);

private:
    cSubEffectBase* m_SubEffect = nullptr;
};

class cSEPPSubEffects : public cSEPPSpawning
{
public:
    QV_DECLARE_DESCRIPTOR(cSEPPSubEffects)
    cSEPPSubEffects(cSEPEmitter* emitter, cSEBPPSubEffect* base, int32_t num);
    ~cSEPPSubEffects() override;

protected:
    void Restart(cParticleAttachment& record) override;
    void HandOff(cParticleAttachment& record, int32_t slot, float age, float dt, float u, float du,
                 const tMatrix4& matrix, uint32_t color, float intensity) override;
    void DrawInstance(cParticleAttachment& record, int32_t slot) override;
};

// A nested live emitter of the same particle part on every particle; its clock runs in lives of the
// carrying particle.
class cSEBPPEmitter : public cSEBPPSpawning
{
public:
    QV_DECLARE_DESCRIPTOR(cSEBPPEmitter)
    cSEBPPEmitter() = default;
    ~cSEBPPEmitter() override;
    bool Contains(const cObject* object) const override;
    cSEPPrimitives* CreatePrimitive(cSEPEmitter* emitter, int32_t num) override;
    cSEBPEmitter* GetEmitter() const { return m_Emitter; }
    virtual void SetEmitter(cObject* emitter);
    static void DescribeClass(cClassDescriptor& descriptor);

private:
    cSEBPEmitter* m_Emitter = nullptr;
};

class cSEPPEmitters : public cSEPPSpawning
{
public:
    QV_DECLARE_DESCRIPTOR(cSEPPEmitters)
    cSEPPEmitters(cSEPEmitter* emitter, cSEBPPEmitter* base, int32_t num);
    ~cSEPPEmitters() override;

protected:
    void Restart(cParticleAttachment& record) override;
    void HandOff(cParticleAttachment& record, int32_t slot, float age, float dt, float u, float du,
                 const tMatrix4& matrix, uint32_t color, float intensity) override;
    void DrawInstance(cParticleAttachment& record, int32_t slot) override;
};

// A whole live effect of the server's templates on every particle, named by "Effect" and resolved (exactly,
// case kept) when the name is set.
class cSEBPPEffect : public cSEBPPSpawning
{
public:
    QV_DECLARE_DESCRIPTOR(cSEBPPEffect)
    cSEBPPEffect();
    // The template itself; asked about the effect server, it forgets a template the server no longer
    // holds (the name goes back to "Empty") and answers true.
    bool Contains(const cObject* object) const override;
    cSEPPrimitives* CreatePrimitive(cSEPEmitter* emitter, int32_t num) override;
    const cString& GetEffect() const { return m_Effect; }
    virtual void SetEffect(const cString& name);
    cEffectBase* GetResolvedBase() const { return m_ResolvedBase.Get(); }
    static void DescribeClass(cClassDescriptor& descriptor);

private:
    cString m_Effect;
    mutable tObjectRef<cEffectBase> m_ResolvedBase;
    mutable bool m_Resolved = false;
};

class cSEPPEffects : public cSEPPSpawning
{
public:
    QV_DECLARE_DESCRIPTOR(cSEPPEffects)
    cSEPPEffects(cSEPEmitter* emitter, cSEBPPEffect* base, int32_t num);
    ~cSEPPEffects() override;

protected:
    void Restart(cParticleAttachment& record) override;
    void HandOff(cParticleAttachment& record, int32_t slot, float age, float dt, float u, float du,
                 const tMatrix4& matrix, uint32_t color, float intensity) override;
    void DrawInstance(cParticleAttachment& record, int32_t slot) override;
};

// A copy of a model file on every particle slot, drawn outside the scene graph.
class cSEBPPModel : public cSEBPPSpawning
{
public:
    QV_DECLARE_DESCRIPTOR(cSEBPPModel)
    cSEBPPModel() = default;
    cSEPPrimitives* CreatePrimitive(cSEPEmitter* emitter, int32_t num) override;
    const cString& GetModel() const { return m_Model; }
    // Loads the file (kept loaded while the template lives); the empty text releases it.
    virtual void SetModel(const cString& file);
    cTNode* GetLoadedModel() const { return m_LoadedModel.Get(); }
    static void DescribeClass(cClassDescriptor& descriptor);
    // A fresh copy of the file's node tree through the engine's file loader, or none (a load that throws
    // is reported).
    static tRefPtr<cTNode> LoadCopy(const cString& file);

private:
    cString m_Model;
    tRefPtr<cTNode> m_LoadedModel;
};

class cSEPPModels : public cSEPPSpawning
{
public:
    QV_DECLARE_DESCRIPTOR(cSEPPModels)
    cSEPPModels(cSEPEmitter* emitter, cSEBPPModel* base, int32_t num);
    cTNode* GetNode(int32_t slot) const
    {
        return slot >= 0 && slot < int32_t(m_Nodes.size()) ? m_Nodes[size_t(slot)].Get() : nullptr;
    }

protected:
    void Restart(cParticleAttachment&) override {}
    void HandOff(cParticleAttachment& record, int32_t slot, float age, float dt, float u, float du,
                 const tMatrix4& matrix, uint32_t color, float intensity) override;
    void DrawInstance(cParticleAttachment& record, int32_t slot) override;
    bool MovesInstances() const override { return false; }

private:
    std::vector<tRefPtr<cTNode>> m_Nodes;
};
