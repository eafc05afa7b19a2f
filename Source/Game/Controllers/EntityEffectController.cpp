/*
 * Runs the looks of one entity: dust, exhaust, smoke, flames, a permanent effect, muzzle fire, and
 * what remains after destruction. The template class holds the shared settings, while the
 * controller holds the running effect handles and owns them. Start builds handles from named model
 * nodes, routed messages (shots, damage, death, visibility, burning) start or stop them, and a
 * timer calling Update drives dust, exhaust, smoke age and the delayed hiding of the model. The
 * listeners are added in OnStart and removed in the destructor, whereas Start can rebuild the
 * effects again. m_DestructionTimer and m_TimerRegistered tie these paths together, so change them
 * as a pair. Running effects are saved as one text and laid over the freshly built handles at the
 * end of Start.
 */
#include "Source/Game/Controllers/EntityEffectController.h"

#include "Libs/Engine/Entities/BaseHolder.h"
#include "Libs/Engine/World/WorldResume.h"
#include "Libs/Engine/Effects/EffectServer.h"
#include "Libs/Engine/Entities/EntityBase.h"
#include "Libs/Engine/Shell/Game.h"
#include "Libs/Objects/OwnedList.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/EditorAttributes.h"
#include "Libs/Objects/KindCast.h"
#include "Libs/Objects/Property.h"
#include "Libs/Objects/Scheduler.h"
#include "Libs/Objects/LogChannel.h"
#include "Libs/Objects/MessageParameter.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/Random.h"
#include "Libs/Scene/Engine.h"
#include "Libs/Scene/FileLoader.h"
#include "Libs/Scene/TGroup.h"
#include "Libs/Scene/TModel.h"
#include "Source/Game/Controllers/ControllerAttributes.h"
#include "Source/Game/Controllers/HumanController.h"
#include "Source/Game/Controllers/MountPoint.h"
#include "Source/Game/Controllers/PlaneController.h"
#include "Source/Game/Controllers/UnitController.h"
#include "Source/Game/Entities/ActorEntity.h"
#include "Source/Game/Entities/DamageableEntity.h"
#include "Source/Game/Entities/Decal.h"
#include "Source/Game/Entities/Soldier.h"
#include "Source/Game/Entities/Unit.h"
#include "Source/Game/Entities/Vehicle.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/Game/Game/RecordSet.h"
#include "Source/Game/Movement/Actor.h"
#include "Source/Game/Terrain/EnvironmentWorld.h"
#include "Source/Game/Weapons/DamageReceiver.h"
#include "Source/Game/Weapons/Flammability.h"
#include "Source/Game/Weapons/Weapon.h"
#include "Source/Game/Weapons/WeaponManager.h"
#include "Source/Game/World/QVWorld.h"

namespace
{
// Supplies the choices for the DestructionDecal property. The object passed in is ignored, so the
// list is the same whichever template is being edited.
class cDecalBaseListAttribute final : public cEnumAttribute
{
public:
    cString GetEnumText(cObject*) override { return cEffectControllerBase::BuildDecalBaseList(); }
};

constexpr float kEffectUpdateFrequency = 10.0f;
constexpr int32_t kEffectTimerMode = 2;
constexpr float kEffectTwoPi = 6.28318530717958647692f;

int32_t ClassIdOfDescriptor(const cClassDescriptor* descriptor)
{
    return static_cast<int32_t>(descriptor->GetClassId());
}

// Gives the first match in the order CollectNamedNodes reports them, or an empty reference when
// the root is null or nothing matches. Callers choose their own fallback, often the model root.
tRefPtr<cTNode> FirstNodeWithTag(cTNode* root, const cString& tag)
{
    if (root == nullptr)
        return tRefPtr<cTNode>();
    tArray<tNodeRef<cTNode>> nodes;
    CollectNamedNodes(tag, tRefPtr<cTNode>(root), nodes, false);
    return nodes.GetCount() > 0 ? tRefPtr<cTNode>(nodes[0].Get()) : tRefPtr<cTNode>();
}

// Elements 12 to 14 of the matrix hold the translation; ApplyWreck and OnWeaponShoot write
// positions into the same slots.
tVec3 NodeWorldTranslation(cTNode& node)
{
    const tMatrix4& world = node.GetWorldMatrix();
    return {world[12], world[13], world[14]};
}

// Accepts null, so callers can pass a handle that was not made. Testing IsActive first keeps a
// running effect from being started over.
void StartIfIdle(cECSimple* effect)
{
    if (effect != nullptr && !effect->IsActive())
        effect->Play();
}

void StopIfActive(cECSimple* effect)
{
    if (effect != nullptr && effect->IsActive())
        effect->Stop();
}

void StopAll(const tPtrArray<cECSimple*>& effects)
{
    for (int32_t i = 0; i < effects.GetCount(); ++i)
        StopIfActive(effects[i]);
}

// The base must not be null, as it is used unchecked; callers test it first. The result is null
// when the base creates some other kind of controller. A handle that is returned still has to be
// stored in an owned member or list by the caller, and it is not playing yet.
cECSimple* MakeEffect(cECSimpleBase* base, cTNode* node)
{
    auto* effect = dynamic_cast<cECSimple*>(base->CreateController());
    if (effect != nullptr)
        effect->SetNode(node);
    return effect;
}

// The owner's unit controller, whichever way the owner keeps it.
cUnitController* UnitControllerOf(cEntity* owner)
{
    if (owner == nullptr)
        return nullptr;
    if (auto* actor = dynamic_cast<cActorEntity*>(owner))
        return actor->GetUnitController<cUnitController>();
    return owner->GetComponent<cUnitController>();
}

} // namespace

// Registers the template's settings as properties. The two small lambdas keep the attributes
// uniform: one for the effect bases the template owns, one for strings that name an effect and are
// picked from a list.
void cEffectControllerBase::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cEffectControllerBase;
    auto owned = [&](cProperty* property) {
        MarkProperty(descriptor.AddProperty(property), {kAttributeFillInPlace});
    };
    auto effectName = [&](cProperty* property) {
        descriptor.AddProperty(property)->SetAttribute(kAttributeEnumeration, new cEffectNameEnumAttribute);
    };
    owned(cProperty::InitObjectPtr<&C::GetDustEffectBase, &C::SetDustEffectBase>("DustEffectBase"));
    owned(cProperty::InitObjectPtr<&C::GetSmokeEffectBase, &C::SetSmokeEffectBase>("SmokeEffectBase"));
    owned(cProperty::InitObjectPtr<&C::GetFlameEffectBase, &C::SetFlameEffectBase>("FlameEffectBase"));
    owned(cProperty::InitObjectPtr<&C::GetExhaustEffectBase, &C::SetExhaustEffectBase>("ExhaustEffectBase"));
    effectName(cProperty::InitString<&C::GetPrimaryMuzzleFireEffect, &C::SetPrimaryMuzzleFireEffect>("PrimaryMuzzleFireEffect"));
    effectName(
        cProperty::InitString<&C::GetSecondaryMuzzleFireEffect, &C::SetSecondaryMuzzleFireEffect>("SecondaryMuzzleFireEffect"));
    effectName(cProperty::InitString<&C::GetDestructionEffect, &C::SetDestructionEffect>("DestructionEffect"));
    // This names an entity template, not an effect, so it takes its choices from the decal list.
    // CreateDestructionDecal later looks the name up in the base holder.
    descriptor.AddProperty(cProperty::InitString<&C::GetDestructionDecal, &C::SetDestructionDecal>("DestructionDecal"))
        ->SetAttribute(kAttributeEnumeration, new cDecalBaseListAttribute);
    effectName(cProperty::InitString<&C::GetWreckDestructionEffect, &C::SetWreckDestructionEffect>("WreckDestructionEffect"));
    descriptor.AddProperty(cProperty::InitString<&C::GetWreckDestructionModel, &C::SetWreckDestructionModel>("WreckDestructionModel"))
        ->SetAttribute(kAttributeEditor, new cFileNameAttribute("All Files (*.*)|*.*||"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetDestructionHideDelay, &C::SetDestructionHideDelay>("DestructionHideDelay"));
    owned(cProperty::InitObjectPtr<&C::GetPermanentEffectBase, &C::SetPermanentEffectBase>("PermanentEffectBase"));
    descriptor.AddProperty(cProperty::InitString<&C::GetPermanentEffectDummy, &C::SetPermanentEffectDummy>("PermanentEffectDummy"))
        ->SetAttribute(kAttributeEnumeration, new cModelNodeAttribute);
    descriptor.AddProperty(cProperty::InitString<&C::GetFlameEffectDummy, &C::SetFlameEffectDummy>("FlameEffectDummy"))
        ->SetAttribute(kAttributeEnumeration, new cModelNodeAttribute);
}

QV_DEFINE_DESCRIPTOR(cEffectControllerBase, cControllerBase, Creatable, &cEffectControllerBase::DescribeClass)

cEffectControllerBase::cEffectControllerBase()
    : m_DustEffectBase(new cECSimpleBase), m_SmokeEffectBase(new cECSimpleBase), m_FlameEffectBase(new cECSimpleBase),
      m_ExhaustEffectBase(new cECSimpleBase), m_PermanentEffectBase(new cECSimpleBase)
{
}

// The five effect bases are raw pointers owned by the template, so each slot is emptied through
// ReplaceOwned.
cEffectControllerBase::~cEffectControllerBase()
{
    for (cECSimpleBase** slot :
         {&m_DustEffectBase, &m_SmokeEffectBase, &m_FlameEffectBase, &m_ExhaustEffectBase, &m_PermanentEffectBase})
        ReplaceOwned(*slot, static_cast<cECSimpleBase*>(nullptr));
}

// Takes over the given base. Going through ReplaceOwned matters because the constructor has
// already filled the slot, and a plain assignment would lose that object. The four setters that
// follow work the same way.
void cEffectControllerBase::SetDustEffectBase(cECSimpleBase* value)
{
    ReplaceOwned(m_DustEffectBase, value);
}

void cEffectControllerBase::SetSmokeEffectBase(cECSimpleBase* value)
{
    ReplaceOwned(m_SmokeEffectBase, value);
}

void cEffectControllerBase::SetFlameEffectBase(cECSimpleBase* value)
{
    ReplaceOwned(m_FlameEffectBase, value);
}

void cEffectControllerBase::SetExhaustEffectBase(cECSimpleBase* value)
{
    ReplaceOwned(m_ExhaustEffectBase, value);
}

void cEffectControllerBase::SetPermanentEffectBase(cECSimpleBase* value)
{
    ReplaceOwned(m_PermanentEffectBase, value);
}

// Builds the enumeration text by walking the game's entity templates and keeping those derived
// from cDecalBase. Without a game, a holder or the registered class the text stays empty.
cString cEffectControllerBase::BuildDecalBaseList()
{
    cString text;
    cGame* game = cGame::FindInstance();
    cBaseHolder* holder = game != nullptr ? game->GetBaseHolder() : nullptr;
    cClassDescriptor* decalBase = cClassRegistry::FindClass("cDecalBase");
    if (holder == nullptr || decalBase == nullptr)
        return text;
    auto iterator = holder->GetIterator();
    while (iterator->NextEntry())
    {
        cEntityBase* base = *iterator->EntryValue();
        if (base == nullptr || !base->GetDescriptor()->IsKindOf(decalBase))
            continue;
        cString entry;
        // The name is written twice in each entry: a template called Crater gives
        // "#Crater;Crater|". Entries are simply joined, so each has to end with its own separator.
        entry.Format("#%s;%s|", base->GetName().GetText(), base->GetName().GetText());
        text += entry;
    }
    return text;
}

// Registers the running state. The effect handles and motion values are marked transient; what
// must survive a save travels through the DestructionDecalCreated flag and the EffectState text
// instead.
void cEffectController::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cEffectController;
    auto list = [&](cProperty* property) {
        MarkProperty(descriptor.AddProperty(property), {kAttributeFillInPlace, kAttributeTransient});
    };
    list(cProperty::InitObjectPtrList<&C::GetDustEffectCount, &C::GetDustEffectAt, &C::InsertDustEffect, &C::RemoveDustEffect,
                                      &C::SwapDustEffects>("DustEffects"));
    list(cProperty::InitObjectPtrList<&C::GetExhaustEffectCount, &C::GetExhaustEffectAt, &C::InsertExhaustEffect,
                                      &C::RemoveExhaustEffect, &C::SwapExhaustEffects>("ExhaustEffects"));
    list(cProperty::InitObjectPtrList<&C::GetFlameEffectCount, &C::GetFlameEffectAt, &C::InsertFlameEffect,
                                      &C::RemoveFlameEffect, &C::SwapFlameEffects>("FlameEffects"));
    MarkProperty(descriptor.AddProperty(cProperty::InitObjectPtr<&C::GetSmokeEffect, &C::SetSmokeEffect>("SmokeEffect")),
                 {kAttributeFillInPlace, kAttributeTransient});
    MarkProperty(descriptor.AddProperty(cProperty::InitObjectPtr<&C::GetPermanentEffect, &C::SetPermanentEffect>("PermanentEffect")),
                 {kAttributeFillInPlace, kAttributeTransient, kAttributeHidden});
    // Nothing of the running effects is saved or sent; DestructionDecalCreated is saved, so that a
    // loaded wreck does not get a second decal.
    const std::initializer_list<int32_t> looks = {kAttributeFillInPlace, kAttributeTransient, kAttributeHidden};
    const std::initializer_list<int32_t> kept = {kAttributeTransient, kAttributeHidden};
    MarkProperty(descriptor.AddProperty(cProperty::InitFloat<&C::GetSpeed, &C::SetSpeed>("Speed")), looks);
    MarkProperty(descriptor.AddProperty(cProperty::InitBool<&C::GetLastVisible, &C::SetLastVisible>("LastVisible")), looks);
    MarkProperty(descriptor.AddProperty(cProperty::InitFloat<&C::GetLastSpeed, &C::SetLastSpeed>("LastSpeed")), looks);
    MarkProperty(descriptor.AddProperty(cProperty::InitFloat<&C::GetRotationSpeed, &C::SetRotationSpeed>("RotationSpeed")), looks);
    MarkProperty(
        descriptor.AddProperty(cProperty::InitFloat<&C::GetLastRotationSpeed, &C::SetLastRotationSpeed>("LastRotationSpeed")),
        looks);
    MarkProperty(descriptor.AddProperty(cProperty::InitFloat<&C::GetMaxRotationSpeed, &C::SetMaxRotationSpeed>("MaxRotationSpeed")),
                 kept);
    MarkProperty(descriptor.AddProperty(cProperty::InitFloat<&C::GetMaxSpeed, &C::SetMaxSpeed>("MaxSpeed")), kept);
    MarkProperty(descriptor.AddProperty(cProperty::InitFloat<&C::GetSmokeTime, &C::SetSmokeTime>("SmokeTime")), kept);
    MarkProperty(descriptor.AddProperty(cProperty::InitFloat<&C::GetDestructionTimer, &C::SetDestructionTimer>("DestructionTimer")),
                 kept);
    MarkProperty(descriptor.AddProperty(
                     cProperty::InitBool<&C::GetPermanentEffectEnabled, &C::SetPermanentEffectEnabled>("PermanentEffectEnabled")),
                 {kAttributeTransient});
    MarkProperty(descriptor.AddProperty(cProperty::InitBool<&C::GetDestructionDecalCreated, &C::SetDestructionDecalCreated>(
                     "DestructionDecalCreated")),
                 {kAttributeUnchecked});
    // The getter composes this text from the live effects when the property is read, and the
    // setter parses it into m_SavedEffects, where it waits for the next Start.
    descriptor.AddProperty(cProperty::InitString<&C::GetSavedEffectsText, &C::SetSavedEffectsText>("EffectState"))
        ->SetAttribute(kAttributeHidden, new cAttribute);
}

QV_DEFINE_DESCRIPTOR(cEffectController, cController, Creatable, &cEffectController::DescribeClass)

cEffectController::~cEffectController()
{
    ReleaseEffects();
    GetTimeManager()->RemoveTimers(this);
    RemoveListeners();
    m_OwnerUnitController = nullptr;
}

// Drops every handle the controller owns, both the three lists and the two single ones. Start
// calls it first so that a second start does not stack new effects on old ones.
void cEffectController::ReleaseEffects()
{
    OwnedList::DestroyAll(m_ExhaustEffects);
    OwnedList::DestroyAll(m_DustEffects);
    OwnedList::DestroyAll(m_FlameEffects);
    ReplaceOwned(m_SmokeEffect, static_cast<cECSimple*>(nullptr));
    ReplaceOwned(m_PermanentEffect, static_cast<cECSimple*>(nullptr));
}

cTNode* cEffectController::GetModelRoot() const
{
    cEntity* owner = GetOwner();
    return owner != nullptr ? owner->GetModel().Get() : nullptr;
}

// An owner that cannot take damage counts as alive, and so does a missing owner, since the cast
// then gives null.
bool cEffectController::IsOwnerAlive() const
{
    const auto* damageable = dynamic_cast<const cDamageableEntity*>(GetOwner());
    return damageable == nullptr || damageable->Alive;
}

bool cEffectController::IsOwnerVisible() const
{
    return GetOwner() != nullptr && GetOwner()->IsVisible();
}

// Binds to the owner, then subscribes to its messages. Each listener filters on sender and type,
// so the owner has to be bound first, and events from other entities do not arrive here. A handler
// added here needs its counterpart in RemoveListeners.
void cEffectController::OnStart()
{
    cController::OnStart();
    BindToOwner();
    cEntity* owner = GetOwner();
    cMessageRouter* router = GetMessageManager();
    const int32_t weapon = ClassIdOfDescriptor(cWeapon::GetClassDescriptor());
    const int32_t receiver = ClassIdOfDescriptor(cDRSimple::GetClassDescriptor());
    const int32_t wreck = ClassIdOfDescriptor(cDRVehicle::GetClassDescriptor());
    const int32_t entity = ClassIdOfDescriptor(cQVEntity::GetClassDescriptor());
    const int32_t flammability = ClassIdOfDescriptor(cFlammability::GetClassDescriptor());
    constexpr int32_t filter = cMessageListener::kFilterSenderAndType;
    router->AddListener(cMessageListener::Make<&cEffectController::OnWeaponShoot>(this, filter, owner, weapon, kWeaponShoot));
    router->AddListener(cMessageListener::Make<&cEffectController::OnOwnerDeath>(this, filter, owner, receiver, kDRSimpleDeath));
    router->AddListener(cMessageListener::Make<&cEffectController::OnOwnerDamaged>(this, filter, owner, receiver, kDRSimpleHitDelivered));
    router->AddListener(cMessageListener::Make<&cEffectController::OnWreckDestroyed>(this, filter, owner, wreck, 0));
    router->AddListener(cMessageListener::Make<&cEffectController::OnOwnerVisibilityChanged>(this, filter, owner, entity,
                                                                               kQVEntityMsgVisibility));
    // UpdateFlames serves both as this message handler and as a plain call from Start and
    // OnOwnerVisibilityChanged; it reads the state from the flammability component, not from the
    // message.
    router->AddListener(cMessageListener::Make<&cEffectController::UpdateFlames>(this, filter, owner, flammability, 0));
}

// Mirrors the listeners of OnStart and also covers CreateDestructionDecal, which
// RequestDestructionDecal adds later and only for soldiers.
void cEffectController::RemoveListeners()
{
    cMessageRouter* router = GetMessageManager();
    router->RemoveListeners(this, MessageCallback<&cEffectController::OnWeaponShoot>());
    router->RemoveListeners(this, MessageCallback<&cEffectController::OnOwnerDeath>());
    router->RemoveListeners(this, MessageCallback<&cEffectController::OnOwnerDamaged>());
    router->RemoveListeners(this, MessageCallback<&cEffectController::OnWreckDestroyed>());
    router->RemoveListeners(this, MessageCallback<&cEffectController::OnOwnerVisibilityChanged>());
    router->RemoveListeners(this, MessageCallback<&cEffectController::UpdateFlames>());
    router->RemoveListeners(this, MessageCallback<&cEffectController::CreateDestructionDecal>());
}

// Rebuilds all effects from the template and the current model. The order matters: old handles go
// first, nodes are found before effects are hung on them, flames follow the current burning state,
// and a saved state is applied last because it needs the new handles to exist.
void cEffectController::Start()
{
    cController::Start();
    ReleaseEffects();
    // Both conditions are needed: saved text may have been read without a game being resumed, and
    // a resumed controller may have had nothing to save.
    const bool resuming = IsResumingSavedGame() && m_HasSavedEffects;
    auto* base = GetBaseAs<cEffectControllerBase>();
    cTNode* root = GetModelRoot();
    if (root != nullptr)
    {
        // The muzzle nodes belong to whatever model was there before. OnWeaponShoot finds them
        // again with each shot.
        m_PrimaryMuzzleNode = nullptr;
        m_SecondaryMuzzleNode = nullptr;
        // Falls back to the root, so with a model present the destruction effect has a node to
        // play on.
        m_FlameNode = FirstNodeWithTag(root, "_FLAME");
        if (!m_FlameNode)
            m_FlameNode = tRefPtr<cTNode>(root);
        tArray<tNodeRef<cTNode>> smokeNodes;
        CollectNamedNodes("_SMOKE", tRefPtr<cTNode>(root), smokeNodes, false);
        // A look, not a decision: stream 0. A loaded game's smoke rises where it rose.
        m_SmokeNodeIndex = -1;
        // The saved index is checked against the present node count, as the model may have fewer
        // smoke nodes than when it was saved. If it does not fit, a node is drawn at random; with
        // no smoke nodes the index stays -1 and the root is used.
        if (resuming && m_SavedEffects.SmokeNode < smokeNodes.GetCount())
            m_SmokeNodeIndex = m_SavedEffects.SmokeNode;
        else if (smokeNodes.GetCount() > 0)
            m_SmokeNodeIndex = GetRandomInt(0, 0, smokeNodes.GetCount() - 1);
        m_SmokeNode = m_SmokeNodeIndex >= 0 ? tRefPtr<cTNode>(smokeNodes[m_SmokeNodeIndex].Get()) : tRefPtr<cTNode>(root);
    }
    if (base != nullptr && root != nullptr)
    {
        cECSimpleBase* permanent = base->GetPermanentEffectBase();
        // A permanent effect base without a name counts as not configured; the template's
        // constructor creates one for every slot, so a null test alone would not tell.
        if (permanent != nullptr && !permanent->GetName().IsEmpty() && m_PermanentEffect == nullptr)
        {
            tRefPtr<cTNode> node;
            if (!base->GetPermanentEffectDummy().IsEmpty())
                node = FirstNodeWithTag(root, base->GetPermanentEffectDummy());
            if (!node)
                node = tRefPtr<cTNode>(root);
            m_PermanentEffect = MakeEffect(permanent, node.Get());
            // The handle is not simply played: whether it runs depends on the enabled flag and on
            // the owner being visible.
            ApplyPermanentEffectRule();
        }
        // A wreck gets no dust handles at all, which also keeps UpdateDust from having anything to
        // restart.
        if (base->GetDustEffectBase() != nullptr && IsOwnerAlive())
        {
            tArray<tNodeRef<cTNode>> nodes;
            CollectNamedNodes("DUST_", tRefPtr<cTNode>(root), nodes, false);
            const uint32_t color = DustColor();
            for (int32_t i = 0; i < nodes.GetCount(); ++i)
                if (cECSimple* dust = MakeEffect(base->GetDustEffectBase(), nodes[i].Get()))
                {
                    m_DustEffects.Add(dust);
                    dust->SetColor(color);
                    dust->Play();
                    // Dust starts at once but at zero intensity, so it is already running when
                    // UpdateDust raises the level with the owner's motion.
                    dust->SetIntensity(0.0f);
                }
        }
        if (base->GetExhaustEffectBase() != nullptr)
        {
            tArray<tNodeRef<cTNode>> nodes;
            CollectNamedNodes("_EXHAUST", tRefPtr<cTNode>(root), nodes, false);
            for (int32_t i = 0; i < nodes.GetCount(); ++i)
                if (cECSimple* exhaust = MakeEffect(base->GetExhaustEffectBase(), nodes[i].Get()))
                    m_ExhaustEffects.Add(exhaust);
        }
    }
    // Must stand before the registration below, which sets the value to -1. After this, zero means
    // no timer was needed yet, and OnOwnerDeath relies on that to know whether it has to register
    // one.
    m_DestructionTimer = 0.0f;
    if ((m_DustEffects.GetCount() > 0 || m_ExhaustEffects.GetCount() > 0) && !m_TimerRegistered)
        RegisterUpdateTimer();
    UpdateFlames();
    if (resuming)
        ResumeSavedEffects();
    // Clears saved state that was not used as well, so that a later Start does not pick up an old
    // text.
    m_HasSavedEffects = false;
    m_SavedEffects = tSavedEffects();
}

// Writes the running effects as text for the save. Each record is addressed by a list letter and
// an index: p permanent, s smoke, d dust, x exhaust, f flame. ResumeSavedEffects reads the same
// letters, so the two must change together. Before the controller and the owner's game have
// started there is nothing to describe, and the text is empty.
cString cEffectController::GetSavedEffectsText() const
{
    const cEntity* owner = GetOwner();
    if (!GetStarted() || owner == nullptr || !owner->IsGameStarted())
        return cString();
    tSavedEffects saved;
    saved.SmokeNode = m_SmokeNodeIndex;
    saved.SmokeTime = m_SmokeTime;
    saved.DestructionTimer = m_DestructionTimer;
    const auto add = [&saved](char list, int32_t index, const cECSimple* handle) {
        // A handle with no live effect is left out on purpose. On loading, the absence of a record
        // tells ResumeSavedEffects to destroy the effect that Start has just made for that handle.
        if (handle == nullptr || handle->GetEffect() == nullptr)
            return;
        cEffectCtrlSave record;
        handle->RecordState(record);
        saved.Effects.push_back({list, index, record.GetPlay(), record.GetLoop(), record.GetVisible(), record.GetDuration(),
                                 record.GetTimeActual(), record.GetIntensity(), record.GetColor()});
    };
    add('p', 0, m_PermanentEffect);
    add('s', 0, m_SmokeEffect);
    for (int32_t i = 0; i < m_DustEffects.GetCount(); ++i)
        add('d', i, m_DustEffects[i]);
    for (int32_t i = 0; i < m_ExhaustEffects.GetCount(); ++i)
        add('x', i, m_ExhaustEffects[i]);
    for (int32_t i = 0; i < m_FlameEffects.GetCount(); ++i)
        add('f', i, m_FlameEffects[i]);
    // Nothing shows and nothing counts: a new start shows the same.
    if (saved.Effects.empty() && m_SmokeNodeIndex <= 0 && m_SmokeTime == 0.0f && m_DestructionTimer <= 0.0f)
        return cString();
    return cString(WriteSavedEffects(saved).c_str());
}

// Only parses and stores; the handles do not exist yet at this point. Text that cannot be read is
// dropped whole, including anything already filled in, and the next Start then behaves like a new
// one.
void cEffectController::SetSavedEffectsText(const cString& text)
{
    m_HasSavedEffects = ReadSavedEffects(std::string_view(text.GetText(), size_t(text.GetLength())), m_SavedEffects);
    if (!m_HasSavedEffects)
        m_SavedEffects = tSavedEffects();
}

// Lays the saved state over the handles Start has just built. First it destroys effects that have
// no record, then it restores each recorded one, and finally it brings back the smoke age and the
// destruction countdown.
void cEffectController::ResumeSavedEffects()
{
    if (!m_HasSavedEffects)
        return;
    // The state is moved out and the flag cleared before any work, so it can be applied once only.
    const tSavedEffects saved = std::move(m_SavedEffects);
    m_SavedEffects = tSavedEffects();
    m_HasSavedEffects = false;
    const auto* base = GetBaseAs<cEffectControllerBase>();
    const auto handleOf = [this, base](const tSavedEffect& effect) -> cECSimple* {
        const auto at = [&effect](const tPtrArray<cECSimple*>& list) {
            // A record whose index lies past the end of the list is skipped, as happens when the
            // model now has fewer nodes: with two dust handles, index 2 gives null.
            return effect.Index < list.GetCount() ? list[effect.Index] : nullptr;
        };
        switch (effect.List)
        {
        case 'p':
            return m_PermanentEffect;
        case 's':
            // Start does not make smoke, since damage normally does that. It is therefore created
            // here, but only if it was playing when saved.
            if (m_SmokeEffect == nullptr && effect.Play && m_SmokeNode && base != nullptr && base->GetSmokeEffectBase() != nullptr)
                m_SmokeEffect = MakeEffect(base->GetSmokeEffectBase(), m_SmokeNode.Get());
            return m_SmokeEffect;
        case 'd':
            return at(m_DustEffects);
        case 'x':
            return at(m_ExhaustEffects);
        default:
            return at(m_FlameEffects);
        }
    };
    // What the saving run had not made, the start's rebuild made anew: it goes again.
    const auto saidOf = [&saved](char list, int32_t index) {
        for (const tSavedEffect& effect : saved.Effects)
            if (effect.List == list && effect.Index == index)
                return true;
        return false;
    };
    const auto dropUnsaid = [&saidOf](char list, const tPtrArray<cECSimple*>& handles) {
        for (int32_t i = 0; i < handles.GetCount(); ++i)
            if (handles[i] != nullptr && !saidOf(list, i))
                handles[i]->DestroyEffect();
    };
    if (m_PermanentEffect != nullptr && !saidOf('p', 0))
        m_PermanentEffect->DestroyEffect();
    dropUnsaid('d', m_DustEffects);
    dropUnsaid('x', m_ExhaustEffects);
    dropUnsaid('f', m_FlameEffects);
    for (const tSavedEffect& effect : saved.Effects)
        if (cECSimple* handle = handleOf(effect))
        {
            cEffectCtrlSave record;
            record.SetPlay(effect.Play);
            record.SetLoop(effect.Loop);
            record.SetVisible(effect.Visible);
            record.SetDuration(effect.Duration);
            record.SetTimeActual(effect.Age);
            record.SetIntensity(effect.Intensity);
            record.SetColor(effect.Color);
            handle->ResumeState(record, false);
        }
    m_SmokeTime = saved.SmokeTime;
    // The countdown is written after the registration, because RegisterUpdateTimer sets it to -1
    // and would otherwise wipe out the restored value.
    if (saved.DestructionTimer > 0.0f)
    {
        if (!m_TimerRegistered)
            RegisterUpdateTimer();
        m_DestructionTimer = saved.DestructionTimer;
    }
    // Smoke needs Update to age it. If a countdown was restored above, the timer is already
    // registered and this does not reset it.
    if (m_SmokeEffect != nullptr && m_SmokeEffect->IsActive() && !m_TimerRegistered)
        RegisterUpdateTimer();
}

// Ends the updates. The dust is set to zero by hand because no further Update will lower it, and
// it would hang at its last level.
void cEffectController::Stop()
{
    cController::Stop();
    GetTimeManager()->RemoveTimers(this);
    m_TimerRegistered = false;
    for (int32_t i = 0; i < m_DustEffects.GetCount(); ++i)
        if (m_DustEffects[i] != nullptr && m_DustEffects[i]->IsActive())
            m_DustEffects[i]->SetIntensity(0.0f);
}

// Brings a vehicle whose wreck has no hit points left into its destroyed look. The effect is not
// played, as the destruction itself is not happening now.
void cEffectController::OnEntityNotify()
{
    auto* vehicle = dynamic_cast<cVehicle*>(GetOwner());
    auto* receiver = vehicle != nullptr ? vehicle->GetComponent<cDRVehicle>() : nullptr;
    if (receiver != nullptr && receiver->GetActWreck()->GetHP() <= 0.0f)
        ApplyWreck(false);
}

// Has a side effect callers must allow for: the countdown becomes -1, meaning that updates run but
// no hiding is pending. Whoever wants a countdown sets it after this call. Calling it only while
// m_TimerRegistered is false avoids a second timer and the loss of a running countdown.
void cEffectController::RegisterUpdateTimer()
{
    GetTimeManager()->AddTimer("AnimLogic", kEffectUpdateFrequency, kEffectTimerMode, this, &cEffectController::Update);
    m_DestructionTimer = -1.0f;
    m_TimerRegistered = true;
}

// The flag is stored even if no effect exists yet; Start applies the rule once it has made the
// handle.
void cEffectController::SetPermanentEffectEnabled(bool value)
{
    const bool changed = value != m_PermanentEffectEnabled;
    m_PermanentEffectEnabled = value;
    if (changed)
        ApplyPermanentEffectRule();
}

// The one place that decides whether the permanent effect runs: it must be enabled and the owner
// visible. It can be called repeatedly, since it starts only an idle effect and stops only an
// active one.
void cEffectController::ApplyPermanentEffectRule()
{
    if (m_PermanentEffect == nullptr)
        return;
    if (m_PermanentEffectEnabled && IsOwnerVisible())
        StartIfIdle(m_PermanentEffect);
    else
        StopIfActive(m_PermanentEffect);
}

void cEffectController::OnOwnerVisibilityChanged(cRoutedMessage* /*message*/)
{
    ApplyPermanentEffectRule();
    // A fire that started unseen (a wreck burning out of sight) shows once its owner comes into view;
    // the flammability announces only changes of state, so no later burning notice would build them.
    if (!IsOwnerVisible())
        return;
    cFlammability* flammability = GetOwner() != nullptr ? GetOwner()->GetComponent<cFlammability>() : nullptr;
    if (flammability == nullptr || flammability->GetState() != kFlammabilityBurning)
        return;
    // One flame that is running and has not been asked to stop is enough to leave the fire alone.
    // Rebuilding it would make the flames start over each time the owner comes into view.
    for (int32_t i = 0; i < m_FlameEffects.GetCount(); ++i)
        if (cECSimple* flame = m_FlameEffects[i];
            flame != nullptr && flame->IsActive() && !flame->GetEffect()->IsStopRequested())
            return;
    UpdateFlames();
}

// Takes the world's current lighting, or default lighting when there is no effect world. Start
// asks once and gives the same colour to all dust handles it makes.
uint32_t cEffectController::DustColor()
{
    cEffectPoolWorld* world = GetEffectPoolWorld();
    return MakeLitColor(world != nullptr ? world->GetLighting() : sEffectLighting{});
}

// Returns the controller to its state before any start. Clearing DestructionDecalCreated lets the
// next destruction leave a decal again.
void cEffectController::Reset()
{
    cController::Reset();
    m_Speed = m_LastSpeed = m_RotationSpeed = m_LastRotationSpeed = 0.0f;
    m_MaxRotationSpeed = m_MaxSpeed = m_SmokeTime = m_DestructionTimer = 0.0f;
    m_LastVisible = m_TimerRegistered = m_DestructionDecalCreated = false;
    // The controller owns them: forgetting them without a release would lose them.
    ReplaceOwned(m_SmokeEffect, static_cast<cECSimple*>(nullptr));
    ReplaceOwned(m_PermanentEffect, static_cast<cECSimple*>(nullptr));
    // Set directly and not through the setter: the permanent effect was just released, so there is
    // nothing to apply the rule to.
    m_PermanentEffectEnabled = true;
}

// The list edits below go through OwnedList because the controller owns the handles in its lists.
// The position in a list is also how the saved text refers to an effect, so changing the order
// changes which handle a record belongs to.
void cEffectController::InsertExhaustEffect(cECSimple* effect, int32_t index)
{
    OwnedList::Insert(m_ExhaustEffects, effect, index);
}

void cEffectController::RemoveExhaustEffect(int32_t index)
{
    OwnedList::RemoveAt(m_ExhaustEffects, index);
}

void cEffectController::InsertDustEffect(cECSimple* effect, int32_t index)
{
    OwnedList::Insert(m_DustEffects, effect, index);
}

void cEffectController::RemoveDustEffect(int32_t index)
{
    OwnedList::RemoveAt(m_DustEffects, index);
}

void cEffectController::InsertFlameEffect(cECSimple* effect, int32_t index)
{
    OwnedList::Insert(m_FlameEffects, effect, index);
}

void cEffectController::RemoveFlameEffect(int32_t index)
{
    OwnedList::RemoveAt(m_FlameEffects, index);
}

void cEffectController::SwapExhaustEffects(int32_t i, int32_t j)
{
    OwnedList::Swap(m_ExhaustEffects, i, j);
}

void cEffectController::SwapDustEffects(int32_t i, int32_t j)
{
    OwnedList::Swap(m_DustEffects, i, j);
}

void cEffectController::SwapFlameEffects(int32_t i, int32_t j)
{
    OwnedList::Swap(m_FlameEffects, i, j);
}

void cEffectController::SetSmokeEffect(cECSimple* effect)
{
    ReplaceOwned(m_SmokeEffect, effect);
}

void cEffectController::SetPermanentEffect(cECSimple* effect)
{
    ReplaceOwned(m_PermanentEffect, effect);
}

// One timer tick. It reads the owner's motion, adjusts exhaust and dust, ages the smoke, advances
// the destruction countdown, and only then stores the values as the last ones. MovementChanged
// compares the new values with those of the previous tick, so storing them earlier would make it
// report no change.
void cEffectController::Update(float elapsed)
{
    // Looked up on the first tick and kept. While nothing is found, the search is repeated each
    // tick, so a unit controller that appears later is still picked up.
    if (m_OwnerUnitController.Get() == nullptr)
        m_OwnerUnitController = UnitControllerOf(GetOwner());
    if (auto* unit = KindCast<cUnitController>(m_OwnerUnitController.Get()))
    {
        // Absolute values make reversing and turning either way count like driving forward.
        m_Speed = std::fabs(unit->GetSpeed());
        m_RotationSpeed = std::fabs(unit->GetRotationSpeed());
        m_MaxRotationSpeed = unit->GetMaxRotationSpeed();
        m_MaxSpeed = unit->GetActMaxSpeed();
        UpdateExhaust();
        UpdateDust();
    }
    const auto* base = GetBaseAs<cEffectControllerBase>();
    // A smoke duration of zero means no time limit. Otherwise the age counts from the latest
    // damage, because OnOwnerDamaged sets it back: with a duration of 10, a hit at age 8 gives
    // another full 10.
    if (m_SmokeEffect != nullptr && m_SmokeEffect->IsActive() && base != nullptr && base->GetSmokeDuration() != 0.0f)
    {
        m_SmokeTime += elapsed;
        if (m_SmokeTime > base->GetSmokeDuration())
            m_SmokeEffect->Stop();
    }
    // A negative value means no countdown is pending. The limit must be passed, not just reached:
    // with a delay of 2 and ticks of 0.5, the model is still shown at 2.0 and is hidden at 2.5.
    if (m_DestructionTimer >= 0.0f)
    {
        m_DestructionTimer += elapsed;
        if (base != nullptr && m_DestructionTimer > base->GetDestructionHideDelay())
        {
            HideModelRoot();
            RequestDestructionDecal();
            // The timer also drove dust, exhaust and smoke age, so those updates end here too.
            // Clearing the flag lets later damage or fire register a new one.
            GetTimeManager()->RemoveTimers(this);
            m_TimerRegistered = false;
            m_DestructionTimer = -1.0f;
        }
    }
    m_LastVisible = IsOwnerVisible();
    m_LastSpeed = m_Speed;
    m_LastRotationSpeed = m_RotationSpeed;
}

// Exact comparison is intended: any difference since the last tick counts, and so does a change of
// visibility, which lets dust react when the owner appears or vanishes at constant speed.
bool cEffectController::MovementChanged() const
{
    return m_Speed != m_LastSpeed || m_RotationSpeed != m_LastRotationSpeed || IsOwnerVisible() != m_LastVisible;
}

// Exhaust puffs on acceleration only. Going from speed 3 to 5 starts the idle effects, while
// holding 5 or slowing down starts nothing. Running ones are not stopped here.
void cEffectController::UpdateExhaust()
{
    if (!MovementChanged() || !(m_LastSpeed < m_Speed) || !IsOwnerVisible())
        return;
    for (int32_t i = 0; i < m_ExhaustEffects.GetCount(); ++i)
        StartIfIdle(m_ExhaustEffects[i]);
}

// Sets dust intensity from motion. Both maximum speeds must be above zero, since they are divisors
// below. An unchanged tick is skipped, as the intensity set earlier still holds.
void cEffectController::UpdateDust()
{
    if (!MovementChanged() || !(m_MaxSpeed > 0.0f) || !(m_MaxRotationSpeed > 0.0f))
        return;
    // The stronger of driving and turning wins, with turning weighted to a third. Half of top
    // speed while turning at the full rate gives the larger of 0.5 and 0.333, so 0.5; turning on
    // the spot at the full rate gives 0.333.
    const float level = std::fmax(m_Speed / m_MaxSpeed, m_RotationSpeed / m_MaxRotationSpeed * 0.33333334f);
    const bool visible = IsOwnerVisible();
    const bool alive = IsOwnerAlive();
    for (int32_t i = 0; i < m_DustEffects.GetCount(); ++i)
    {
        cECSimple* dust = m_DustEffects[i];
        if (dust == nullptr)
            continue;
        // Out of sight the dust is set to zero but not stopped, so it can return by intensity
        // alone.
        if (!visible)
        {
            dust->SetIntensity(0.0f);
            continue;
        }
        // Dust stopped at the owner's death must not start again while the wreck is still moving,
        // hence the test for alive.
        if (!dust->IsActive() && alive)
            dust->Play();
        if (dust->IsActive())
            dust->SetIntensity(level);
    }
}

// Starts or renews smoke once a living owner's health has fallen to the threshold. With a
// threshold of 40, health 60 does nothing and health 40 or 25 smokes. Zero health is left to the
// death handling, which stops the smoke.
void cEffectController::OnOwnerDamaged(cRoutedMessage* /*message*/)
{
    cDRSimple* receiver = GetOwner() != nullptr ? GetOwner()->GetComponent<cDRSimple>() : nullptr;
    if (receiver == nullptr || !receiver->IsAlive())
        return;
    const auto* base = GetBaseAs<cEffectControllerBase>();
    const float health = receiver->GetHealth();
    if (base == nullptr || health == 0.0f || !(health <= base->GetSmokeHealthThreshold()) || !m_SmokeNode ||
        base->GetSmokeEffectBase() == nullptr)
        return;
    // The handle is made on the first such hit and reused after that, so repeated hits do not pile
    // up smoke effects.
    if (m_SmokeEffect == nullptr)
        m_SmokeEffect = MakeEffect(base->GetSmokeEffectBase(), m_SmokeNode.Get());
    StartIfIdle(m_SmokeEffect);
    // Each qualifying hit restarts the smoke's age. The timer is needed because Update is what
    // ends the smoke.
    m_SmokeTime = 0.0f;
    if (!m_TimerRegistered)
        RegisterUpdateTimer();
}

// Brings the flames in line with the flammability state. When not burning they are stopped but
// kept in the list; when burning in view they are thrown away and built anew.
void cEffectController::UpdateFlames(cRoutedMessage* /*message*/)
{
    cFlammability* flammability = GetOwner() != nullptr ? GetOwner()->GetComponent<cFlammability>() : nullptr;
    if (flammability == nullptr)
        return;
    if (flammability->GetState() != kFlammabilityBurning)
    {
        StopAll(m_FlameEffects);
        return;
    }
    // Nothing is built for a fire out of sight. OnOwnerVisibilityChanged calls this again when the
    // owner comes into view.
    if (!IsOwnerVisible())
        return;
    // Without this, a repeated call during one fire would add a second set of flames on the same
    // nodes.
    ClearFlameEffects();
    const auto* base = GetBaseAs<cEffectControllerBase>();
    cTNode* root = GetModelRoot();
    if (root != nullptr && base != nullptr && base->GetFlameEffectBase() != nullptr)
    {
        tArray<tNodeRef<cTNode>> nodes;
        CollectNamedNodes(base->GetFlameEffectDummy(), tRefPtr<cTNode>(root), nodes, false);
        for (int32_t i = 0; i < nodes.GetCount(); ++i)
            if (cECSimple* flame = MakeEffect(base->GetFlameEffectBase(), nodes[i].Get()))
                m_FlameEffects.Add(flame);
        // A model without matching flame nodes burns at its root, so a fire still shows.
        if (nodes.GetCount() == 0)
            if (cECSimple* flame = MakeEffect(base->GetFlameEffectBase(), root))
                m_FlameEffects.Add(flame);
        for (int32_t i = 0; i < m_FlameEffects.GetCount(); ++i)
            m_FlameEffects[i]->Play();
    }
    if (m_FlameEffects.GetCount() > 0 && !m_TimerRegistered)
        RegisterUpdateTimer();
    // Must come after the flames are built, as it takes out some of those just started.
    RemoveFlamesAtEmptyMountPositions();
}

// Puts out flames that hang on the seat node of an inactive mount position, so an unused seat does
// not burn. Flames are matched by node identity, and the handles stay in the list, which keeps the
// indices used by the saved text.
void cEffectController::RemoveFlamesAtEmptyMountPositions()
{
    auto* actor = dynamic_cast<cActorEntity*>(GetOwner());
    cMountPoint* mountPoint = actor != nullptr ? actor->GetComponent<cMountPoint>() : nullptr;
    if (mountPoint == nullptr)
        return;
    for (int32_t seat = 0; seat < mountPoint->GetMountPositionCount(); ++seat)
    {
        const cMountPosition* position = mountPoint->GetMountPosition(seat);
        if (position == nullptr || position->GetActive() || !position->GetSeatNode())
            continue;
        for (int32_t i = 0; i < m_FlameEffects.GetCount(); ++i)
            if (m_FlameEffects[i] != nullptr && m_FlameEffects[i]->GetNode().Get() == position->GetSeatNode().Get())
                m_FlameEffects[i]->Remove();
    }
}

void cEffectController::HideModelRoot()
{
    // The flag is added to those already set, so the node's other flags survive.
    if (cTNode* root = GetModelRoot())
        root->SetNodeFlags(root->GetNodeFlags() | kNodeHidden);
}

// Starts the destruction look: effect, end of dust, exhaust and smoke, then hiding the model and
// leaving a decal, at once or after a delay. A plane that has not crashed yet is left out
// entirely, so it keeps its looks while it falls.
void cEffectController::OnOwnerDeath(cRoutedMessage* /*message*/)
{
    if (auto* actor = dynamic_cast<cActorEntity*>(GetOwner()))
        if (auto* plane = actor->GetUnitController<cPlaneController>(); plane != nullptr && !plane->GetCrashed())
            return;
    const auto* base = GetBaseAs<cEffectControllerBase>();
    if (base == nullptr)
        return;
    if (m_FlameNode && !base->GetDestructionEffect().IsEmpty())
        GetRecordSet()->PlayEffectOnNode(base->GetDestructionEffect(), m_FlameNode, false);
    StopAll(m_ExhaustEffects);
    StopAll(m_DustEffects);
    const float delay = base->GetDestructionHideDelay();
    // The sign of the delay picks the case: zero hides the model now, a negative delay leaves it
    // visible, and both ask for the decal at once. A positive delay hands hiding and decal to
    // Update.
    if (delay <= 0.0f)
    {
        if (delay == 0.0f)
            HideModelRoot();
        RequestDestructionDecal();
    }
    else
    {
        // Zero is what Start leaves when it registered no timer, so one is needed now; a running
        // idle timer shows -1. The zero below must follow, since registering sets -1 and the
        // countdown would not begin.
        if (m_DestructionTimer == 0.0f)
            RegisterUpdateTimer();
        m_DestructionTimer = 0.0f;
    }
    StopIfActive(m_SmokeEffect);
}

// Decides when the decal is made. Most owners get it immediately, while a soldier waits for the
// message saying the body has reached its dead node, so that the decal lies where the body ends
// up. A human that is hidden gets none.
void cEffectController::RequestDestructionDecal()
{
    if (m_DestructionDecalCreated)
        return;
    if (auto* actor = dynamic_cast<cActorEntity*>(GetOwner()))
        if (auto* human = actor->GetUnitController<cHumanController>(); human != nullptr && human->GetHidden())
            return;
    if (auto* soldier = dynamic_cast<cSoldier*>(GetOwner()))
    {
        // One listener however often it is asked for.
        GetMessageManager()->RemoveListeners(this, MessageCallback<&cEffectController::CreateDestructionDecal>());
        GetMessageManager()->AddListener(cMessageListener::Make<&cEffectController::CreateDestructionDecal>(
            this, cMessageListener::kFilterSenderAndType, soldier, ClassIdOfDescriptor(cSoldier::GetClassDescriptor()),
            kSoldierMsgDeadNode));
        return;
    }
    CreateDestructionDecal();
}

// Creates the decal entity under the owner's model, at most once until Reset. It runs either
// directly or as the listener for a soldier's dead node, and takes that listener off first since
// one call is enough.
void cEffectController::CreateDestructionDecal(cRoutedMessage* /*message*/)
{
    GetMessageManager()->RemoveListeners(this, MessageCallback<&cEffectController::CreateDestructionDecal>());
    cEntity* owner = GetOwner();
    auto* soldier = dynamic_cast<cSoldier*>(owner);
    const cQVGame* game = cQVGame::FindInstance();
    const auto* entity = dynamic_cast<const cQVEntity*>(owner);
    // These tests come before the flag is set, so a refusal here does not use up the one decal.
    // Soldiers depend on the blood setting as well as on dynamic decals.
    if (m_DestructionDecalCreated || owner == nullptr || game == nullptr || (soldier != nullptr && !game->GetBlood()) ||
        !game->GetDynamicDecals() || (entity != nullptr && entity->GetInvisible()))
        return;
    if (soldier != nullptr)
        if (auto* unit = soldier->GetUnitController<cUnitController>(); unit != nullptr && unit->GetMounted())
            return;
    // Set before the remaining checks, so from here on a failure is final: a missing template or a
    // body out of view is not tried again.
    m_DestructionDecalCreated = true;
    const auto* base = GetBaseAs<cEffectControllerBase>();
    cTGroup* group = owner->GetModel().Get();
    if (base == nullptr || base->GetDestructionDecal().IsEmpty() || group == nullptr || group->GetModels().IsEmpty() ||
        !group->GetModels()[0])
        return;
    cTModel* model = group->GetModels()[0].Get();
    const tBoundingBox* box = model->GetLocalBoundingBox();
    // The centre is the midpoint of the local box, moved into world space: corners (-1, -2, 0) and
    // (3, 2, 2) give (1, 0, 1). Without a valid box the model's origin serves.
    const tVec3 local = box != nullptr && box->valid != 0 ? (box->min + box->max) * 0.5f : tVec3();
    const tVec3 centre = model->GetWorldMatrix().TransformPoint(local);
    cEffectPoolWorld* view = GetEffectPoolWorld();
    // Soldiers dying out of view leave no decal; other owners get theirs regardless of the view.
    if (soldier != nullptr && view != nullptr && !view->IsInView(centre.x, centre.y, centre.z, false, 0.0f))
        return;
    cBaseHolder* holder = cBaseHolder::GetCurrent();
    cEntityBase* decalBase = holder != nullptr ? holder->GetBase(base->GetDestructionDecal()) : nullptr;
    cEntity* decal = decalBase != nullptr ? decalBase->CreateEntity(false) : nullptr;
    if (decal == nullptr)
    {
        // Once per controller: the flag above is set.
        LogPrintf(ProgLogChannel, "Effect controller: no entity template \"%s\" for the destruction decal",
                  base->GetDestructionDecal().GetText());
        return;
    }
    // Position, time of death and rotation are set before the decal enters the world, so it
    // appears there already in place.
    decal->SetPos(centre);
    if (auto* placed = dynamic_cast<cQVEntity*>(decal))
        placed->SetDiedAt(GetTimeManager()->GetTime("GameLogic"));
    // The decal follows the owner's rotation unless its template asks for a random one.
    if (const auto* decalTemplate = dynamic_cast<const cDecalBase*>(decalBase); decalTemplate != nullptr && !decalTemplate->GetRandomRot())
        decal->SetRot(owner->GetRot());
    decal->AssignId();
    decal->EnterWorld();
}

// The wreck is being destroyed right now, so the effect is played, unlike in OnEntityNotify.
void cEffectController::OnWreckDestroyed(cRoutedMessage* /*message*/)
{
    ApplyWreck(true);
}

// Replaces the owner's model with the template's destroyed model, if one is named, and takes the
// unit out of movement. Without a model group it does nothing. playEffect tells a destruction
// happening now from one that is only being shown again.
void cEffectController::ApplyWreck(bool playEffect)
{
    cEntity* owner = GetOwner();
    cTGroup* group = owner != nullptr ? owner->GetModel().Get() : nullptr;
    if (group == nullptr)
        return;
    const auto* base = GetBaseAs<cEffectControllerBase>();
    const tRefPtr<cTNode> bodyDest = FirstNodeWithTag(group, "BODY_DEST");
    // The destroyed model goes where the BODY_DEST node is, or at the owner's position if the
    // model has no such node.
    const tVec3 position = bodyDest ? NodeWorldTranslation(*bodyDest) : owner->GetPosition();
    owner->SetVisible(false);
    HideModelRoot();
    group->SetModelFlags(kModelHidden);
    if (base != nullptr && !base->GetWreckDestructionModel().IsEmpty())
    {
        tRefPtr<cTGroup> wreck = LoadModelGroup(base->GetWreckDestructionModel());
        if (wreck)
            m_WreckNode = tRefPtr<cTNode>(wreck.Get());
    }
    if (playEffect && base != nullptr && !base->GetWreckDestructionEffect().IsEmpty())
        GetRecordSet()->PlayEffectOnNode(base->GetWreckDestructionEffect(), tRefPtr<cTNode>(group), false);
    if (m_WreckNode)
    {
        GetEnvironmentWorld().AddToScene(m_WreckNode.Get());
        // Turns the wreck about the vertical axis by a random part of a full turn, so that wrecks
        // do not all lie alike. A draw of 8192 gives about a quarter turn, 1.57 radians.
        const float angle = float(GetRandomInt(0, 0, 32767)) / 32767.0f * kEffectTwoPi;
        tMatrix4 local = tMatrix4::FromQuat(tQuat::FromAxisAngle(0.0f, 0.0f, 1.0f, angle));
        cQVWorld* world = cQVWorld::GetCurrentQVWorld();
        local[12] = position.x;
        local[13] = position.y;
        // Height comes from the world at that point, not from the node, so the wreck rests on the
        // ground even if the body was above it. Without a world it is 0.
        local[14] = world != nullptr ? world->GetHeightAt(tVec2(position.x, position.y), true) : 0.0f;
        m_WreckNode->SetLocalMatrix(local);
    }
    // The unit lets go of its actor before the actor is deleted, so it is not left with a pointer
    // to a deleted object.
    if (auto* unit = dynamic_cast<cUnit*>(owner))
        if (cActor* actor = unit->GetMovementActorRef())
        {
            // The actor leaves its movement manager as it is destroyed.
            unit->SetMovementActor(nullptr);
            actor->Delete();
        }
}

// Plays muzzle fire for the weapon carried in the message. It picks the primary or secondary
// effect, may turn the muzzle node towards the target, and plays the effect on that node, or at
// the unit's fire point when there is no node.
void cEffectController::OnWeaponShoot(cRoutedMessage* message)
{
    cReferencedObject** carried = message != nullptr ? GetParameterValue<cReferencedObject*>(message->GetParameter()) : nullptr;
    auto* weapon = carried != nullptr ? dynamic_cast<cWeapon*>(*carried) : nullptr;
    const auto* base = GetBaseAs<cEffectControllerBase>();
    if (weapon == nullptr || base == nullptr)
        return;
    const cWeaponBase* weaponBase = weapon->GetTemplate();
    const cWeaponManager* manager = weapon->GetOwnerManager();
    const int32_t index = manager != nullptr ? manager->IndexOf(weapon) : -1;
    const bool forcePrimary = weaponBase != nullptr && weaponBase->GetForcePrimaryMuzzleEffect();
    tRefPtr<cTNode> muzzle;
    if (weaponBase != nullptr && !weaponBase->GetMuzzleDummy().IsEmpty())
        muzzle = FirstNodeWithTag(GetModelRoot(), weaponBase->GetMuzzleDummy());
    cString effect;
    // The weapon at index 0 is primary, as is one whose template forces it. A weapon without a
    // manager has index -1 and so counts as secondary unless forced.
    if (index != 0 && !forcePrimary)
    {
        m_SecondaryMuzzleNode = muzzle;
        effect = base->GetSecondaryMuzzleFireEffect();
    }
    else
    {
        m_PrimaryMuzzleNode = muzzle;
        effect = base->GetPrimaryMuzzleFireEffect();
    }
    if (effect.IsEmpty())
        return;
    if (muzzle && weaponBase != nullptr && weaponBase->GetRotateMuzzleEffect())
    {
        const tVec3 from = NodeWorldTranslation(*muzzle);
        tVec3 target;
        weapon->GetTargetPosition(target);
        const float dx = target.x - from.x;
        const float dy = target.y - from.y;
        const float length = std::sqrt(dx * dx + dy * dy);
        // With the target straight above or below the muzzle there is no horizontal direction, and
        // dividing by the length would fail; the node then keeps its rotation.
        if (length > 0.0f)
        {
            // The node's x axis along the way to the target, its z axis up.
            const float cx = dx / length;
            const float cy = dy / length;
            tMatrix4 world = tMatrix4::Identity;
            world.Set(cx, cy, 0.0f, 0.0f, -cy, cx, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, from.x, from.y, from.z, 1.0f);
            const tMatrix4 keep = muzzle->GetLocalMatrix();
            tMatrix4 local = world;
            // The rotation was built in world space but the node stores a local matrix, so the
            // parent's transform has to be taken out. A node without a parent can use the world
            // matrix as it is.
            if (cTNode* parent = muzzle->GetParent())
                local = tMatrix4::Multiply(parent->GetInverseWorldMatrix(), world);
            // The old local translation is put back, so the muzzle turns in place and repeated
            // shots cannot shift it.
            local[12] = keep[12];
            local[13] = keep[13];
            local[14] = keep[14];
            muzzle->SetLocalMatrix(local);
        }
    }
    if (muzzle)
    {
        GetRecordSet()->PlayEffectOnNode(effect, muzzle, false);
        return;
    }
    // Without a muzzle node only units can go on, since the fire point comes from them.
    auto* unit = dynamic_cast<cUnit*>(GetOwner());
    if (unit == nullptr)
        return;
    tVec3 point;
    unit->GetFirePoint(point);
    // The effect points along the model's x axis, or along the world's x axis if there is no model
    // or that axis has no length. Dividing by the length removes any scale in the matrix.
    tVec3 direction{1.0f, 0.0f, 0.0f};
    if (cTNode* root = GetModelRoot())
    {
        const tMatrix4& world = root->GetWorldMatrix();
        const float length = std::sqrt(world[0] * world[0] + world[1] * world[1] + world[2] * world[2]);
        if (length > 0.0f)
            direction = tVec3{world[0] / length, world[1] / length, world[2] / length};
    }
    GetRecordSet()->PlayEffectAt(effect, point, direction, false);
}



// Destroys the handles as well as emptying the list, unlike StopAll, which leaves them in place
// for reuse.
void cEffectController::ClearFlameEffects()
{
    OwnedList::DestroyAll(m_FlameEffects);
}
