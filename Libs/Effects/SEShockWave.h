// The shock wave part: a kind effect files and the effect editor name and place with every common part
// setting, and which has no behaviour of its own: its live part neither draws nor sounds. An effect made of
// shock waves still runs its duration and counts against its template's MaxNum and Priority.
#pragma once

#include "Libs/Effects/SubEffect.h"

class cSEBShockWave : public cSubEffectBase
{
public:
    QV_DECLARE_DESCRIPTOR(cSEBShockWave)

    cSubEffect* CreateSubEffect(cEffectSystemEffect* effect) override;
};

class cSEShockWave : public cSubEffect
{
public:
    QV_DECLARE_DESCRIPTOR(cSEShockWave)

    cSEShockWave(cEffectSystemEffect* effect, cSEBShockWave* wave) : cSubEffect(effect, wave) {}

    void Reset() override {}
    void Update(float, float, float, float, const tMatrix4&, uint32_t, float) override {}
    void Render() override {}
};
