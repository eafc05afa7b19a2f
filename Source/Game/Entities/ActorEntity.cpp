/*
 * Keeps a battlefield actor's sight, overlays, orders and behaviour settings in step as its team,
 * position, visibility or life changes. NotifyComponents completes what the constructor begins: it
 * fills a cache of component pointers, builds the health bar and icons and brings the actor into
 * sight. A change that affects sight marks the detection state dirty, which puts the actor in a
 * shared queue. RefreshSight then passes a separate sight record to the sight server, and
 * TakeSightVisibility copies the server's verdict back into the actor's own detection state.
 * Orders go to the command executor, whose current state and then the squad can override the
 * actor's own behaviour values.
 */
#include "Source/Game/Entities/ActorEntity.h"

#include <algorithm>
#include <cmath>

#include "Libs/Engine/Shell/Application.h"
#include "Libs/Engine/Entities/Component.h"
#include "Libs/Engine/World/WorldResume.h"
#include "Libs/Engine/Entities/EntityBase.h"
#include "Libs/Engine/Entities/ObjectGroups.h"
#include "Libs/Objects/ClassRegistry.h"
#include "Libs/Objects/MessageParameter.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/Property.h"
#include "Libs/Scene/TGroup.h"
#include "Source/Game/Commands/CommandExecutor.h"
#include "Source/Game/Commands/Messages.h"
#include "Source/Game/Commands/States.h"
#include "Source/Game/Controllers/HealRepairControllers.h"
#include "Source/Game/Controllers/MineDetector.h"
#include "Source/Game/Controllers/MountPoint.h"
#include "Source/Game/Entities/ActorSight.h"
#include "Source/Game/Entities/Unit.h"
#include "Source/Game/Entities/AreaWorld.h"
#include "Source/Game/Entities/HQ.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/Game/Terrain/LevelMapFile.h"
#include "Source/Game/Terrain/SightState.h"
#include "Source/Game/Weapons/Weapon.h"
#include "Source/Game/Weapons/WeaponManager.h"
#include "Source/Game/World/QVWorld.h"

namespace
{
// Tells GetCachedComponent how to fill one slot: which class to look for and whether to search the
// actor or its entity base.
struct tCacheSlot
{
    // Resolved through the class registry on lookup, except in the unit AI slot, which is matched
    // by a cast.
    const char* ClassName;
    // True for components that belong to the shared entity base, which are searched for there and
    // not among the actor's own.
    bool Template;
    // Looked up whenever empty, even once the cache is final.
    bool AlwaysLookUp;
};

// Indexed directly by eActorComponent, so the rows must stay in the order of that enum. A row too
// many fails to compile, but a missing one would leave a null class name at the end.
constexpr tCacheSlot kCacheSlots[kActorComponentCount] = {
    {"cUnitAI", false, false},
    {"cCommandExecutor", false, false},
    {"cUnitCommandExecutor", false, false},
    {"cCommandExecutorBase", true, false},
    {"cWeaponManager", false, false},
    {"cMountPoint", false, false},
    {"cMountPointBase", true, false},
    {"cUnitController", false, false},
    {"cMineDetector", false, false},
    {"cMineDetectorBase", true, false},
    {"cDRVehicle", false, false},
    {"cDRVehicleBase", true, false},
    {"cHealController", false, false},
    {"cHealControllerBase", true, true},
    {"cRepairController", false, false},
    {"cRepairControllerBase", true, true},
    {"cTurretController", false, false},
    {"cTurretControllerBase", true, false},
    {"cHauledController", false, false},
    {"cHaulerController", false, false},
};
} // namespace

// Makes a new attribute on each call, because the entity base and the actor both attach one to
// their own property. Firing and movement have "Undefined" as 3 while the other three behaviours
// have it as 0, which is why ResolveBehavior is told the unset value by its caller.
cAttribute* NewFiringBehaviorEnum()
{
    return new cValueEnumAttribute({{0, "Hold Fire"}, {1, "Return Fire"}, {2, "Fire At Will"}, {3, "Undefined"}});
}
cAttribute* NewMovementBehaviorEnum()
{
    return new cValueEnumAttribute({{0, "Hold Position"}, {1, "Move In Vicinity"}, {2, "Move Freely"}, {3, "Undefined"}});
}
cAttribute* NewSyncTargetsBehaviorEnum()
{
    return new cValueEnumAttribute({{0, "Undefined"}, {1, "Individual"}, {2, "Synchronized"}});
}
cAttribute* NewDestroyEmptyBehaviorEnum()
{
    // NotifyComponents turns an actor's 0 into 3, so an actor with nothing set ends up with
    // "Wrecks Only".
    return new cValueEnumAttribute({{0, "Undefined"}, {1, "Disabled"}, {2, "Enabled"}, {3, "Wrecks Only"}});
}
cAttribute* NewUnmountBehaviorEnum()
{
    return new cValueEnumAttribute({{0, "Undefined"}, {1, "Never"}, {2, "At Will"}, {3, "Evacuate Only"}});
}

void cActorEntityBase::DescribeClass(cClassDescriptor& descriptor)
{
    using B = cActorEntityBase;
    descriptor.AddProperty(cProperty::InitFloat<&B::GetFOWRangeRadius, &B::SetFOWRangeRadius>("FOWRangeRadius"));
    descriptor.AddProperty(cProperty::InitFloat<&B::GetFOWRangeHeightModifier, &B::SetFOWRangeHeightModifier>("FOWRangeHeightModifier"));
    descriptor.AddProperty(cProperty::InitInt<&B::GetPriority, &B::SetPriority>("Priority"));
    descriptor.AddProperty(cProperty::InitInt<&B::GetFiringBehavior, &B::SetFiringBehavior>("FiringBehavior"))
        ->SetAttribute(kAttributeEnumeration, NewFiringBehaviorEnum());
    descriptor.AddProperty(cProperty::InitInt<&B::GetMovementBehavior, &B::SetMovementBehavior>("MovementBehavior"))
        ->SetAttribute(kAttributeEnumeration, NewMovementBehaviorEnum());
    descriptor.AddProperty(cProperty::InitInt<&B::GetSyncTargetsBehavior, &B::SetSyncTargetsBehavior>("SyncTargetsBehavior"))
        ->SetAttribute(kAttributeEnumeration, NewSyncTargetsBehaviorEnum());
    descriptor.AddProperty(cProperty::InitInt<&B::GetDestroyEmptyBehavior, &B::SetDestroyEmptyBehavior>("DestroyEmptyBehavior"))
        ->SetAttribute(kAttributeEnumeration, NewDestroyEmptyBehaviorEnum());
    descriptor.AddProperty(cProperty::InitInt<&B::GetUnmountBehavior, &B::SetUnmountBehavior>("UnmountBehavior"))
        ->SetAttribute(kAttributeEnumeration, NewUnmountBehaviorEnum());
    descriptor.AddProperty(cProperty::InitBool<&B::GetShowHPBar, &B::SetShowHPBar>("ShowHPBar"));
    // The trailing underscore is part of the registered property name and has to be kept wherever
    // the property is addressed by name.
    descriptor.AddProperty(cProperty::InitVec2<&B::GetHPBarSizeFactor, &B::SetHPBarSizeFactor>("HPBarSizeFactor_"));
    descriptor.AddProperty(cProperty::InitFloat<&B::GetHPBarZOffsetFactor, &B::SetHPBarZOffsetFactor>("HPBarZOffsetFactor"));
    descriptor.AddProperty(cProperty::InitBool<&B::GetCanAttackWhileTurning, &B::SetCanAttackWhileTurning>("CanAttackWhileTurning"));
    descriptor.AddProperty(cProperty::InitBool<&B::GetStaticBehavior, &B::SetStaticBehavior>("StaticBehavior"));
    descriptor.AddProperty(cProperty::InitInt<&B::GetDetectionDuration, &B::SetDetectionDuration>("DetectionDuration"));
}

QV_DEFINE_DESCRIPTOR(cActorEntityBase, cDamageableEntityBase, Creatable, &cActorEntityBase::DescribeClass)

void cMountModifier::DescribeClass(cClassDescriptor& descriptor)
{
    using M = cMountModifier;
    descriptor.AddProperty(cProperty::InitFloat<&M::GetMaxSpeed, &M::SetMaxSpeed>("MaxSpeed"));
    descriptor.AddProperty(cProperty::InitFloat<&M::GetFOWRangeRadius, &M::SetFOWRangeRadius>("FOWRangeRadius"));
    descriptor.AddProperty(cProperty::InitFloat<&M::GetAccuracy1, &M::SetAccuracy1>("Accuracy1"));
    descriptor.AddProperty(cProperty::InitFloat<&M::GetFiringRate1, &M::SetFiringRate1>("FiringRate1"));
    descriptor.AddProperty(cProperty::InitFloat<&M::GetAccuracy2, &M::SetAccuracy2>("Accuracy2"));
    descriptor.AddProperty(cProperty::InitFloat<&M::GetFiringRate2, &M::SetFiringRate2>("FiringRate2"));
    descriptor.AddProperty(cProperty::InitString<&M::GetSpecUnitText, &M::SetSpecUnitText>("SpecUnitText"));
}

QV_DEFINE_DESCRIPTOR(cMountModifier, cObject, Creatable, &cMountModifier::DescribeClass)

void cDetectionState::DescribeClass(cClassDescriptor& descriptor)
{
    using D = cDetectionState;
    descriptor.AddProperty(cProperty::InitFloat<&D::GetFireModifier, &D::SetFireModifier>("FireModifier"));
    descriptor.AddProperty(cProperty::InitInt<&D::GetFireModifierCounter, &D::SetFireModifierCounter>("FireModifierCounter"));
    descriptor.AddProperty(cProperty::InitInt<&D::GetSpotState, &D::SetSpotState>("SpotState"));
    descriptor.AddProperty(cProperty::InitInt<&D::GetLastSpotState, &D::SetLastSpotState>("LastSpotState"));
    descriptor.AddProperty(cProperty::InitInt<&D::GetVisible, &D::SetVisible>("Visible"));
    descriptor.AddProperty(cProperty::InitBool<&D::GetInvalidSightPos, &D::SetInvalidSightPos>("InvalidSightPos"));
    descriptor.AddProperty(cProperty::InitBool<&D::GetCanLook, &D::SetCanLook>("CanLook"));
    descriptor.AddProperty(cProperty::InitBool<&D::GetPrevCanLook, &D::SetPrevCanLook>("PrevCanLook"));
    descriptor.AddProperty(cProperty::InitBool<&D::GetAlreadySeen, &D::SetAlreadySeen>("AlreadySeen"));
    // The single value 0 is the message number that TakeSightVisibility dispatches under this
    // class's id, so the two must stay equal.
    descriptor.AddProperty(cProperty::InitInt<&D::GetMessageType, &D::SetMessageType>("MessageType"))
        ->SetAttribute(kAttributeEnumeration, new cValueEnumAttribute({{0, "Visibility Change"}}))
        ->SetAttribute(kAttributeHidden, new cAttribute)
        ->SetAttribute(kAttributeTransient, new cAttribute);
}

QV_DEFINE_DESCRIPTOR(cDetectionState, cObject, Creatable, &cDetectionState::DescribeClass)

void cActorEntity::DescribeClass(cClassDescriptor& descriptor)
{
    using A = cActorEntity;
    descriptor.AddProperty(cProperty::InitBool<&A::GetLockBehaviors, &A::SetLockBehaviors>("LockBehaviors"));
    descriptor.AddProperty(cProperty::InitInt<&A::GetFiringBehavior, &A::SetFiringBehavior>("FiringBehavior"))
        ->SetAttribute(kAttributeEnumeration, NewFiringBehaviorEnum());
    descriptor.AddProperty(cProperty::InitInt<&A::GetMovementBehavior, &A::SetMovementBehavior>("MovementBehavior"))
        ->SetAttribute(kAttributeEnumeration, NewMovementBehaviorEnum());
    descriptor.AddProperty(cProperty::InitInt<&A::GetSyncTargetsBehavior, &A::SetSyncTargetsBehavior>("SyncTargetsBehavior"))
        ->SetAttribute(kAttributeEnumeration, NewSyncTargetsBehaviorEnum());
    descriptor.AddProperty(cProperty::InitInt<&A::GetDestroyEmptyBehavior, &A::SetDestroyEmptyBehavior>("DestroyEmptyBehavior"))
        ->SetAttribute(kAttributeEnumeration, NewDestroyEmptyBehaviorEnum());
    descriptor.AddProperty(cProperty::InitInt<&A::GetUnmountBehavior, &A::SetUnmountBehavior>("UnmountBehavior"))
        ->SetAttribute(kAttributeEnumeration, NewUnmountBehaviorEnum());
    descriptor.AddProperty(cProperty::InitFloat<&A::GetFOWRangeRadius, &A::SetFOWRangeRadius>("FOWRangeRadius"));
    descriptor.AddProperty(cProperty::InitFloat<&A::GetFOWRangeInnerRadius, &A::SetFOWRangeInnerRadius>("FOWRangeInnerRadius"));
    descriptor.AddProperty(cProperty::InitFloat<&A::GetFOWRangeModifier, &A::SetFOWRangeModifier>("FOWRangeModifier"));
    // Bound to StoreActDetectionModifier, not to SetActDetectionModifier, which the detection
    // state calls when its factor changes.
    descriptor.AddProperty(cProperty::InitFloat<&A::GetActDetectionModifier, &A::StoreActDetectionModifier>("ActDetectionModifier"))
        ->SetAttribute(kAttributeHidden, new cAttribute);
    descriptor.AddProperty(cProperty::InitInt<&A::GetSelectionGroup, &A::SetSelectionGroup>("SelectionGroup"));
    descriptor.AddProperty(cProperty::InitString<&A::GetSquadName, &A::SetSquadName>("SquadName"));
    descriptor.AddProperty(cProperty::InitBool<&A::GetAITarget, &A::SetAITarget>("AITarget"));
    descriptor.AddProperty(cProperty::InitBool<&A::GetAIMountTarget, &A::SetAIMountTarget>("AIMountTarget"));
    descriptor.AddProperty(cProperty::InitBool<&A::GetControlDisabled, &A::SetControlDisabled>("ControlDisabled"));
    descriptor.AddProperty(cProperty::InitFloat<&A::GetHpBarZOffset, &A::SetHpBarZOffset>("hpBarZOffset"));
    // The detection state is a member of the actor and holds a pointer back to it, so its contents
    // are filled in where it stands.
    descriptor.AddProperty(cProperty::InitObjectPtr<&A::GetDetectionState, &A::SetDetectionState>("DetectionState"))
        ->SetAttribute(kAttributeFillInPlace, new cAttribute)
        ->SetAttribute(kAttributeTransient, new cAttribute);
    descriptor.AddProperty(cProperty::InitFloat<&A::GetMinTurnAngle, &A::SetMinTurnAngle>("MinTurnAngle"));
    descriptor.AddProperty(cProperty::InitFloat<&A::GetMaxTurnAngle, &A::SetMaxTurnAngle>("MaxTurnAngle"));
}

QV_DEFINE_ENTITY_DESCRIPTOR(cActorEntity, cDamageableEntity, &cActorEntity::DescribeClass)

cActorEntity::cActorEntity() : m_Sight(std::make_unique<cActorSight>(*this))
{
    InstallActorSightSource();
    // Without an owner the detection state would still record changes, but would queue nothing for
    // recomputing and pass no factor on.
    m_DetectionState.SetOwner(this);
    m_StateIcons = GetActorOverlayMaker().NewStateIcons();
    // The selection messages are filtered by the class id of cQVEntity, not by that of the actor's
    // own class.
    const int32_t entityClass = int32_t(cQVEntity::GetClassDescriptor()->GetClassId());
    // The actor is both listener and sender filter, so it hears of its own selection and not of
    // other actors'.
    GetMessageManager()->AddListener(cMessageListener::Make<&cActorEntity::OnSelectedMessage>(
        this, cMessageListener::kFilterSenderAndType, this, entityClass, kQVEntityMsgSelected));
    GetMessageManager()->AddListener(cMessageListener::Make<&cActorEntity::OnDeselectedMessage>(
        this, cMessageListener::kFilterSenderAndType, this, entityClass, kQVEntityMsgDeselected));
}

// Gives back the overlays, listeners and list entries the actor owns. The weapon listener is added
// in NotifyComponents and not in the constructor, but it is removed here with the other two.
cActorEntity::~cActorEntity()
{
    GetActorOverlayMaker().DeleteHPBar(m_HPBar);
    GetActorOverlayMaker().DeleteStateIcons(m_StateIcons);
    GetMessageManager()->RemoveListeners(this, MessageCallback<&cActorEntity::OnSelectedMessage>());
    GetMessageManager()->RemoveListeners(this, MessageCallback<&cActorEntity::OnDeselectedMessage>());
    GetMessageManager()->RemoveListeners(this, MessageCallback<&cActorEntity::OnWeaponFiredMessage>());
    for (tObjectRef<>* reference : m_References)
        delete reference;
    for (tObjectRef<>* marker : m_MoveMarkers)
        delete marker;
    // The queue holds plain pointers, so an entry left behind would dangle. The walk goes from the
    // end because RemoveAt shifts later entries down, and it doesn't stop at the first match.
    tArray<cActorEntity*>& queue = GetSightRecomputeQueue();
    for (int32_t i = queue.GetCount() - 1; i >= 0; --i)
        if (queue[i] == this)
            queue.RemoveAt(i);
}

// Stores a newly allocated reference to the same object, which the list owns until
// RemoveReferenceAt or the destructor deletes it. With three entries, index -1 or 4 appends, while
// 3 is passed to Insert as the position just past the last.
void cActorEntity::InsertReference(const tObjectRef<>& reference, int32_t index)
{
    auto* copy = new tObjectRef<>(reference.Get());
    if (index < 0 || index > m_References.GetCount())
        m_References.Add(copy);
    else
        m_References.Insert(copy, index);
}

// Frees the reference made by InsertReference before its slot goes; the list holds plain pointers,
// so removing the slot alone would leak it. A bad index is ignored.
void cActorEntity::RemoveReferenceAt(int32_t index)
{
    if (!m_References.IsValidIndex(index))
        return;
    delete m_References[index];
    m_References.RemoveAt(index);
}

// Null can mean a bad index or an entry whose reference is empty; a caller can't tell the two
// apart.
cReferencedObject* cActorEntity::GetReferenceAt(int32_t index) const
{
    return m_References.IsValidIndex(index) ? m_References[index]->Get() : nullptr;
}

const char* cActorEntity::GetCachedComponentClassName(eActorComponent slot)
{
    return slot >= 0 && slot < kActorComponentCount ? kCacheSlots[slot].ClassName : "";
}

// Answers from the slot if it is filled, otherwise searches and stores what it finds. A failed
// search stores nothing, so the next call searches again. Because a reference to the slot is
// taken, assigning to cached writes straight into m_Cache.
cObject* cActorEntity::GetCachedComponent(eActorComponent slot)
{
    if (slot < 0 || slot >= kActorComponentCount)
        return nullptr;
    const tCacheSlot& kind = kCacheSlots[slot];
    cObject*& cached = m_Cache[slot];
    // While IsTearingDown holds, an empty slot is answered with null and no search. The heal and
    // repair templates are exempt through AlwaysLookUp, since NotifyComponents leaves those two
    // slots unfilled.
    if (cached != nullptr || (IsTearingDown() && !kind.AlwaysLookUp))
        return cached;
    // The AI is found with a cast to cUnitAI and not through the class registry. The slot keeps
    // the component pointer, and GetUnitAI does the cast to cUnitAI again for its callers.
    if (slot == kActorUnitAI) {
        for (int32_t i = 0; i < GetComponentCount() && cached == nullptr; ++i)
            if (dynamic_cast<cUnitAI*>(GetComponentAt(i)) != nullptr)
                cached = GetComponentAt(i);
        return cached;
    }
    // A class name the registry doesn't know gives null and leaves the slot empty, so a later call
    // can still succeed.
    const cClassDescriptor* descriptor = cClassRegistry::FindClass(cString(kind.ClassName));
    if (descriptor == nullptr)
        return nullptr;
    // An actor without an entity base has no templates, and its slot simply stays empty.
    if (kind.Template) {
        if (const cEntityBase* base = GetEntityBase())
            cached = base->FindComponentBase(descriptor);
    } else {
        // The entity's own lookup goes first. The scan after it also accepts derived classes,
        // through IsKindOf, and takes the first match in list order.
        cached = GetComponent(descriptor);
        // Components given to the entity one by one are in its list but not in its class table.
        for (int32_t i = 0; i < GetComponentCount() && cached == nullptr; ++i)
            if (cComponent* component = GetComponentAt(i); component != nullptr && component->GetDescriptor()->IsKindOf(descriptor))
                cached = component;
    }
    return cached;
}

cUnitAI* cActorEntity::GetUnitAI()
{
    // The cross-cast is kept while the slot holds the same object of the same class: one being destroyed
    // is of its base classes by then, and is cast anew.
    cObject* component = GetCachedComponent(kActorUnitAI);
    if (component == nullptr)
        return nullptr;
    // The comparison costs far less than a dynamic_cast, so repeated calls for an unchanged
    // component return the stored result.
    const cClassDescriptor* descriptor = component->GetDescriptor();
    if (component != m_UnitAICastFrom || descriptor != m_UnitAICastClass) {
        m_UnitAICastFrom = component;
        m_UnitAICastClass = descriptor;
        m_UnitAICast = dynamic_cast<cUnitAI*>(component);
    }
    return m_UnitAICast;
}

// The whole cache is dropped after an insertion, because the new component may now be the right
// answer for a slot. Lookups fill the slots again when they are next asked.
void cActorEntity::InsertComponent(cComponent* component, int32_t position)
{
    cDamageableEntity::InsertComponent(component, position);
    for (cObject*& cached : m_Cache)
        cached = nullptr;
}

// The slots are emptied before the base class takes the component out: they are plain pointers and
// would not notice it going.
void cActorEntity::RemoveComponentAt(int32_t position)
{
    for (cObject*& cached : m_Cache)
        cached = nullptr;
    cDamageableEntity::RemoveComponentAt(position);
}

namespace
{
constexpr float kSightInnerFactor = 0.9f;
constexpr float kSightInnerOffset = 192.0f;
// Sight keeps at least this much above the model's bounding sphere.
constexpr float kSightHeightMargin = 4.5f;
// The fog of war's "seen" level of a tint's red channel.
constexpr uint32_t kSeenLevel = 192;
// The groups are numbered from 0, so LeaveSelectionGroups goes through "SelectionGroup0" to
// "SelectionGroup9".
constexpr int32_t kSelectionGroupCount = 10;

cQVWorld* CurrentQVWorld() { return cQVWorld::GetCurrentQVWorld(); }

// With no current world no team counts as human, so behaviours are not locked and none are forced.
bool IsHumanTeam(int32_t team)
{
    const cQVWorld* world = CurrentQVWorld();
    return world != nullptr && world->IsHumanTeam(team);
}

int32_t LocalPlayer() { return LocalPlayerTeam(); }

int32_t Relation(int32_t t, int32_t p) { return TeamRelation(t, p); }

bool InLevelEditor()
{
    const cApplication* application = GetApplication();
    // Mode 1 is the level editor.
    return application != nullptr && application->GetCurrentModeIndex() == 1;
}

// With no game instance the answer is false, and SetNationality then applies its single-player
// rule.
bool IsMultiplayerGame()
{
    const cQVGame* game = cQVGame::FindInstance();
    return game != nullptr && game->IsMultiplayer();
}

// Team 2 gives "SelectorTeam2". SetTeam builds the name once for the old team and once for the
// new, so both must come from here to match.
cString TeamGroupName(int32_t team)
{
    cString name;
    name.Format("SelectorTeam%d", int(team));
    return name;
}

// 1 is friendly and -1 is enemy; any other relation, 0 included, falls into the neutral group.
const char* RelationGroupName(int32_t relation)
{
    return relation == 1 ? "SelectorFriendly" : relation == -1 ? "SelectorEnemy" : "SelectorNeutral";
}

// Direction on the ground in radians, from -pi to pi, with height ignored: (1, 0) gives 0 and (0,
// 1) gives pi/2. A zero vector also gives 0, so a point right at the actor counts as lying along
// the x axis.
float SignedGroundAngle(const tVec3& v)
{
    return std::atan2(v.y, v.x);
}
} // namespace

// Actors waiting for their sight to be worked out again. Being local to the function, the list is
// created on first use and doesn't depend on the order in which other statics are set up.
tArray<cActorEntity*>& GetSightRecomputeQueue()
{
    static tArray<cActorEntity*> queue{1};
    return queue;
}

// ---- detection state

void cDetectionState::MarkSightDirty()
{
    // The flag doubles as "already queued", so several changes in a row add the actor once. It has
    // to be cleared before a later change can queue the actor again.
    if (m_InvalidSightPos)
        return;
    m_AlreadySeen = false;
    m_InvalidSightPos = true;
    if (m_Owner != nullptr)
        GetSightRecomputeQueue().Add(m_Owner);
}

// True on the one call that takes the counter from 1 to 0: starting at 3 the answers are false,
// false, true. The counter then goes on below zero and the answer stays false until a new shot
// sets it.
bool cDetectionState::CountDownFireModifier() { return m_FireModifierCounter-- == 1; }

// Steps the state down towards 0 and keeps the value it had before. From 2 the pair (last,
// current) goes (2, 1), (1, 0), (0, 0), so the moment of reaching 0 shows as last 1 and current 0.
int32_t cDetectionState::AdvanceSpotState()
{
    m_LastSpotState = m_SpotState;
    if (m_SpotState != 0)
        --m_SpotState;
    return m_SpotState;
}

// The hidden modifier counts only while m_Visible is 0; the -1 that SetTeam stores is treated like
// visible here. With a hidden modifier of 0.5 and a fire modifier of 2 the factor is 4 when
// visible and 1 when not.
float cDetectionState::GetDetectionFactor() const
{
    const float factor = m_Visible != 0 ? m_FireModifier : m_HiddenModifier * m_FireModifier;
    return factor * factor;
}

void cDetectionState::SendDetectionFactor()
{
    if (m_Owner != nullptr)
        m_Owner->SetActDetectionModifier(GetDetectionFactor());
}

// A plain copy of the state. A field added here needs its counterpart in RestoreFrom, or it is
// lost when a battle is resumed.
void cDetectionState::SaveInto(tSavedSightActor& saved) const
{
    saved.HiddenModifier = m_HiddenModifier;
    saved.FireModifier = m_FireModifier;
    saved.FireModifierCounter = m_FireModifierCounter;
    saved.SpotState = m_SpotState;
    saved.LastSpotState = m_LastSpotState;
    saved.Visible = m_Visible;
    saved.InvalidSightPos = m_InvalidSightPos;
    saved.CanLook = m_CanLook;
    saved.PrevCanLook = m_PrevCanLook;
    saved.AlreadySeen = m_AlreadySeen;
}

// Writes the fields directly and not through the setters, so restoring sends the owner no factor,
// updates no overlays and adds nothing to the recompute queue.
void cDetectionState::RestoreFrom(const tSavedSightActor& saved)
{
    m_HiddenModifier = saved.HiddenModifier;
    m_FireModifier = saved.FireModifier;
    m_FireModifierCounter = saved.FireModifierCounter;
    m_SpotState = saved.SpotState;
    m_LastSpotState = saved.LastSpotState;
    m_Visible = saved.Visible;
    m_InvalidSightPos = saved.InvalidSightPos;
    m_CanLook = saved.CanLook;
    m_PrevCanLook = saved.PrevCanLook;
    m_AlreadySeen = saved.AlreadySeen;
}

void cDetectionState::SetHiddenModifier(float v)
{
    // An unchanged value returns early, which keeps repeated calls from queueing the actor for
    // nothing.
    if (v == m_HiddenModifier)
        return;
    m_HiddenModifier = v;
    MarkSightDirty();
    SendDetectionFactor();
}

void cDetectionState::SetFireModifier(float v)
{
    if (v == m_FireModifier)
        return;
    m_FireModifier = v;
    MarkSightDirty();
    SendDetectionFactor();
}

// Takes -1 for no verdict yet, 0 for unseen and above 0 for seen; only the last sets
// m_AlreadySeen. The factor is sent again because m_Visible decides whether the hidden modifier
// counts.
void cDetectionState::SetVisible(int32_t v)
{
    if (v == m_Visible)
        return;
    m_Visible = v;
    if (v > 0)
        m_AlreadySeen = true;
    if (m_Owner != nullptr) {
        m_Owner->PropagateVisibilityToMounted();
        SendDetectionFactor();
    }
}

void cDetectionState::SetCanLook(bool v)
{
    if (v == m_CanLook)
        return;
    // Stored before the owner is told, because both of the owner's updates read it back through
    // GetCanLook.
    m_CanLook = v;
    if (m_Owner != nullptr) {
        m_Owner->UpdateOverlayVisibility(true);
        m_Owner->UpdateSightRegistration();
    }
}

// ---- actor

void cActorEntity::SetEntityBaseName(cString name)
{
    // The base class takes the name first, so GetEntityBase below is asked under the new name.
    // Firing and movement are then overwritten from it, while the other three behaviours keep the
    // actor's values.
    cDamageableEntity::SetEntityBaseName(name);
    if (const auto* base = dynamic_cast<const cActorEntityBase*>(GetEntityBase())) {
        SetFiringBehavior(base->GetFiringBehavior());
        SetMovementBehavior(base->GetMovementBehavior());
    }
}

void cActorEntity::SetEntityBase(cEntityBase* entityBase)
{
    cDamageableEntity::SetEntityBase(entityBase);
    if (const auto* base = dynamic_cast<const cActorEntityBase*>(entityBase))
        m_Static = base->GetStaticBehavior();
}

// Completes the actor once its components are in place. The order matters: component slots are
// filled before the base class is notified, overlays need the model and damage receiver, and the
// ranges are set before a dead actor has them taken away.
void cActorEntity::NotifyComponents()
{
    // Filling the slots now matters because an empty one may later be answered without a search.
    // The two templates left out are looked up on demand.
    for (int32_t slot = 0; slot < kActorComponentCount; ++slot)
        if (slot != kActorHealControllerBase && slot != kActorRepairControllerBase)
            GetCachedComponent(eActorComponent(slot));
    cDamageableEntity::NotifyComponents();
    const auto* base = dynamic_cast<const cActorEntityBase*>(GetEntityBase());
    if (base != nullptr)
        m_Static = base->GetStaticBehavior();
    // The sight height is raised and not lowered: a model with a bounding radius of 3 needs at
    // least 7.5, so 5 becomes 7.5 while 9 stays. A model without a valid box changes nothing.
    if (cTGroup* model = GetModel().Get())
        if (const tBoundingBox* box = model->GetWorldBoundingBox(); box != nullptr && box->valid != 0)
            m_SightHeight = std::max(m_SightHeight, box->radius + kSightHeightMargin);
    if (base != nullptr && base->GetShowHPBar())
        SetUpOverlays(*base);
    m_DetectionState.MarkSightDirty();
    // A neutral actor enters sight only if it is a unit; SetTeam keeps the same rule when the team
    // changes later.
    if (GetTeam() != 0 || dynamic_cast<cUnit*>(this) != nullptr)
        m_Sight->SetEntered(true);
    UpdateSightRegistration();
    if (IsHumanTeam(GetTeam()))
        m_LockBehaviors = true;
    UpdateOverlayVisibility(true);
    SetTearDown(true);
    // A loaded battle's ranges are the saved ones: a crew's or passengers' reach, and what a fallen unit
    // kept.
    const bool resumed = IsResumingSavedGame();
    // The template's range would otherwise overwrite the range a resumed battle has restored.
    if (base != nullptr && !resumed)
        m_FOWRangeRadius = base->GetFOWRangeRadius();
    // An actor placed dead sees nothing. On resuming, the ranges are left as loaded, but it still
    // leaves sight.
    if (!Alive) {
        if (!resumed) {
            m_FOWRangeRadius = 0.0f;
            m_SightRadius = 0.0f;
            m_FOWRangeInnerRadius = 0.0f;
        }
        m_Sight->SetEntered(false);
    }
    // Hears of shots whose sender is this actor, under the class id of cWeapon and message number
    // 0.
    GetMessageManager()->AddListener(cMessageListener::Make<&cActorEntity::OnWeaponFiredMessage>(
        this, cMessageListener::kFilterSenderAndType, this, int32_t(cWeapon::GetClassDescriptor()->GetClassId()), 0));
    LayoutThreeDIcons();
    // 0 is "Undefined" and 3 is "Wrecks Only". A value set on the actor beforehand is kept.
    if (m_DestroyEmptyBehavior == 0)
        m_DestroyEmptyBehavior = 3;
}

// The base class goes first because the sight registration reads IsActive. The AI sleeps and wakes
// with the actor.
void cActorEntity::SetActive(bool active)
{
    cDamageableEntity::SetActive(active);
    UpdateSightRegistration();
    if (cUnitAI* ai = GetUnitAI()) {
        if (active)
            ai->Resume();
        else
            ai->Suspend();
    }
}

void cActorEntity::Activate()
{
    cDamageableEntity::Activate();
    UpdateSightRegistration();
}

void cActorEntity::OnGameStarted()
{
    cDamageableEntity::OnGameStarted();
    UpdateOverlayVisibility(true);
}

// IsVisible is asked again after the base class has acted, so what counts is the resulting state
// and not the argument. An actor that has gone out of view can't stay selected.
void cActorEntity::SetVisible(bool visible)
{
    if (visible == IsVisible())
        return;
    cDamageableEntity::SetVisible(visible);
    UpdateOverlayVisibility(true);
    if (!IsVisible())
        DeselectActor();
}

// Invisibility matters on both sides: the dirty mark has the actor's own sight worked out again,
// and the registration stops it from acting as a spotter.
void cActorEntity::SetInvisible(bool invisible)
{
    cDamageableEntity::SetInvisible(invisible);
    m_DetectionState.MarkSightDirty();
    UpdateSightRegistration();
}

namespace
{
// The "Interface/Ingame" tuning of the world; a world's own defaults without one.
struct tOverlayTuning
{
    // The sizes are relative: SetUpOverlays multiplies the bar's width by the bounding radius and
    // the bar's height, icon size and gap by the model's height.
    float BarWidth = 0.5f;
    float BarHeight = 0.1f;
    float ZOffsetMultiplier = 1.05f;
    float ZOffset = 0.1f;
    float IconSize = 0.1f;
    float IconGap = 0.04f;
    float IconZOffsetMultiplier = 1.1f;
};

tOverlayTuning OverlayTuning()
{
    tOverlayTuning tuning;
    if (const cQVWorld* world = CurrentQVWorld()) {
        tuning.BarWidth = world->GetRelativeHPBarWidth();
        tuning.BarHeight = world->GetRelativeHPBarHeight();
        tuning.ZOffsetMultiplier = world->GetHPBarZOffsetMultiplier();
        tuning.ZOffset = world->GetHPBarZOffset();
        tuning.IconSize = world->GetRelativeStateIconSize();
        tuning.IconGap = world->GetRelativeStateIconGap();
        tuning.IconZOffsetMultiplier = world->GetStateIconZOffsetMultiplier();
    }
    return tuning;
}
} // namespace

// Creates the health bar and lays out the icons from the model's size, the world's tuning and the
// template's factors. It must run after the model and damage receiver are there, or the bar gets
// the wrong size or is dropped.
void cActorEntity::SetUpOverlays(const cActorEntityBase& base)
{
    cActorOverlayMaker& maker = GetActorOverlayMaker();
    m_HPBar = maker.NewHPBar();
    const float r = GetBoundingRadius();
    // The bounding radius stands in for the height when the model has no valid box.
    float h = r;
    if (cTGroup* model = GetModel().Get())
        if (const tBoundingBox* box = model->GetLocalBoundingBox(); box != nullptr && box->valid != 0)
            h = (box->max.z - box->min.z) * model->GetMaxScale();
    // An actor that can't take damage has no bar, but its state icons are still set up below.
    if (GetDamageReceiver() == nullptr) {
        maker.DeleteHPBar(m_HPBar);
        m_HPBar = nullptr;
    }
    // With a height of 2, the default tuning and a template factor of 1, the bar floats 2 x 1.05 +
    // 0.1 = 2.2 above the actor's position.
    const tOverlayTuning tuning = OverlayTuning();
    // A stored offset is the level designer's.
    if (m_HpBarZOffset == 0.0f)
        m_HpBarZOffset = (h * tuning.ZOffsetMultiplier + tuning.ZOffset) * base.GetHPBarZOffsetFactor();
    const tVec3& p = GetPosition();
    const tVec3 place{p.x, p.y, p.z + m_HpBarZOffset};
    const tVec2 factor = base.GetHPBarSizeFactor();
    if (m_HPBar != nullptr) {
        tHPBarSetup bar;
        bar.Owner = this;
        bar.Size = {factor.x * tuning.BarWidth * r, factor.y * tuning.BarHeight * h};
        bar.Position = place;
        // The level editor shows the real team; in play the bar takes the team the local player is
        // allowed to see.
        bar.Side = InLevelEditor() ? GetTeam() : GetVisibleTeam(LocalPlayer());
        bar.HasValues = true;
        bar.Maximum = GetMaxHitPoints();
        bar.Value = GetHitPoints();
        m_HPBarHeight = bar.Size.y;
        maker.SetUpHPBar(m_HPBar, bar);
    }
    tStateIconsSetup icons;
    // The same product as the bar's width, so the row of icons is as wide as the bar.
    icons.RowWidth = factor.x * tuning.BarWidth * r;
    icons.IconSize = h * tuning.IconSize;
    icons.Gap = h * tuning.IconGap;
    // One offset above and one below, the same distance apart from the anchor: a height of 2 with
    // the default multiplier gives 2.2 and -2.2.
    icons.Offsets = {h * tuning.IconZOffsetMultiplier, -(h * tuning.IconZOffsetMultiplier)};
    icons.Position = place;
    maker.SetUpStateIcons(m_StateIcons, icons);
}

void cActorEntity::PlaceOverlays(const tVec3& position) { GetActorOverlayMaker().PlaceOverlays(m_HPBar, m_StateIcons, position); }

// Position and both transform setters each move the overlays themselves, since they don't follow
// the model. The offset is added to world z, so a tilted actor still has its bar straight above
// it.
void cActorEntity::SetPosition(const tVec3& p)
{
    cDamageableEntity::SetPosition(p);
    PlaceOverlays({p.x, p.y, p.z + m_HpBarZOffset});
}

void cActorEntity::SetTransform(const tMatrix4& world)
{
    cDamageableEntity::SetTransform(world);
    // The position is read back after the base class has taken the matrix, because here it isn't
    // passed in separately.
    const tVec3& p = GetPosition();
    PlaceOverlays({p.x, p.y, p.z + m_HpBarZOffset});
}

void cActorEntity::SetTransform(const tVec3& position, const tQuat& rotation)
{
    cDamageableEntity::SetTransform(position, rotation);
    PlaceOverlays({position.x, position.y, position.z + m_HpBarZOffset});
}

void cActorEntity::SetHpBarZOffset(float v)
{
    m_HpBarZOffset = v;
    const tVec3& p = GetPosition();
    PlaceOverlays({p.x, p.y, p.z + v});
}

void cActorEntity::SetNationality(cString name)
{
    cDamageableEntity::SetNationality(name);
    // The old icon goes before the early return, so an actor that changes to one of the two known
    // sides doesn't keep the icon it had.
    GetActorOverlayMaker().RemoveStateIcons(m_StateIcons, cString("Nationality"));
    // A single-player game knows its two sides without an icon.
    if (!IsMultiplayerGame() && (GetNationality() == cString("German") || GetNationality() == cString("British")))
        return;
    if (!GetNationality().IsEmpty())
        GetActorOverlayMaker().AddStateIcon(m_StateIcons, cString("Nationality_") + GetNationality());
}

// Moves the actor to another team and carries the change through sight, orders, selector groups
// and AI. The old team is needed throughout and is read first. The new one is in place before
// groups, message and registration, which read it through GetTeam.
void cActorEntity::SetTeam(int32_t team)
{
    const int32_t old = GetTeam();
    if (team == old)
        return;
    // Read before the base class changes the team, as it is the team held before the current one.
    const int32_t older = GetLastTeam();
    // Leaving neutral puts the actor into sight. Becoming neutral takes it out unless it is a
    // unit.
    if (old == 0)
        m_Sight->SetEntered(true);
    else if (team == 0 && dynamic_cast<cUnit*>(this) == nullptr)
        m_Sight->SetEntered(false);
    m_DetectionState.MarkSightDirty();
    // -1 is neither seen nor unseen, so whichever verdict comes next counts as a change.
    m_DetectionState.SetVisible(-1);
    m_DetectionState.SetSpotState(0);
    // The sight server starts afresh too, so its next verdict differs and reaches the detection state.
    m_Sight->DetectionState.Visible = -1;
    cDamageableEntity::SetTeam(team);
    // An actor turned neutral is stopped. One leaving neutral is reset if it had a team before
    // that, except when an AI team gets its own back. Going 2, 0, 1 resets; going 2, 0, 2 resets
    // only if team 2 is human; an actor that was neutral before as well gets no order.
    if (cCommandExecutor* executor = GetCommandExecutor()) {
        if (team == 0)
            executor->PostCommand(new cCmdStop, 0);
        else if (old == 0 && older != 0 && !(older == team && !IsHumanTeam(team)))
            executor->PostCommand(new cCmdReset, 0);
    }
    cObjectGroups* groups = cObjectGroups::GetInstance();
    const int32_t player = LocalPlayer();
    // The group names are rebuilt from the old team to find the entries to drop. Leaving one out
    // would keep the actor in the old side's selector.
    groups->Remove(TeamGroupName(old), this);
    groups->Remove(cString(RelationGroupName(Relation(old, player))), this);
    groups->Add(TeamGroupName(GetTeam()), this);
    groups->Add(cString(RelationGroupName(Relation(GetTeam(), player))), this);
    // The message carries the old team; a listener can read the new one from the actor.
    tMessageParameter<int32_t> previous(old);
    PostEntityMessage(kQVEntityMsgChangeTeam, &previous);
    UpdateSightRegistration();
    if (cUnitAI* ai = GetUnitAI()) {
        if (GetTeam() == 0)
            ai->Suspend();
        else
            ai->Resume();
    }
    // Without a fog of war everything shows.
    if (Relation(GetTeam(), player) == 1 || CurrentQVWorld() == nullptr || CurrentQVWorld()->GetFOWManager() == nullptr) {
        m_DetectionState.MarkSightDirty();
        m_DetectionState.SetVisible(-1);
        m_DetectionState.SetSpotState(0);
        // An actor on the local player's side is shown at once and doesn't wait for a verdict from
        // the fog.
        SetVisible(true);
    }
}

void cActorEntity::SetTintColor(int32_t index, uint32_t colour)
{
    if (colour == GetTintColor(index))
        return;
    cDamageableEntity::SetTintColor(index, colour);
    // Bits 16 to 23 of the first tint are its red channel, where the fog of war leaves its level.
    // 0xC0 is 192 and still hides the overlays; 0xC1 shows them if the other conditions hold.
    if (index == 0)
        UpdateOverlayVisibility(((colour >> 16) & 0xFFu) > kSeenLevel);
}

namespace
{
// The balance of a melee fight drawn on the melee icon: green 2 x f long, red 2 x (1 - f).
void ScaleBalanceBar(cTNode& node, float length)
{
    tMatrix4& local = node.GetLocalMatrixForWriting();
    // The first row's length is the node's size along its x axis, so scaling by length / norm sets
    // that size and keeps the direction. A row of length 4 asked to be 1 is multiplied by 0.25. A
    // row of zeros has no direction and stays zero.
    const float norm = std::sqrt(local.m[0] * local.m[0] + local.m[1] * local.m[1] + local.m[2] * local.m[2]);
    const float scale = norm > 0.0f ? length / norm : 0.0f;
    for (int i = 0; i < 3; ++i)
        local.m[i] *= scale;
    // The local matrix was changed in place, so transforms worked out from it are out of date.
    node.InvalidateTransforms();
}

// Walks the whole model tree by name. With f at 0.75 the green bar is 1.5 long and the red 0.5;
// together they keep a length of 2.
void DrawMeleeBalance(cTNode* node, float f)
{
    if (node == nullptr)
        return;
    if (node->GetName() == cString("HP_GREEN"))
        ScaleBalanceBar(*node, 2.0f * f);
    else if (node->GetName() == cString("HP_RED"))
        ScaleBalanceBar(*node, 2.0f * (1.0f - f));
    for (cTNode* child : node->GetChildren())
        DrawMeleeBalance(child, f);
}

cString MeleeIconName()
{
    const cQVGame* game = cQVGame::FindInstance();
    return game != nullptr ? game->GetMeleeIcon() : cString(kDefaultMeleeIcon);
}
} // namespace

// A marker on the target of every queued move order while selected, as many as the pool gives.
void cActorEntity::DrawMoveMarkers()
{
    cCommandExecutor* executor = GetCommandExecutor();
    if (!m_Selected || executor == nullptr)
        return;
    cActorOverlayMaker& maker = GetActorOverlayMaker();
    int32_t m = 0;
    // i walks the queue and m the markers, which advance only on move orders. Other orders in
    // between use up no marker.
    for (int32_t i = 0; i < executor->GetQueueCount(); ++i) {
        const auto* move = dynamic_cast<const cCmdMove*>(executor->GetQueuedAt(i));
        if (move == nullptr)
            continue;
        if (m < m_MoveMarkers.GetCount()) {
            // The slot exists but its reference has gone empty, so a new marker is taken into the
            // same slot.
            if (m_MoveMarkers[m]->Get() == nullptr) {
                if (cReferencedObject* marker = maker.NewMoveMarker())
                    *m_MoveMarkers[m] = marker;
                else {
                    // The pool is dry, so this move takes the next marker still held. With slots
                    // A, empty, C and three moves, the first gets A, the second C, and the third
                    // finds no slot left, asks the pool in vain and ends the loop.
                    while (m < m_MoveMarkers.GetCount() && m_MoveMarkers[m]->Get() == nullptr)
                        ++m;
                    if (m == m_MoveMarkers.GetCount())
                        return;
                }
            }
        } else {
            // More moves than slots: the list grows by one while the pool still gives markers, and
            // the slots are kept for later calls.
            cReferencedObject* marker = maker.NewMoveMarker();
            if (marker == nullptr)
                return;
            m_MoveMarkers.Add(new tObjectRef<>(marker));
        }
        maker.PlaceMoveMarker(m_MoveMarkers[m]->Get(), move->GetPos());
        ++m;
    }
}

// Also updates the move markers and the melee balance, so both stand still while the actor isn't
// visible.
void cActorEntity::DrawDebugText()
{
    if (!IsVisible())
        return;
    cDamageableEntity::DrawDebugText();
    DrawMoveMarkers();
    cMountPoint* mount = GetMountPoint();
    if (mount == nullptr)
        return;
    // The balance is drawn on the melee icon's own model, so an actor not showing that icon has
    // nothing to update.
    const int32_t found = FindThreeDIcon(MeleeIconName());
    if (found < 0)
        return;
    // The limits keep both bars from reaching zero length. ScaleBalanceBar works from the current
    // row, so a bar once scaled to zero could not grow again.
    float f = std::clamp(mount->GetLastMeleeWeight(), 0.01f, 0.99f);
    // Turned round for an enemy, so green stands for the local player's side: a weight of 0.7
    // becomes 0.3, giving green 0.6 and red 1.4.
    if (Relation(GetTeam(), LocalPlayer()) == -1)
        f = 1.0f - f;
    DrawMeleeBalance(GetThreeDIcon(found)->GetModel(), f);
}

void cActorEntity::LeaveSelectionGroups()
{
    cObjectGroups* groups = cObjectGroups::GetInstance();
    for (int32_t i = 0; i < kSelectionGroupCount; ++i) {
        cString name;
        name.Format("SelectionGroup%d", int(i));
        groups->Remove(name, this);
    }
}

// The base class handles the death first. The actor then loses its overlays, sight, selection and
// groups, and the headquarters are asked last, when the rest of the actor's state is settled.
void cActorEntity::OnDeath(cMessageParameter* parameter)
{
    cDamageableEntity::OnDeath(parameter);
    GetActorOverlayMaker().RemoveStateIcons(m_StateIcons, cString());
    UpdateOverlayVisibility(true);
    UpdateSightRegistration();
    m_Sight->SetEntered(false);
    DeselectActor();
    LeaveSelectionGroups();
    ReevaluateHeadquartersAround();
}

void cActorEntity::ReevaluateHeadquartersAround()
{
    cAreaWorld* world = cAreaWorld::Current();
    if (world == nullptr)
        return;
    // One death's list keeps its storage for the next (a capture that ends in another death takes its
    // own): a battle's losses make no heap objects for it.
    static std::vector<cQVEntity*> kept;
    std::vector<cQVEntity*> entities;
    // Takes the kept storage and leaves an empty list in its place, so a nested call works on its
    // own list and doesn't disturb the one being walked.
    entities.swap(kept);
    entities.clear();
    world->AllEntities(entities);
    // A headquarters works out its capture again only if the dead actor stood inside it.
    for (cQVEntity* entity : entities)
        if (auto* hq = dynamic_cast<cHQ*>(entity); hq != nullptr && hq->IsPointInside(GetCachedPosition()))
            hq->UpdateCapture();
    // The larger of the two buffers is kept, whether it came from this call or a nested one; the
    // other is freed on return.
    if (entities.capacity() > kept.capacity())
        entities.swap(kept);
}

void cActorEntity::SetControlDisabled(bool v)
{
    if (v == m_ControlDisabled)
        return;
    m_ControlDisabled = v;
    // Losing control drops the actor from the selection and its numbered groups. Getting control
    // back doesn't restore them.
    if (v) {
        DeselectActor();
        LeaveSelectionGroups();
    }
}

void cActorEntity::SetLockBehaviors(bool v) { m_LockBehaviors = v; }

// The name is stored even without an AI; with one, the squad found under that name is assigned at
// once.
void cActorEntity::SetSquadName(cString v)
{
    m_SquadName = v;
    if (cUnitAI* ai = GetUnitAI())
        ai->SetSquad(GetAISquadFinder().FindSquad(v));
}

void cActorEntity::SetFOWRangeRadius(float v)
{
    if (v == m_FOWRangeRadius)
        return;
    m_FOWRangeRadius = v;
    m_DetectionState.MarkSightDirty();
}

void cActorEntity::SetSightRadius(float v)
{
    // Only a changed radius marks sight dirty, but the inner radius below is written on each call
    // and replaces a value set separately.
    if (v != m_SightRadius) {
        m_SightRadius = v;
        m_DetectionState.MarkSightDirty();
    }
    // Works out to the square root of v squared minus 213.3. A radius of 20 gives 400 - 213.3 =
    // 186.7 and an inner radius of about 13.7. A radius of 14 gives a negative number, which is
    // why the root is guarded and the result is 0.
    const float quotient = (kSightInnerFactor * v * v - kSightInnerOffset) / kSightInnerFactor;
    m_FOWRangeInnerRadius = quotient > 0.0f ? std::sqrt(quotient) : 0.0f;
}

// Works out afresh whether the actor can be watched and whether it looks, and brings the sight
// server and the fog of war into line. It must be called after a change to team, activity, life,
// invisibility or CanLook, since it reads them as they are now.
void cActorEntity::UpdateSightRegistration()
{
    const cQVWorld* world = CurrentQVWorld();
    if (world == nullptr)
        return;
    const bool looks = GetTeam() != 0 && m_DetectionState.GetCanLook() && IsActive() && Alive && !GetInvisible();
    // The sight server recomputes whoever stands in the level and tries the lookers as observers.
    if (cSightServer* server = world->GetSightServer()) {
        // Being watched and looking are separate: a neutral unit can be watched though it spots
        // for nobody.
        if (m_Sight->IsEntered() && Alive)
            server->AddWatched(*m_Sight);
        else
            server->RemoveWatched(*m_Sight);
        if (looks)
            server->AddSpotter(*m_Sight);
        else
            server->RemoveSpotter(*m_Sight);
    }
    if (world->GetFOWManager() == nullptr)
        return;
    // The lookers: the fog of war reveals only round an actor whose record looks.
    m_Sight->DetectionState.CanLook = looks;
}

void cActorEntity::RefreshSight()
{
    // Cleared before the refresh, since a dirty mark still standing would make MarkSightDirty
    // ignore new changes.
    m_DetectionState.ClearSightDirty();
    m_Sight->Refresh();
    const cQVWorld* world = CurrentQVWorld();
    if (world == nullptr || world->GetSightServer() == nullptr || !m_Sight->IsEntered())
        return;
    // Moved or changed: tried against every looker on the next tick, not only those that moved too.
    if (!m_Sight->DetectionState.InvalidSightPos) {
        // This flag belongs to the sight server's record, not to the actor's own detection state
        // cleared above.
        m_Sight->DetectionState.InvalidSightPos = true;
        m_Sight->DetectionState.AlreadySeen = false;
    }
    world->GetSightServer()->AddMoved(*m_Sight);
}

// Copies the server's verdict into the actor's state and then sends the message, even when the
// verdict is the same as before. Listeners therefore see the new value.
void cActorEntity::TakeSightVisibility()
{
    m_DetectionState.SetVisible(m_Sight->DetectionState.Visible);
    constexpr int32_t kVisibilityChange = 0;
    GetMessageManager()->Dispatch(this, int32_t(cDetectionState::GetClassDescriptor()->GetClassId()), kVisibilityChange);
}

// Asks the selection group itself, while m_Selected follows the selected and deselected messages.
bool cActorEntity::IsSelected() const
{
    const cSelectorItem* selection = cObjectGroups::GetInstance()->FindGroup(cString("Selection"));
    return selection != nullptr && selection->GetMembers().Contains(this);
}

void cActorEntity::DeselectActor() { cObjectGroups::GetInstance()->Remove(cString("Selection"), this); }

// A request to show is granted only if the actor is visible, can look and has a first tint above
// the fog's seen level; a request to hide is followed as it is.
void cActorEntity::UpdateOverlayVisibility(bool requested)
{
    bool show = requested && IsVisible() && m_DetectionState.GetCanLook();
    if (((GetTintColor(0) >> 16) & 0xFFu) > kSeenLevel) {
        // The damage receiver's own shown-bar test comes with its behaviour.
    } else
        show = false;
    m_OverlaysShown = show;
    // The side is refreshed even when the overlays stay hidden, so the bar has the right one when
    // it next appears.
    if (m_HPBar != nullptr)
        GetActorOverlayMaker().SetHPBarSide(m_HPBar, GetVisibleTeam(LocalPlayer()));
    GetActorOverlayMaker().ShowOverlays(m_HPBar, m_StateIcons, show);
}

void cActorEntity::OnSelected(cRoutedMessage&)
{
    if (m_HPBar != nullptr)
        GetActorOverlayMaker().SelectHPBar(m_HPBar, true);
    m_Selected = true;
}

void cActorEntity::OnDeselected(cRoutedMessage&)
{
    if (m_HPBar != nullptr)
        GetActorOverlayMaker().SelectHPBar(m_HPBar, false);
    m_Selected = false;
}

// Takes over the command: it is passed on to the executor or deleted here, so a caller must not
// use it afterwards. A null command is ignored.
void cActorEntity::ReceiveCommand(tQMessageBase* command, bool queue)
{
    if (command == nullptr)
        return;
    cCommandExecutor* executor = GetCommandExecutor();
    if (executor == nullptr) {
        // The actor took the order; nobody else will free it.
        delete command;
        return;
    }
    executor->PostCommand(command, queue ? 1 : 0);
}

bool cActorEntity::IsAngleInTurnRange(float angle)
{
    const float a = WrapAngle(angle);
    // Tested before the ends are wrapped: those of a full circle fall on the same angle, and the
    // range would shrink to that one direction.
    if (m_MaxTurnAngle - m_MinTurnAngle >= 2.0f * kPi)
        return true;
    const float low = WrapAngle(m_MinTurnAngle);
    const float high = WrapAngle(m_MaxTurnAngle);
    // A range across the point where wrapped angles jump comes out with low above high, and then
    // either side is accepted. With low at 150 and high at -150 degrees, 170 and -170 pass and 0
    // doesn't. Both ends belong to the range.
    return low <= high ? (a >= low && a <= high) : (a >= low || a <= high);
}

// The angle is the direction on the ground from the actor to the point. The actor's own facing
// isn't subtracted, so the turn limits are compared with world directions.
bool cActorEntity::IsPointInTurnRange(const tVec3& point)
{
    const tVec3& p = GetPosition();
    return IsAngleInTurnRange(SignedGroundAngle({point.x - p.x, point.y - p.y, 0.0f}));
}

// A null entity is out of range. Its direction is taken from the actor's cached position, unlike
// in the test for a point.
bool cActorEntity::IsEntityInTurnRange(cQVEntity* entity)
{
    if (entity == nullptr)
        return false;
    const tVec3& p = GetCachedPosition();
    const tVec3& q = entity->GetPosition();
    return IsAngleInTurnRange(SignedGroundAngle({q.x - p.x, q.y - p.y, 0.0f}));
}

// Called by the detection state when its visibility changes. It does nothing here, as this class
// itself has no mounted units to tell.
void cActorEntity::PropagateVisibilityToMounted() {}

void cActorEntity::OnWeaponFired(cRoutedMessage& message)
{
    // The parameter holds a pointer to a weapon, so a missing parameter, a null weapon and a
    // weapon without a template are each tested.
    cWeapon** weapon = GetParameterValue<cWeapon*>(message.GetParameter());
    if (weapon == nullptr || *weapon == nullptr || (*weapon)->GetTemplate() == nullptr)
        return;
    // A shot can raise the modifier but not lower it, while the countdown restarts each time. If
    // 1.5 is in force and a weapon with 1.2 fires, 1.5 stays for a full new duration.
    m_DetectionState.SetFireModifier(std::max(m_DetectionState.GetFireModifier(), (*weapon)->GetTemplate()->GetSightingModifier()));
    if (const auto* base = dynamic_cast<const cActorEntityBase*>(GetEntityBase()))
        m_DetectionState.SetFireModifierCounter(base->GetDetectionDuration());
}

template <typename TPick>
int32_t cActorEntity::ResolveBehavior(int32_t own, int32_t unset, const TPick& pick)
{
    // The first answer that isn't unset wins, in the order executor state, squad task plan, squad
    // parameters, actor. If the state leaves it open, the plan says 2 and the parameters say 1,
    // the result is 2.
    if (cCommandExecutor* executor = GetCommandExecutor())
        if (const tStateBase* state = executor->GetState()) {
            const int32_t answer = pick(*state);
            if (answer != unset)
                return answer;
        }
    if (cUnitAI* ai = GetUnitAI())
        if (cAISquad* squad = ai->GetSquad()) {
            // A plan that leaves this behaviour unset doesn't end the search; the squad's
            // parameters are still asked.
            if (squad->HasTaskPlan()) {
                const int32_t answer = pick(squad->GetTaskPlan());
                if (answer != unset)
                    return answer;
            }
            const int32_t answer = pick(squad->GetParams());
            if (answer != unset)
                return answer;
        }
    return own;
}

namespace
{
// One behaviour as a state or a squad's opinion answers it.
template <int32_t (tStateBase::*StateAnswer)() const, int32_t tBehaviorOpinion::*OpinionField>
struct tBehaviorPick
{
    // Two overloads let ResolveBehavior hand the same pick a state or an opinion. The state is
    // asked through a method and the opinion through a field.
    int32_t operator()(const tStateBase& state) const { return (state.*StateAnswer)(); }
    int32_t operator()(const tBehaviorOpinion& opinion) const { return opinion.*OpinionField; }
};
} // namespace

int32_t cActorEntity::GetEffectiveFiringBehavior()
{
    return ResolveBehavior(m_FiringBehavior, kBehaviorUnsetFiring,
                           tBehaviorPick<&tStateBase::GetFiringBehaviorOverride, &tBehaviorOpinion::Firing>());
}

int32_t cActorEntity::GetEffectiveMovementBehavior()
{
    return ResolveBehavior(m_MovementBehavior, kBehaviorUnsetMovement,
                           tBehaviorPick<&tStateBase::GetMovementBehaviorOverride, &tBehaviorOpinion::Movement>());
}

int32_t cActorEntity::GetEffectiveSyncTargetsBehavior()
{
    return ResolveBehavior(m_SyncTargetsBehavior, kBehaviorUnsetOther,
                           tBehaviorPick<&tStateBase::GetSyncTargetsBehaviorOverride, &tBehaviorOpinion::SyncTargets>());
}

// A human team gets 1, "Disabled", before state and squad are asked, so neither can override it.
int32_t cActorEntity::GetEffectiveDestroyEmptyBehavior()
{
    if (IsHumanTeam(GetTeam()))
        return 1;
    return ResolveBehavior(m_DestroyEmptyBehavior, kBehaviorUnsetOther,
                           tBehaviorPick<&tStateBase::GetDestroyEmptyBehaviorOverride, &tBehaviorOpinion::DestroyEmpty>());
}

int32_t cActorEntity::GetEffectiveUnmountBehavior()
{
    return ResolveBehavior(m_UnmountBehavior, kBehaviorUnsetOther,
                           tBehaviorPick<&tStateBase::GetUnmountBehaviorOverride, &tBehaviorOpinion::Unmount>());
}

namespace
{
// Wider circles would cover the screen.
constexpr float kMaxRangeCircle = 200.0f;
// Passed where the sight circle passes a team.
constexpr int32_t kOwnCircleColour = -1;

// Draws nothing for a missing weapon, one without a template, one that can't attack the ground or
// one reaching beyond 200. Exactly 200 is still drawn.
void ShowWeaponRange(const char* range, const cWeapon* weapon, const tVec3& centre)
{
    const cWeaponBase* base = weapon != nullptr ? weapon->GetTemplate() : nullptr;
    if (base != nullptr && base->GetAttackGround() && base->GetMaxRange() <= kMaxRangeCircle)
        GetActorOverlayMaker().ShowRangeCircle(range, centre, base->GetMaxRange(), kOwnCircleColour);
}
} // namespace

void cActorEntity::ShowRanges()
{
    cActorOverlayMaker& maker = GetActorOverlayMaker();
    const tVec3 centre = GetPosition();
    // Shows the inner radius that SetSightRadius works out, not the full fog of war range, and has
    // no upper limit like the other ranges.
    maker.ShowRangeCircle("RangeSight", centre, m_FOWRangeInnerRadius, GetVisibleTeam(LocalPlayer()));
    if (const cWeaponManager* weapons = GetWeaponManager(); weapons != nullptr && weapons->GetWeaponCount() > 0) {
        ShowWeaponRange("RangePrimary", weapons->GetWeaponAt(0), centre);
        if (weapons->GetWeaponCount() > 1)
            ShowWeaponRange("RangeSecondary", weapons->GetWeaponAt(1), centre);
    }
    // Negative means no helper was found, so a real distance of 0 still passes the test below.
    float helpDistance = -1.0f;
    // Healing goes first: an actor with both templates shows the healing distance, since the two
    // share one circle.
    if (const cHealControllerBase* heal = GetHealControllerBase())
        helpDistance = heal->GetMaxDistance();
    else if (const cRepairControllerBase* repair = GetRepairControllerBase())
        helpDistance = repair->GetMaxDistance();
    if (helpDistance >= 0.0f && helpDistance <= kMaxRangeCircle)
        maker.ShowRangeCircle("RangeHealRepair", centre, helpDistance, kOwnCircleColour);
    // Needs the detector on the actor as well as its template, which holds the distance. Half of
    // that is drawn, so a distance of 10 gives a circle of radius 5.
    if (GetMineDetector() != nullptr)
        if (const cMineDetectorBase* detector = GetMineDetectorBase())
            maker.ShowRangeCircle("RangeSapper", centre, 0.5f * detector->GetAutoDefuseDistance(), kOwnCircleColour);
}
