// A point emitter and recording primitive, modifier and action for the particle tests.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "Libs/Effects/Particle.h"
#include "Libs/Objects/ClassDescriptor.h"

namespace ParticleTest
{
// Every call the recorders see, in order, as text.
inline std::vector<std::string>& Log()
{
    static std::vector<std::string> log;
    return log;
}

class cTestEmitterBase;

// Born at the path point, at rest; draws life, mass and roll only.
class cTestEmitter : public cSEPEmitterKind
{
public:
    using cSEPEmitterKind::cSEPEmitterKind;

protected:
    void PlaceBirth(cParticle& particle, const tVec3& point, const tMatrix4&, float) override
    {
        DrawLifeAndMass(particle);
        DrawRoll(particle);
        particle.Position = point;
    }
};

class cTestEmitterBase : public cSEBPEmitterKind
{
public:
    QV_DECLARE_DESCRIPTOR(cTestEmitterBase)
    cTestEmitterBase() : cSEBPEmitterKind(tVec2(0.0f, 0.0f)) {}
    cSEPEmitter* CreateEmitter(cSEParticle* owner) override { return new cTestEmitter(owner, this); }
};

// Records each step it sees (age, dt, u, du) and each birth.
class cRecordingAction : public cSEPAction
{
public:
    using cSEPAction::cSEPAction;
    void Reset() override {}
    void Update(float age, float dt, float u, float du, const tMatrix4&, uint32_t, float intensity) override
    {
        Steps.push_back({age, dt, u, du, intensity});
    }
    void OnBirth(cParticle& particle) override
    {
        ++Births;
        particle.Color = 0xFF00FF00u;
    }

    struct Step
    {
        float Age, Dt, U, Du, Intensity;
    };
    std::vector<Step> Steps;
    int Births = 0;
};

class cRecordingActionBase : public cSEBPAction
{
public:
    QV_DECLARE_DESCRIPTOR(cRecordingActionBase)
    cSEPAction* CreateAction() override { return new cRecordingAction(this); }
};

// Logs "<name> x <emitter name>" for every Apply.
class cRecordingModifier : public cSEPModifier
{
public:
    using cSEPModifier::cSEPModifier;
    void Reset() override {}
    void Apply(cSEPEmitter* emitter) override
    {
        Log().push_back(std::string(Base->GetName().GetText()) + " x " + emitter->Base->GetName().GetText());
        emitter->Force = emitter->Force + tVec3(1.0f, 0.0f, 0.0f);
    }
    void Prepare(float, float, float, float, const tMatrix4& world, uint32_t color, float) override
    {
        World = world;
        Color = color;
    }
    tMatrix4 World = tMatrix4::Identity;
    uint32_t Color = 0;
};

class cRecordingModifierBase : public cSEBPModifier
{
public:
    QV_DECLARE_DESCRIPTOR(cRecordingModifierBase)
    cSEPModifier* CreateModifier() override { return new cRecordingModifier(this); }
};

// Keeps one entry per particle taken over, as the textured kinds will.
class cRecordingPrimitive : public cSEPPrimitives
{
public:
    using cSEPPrimitives::cSEPPrimitives;
    void RemoveParticle(int32_t index) override
    {
        Removed.push_back(index);
        if (index < int32_t(Entries.size()))
            Entries.erase(Entries.begin() + index);
    }
    void Reset() override { Entries.clear(); }
    void Fill(float, float, float, float, float, tArray<cParticle>& particles) override
    {
        ++Fills;
        for (int32_t i = int32_t(Entries.size()); i < particles.GetCount(); ++i)
            Entries.push_back(particles[i].Position.x);
    }
    void Draw() override { ++Draws; }

    std::vector<float> Entries; // the x of each particle taken over
    std::vector<int32_t> Removed;
    int Fills = 0;
    int Draws = 0;
};

class cRecordingPrimitiveBase : public cSEBPPrimitive
{
public:
    QV_DECLARE_DESCRIPTOR(cRecordingPrimitiveBase)
    cSEPPrimitives* CreatePrimitive(cSEPEmitter* emitter, int32_t num) override
    {
        LastNum = num;
        return new cRecordingPrimitive(emitter, this);
    }
    int32_t LastNum = 0;
};

inline void RegisterTestClasses()
{
    cTestEmitterBase::GetClassDescriptor();
    cRecordingActionBase::GetClassDescriptor();
    cRecordingModifierBase::GetClassDescriptor();
    cRecordingPrimitiveBase::GetClassDescriptor();
}
} // namespace ParticleTest
