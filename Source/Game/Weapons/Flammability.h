// Flammability: the component that lets heat make an entity burn. It announces with its class id as
// message type: 0 the state changed (always first), 1 the fire went out, 2 the fire started, 3 burnt.
#pragma once

#include <cstdint>

#include "Libs/Engine/Entities/Component.h"
#include "Libs/Runtime/Array.h"
#include "Source/Game/Weapons/Damage.h"

class cEntity;

class cFlammabilityBase : public cComponentBase
{
public:
    QV_DECLARE_DESCRIPTOR(cFlammabilityBase)

    float GetHeatingMult() const { return m_HeatingMult; }
    float GetCoolingPower() const { return m_CoolingPower; }
    float GetCoolingPowerIfBurning() const { return m_CoolingPowerIfBurning; }
    float GetFlamingTempLimit() const { return m_FlamingTempLimit; }
    float GetDamageTempLimit() const { return m_DamageTempLimit; }
    float GetFireDamageMult() const { return m_FireDamageMult; }
    int32_t GetFireDamageLevel() const { return m_FireDamageLevel; }
    float GetHeatEnergyTransferToCrew() const { return m_HeatEnergyTransferToCrew; }
    cPointDamage* GetDamageTransferToCrew() { return &m_DamageTransferToCrew; }
    float GetHeatingRangeMin() const { return m_HeatingRangeMin; }
    float GetHeatingRangeMax() const { return m_HeatingRangeMax; }
    float GetHeatingPowerAtRangeMin() const { return m_HeatingPowerAtRangeMin; }
    float GetHeatingPowerAtRangeMax() const { return m_HeatingPowerAtRangeMax; }
    float GetMaxInputHeat() const { return m_MaxInputHeat; }

    virtual void SetHeatingMult(float value) { m_HeatingMult = value; }
    virtual void SetCoolingPower(float value) { m_CoolingPower = value; }
    virtual void SetCoolingPowerIfBurning(float value) { m_CoolingPowerIfBurning = value; }
    virtual void SetFlamingTempLimit(float value) { m_FlamingTempLimit = value; }
    virtual void SetDamageTempLimit(float value) { m_DamageTempLimit = value; }
    virtual void SetFireDamageMult(float value) { m_FireDamageMult = value; }
    virtual void SetFireDamageLevel(int32_t level) { m_FireDamageLevel = level; }
    virtual void SetHeatEnergyTransferToCrew(float value) { m_HeatEnergyTransferToCrew = value; }
    // Held inside and read in place.
    virtual void SetDamageTransferToCrew(cPointDamage*) {}
    virtual void SetHeatingRangeMin(float value) { m_HeatingRangeMin = value; }
    virtual void SetHeatingRangeMax(float value) { m_HeatingRangeMax = value; }
    virtual void SetHeatingPowerAtRangeMin(float value) { m_HeatingPowerAtRangeMin = value; }
    virtual void SetHeatingPowerAtRangeMax(float value) { m_HeatingPowerAtRangeMax = value; }
    virtual void SetMaxInputHeat(float value) { m_MaxInputHeat = value; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);

    float m_HeatingMult = 1.0f;
    float m_CoolingPower = 0.05f;
    float m_CoolingPowerIfBurning = -0.05f;
    float m_FlamingTempLimit = 50.0f;
    float m_DamageTempLimit = 50.0f;
    float m_FireDamageMult = 1.0f;
    int32_t m_FireDamageLevel = 1;
    float m_HeatEnergyTransferToCrew = 0.5f;
    cPointDamage m_DamageTransferToCrew;
    float m_HeatingRangeMin = 2.0f;
    float m_HeatingRangeMax = 10.0f;
    float m_HeatingPowerAtRangeMin = 1.0f;
    float m_HeatingPowerAtRangeMax = 0.0f;
    float m_MaxInputHeat = 200.0f;
};

enum eFlammabilityState : int32_t
{
    kFlammabilityNotBurning = 0,
    kFlammabilityBurning = 1,
    kFlammabilityBurnt = 2,
};

class cFlammability : public cComponent
{
public:
    QV_DECLARE_DESCRIPTOR(cFlammability)

    int32_t GetState() const { return m_State; }
    float GetTemperature() const { return m_Temperature; }
    float GetAccumulatedHeatEnergy() const { return m_AccumulatedHeatEnergy; }
    bool GetTimerRegistered() const { return m_TimerRegistered; }

    virtual void SetState(int32_t state) { m_State = state; }
    virtual void SetTemperature(float temperature) { m_Temperature = temperature; }
    virtual void SetAccumulatedHeatEnergy(float energy) { m_AccumulatedHeatEnergy = energy; }

    // Takes the heat, scaled by the template's HeatingMult; unless forced, no more than MaxInputHeat x 0.05
    // stays accumulated; then the 20 Hz update runs while the entity is warm and alive.
    void AddHeat(float energy, bool force);
    // Temperature / 100: how strongly the flames show.
    float GetFireIntensity() const { return m_Temperature * 0.01f; }
    // The 20 Hz timer only while there is heat and the entity has hit points left (a vehicle: its wreck's too).
    void UpdateTimer();
    // Cools or warms, ignites or goes out, heats the surroundings, burns the entity.
    void Tick(float elapsed);
    // Activation: the component's start, then the timer as the heat asks; stopping ends the timer.
    void Start() override;
    void Stop() override;
    ~cFlammability() override;

private:
    void Announce(int32_t value);
    void HeatSurroundings(float elapsed);
    void FireDamage(float elapsed);
    cFlammabilityBase* GetFlammabilityBase() const;

    static void DescribeClass(cClassDescriptor& descriptor);

    tArray<cEntity*> m_Neighbours{1};
    int32_t m_State = kFlammabilityNotBurning;
    float m_Temperature = 0.0f;
    float m_AccumulatedHeatEnergy = 0.0f;
    bool m_TimerRegistered = false;
};
