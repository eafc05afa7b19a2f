// What happens to an entity that a vehicle drives over, and to one that dies from damage away from its
// last hit: the plain reaction plays a sound and an effect once; the destruct kind also destroys the
// entity after a delay (its building parts, or hides the model); the soldier kind kills the soldier with
// a run-over death; the tree kind fells the tree away from the vehicle over a short time, 50 steps a
// second of "GameLogic" time, and also falls, slowly and in a random direction, when the tree burns down.
// A reaction runs at most once (AlreadyDestroyed, saved). Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Runtime/String.h"
#include "Libs/Runtime/Vector.h"
#include "Libs/Scene/TNode.h"
#include "Source/Game/Controllers/Controller.h"

class cRoutedMessage;

class cRunoverControllerBase : public cControllerBase
{
public:
    QV_DECLARE_DESCRIPTOR(cRunoverControllerBase)

    virtual void SetEffectName(cString value) { m_EffectName = value; }
    cString GetEffectName() const { return m_EffectName; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);

    cString m_EffectName;
};

class cRunoverDestructControllerBase : public cRunoverControllerBase
{
public:
    QV_DECLARE_DESCRIPTOR(cRunoverDestructControllerBase)

    virtual void SetDestructionDelay(float value) { m_DestructionDelay = value; }
    virtual void SetChangeModel(bool value) { m_ChangeModel = value; }
    float GetDestructionDelay() const { return m_DestructionDelay; }
    bool GetChangeModel() const { return m_ChangeModel; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);

    float m_DestructionDelay = 0.5f;
    bool m_ChangeModel = true;
};

class cRunoverSoldierControllerBase : public cRunoverControllerBase
{
public:
    QV_DECLARE_DESCRIPTOR(cRunoverSoldierControllerBase)
};

class cRunoverTreeControllerBase : public cRunoverControllerBase
{
public:
    QV_DECLARE_DESCRIPTOR(cRunoverTreeControllerBase)

    virtual void SetStartSpeed(float value) { m_StartSpeed = value; }
    virtual void SetMass(float value) { m_Mass = value; }
    virtual void SetFlattenFactor(float value) { m_FlattenFactor = value; }
    virtual void SetMinHeight(float value) { m_MinHeight = value; }
    float GetStartSpeed() const { return m_StartSpeed; }
    float GetMass() const { return m_Mass; }
    float GetFlattenFactor() const { return m_FlattenFactor; }
    float GetMinHeight() const { return m_MinHeight; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);

    float m_StartSpeed = 0.03f;
    float m_Mass = 1.0f;
    float m_FlattenFactor = 0.3f;
    float m_MinHeight = 0.5f;
};

class cRunoverController : public cController
{
public:
    QV_DECLARE_DESCRIPTOR(cRunoverController)

    cRunoverController() = default;
    ~cRunoverController() override;
    cRunoverController(const cRunoverController&) = delete;
    cRunoverController& operator=(const cRunoverController&) = delete;

    // The controller's start, then BindToOwner.
    void Start() override;
    // Removes the controller's timers.
    void Stop() override;
    // Takes the owner's model root.
    void BindToOwner() override;

    virtual void SetAlreadyDestroyed(bool value) { m_AlreadyDestroyed = value; }
    // The "GameLogic" step of a reaction that takes time; nothing here.
    virtual void TickRunOver(float elapsed);
    // from: the point the reaction turns away from; strength scales a tree's fall; forced reacts to a
    // dead entity too.
    virtual void ReactToRunOver(const tVec3* from, float strength, bool forced);
    virtual void FinishRunOver();
    // TickRunOver, 50 times a second of "GameLogic" time.
    virtual void StartRunOverTimer();
    virtual void StopRunOverTimer();

    bool GetAlreadyDestroyed() const { return m_AlreadyDestroyed; }
    // The template's effects this controller has played.
    int32_t GetEffectsPlayed() const { return m_EffectsPlayed; }

protected:
    const tRefPtr<cTNode>& GetModelNode() const { return m_ModelNode; }
    // Every reaction's start: not for a dead entity unless forced, at most once, with the run-over
    // sound. False when nothing may happen.
    bool PassRunOverGuard(bool forced);

private:
    static void DescribeClass(cClassDescriptor& descriptor);

    bool m_AlreadyDestroyed = false;
    int32_t m_EffectsPlayed = 0;
    tRefPtr<cTNode> m_ModelNode;
};

class cRunoverDestructController : public cRunoverController
{
public:
    QV_DECLARE_DESCRIPTOR(cRunoverDestructController)

    // A loaded entity that was destroyed is destroyed again at once.
    void BindToOwner() override;
    void TickRunOver(float elapsed) override;
    void ReactToRunOver(const tVec3* from, float strength, bool forced) override;

    virtual void SetDestructElapsed(float value) { m_DestructElapsed = value; }
    // Brings the building's parts down, or hides the model.
    virtual void Destruct();

    float GetDestructElapsed() const { return m_DestructElapsed; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);

    float m_DestructElapsed = 0.0f;
};

class cRunoverSoldierController : public cRunoverController
{
public:
    QV_DECLARE_DESCRIPTOR(cRunoverSoldierController)

    void ReactToRunOver(const tVec3* from, float strength, bool forced) override;
};

class cRunoverTreeController : public cRunoverController
{
public:
    QV_DECLARE_DESCRIPTOR(cRunoverTreeController)

    cRunoverTreeController() = default;
    ~cRunoverTreeController() override;

    // The base start, then a listener for the owner burning down.
    void Start() override;
    // Removes the timers and the listener; a fall stops where it stands.
    void Stop() override;
    void TickRunOver(float elapsed) override;
    void ReactToRunOver(const tVec3* from, float strength, bool forced) override;

    // The fall, kept with the entity but not saved.
    virtual void SetTrunkAxis(const tVec3& value) { m_TrunkAxis = value; }
    virtual void SetFallDirection(const tVec3& value) { m_FallDirection = value; }
    virtual void SetModelScale(const tVec3& value) { m_ModelScale = value; }
    virtual void SetModelXAxis(const tVec3& value) { m_ModelXAxis = value; }
    virtual void SetModelTranslation(const tVec3& value) { m_ModelTranslation = value; }
    virtual void SetFallSpeed(float value) { m_FallSpeed = value; }
    virtual void SetFallAcceleration(float value) { m_FallAcceleration = value; }
    virtual void SetFlattenLimit(float value) { m_FlattenLimit = value; }

    // The router's callback for the owner's flammability message 3.
    void OnBurntDown(cRoutedMessage* message);

    const tVec3& GetTrunkAxis() const { return m_TrunkAxis; }
    const tVec3& GetFallDirection() const { return m_FallDirection; }
    float GetFallSpeed() const { return m_FallSpeed; }
    float GetFallAcceleration() const { return m_FallAcceleration; }

private:
    tVec3 m_TrunkAxis;
    tVec3 m_FallDirection;
    tVec3 m_ModelScale;
    tVec3 m_ModelXAxis;
    tVec3 m_ModelTranslation;
    float m_FallSpeed = 0.0f;
    float m_FallAcceleration = 0.0f;
    float m_FlattenLimit = 0.0f;
};
