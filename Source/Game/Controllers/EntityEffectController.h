// The effect controller of an entity and its template: which looping effects (dust, exhaust, flames,
// damage smoke, one permanent effect) an entity plays on the nodes of its model, which one-shot effects
// it plays when it fires or dies, and where. Looping effects are cECSimple handles made from the
// template's cECSimpleBase objects; one-shot effects go by effect-template name to the game's one-shot
// player. The template owns its five cECSimpleBase objects, the controller its handles. Main thread.
#pragma once

#include <cstdint>

#include "Libs/Engine/Effects/EffectController.h"
#include "Libs/Objects/ObjectRef.h"
#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/String.h"
#include "Libs/Scene/TNode.h"
#include "Source/Game/Controllers/Controller.h"
#include "Source/Game/Controllers/SavedEffects.h"

class cRoutedMessage;
class cUnitController;


class cEffectControllerBase : public cControllerBase
{
public:
    QV_DECLARE_DESCRIPTOR(cEffectControllerBase)

    cEffectControllerBase();
    ~cEffectControllerBase() override;
    cEffectControllerBase(const cEffectControllerBase&) = delete;
    cEffectControllerBase& operator=(const cEffectControllerBase&) = delete;

    // Setters in member order, which is not the descriptor's; the owned-object setters release what
    // they replace. SmokeDuration and SmokeHealthThreshold are neither edited nor saved.
    virtual void SetDustEffectBase(cECSimpleBase* value);
    virtual void SetPrimaryMuzzleFireEffect(cString value) { m_PrimaryMuzzleFireEffect = value; }
    virtual void SetSecondaryMuzzleFireEffect(cString value) { m_SecondaryMuzzleFireEffect = value; }
    virtual void SetDestructionEffect(cString value) { m_DestructionEffect = value; }
    virtual void SetDestructionDecal(cString value) { m_DestructionDecal = value; }
    virtual void SetWreckDestructionEffect(cString value) { m_WreckDestructionEffect = value; }
    virtual void SetWreckDestructionModel(cString value) { m_WreckDestructionModel = value; }
    virtual void SetSmokeEffectBase(cECSimpleBase* value);
    virtual void SetFlameEffectBase(cECSimpleBase* value);
    virtual void SetSmokeDuration(float value) { m_SmokeDuration = value; }
    virtual void SetSmokeHealthThreshold(float value) { m_SmokeHealthThreshold = value; }
    virtual void SetDestructionHideDelay(float value) { m_DestructionHideDelay = value; }
    virtual void SetExhaustEffectBase(cECSimpleBase* value);
    virtual void SetPermanentEffectBase(cECSimpleBase* value);
    virtual void SetPermanentEffectDummy(cString value) { m_PermanentEffectDummy = value; }
    virtual void SetFlameEffectDummy(cString value) { m_FlameEffectDummy = value; }

    cECSimpleBase* GetDustEffectBase() const { return m_DustEffectBase; }
    cECSimpleBase* GetSmokeEffectBase() const { return m_SmokeEffectBase; }
    cECSimpleBase* GetFlameEffectBase() const { return m_FlameEffectBase; }
    cECSimpleBase* GetExhaustEffectBase() const { return m_ExhaustEffectBase; }
    cECSimpleBase* GetPermanentEffectBase() const { return m_PermanentEffectBase; }
    cString GetPrimaryMuzzleFireEffect() const { return m_PrimaryMuzzleFireEffect; }
    cString GetSecondaryMuzzleFireEffect() const { return m_SecondaryMuzzleFireEffect; }
    cString GetDestructionEffect() const { return m_DestructionEffect; }
    cString GetDestructionDecal() const { return m_DestructionDecal; }
    cString GetWreckDestructionEffect() const { return m_WreckDestructionEffect; }
    cString GetWreckDestructionModel() const { return m_WreckDestructionModel; }
    float GetSmokeDuration() const { return m_SmokeDuration; }
    float GetSmokeHealthThreshold() const { return m_SmokeHealthThreshold; }
    float GetDestructionHideDelay() const { return m_DestructionHideDelay; }
    cString GetPermanentEffectDummy() const { return m_PermanentEffectDummy; }
    cString GetFlameEffectDummy() const { return m_FlameEffectDummy; }

    // "#%s;%s|" for every decal template the game's template holder keeps.
    static cString BuildDecalBaseList();

private:
    static void DescribeClass(cClassDescriptor& descriptor);

    cECSimpleBase* m_DustEffectBase = nullptr;
    cString m_PrimaryMuzzleFireEffect;
    cString m_SecondaryMuzzleFireEffect;
    cString m_DestructionEffect;
    cString m_DestructionDecal;
    cString m_WreckDestructionEffect;
    cString m_WreckDestructionModel;
    cECSimpleBase* m_SmokeEffectBase = nullptr;
    cECSimpleBase* m_FlameEffectBase = nullptr;
    float m_SmokeDuration = 15.0f;
    float m_SmokeHealthThreshold = 0.4f;
    float m_DestructionHideDelay = -1.0f;
    cECSimpleBase* m_ExhaustEffectBase = nullptr;
    cECSimpleBase* m_PermanentEffectBase = nullptr;
    cString m_PermanentEffectDummy;
    cString m_FlameEffectDummy{"_FLAME"};
};

class cEffectController : public cController
{
public:
    QV_DECLARE_DESCRIPTOR(cEffectController)

    cEffectController() = default;
    // Releases every effect handle and drops the node references.
    ~cEffectController() override;
    cEffectController(const cEffectController&) = delete;
    cEffectController& operator=(const cEffectController&) = delete;

    // Once: the listeners on the owner's weapons, damage receivers, visibility and flammability.
    void OnStart() override;
    // Every activation rebuilds the effects from the template: flame and smoke nodes, the permanent
    // effect, dust, exhaust, the update timer, the flames.
    void Start() override;
    // The timer goes and the dust falls quiet; the other effects stay as they are.
    void Stop() override;
    // A vehicle placed as a destroyed wreck shows its wreck at once, without the wreck effect.
    void OnEntityNotify() override;
    // Fields back to construction; the smoke and permanent effects are released (the lists are kept).
    void Reset() override;

    // The three lists: insert at an index (-1 appends), remove (releases the handle).
    virtual void InsertExhaustEffect(cECSimple* effect, int32_t index);
    virtual void RemoveExhaustEffect(int32_t index);
    virtual void InsertDustEffect(cECSimple* effect, int32_t index);
    virtual void RemoveDustEffect(int32_t index);
    virtual void InsertFlameEffect(cECSimple* effect, int32_t index);
    virtual void RemoveFlameEffect(int32_t index);
    virtual void SetSmokeEffect(cECSimple* effect);
    virtual void SetPermanentEffect(cECSimple* effect);
    // A change starts or stops the permanent effect.
    virtual void SetPermanentEffectEnabled(bool value);
    virtual void SetSpeed(float value) { m_Speed = value; }
    virtual void SetLastVisible(bool value) { m_LastVisible = value; }
    virtual void SetLastSpeed(float value) { m_LastSpeed = value; }
    virtual void SetRotationSpeed(float value) { m_RotationSpeed = value; }
    virtual void SetLastRotationSpeed(float value) { m_LastRotationSpeed = value; }
    virtual void SetMaxRotationSpeed(float value) { m_MaxRotationSpeed = value; }
    virtual void SetMaxSpeed(float value) { m_MaxSpeed = value; }
    virtual void SetSmokeTime(float value) { m_SmokeTime = value; }
    virtual void SetDestructionTimer(float value) { m_DestructionTimer = value; }
    virtual void SetTimerRegistered(bool value) { m_TimerRegistered = value; }
    virtual void SetDestructionDecalCreated(bool value) { m_DestructionDecalCreated = value; }
    // The "AnimLogic" timer callback.
    virtual void Update(float elapsed);

    // "EffectState" (hidden): what a running game's entity shows (SavedEffects.h); empty in a level, before the
    // start and while nothing shows. Read whole, the start that resumes the game goes on from it.
    cString GetSavedEffectsText() const;
    virtual void SetSavedEffectsText(const cString& text);
    // The effects as that text had them, at their ages on the effect server's clock; the lists are the ones the
    // start built (the start that resumes the game calls it). Once: the text is forgotten.
    void ResumeSavedEffects();

    // Called by the destruction manager after a damage step, and before a floor part is hidden.
    void RemoveFlamesAtEmptyMountPositions();
    void CreateDestructionDecal(cRoutedMessage* message = nullptr);
    void ClearFlameEffects();

    // The message handlers.
    void OnWeaponShoot(cRoutedMessage* message);
    void OnOwnerDeath(cRoutedMessage* message);
    void OnOwnerDamaged(cRoutedMessage* message);
    void OnWreckDestroyed(cRoutedMessage* message);
    void OnOwnerVisibilityChanged(cRoutedMessage* message);
    void UpdateFlames(cRoutedMessage* message = nullptr);

    void UpdateExhaust();
    void UpdateDust();
    // The decal now, or for a soldier when its death animation says so.
    void RequestDestructionDecal();
    // The model hidden and replaced by the wreck model on the ground; the movement actor goes.
    void ApplyWreck(bool playEffect);

    const tRefPtr<cTNode>& GetFlameNode() const { return m_FlameNode; }
    const tRefPtr<cTNode>& GetSmokeNode() const { return m_SmokeNode; }
    const tRefPtr<cTNode>& GetWreckNode() const { return m_WreckNode; }
    const tRefPtr<cTNode>& GetPrimaryMuzzleNode() const { return m_PrimaryMuzzleNode; }
    const tRefPtr<cTNode>& GetSecondaryMuzzleNode() const { return m_SecondaryMuzzleNode; }

    // The dust's colour in the current level's light.
    static uint32_t DustColor();

    int32_t GetExhaustEffectCount() const { return m_ExhaustEffects.GetCount(); }
    cECSimple* GetExhaustEffectAt(int32_t index) const { return m_ExhaustEffects[index]; }
    int32_t GetDustEffectCount() const { return m_DustEffects.GetCount(); }
    cECSimple* GetDustEffectAt(int32_t index) const { return m_DustEffects[index]; }
    int32_t GetFlameEffectCount() const { return m_FlameEffects.GetCount(); }
    cECSimple* GetFlameEffectAt(int32_t index) const { return m_FlameEffects[index]; }
    void SwapExhaustEffects(int32_t i, int32_t j);
    void SwapDustEffects(int32_t i, int32_t j);
    void SwapFlameEffects(int32_t i, int32_t j);
    cECSimple* GetSmokeEffect() const { return m_SmokeEffect; }
    cECSimple* GetPermanentEffect() const { return m_PermanentEffect; }
    bool GetPermanentEffectEnabled() const { return m_PermanentEffectEnabled; }
    float GetSpeed() const { return m_Speed; }
    bool GetLastVisible() const { return m_LastVisible; }
    float GetLastSpeed() const { return m_LastSpeed; }
    float GetRotationSpeed() const { return m_RotationSpeed; }
    float GetLastRotationSpeed() const { return m_LastRotationSpeed; }
    float GetMaxRotationSpeed() const { return m_MaxRotationSpeed; }
    float GetMaxSpeed() const { return m_MaxSpeed; }
    float GetSmokeTime() const { return m_SmokeTime; }
    float GetDestructionTimer() const { return m_DestructionTimer; }
    bool GetTimerRegistered() const { return m_TimerRegistered; }
    bool GetDestructionDecalCreated() const { return m_DestructionDecalCreated; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    void ReleaseEffects();
    void RegisterUpdateTimer();
    void ApplyPermanentEffectRule();
    // The change test of the movement effects: speed, turning rate or visibility since the last update.
    bool MovementChanged() const;
    bool IsOwnerAlive() const;
    bool IsOwnerVisible() const;
    cTNode* GetModelRoot() const;
    void HideModelRoot();
    void RemoveListeners();

    tPtrArray<cECSimple*> m_ExhaustEffects{1};
    tPtrArray<cECSimple*> m_DustEffects{1};
    tPtrArray<cECSimple*> m_FlameEffects{1};
    cECSimple* m_SmokeEffect = nullptr;
    cECSimple* m_PermanentEffect = nullptr;
    bool m_PermanentEffectEnabled = true;
    float m_Speed = 0.0f;
    bool m_LastVisible = false;
    float m_LastSpeed = 0.0f;
    float m_RotationSpeed = 0.0f;
    float m_LastRotationSpeed = 0.0f;
    float m_MaxRotationSpeed = 0.0f;
    float m_MaxSpeed = 0.0f;
    float m_SmokeTime = 0.0f;
    float m_DestructionTimer = 0.0f;
    bool m_TimerRegistered = false;
    bool m_DestructionDecalCreated = false;
    tRefPtr<cTNode> m_PrimaryMuzzleNode;
    tRefPtr<cTNode> m_SecondaryMuzzleNode;
    tRefPtr<cTNode> m_FlameNode;
    tRefPtr<cTNode> m_SmokeNode;
    // Its place among the "_SMOKE" nodes (drawn at the start), -1 for the model's root.
    int32_t m_SmokeNodeIndex = -1;
    tSavedEffects m_SavedEffects;
    bool m_HasSavedEffects = false;
    tRefPtr<cTNode> m_WreckNode;
    // The owner's unit controller, found on first need.
    tObjectRef<> m_OwnerUnitController;
};
