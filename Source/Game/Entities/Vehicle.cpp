/*
 * Keeps a vehicle's hit points, skin, speed, sight and weapon factors in step with its level, its
 * occupants and the state of its tracks and turret. When the components are ready, the level is
 * applied and the vehicle starts listening to its own damage receiver, whose messages switch the
 * part icons. Once the world's objects have been read, the occupants are turned into multipliers:
 * a crew set chosen by head count and an occupant set from the soldiers' bases, multiplied
 * together. The movement and attack checks read the part percentages directly and do not depend on
 * the icons or messages.
 */
#include "Source/Game/Entities/Vehicle.h"

#include "Libs/Objects/Property.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

#include "Libs/Engine/World/World.h"
#include "Libs/Objects/MessageParameter.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Runtime/File.h"
#include "Libs/Scene/TGroup.h"
#include "Libs/Scene/TModel.h"
#include "Source/Game/Commands/CommandExecutor.h"
#include "Source/Game/Commands/Messages.h"
#include "Source/Game/Controllers/FloatingText.h"
#include "Source/Game/Controllers/MountPoint.h"
#include "Source/Game/Controllers/UnitController.h"
#include "Source/Game/Entities/Soldier.h"
#include "Source/Game/Weapons/Damage.h"
#include "Source/Game/Weapons/DamageReceiver.h"
#include "Source/Game/Weapons/WeaponManager.h"

void cLevelModifier::DescribeClass(cClassDescriptor& descriptor)
{
    using L = cLevelModifier;
    descriptor.AddProperty(cProperty::InitFloat<&L::GetBodyHP, &L::SetBodyHP>("BodyHP"));
    descriptor.AddProperty(cProperty::InitFloat<&L::GetPointDamageHP, &L::SetPointDamageHP>("PointDamageHP"));
    descriptor.AddProperty(cProperty::InitString<&L::GetName, &L::SetName>("Name"));
}

QV_DEFINE_DESCRIPTOR(cLevelModifier, cObject, Creatable, &cLevelModifier::DescribeClass)

void cVehicleBase::DescribeClass(cClassDescriptor& descriptor)
{
    using B = cVehicleBase;
    // Both lists hold objects, and the required-class attribute names the class an entry must
    // have. The name is plain text, so renaming the class means changing it here by hand.
    descriptor
        .AddProperty(cProperty::InitObjectPtrList<&B::GetMountModifierCount, &B::GetMountModifierAt, &B::InsertMountModifier,
                                                  &B::RemoveMountModifierAt, &B::SwapMountModifiers>("MountModifiers"))
        ->SetAttribute(kAttributeRequiredClass, new cClassAttribute("cMountModifier"));
    descriptor
        .AddProperty(cProperty::InitObjectPtrList<&B::GetLevelModifierCount, &B::GetLevelModifierAt, &B::InsertLevelModifier,
                                                  &B::RemoveLevelModifierAt, &B::SwapLevelModifiers>("LevelModifiers"))
        ->SetAttribute(kAttributeRequiredClass, new cClassAttribute("cLevelModifier"));
    descriptor.AddProperty(cProperty::InitFloat<&B::GetUnmountTargetAngle, &B::SetUnmountTargetAngle>("UnmountTargetAngle"));
}

QV_DEFINE_DESCRIPTOR(cVehicleBase, cUnitBase, Creatable, &cVehicleBase::DescribeClass)

void cVehicle::DescribeClass(cClassDescriptor& descriptor)
{
    // Registered with SetLevel as its setter, so writing the property on a started vehicle applies
    // the new level at once.
    descriptor.AddProperty(cProperty::InitInt<&cVehicle::GetLevel, &cVehicle::SetLevel>("Level"));
}

QV_DEFINE_ENTITY_DESCRIPTOR(cVehicle, cUnit, &cVehicle::DescribeClass)

cLevelModifier* cVehicle::GetLevelModifier() const
{
    // Null means that the vehicle has no cVehicleBase or that the list gave no entry for the
    // level. Callers take it as "no change" and keep the plain values.
    const auto* base = dynamic_cast<const cVehicleBase*>(GetEntityBase());
    return base != nullptr ? base->GetLevelModifierAt(m_Level) : nullptr;
}

namespace
{
// Smallest change of a factor that is worth a floating text. Going from 1.0 to 1.0005 stays
// silent, while 1.0 to 1.2 is shown.
constexpr float kModifierChangeStep = 0.001f;
// What the vehicle damage receiver announces of its turret and tracks.
constexpr int32_t kDRVehicleTurretDisabled = 1;
constexpr int32_t kDRVehicleTurretRepaired = 2;
constexpr int32_t kDRVehicleCaterpillarDisabled = 3;
constexpr int32_t kDRVehicleCaterpillarRepaired = 4;
// The state icons of the lost parts.
constexpr const char* kCaterpillarIcon = "CaterpillarDisabled";
constexpr const char* kTurretIcon = "TurretDisabled";
// The receivers refresh their looks after a level's hit points (6), then their health (4).
constexpr int32_t kDRSimpleHealthChangedByLevel = 6;

int32_t VehicleClassId(const cClassDescriptor* descriptor) { return int32_t(descriptor->GetClassId()); }

// Indexed by level, counting from 0: level 0 uses the plain texture, level 1 "_l2.dds" and level 2
// "_l3.dds". ApplyLevel takes its upper bound from this array's size, so a new suffix is picked up
// without further changes.
const char* const kLevelSkinSuffixes[] = {".dds", "_l2.dds", "_l3.dds"};

// A dot counts as the start of an extension only after the last slash of either kind.
// "models/tank.x" becomes "models/tank", but in "a.b/c" the dot at 1 lies before the slash at 3,
// so the name comes back unchanged.
cString WithoutExtension(const cString& name)
{
    const std::string text = name.GetText();
    const size_t dot = text.find_last_of('.');
    const size_t slash = text.find_last_of("\\/");
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return name;
    return cString(text.substr(0, dot).c_str());
}
} // namespace

// Removes by callback, so listeners that the base classes registered for this object stay in
// place. A listener added in NotifyComponents needs its counterpart here, or it would be doubled
// on a second call and outlive the vehicle.
void cVehicle::RemoveVehicleListeners()
{
    cMessageRouter* router = GetMessageManager();
    router->RemoveListeners(this, MessageCallback<&cVehicle::OnWorldObjectsRead>());
    router->RemoveListeners(this, MessageCallback<&cVehicle::OnCaterpillarDisabledMessage>());
    router->RemoveListeners(this, MessageCallback<&cVehicle::OnCaterpillarRepairedMessage>());
    router->RemoveListeners(this, MessageCallback<&cVehicle::OnTurretDisabledMessage>());
    router->RemoveListeners(this, MessageCallback<&cVehicle::OnTurretRepairedMessage>());
}

cVehicle::~cVehicle()
{
    // The listeners hold a raw pointer to this vehicle. They have to go before it does, or the
    // next message would reach a destroyed object.
    RemoveVehicleListeners();
    m_Repairer = nullptr;
}

// The base class goes first, because the rest reads the damage receiver and the model. A level set
// before the start was only stored by SetLevel, so this is where it first takes effect.
void cVehicle::NotifyComponents()
{
    cUnit::NotifyComponents();
    ApplyLevel();
    cMessageRouter* router = GetMessageManager();
    // Clearing before adding keeps one listener of each kind even if components are notified more
    // than once.
    RemoveVehicleListeners();
    // The world announces it; the first modifier update follows once.
    router->AddListener(cMessageListener::Make<&cVehicle::OnWorldObjectsRead>(
        this, cMessageListener::kFilterType, nullptr, VehicleClassId(cWorld::GetClassDescriptor()), kWorldMsgObjectsRead));
    // The four part listeners filter on this class id and on the vehicle itself as sender, so
    // damage to another vehicle's tracks or turret does not change the icons here.
    const int32_t receiver = VehicleClassId(cDRVehicle::GetClassDescriptor());
    router->AddListener(cMessageListener::Make<&cVehicle::OnCaterpillarDisabledMessage>(
        this, cMessageListener::kFilterSenderAndType, this, receiver, kDRVehicleCaterpillarDisabled));
    router->AddListener(cMessageListener::Make<&cVehicle::OnCaterpillarRepairedMessage>(
        this, cMessageListener::kFilterSenderAndType, this, receiver, kDRVehicleCaterpillarRepaired));
    router->AddListener(cMessageListener::Make<&cVehicle::OnTurretDisabledMessage>(
        this, cMessageListener::kFilterSenderAndType, this, receiver, kDRVehicleTurretDisabled));
    router->AddListener(cMessageListener::Make<&cVehicle::OnTurretRepairedMessage>(
        this, cMessageListener::kFilterSenderAndType, this, receiver, kDRVehicleTurretRepaired));
    // A part lost before the start (a stored level) shows its icon from the start.
    if (const cDRVehicle* parts = GetVehicleDamageReceiver(); parts != nullptr && IsAlive())
    {
        // CaterpillarLost already checks that the vehicle has tracks that can be lost. The turret
        // has no such combined check, so both halves are spelled out below.
        if (CaterpillarLost())
            ShowPartIcon(kCaterpillarIcon, true);
        if (IsTurretDisableable() && parts->GetTurretPercent() == 0.0f)
            ShowPartIcon(kTurretIcon, true);
    }
}

void cVehicle::OnWorldObjectsRead(cRoutedMessage*)
{
    // The listener removes itself before doing its work, so a later announcement by the world does
    // not start this again.
    GetMessageManager()->RemoveListeners(this, MessageCallback<&cVehicle::OnWorldObjectsRead>());
    UpdateMountModifiers();
}

// Before the start only the number is kept, and NotifyComponents applies it later. GetMaxHitPoints
// uses the new level immediately in either case.
void cVehicle::SetLevel(int32_t v)
{
    m_Level = v;
    if (GetStartedFlag())
        ApplyLevel();
}

// BodyHP is a factor, not an amount: 200 plain hit points at a level with 1.5 give 300. Without a
// level entry the plain figure stands.
float cVehicle::GetMaxHitPoints()
{
    const float plain = cUnit::GetMaxHitPoints();
    const cLevelModifier* level = GetLevelModifier();
    return level != nullptr ? plain * level->GetBodyHP() : plain;
}

void cVehicle::ApplyLevel()
{
    const cLevelModifier* level = GetLevelModifier();
    cDRSimple* receiver = GetDamageReceiver();
    cDRSimpleBase* receiverBase = GetDamageReceiverBase();
    // Only a body with at least the base's hit points is rescaled, so a damaged one is not healed
    // by this step. With a base of 200 and a factor of 1.5, a body at 200 goes to 300 and one at
    // 150 stays there. The new value is computed from the base, so applying the same level twice
    // gives 300 again, not 450.
    if (level != nullptr && receiver != nullptr && receiverBase != nullptr &&
        receiver->GetBody()->GetHP() >= receiverBase->GetBody()->GetHP())
        receiver->GetBody()->SetHP(receiverBase->GetBody()->GetHP() * level->GetBodyHP());
    m_LevelSkin = cString();
    const cString model = GetModelName();
    if (!model.IsEmpty()) {
        const cString stem = WithoutExtension(model);
        const cString plain = stem + cString(kLevelSkinSuffixes[0]);
        // The plain skin is set first as the fallback. It stays when the level lies outside the
        // suffix table or when the level's own texture file does not exist.
        m_LevelSkin = plain;
        if (m_Level >= 0 && m_Level < int32_t(std::size(kLevelSkinSuffixes))) {
            const cString chosen = stem + cString(kLevelSkinSuffixes[m_Level]);
            if (FileExists(chosen))
                m_LevelSkin = chosen;
        }
        // The level's skin goes on the parts made to show it.
        if (GetModel()) {
            tArray<tNodeRef<cTNode>> parts;
            CollectNamedNodes(cString("VANIM_"), tRefPtr<cTNode>(GetModel().Get()), parts, false);
            // The collected nodes are checked again for the exact six-character prefix, so a node
            // that merely has it elsewhere in its name keeps its own materials.
            for (int32_t i = 0; i < parts.GetCount(); ++i)
                if (parts[i].Get()->GetName().Left(6) == cString("VANIM_"))
                    RetextureOwnMaterials(dynamic_cast<cTModel*>(parts[i].Get()), m_LevelSkin);
        }
    }
    tMessageParameter<float> empty(kEmptyMessageFloat);
    const int32_t simple = VehicleClassId(cDRSimple::GetClassDescriptor());
    // Both messages go out on each call, even when the hit points were left alone, because the
    // skin may have changed as well.
    GetMessageManager()->Dispatch(this, simple, kDRSimpleHealthChangedByLevel, cString(), &empty);
    GetMessageManager()->Dispatch(this, simple, kDRSimpleHealthChanged, cString(), &empty);
}

// Texts appear only over the local player's own living vehicles, and not before the start, so the
// initial seating at load does not produce a burst of them.
bool cVehicle::ShowsModifierTexts()
{
    return GetStartedFlag() && IsAlive() && GetTeam() == LocalPlayerTeam() && FindEntityComponent<cFloatingText>(this) != nullptr;
}

// Compares two sets of factors and adds one text for each factor that moved noticeably. Factors
// that mean nothing for this vehicle are left out: weapon ones need the first or second weapon to
// exist, and speed needs an executor base that is able to move.
void cVehicle::ShowModifierChanges(const cMountModifier& before, const cMountModifier& after, const cString& suffix)
{
    cFloatingText* texts = FindEntityComponent<cFloatingText>(this);
    if (texts == nullptr)
        return;
    cWeaponManager* weapons = GetWeaponManager();
    const bool first = weapons != nullptr && weapons->GetWeaponCount() > 0;
    const bool second = weapons != nullptr && weapons->GetWeaponCount() > 1;
    const auto* executorBase = GetCommandExecutorBase();
    const bool moves = executorBase != nullptr && executorBase->GetAbleToMove();
    auto show = [&](bool applies, float was, float now, const char* increase, const char* decrease) {
        if (applies && std::fabs(now - was) >= kModifierChangeStep)
            texts->AddText(cString(now > was ? increase : decrease) + suffix);
    };
    show(true, before.GetFOWRangeRadius(), after.GetFOWRangeRadius(), "#iFOW_INC#", "#iFOW_DEC#");
    show(first, before.GetAccuracy1(), after.GetAccuracy1(), "#iACC1_INC#", "#iACC1_DEC#");
    show(first, before.GetFiringRate1(), after.GetFiringRate1(), "#iFR1_INC#", "#iFR1_DEC#");
    show(second, before.GetAccuracy2(), after.GetAccuracy2(), "#iACC2_INC#", "#iACC2_DEC#");
    show(second, before.GetFiringRate2(), after.GetFiringRate2(), "#iFR2_INC#", "#iFR2_DEC#");
    show(moves, before.GetMaxSpeed(), after.GetMaxSpeed(), "#iSPD_INC#", "#iSPD_DEC#");
}

// Recomputes everything from the present seats instead of adding or removing one occupant's share,
// so it can be called after any change of seating. A vehicle without a mount point keeps its
// factors untouched.
void cVehicle::UpdateMountModifiers()
{
    cMountPoint* seats = GetMountPoint();
    const auto* base = dynamic_cast<const cVehicleBase*>(GetEntityBase());
    if (seats == nullptr)
        return;
    int32_t living = 0;
    for (int32_t i = 0; i < seats->GetMountedCount(); ++i) {
        auto* seated = dynamic_cast<cDamageableEntity*>(SeatedEntityAt(seats, i));
        if (seated != nullptr && seated->IsAlive())
            ++living;
    }
    const int32_t entries = base != nullptr ? base->GetMountModifierCount() : 0;
    // The count is capped by the table, so a crew larger than the list uses its last entry: 5
    // living with 3 entries become 3, which reads index 2. Without a vehicle base there are 0
    // entries, living becomes 0, and the block that dereferences base is skipped.
    living = std::min(living, entries);
    // Copied before the update, since the texts need both the old and the new factors.
    const cMountModifier crewBefore = m_Crew;
    if (living > 0) {
        const cMountModifier* entry = base->GetMountModifierAt(living - 1);
        m_Crew.SetMaxSpeed(entry->GetMaxSpeed());
        m_Crew.SetFOWRangeRadius(entry->GetFOWRangeRadius());
        m_Crew.SetAccuracy1(entry->GetAccuracy1());
        m_Crew.SetFiringRate1(entry->GetFiringRate1());
        m_Crew.SetAccuracy2(entry->GetAccuracy2());
        m_Crew.SetFiringRate2(entry->GetFiringRate2());
    }
    const bool texts = ShowsModifierTexts();
    // m_LivingOccupants still holds the count of the previous pass here. It has to be above zero,
    // so the first crew to board an empty vehicle causes no crew texts.
    if (texts && m_LivingOccupants > 0)
        ShowModifierChanges(crewBefore, m_Crew, cString());

    const cMountModifier occupantBefore = m_Occupant;
    // Starts again from the defaults, so the share of a soldier who has left does not linger in
    // the maxima.
    m_Occupant = cMountModifier();
    cString special;
    for (int32_t i = 0; i < seats->GetMountedCount(); ++i) {
        auto* soldier = dynamic_cast<cSoldier*>(SeatedEntityAt(seats, i));
        const auto* soldierBase = soldier != nullptr ? dynamic_cast<const cSoldierBase*>(soldier->GetEntityBase()) : nullptr;
        const cMountModifier* m = soldierBase != nullptr ? soldierBase->GetMountModifier() : nullptr;
        if (m == nullptr)
            continue;
        // Occupants do not stack; the best value wins for each factor separately. Two soldiers
        // with 1.1 and 1.3 give 1.3, not 1.43, as long as the default is no higher.
        m_Occupant.SetMaxSpeed(std::max(m_Occupant.GetMaxSpeed(), m->GetMaxSpeed()));
        m_Occupant.SetFOWRangeRadius(std::max(m_Occupant.GetFOWRangeRadius(), m->GetFOWRangeRadius()));
        m_Occupant.SetAccuracy1(std::max(m_Occupant.GetAccuracy1(), m->GetAccuracy1()));
        m_Occupant.SetFiringRate1(std::max(m_Occupant.GetFiringRate1(), m->GetFiringRate1()));
        m_Occupant.SetAccuracy2(std::max(m_Occupant.GetAccuracy2(), m->GetAccuracy2()));
        m_Occupant.SetFiringRate2(std::max(m_Occupant.GetFiringRate2(), m->GetFiringRate2()));
        // The flag is read before it is set below, so a soldier's special text is used only in the
        // first pass that sees him seated. If several are new, the last one in seat order supplies
        // the text.
        if (!soldier->GetMountedStateWritten())
            special = m->GetSpecUnitText();
        soldier->SetMountedStateWritten(true);
    }
    const cString suffix = special.IsEmpty() ? cString() : cString(" - ") + special;
    if (living > 0 && texts)
        ShowModifierChanges(occupantBefore, m_Occupant, suffix);

    // Crew and occupant factors multiply: a crew at 0.8 with an occupant bonus of 1.5 moves at 1.2
    // times the normal speed.
    m_Combined.SetMaxSpeed(m_Crew.GetMaxSpeed() * m_Occupant.GetMaxSpeed());
    m_Combined.SetFOWRangeRadius(m_Crew.GetFOWRangeRadius() * m_Occupant.GetFOWRangeRadius());
    m_Combined.SetAccuracy1(m_Crew.GetAccuracy1() * m_Occupant.GetAccuracy1());
    m_Combined.SetFiringRate1(m_Crew.GetFiringRate1() * m_Occupant.GetFiringRate1());
    m_Combined.SetAccuracy2(m_Crew.GetAccuracy2() * m_Occupant.GetAccuracy2());
    m_Combined.SetFiringRate2(m_Crew.GetFiringRate2() * m_Occupant.GetFiringRate2());
    // Worked out from the base's radius and not from the vehicle's current one, so repeated
    // updates do not compound.
    if (base != nullptr)
        SetFOWRangeRadius(base->GetFOWRangeRadius() * m_Combined.GetFOWRangeRadius());
    if (cUnitController* controller = GetUnitController())
        controller->SetSpeedMultiplier(m_Combined.GetMaxSpeed());
    // Stored last because the check for the crew texts above needs the old count. The value kept
    // is the capped one.
    m_LivingOccupants = living;
}

bool cVehicle::IsCaterpillarDisableable()
{
    const cDRVehicleBase* base = GetVehicleDamageReceiverBase();
    return base != nullptr && base->GetHasCaterpillar();
}

bool cVehicle::IsTurretDisableable()
{
    const cDRVehicleBase* base = GetVehicleDamageReceiverBase();
    return base != nullptr && base->GetHasTurret();
}

// Lost means a percentage of exactly 0; tracks at any value above that still work. A vehicle whose
// base has no tracks cannot lose them and gives false.
bool cVehicle::CaterpillarLost()
{
    cDRVehicle* receiver = GetVehicleDamageReceiver();
    return IsCaterpillarDisableable() && receiver != nullptr && receiver->GetCaterpillarPercent() == 0.0f;
}

bool cVehicle::CanMove() { return cUnit::CanMove() && !IsStatic() && !CaterpillarLost(); }

// Unlike CanMove this does not ask IsStatic, so a static vehicle can still turn on the spot.
bool cVehicle::CanTurn() { return cUnit::CanTurn() && !CaterpillarLost(); }

bool cVehicle::CanAttack()
{
    if (!cUnit::CanAttack())
        return false;
    cDRVehicle* receiver = GetVehicleDamageReceiver();
    // A vehicle without a turret that can be lost attacks with whatever the base class allows. One
    // that has such a turret needs its receiver present and the percentage above 0.
    return !IsTurretDisableable() || (receiver != nullptr && receiver->GetTurretPercent() > 0.0f);
}

// Looks at the percentage alone and does not ask whether the base has a turret, so it is no
// substitute for the test in CanAttack.
bool cVehicle::IsTurretWorking()
{
    cDRVehicle* receiver = GetVehicleDamageReceiver();
    return receiver != nullptr && receiver->GetTurretPercent() > 0.0f;
}

void cVehicle::ShowPartIcon(const char* name, bool shown)
{
    cActorOverlayMaker& overlays = GetActorOverlayMaker();
    const cString icon(name);
    // Removing first, even when the icon is about to be shown, keeps a repeated message from
    // stacking the same icon twice.
    overlays.RemoveStateIcons(GetStateIcons(), icon);
    if (shown)
        overlays.AddStateIcon(GetStateIcons(), icon);
}

void cVehicle::OnCaterpillarDisabled(cRoutedMessage&)
{
    // A vehicle that is already dead gets neither the icon nor the stop order.
    if (!IsAlive())
        return;
    ShowPartIcon(kCaterpillarIcon, true);
    ReceiveCommand(new cCmdStop, true);
}

// There is no check for life here, because taking an icon away is harmless on a wreck as well.
void cVehicle::OnCaterpillarRepaired(cRoutedMessage&) { ShowPartIcon(kCaterpillarIcon, false); }

void cVehicle::OnTurretDisabled(cRoutedMessage&)
{
    // The turret's stop and the weapons' notice arrive with the turret's damage handling.
    if (IsAlive())
        ShowPartIcon(kTurretIcon, true);
}

void cVehicle::OnTurretRepaired(cRoutedMessage&) { ShowPartIcon(kTurretIcon, false); }
