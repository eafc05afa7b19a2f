#include "Source/UI/UIMessageRouter.h"

#include "Libs/Engine/Entities/ClassObjectSet.h"
#include "Libs/Engine/Entities/ObjectGroups.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/MessageParameter.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/Property.h"
#include "Libs/Runtime/InputState.h"
#include "Source/Game/Commands/CommandExecutor.h"
#include "Source/Game/Commands/Messages.h"
#include "Source/Game/Controllers/DiginController.h"
#include "Source/Game/Controllers/MountPoint.h"
#include "Source/Game/Controllers/TowingControllers.h"
#include "Source/Game/Controllers/UnitController.h"
#include "Source/Game/Entities/ActorEntity.h"
#include "Source/Game/Entities/QVEntity.h"
#include "Source/Game/Entities/Unit.h"
#include "Source/Game/Game/GameSeams.h"
#include "Source/Game/Multiplayer/Orders.h"
#include "Source/Game/World/QVWorld.h"
#include "Source/UI/CommandButtons.h"
#include "Source/UI/IngameUI.h"
#include "Source/UI/Pointer.h"
#include "Source/UI/SelectionManager.h"
#include "Source/UI/SelectionOrders.h"
#include "Source/UI/TargetProviderParameter.h"

namespace
{
constexpr int32_t kRouterShiftKey = 16;
constexpr int32_t kFriendlyRelation = 1;
constexpr int32_t kDugIn = 1;
constexpr int32_t kAirDefenceMode = 1;
const tVec3 kNoPosition(0.0f, 0.0f, 0.0f);
const tVec3 kSupportNoPosition(-1.0f, -1.0f, -1.0f);

int32_t QueuingNow()
{
    const IInputQuery* input = GetInputQuery();
    return input != nullptr && input->IsKeyHeld(kRouterShiftKey) ? kQueuingAppend : kQueuingClassDefault;
}

int32_t ShiftBit(ITargetProvider& target) { return target.IsShiftHeld() ? kParamShift : 0; }

void Reply(int32_t kind) { GetGameSound()->SpeakSelection(kind); }

// The boolean ability of the unit's command-executor template.
bool ExecutorAble(cActorEntity& actor, const char* ability)
{
    auto* executor = actor.GetCommandExecutor<cCommandExecutor>();
    cObject* base = executor != nullptr ? executor->GetExecutorBase() : nullptr;
    const cProperty* property = base != nullptr ? base->GetDescriptor()->FindProperty(cString(ability)) : nullptr;
    return property != nullptr && property->GetKind() == kPropertyBool && property->GetBool(base);
}

bool HasLivingPassenger(cActorEntity& actor)
{
    auto* mount = actor.GetMountPoint<cMountPoint>();
    auto* base = actor.GetMountPointBase<cMountPointBase>();
    if (mount == nullptr || base == nullptr)
        return false;
    const int32_t crew = base->GetNDrivers() + base->GetNCrewMembers();
    for (int32_t i = 0; i < mount->GetMountedCount(); ++i)
    {
        cMountPoint::cMounted* record = mount->GetMountedRecord(i);
        if (record == nullptr || record->GetIndex() < crew)
            continue;
        auto* soldier = dynamic_cast<cDamageableEntity*>(record->GetSoldierRef().Get());
        if (soldier != nullptr && soldier->GetAlive())
            return true;
    }
    return false;
}

void CancelSendersPointer(cRoutedMessage& message)
{
    if (auto* button = dynamic_cast<cTargetedCommandButton*>(message.GetSender()))
        CancelTargetPointer(button->GetTargetPointer());
}

bool IsSelectedNow(cEntity* entity)
{
    const cSelectorItem* group = cObjectGroups::GetInstance()->FindGroup(cString("Selection"));
    return group != nullptr && group->GetMembers().Contains(entity);
}

void DeselectMountTarget(cEntity* entity)
{
    if (auto* ui = dynamic_cast<cIngameUI*>(GetIngameInterface()))
        ui->GetSelectionManager()->Deselect(entity);
    else if (cSelectorItem* group = cObjectGroups::GetInstance()->FindGroup(cString("Selection")))
        group->Remove(entity);
}

void MountOrUnload(cRoutedMessage& message, ITargetProvider* target, bool hasRecord, int32_t queuing)
{
    if (hasRecord)
    {
        if (target == nullptr)
            return;
        auto* entity = dynamic_cast<cActorEntity*>(target->GetTargetEntity());
        if (entity == nullptr)
            return;
        tObjectRef<cEntity> held(entity);
        IssueSelectionTargetOrder(kOrderMount, entity, kNoPosition, ShiftBit(*target), queuing);
        if (held.Get() != nullptr)
            DeselectMountTarget(held.Get());
        return;
    }
    bool ordered = false;
    for (cActorEntity* actor : SelectedOfKind<cActorEntity>())
        if (HasLivingPassenger(*actor))
        {
            IssueEntityOrder(actor, kOrderUnmount, 0, queuing, true);
            ordered = true;
        }
    if (!ordered)
        for (cActorEntity* actor : SelectedOfKind<cActorEntity>())
            if (actor->GetMountPoint<cMountPoint>() != nullptr)
            {
                IssueEntityOrder(actor, kOrderUnmount, 0, queuing, true);
                ordered = true;
            }
    if (ordered)
        CancelSendersPointer(message);
}

void Haul(cRoutedMessage& message, ITargetProvider* target, bool hasRecord, int32_t queuing)
{
    if (hasRecord)
    {
        auto* entity = target != nullptr ? dynamic_cast<cActorEntity*>(target->GetTargetEntity()) : nullptr;
        if (entity == nullptr)
            return;
        if (auto* hauled = entity->GetComponent<cHauledController>())
        {
            if (cEntity* hauler = hauled->GetHaulerUnit())
                IssueEntityOrder(hauler, kOrderEndHaul, 0, queuing, true);
            else
                IssueSelectionTargetOrder(kOrderHaul, entity, kNoPosition, 0, queuing);
        }
        else if (auto* hauler = entity->GetComponent<cHaulerController>())
        {
            if (hauler->GetHauledUnit() == nullptr)
                IssueSelectionTargetOrder(kOrderHauledBy, entity, kNoPosition, 0, queuing);
            else if (IsSelectedNow(entity))
                IssueEntityOrder(entity, kOrderEndHaul, 0, queuing, true);
            else
                IssueSelectionTargetOrder(kOrderEndHauledBy, entity, kNoPosition, 0, queuing);
        }
        return;
    }
    for (cUnit* unit : SelectedOfKind<cUnit>())
    {
        auto* hauler = unit->GetComponent<cHaulerController>();
        if (hauler != nullptr && hauler->GetHauledUnit() != nullptr)
        {
            IssueEntityOrder(unit, kOrderEndHaul, 0, queuing, true);
            CancelSendersPointer(message);
        }
        auto* hauled = unit->GetComponent<cHauledController>();
        if (hauled != nullptr && hauled->GetHaulerUnit() != nullptr)
        {
            IssueEntityOrder(unit, kOrderEndHauledBy, 0, queuing, true);
            CancelSendersPointer(message);
        }
    }
}

void DigInOrOut(int32_t queuing)
{
    for (cUnit* unit : SelectedOfKind<cUnit>())
    {
        auto* digin = unit->GetComponent<cDiginController>();
        if (ExecutorAble(*unit, "AbleToDigin") && digin != nullptr && digin->GetDiginState() != kDugIn)
        {
            IssueSelectionOrder(kOrderDigin, 0, queuing);
            return;
        }
    }
    IssueSelectionOrder(kOrderDigout, 0, queuing);
}

void CrawlOrRun(int32_t queuing)
{
    for (cUnit* unit : SelectedOfKind<cUnit>())
    {
        auto* controller = unit->GetUnitController<cUnitController>();
        if (ExecutorAble(*unit, "AbleToCrawl") && controller != nullptr && controller->GetMovementStyle() != kMovementCrawl)
        {
            IssueSelectionOrder(kOrderSetMovementStyle, kMovementCrawl, queuing);
            return;
        }
    }
    IssueSelectionOrder(kOrderSetMovementStyle, kMovementRun, queuing);
}

void ToggleAirDefence(int32_t queuing)
{
    for (cUnit* unit : SelectedOfKind<cUnit>())
        if (unit->GetWeaponMode() == 0)
        {
            IssueSelectionOrder(kOrderSetWeaponMode, kAirDefenceMode, queuing);
            return;
        }
    IssueSelectionOrder(kOrderSetWeaponMode, 0, queuing);
}

void CallSupport(int32_t command, ITargetProvider& target, int32_t queuing)
{
    const cQVWorld* world = cQVWorld::GetCurrentQVWorld();
    const int32_t param = (world != nullptr ? world->GetPlayerTeam() : 0) + kSupportCallBase;
    cEntity* entity = target.GetTargetEntity();
    if (command == kOrderAirStrike && entity != nullptr)
        IssueEntityTargetOrder(nullptr, command, entity, kSupportNoPosition, param, queuing, true);
    else
        IssueEntityTargetOrder(nullptr, command, nullptr, target.GetTargetPos(), param, queuing, true);
}

// The value a behaviour gadget sends: an integer, or a number held as a float.
int32_t ChosenValue(cMessageParameter* parameter)
{
    if (const int32_t* value = GetParameterValue<int32_t>(parameter))
        return *value;
    if (const float* value = GetParameterValue<float>(parameter))
        return int32_t(*value);
    return 0;
}
} // namespace

QV_DEFINE_DESCRIPTOR(cUIMessageRouter, cReferencedObject, NotCreatable)

cUIMessageRouter::cUIMessageRouter()
{
    m_Commands.fill(-1);
    const std::pair<int32_t, int32_t> table[] = {
        {kUICmdStop, kOrderStop},         {kUICmdMove, kOrderMove},           {kUICmdAttack, kOrderAttack},
        {kUICmdAttackPosition, kOrderAttackPosition}, {kUICmdAttackTracks, kOrderAttack}, {kUICmdAttackGun, kOrderAttack},
        {kUICmdHeal, kOrderHeal},         {kUICmdRepair, kOrderRepair},       {kUICmdDefuseMine, kOrderDefuseMine},
        {kUICmdFollow, kOrderFollow},     {kUICmdMount, kOrderMount},         {kUICmdTurn, kOrderTurn},
        {kUICmdMoveFormation, kOrderMove},
    };
    for (const auto& [id, command] : table)
        m_Commands[size_t(id)] = command;
    GetMessageManager()->AddListener(cMessageListener::Make<&cUIMessageRouter::OnUICommand>(
        this, cMessageListener::kFilterName, nullptr, kUnsetMessageType, kUnsetMessageType, cString(kUICommandMessage)));
}

cUIMessageRouter::~cUIMessageRouter()
{
    GetMessageManager()->RemoveListeners(this, MessageCallback<&cUIMessageRouter::OnUICommand>());
}

int32_t cUIMessageRouter::GetUnitCommand(int32_t id) const
{
    return id >= 0 && id < kCommandCount ? m_Commands[size_t(id)] : -1;
}

void cUIMessageRouter::OnUICommand(cRoutedMessage* message)
{
    if (message == nullptr || message->GetClassId() != int32_t(GetClassDescriptor()->GetClassId()))
        return;
    const int32_t id = message->GetMessageNumber();
    auto* record = dynamic_cast<cTargetProviderParameter*>(message->GetParameter());
    ITargetProvider* target = record != nullptr ? record->GetProvider() : nullptr;
    const int32_t queuing = QueuingNow();
    const int32_t command = GetUnitCommand(id);
    cEntity* entity = target != nullptr ? target->GetTargetEntity() : nullptr;
    switch (id)
    {
    case kUICmdStop: IssueSelectionOrder(command, 0, queuing); return;
    case kUICmdMove:
    case kUICmdMoveFormation:
    {
        if (target == nullptr)
            return;
        Reply(kReplyMove);
        auto* pointer = dynamic_cast<cPointer*>(target);
        const bool formation = id == kUICmdMoveFormation || (pointer != nullptr && pointer->IsLongPress());
        const int32_t param = (formation ? kParamFormation : 0) + ShiftBit(*target);
        IssueSelectionTargetOrder(command, nullptr, target->GetTargetPos(), param, queuing);
        return;
    }
    case kUICmdAttack:
        if (target == nullptr)
            return;
        Reply(kReplyAttack);
        if (entity != nullptr)
            IssueSelectionTargetOrder(command, entity, kNoPosition,
                                      (target->IsControlHeld() ? kParamForced : 0) + ShiftBit(*target), queuing);
        else
            IssueSelectionTargetOrder(kOrderMove, nullptr, target->GetTargetPos(), kParamGroundAttack, queuing);
        return;
    case kUICmdAttackPosition:
        if (target == nullptr)
            return;
        Reply(kReplyAttack);
        IssueSelectionTargetOrder(command, nullptr, target->GetTargetPos(), ShiftBit(*target), queuing);
        return;
    case kUICmdAttackTracks:
    case kUICmdAttackGun:
        if (target == nullptr)
            return;
        Reply(kReplyAttack);
        if (entity != nullptr)
            IssueSelectionTargetOrder(command, entity, kNoPosition,
                                      (id == kUICmdAttackTracks ? kParamTracks : kParamGun) +
                                          (target->IsControlHeld() ? kParamForced : 0) + ShiftBit(*target),
                                      queuing);
        return;
    case kUICmdAirDefense:
        Reply(kReplyOther);
        ToggleAirDefence(queuing);
        return;
    case kUICmdHeal:
    case kUICmdDefuseMine:
    case kUICmdFollow:
        if (target == nullptr)
            return;
        Reply(kReplyOther);
        if (entity != nullptr)
            IssueSelectionTargetOrder(command, entity, kNoPosition, ShiftBit(*target), queuing);
        return;
    case kUICmdRepair:
    {
        if (target == nullptr)
            return;
        Reply(kReplyOther);
        if (entity == nullptr)
            return;
        const cQVWorld* world = cQVWorld::GetCurrentQVWorld();
        auto* other = dynamic_cast<cQVEntity*>(entity);
        const bool friendly = world != nullptr && other != nullptr &&
                              world->GetAlliances().Get(world->GetPlayerTeam(), other->GetTeam()) == kFriendlyRelation;
        IssueSelectionTargetOrder(command, entity, kNoPosition, (friendly ? 0 : 1) + ShiftBit(*target), queuing);
        return;
    }
    case kUICmdHaul:
        if (record != nullptr && target == nullptr)
            return;
        Reply(kReplyOther);
        Haul(*message, target, record != nullptr, queuing);
        return;
    case kUICmdMount:
        if (record != nullptr && target == nullptr)
            return;
        Reply(kReplyOther);
        MountOrUnload(*message, target, record != nullptr, queuing);
        return;
    case kUICmdDigInOut:
        Reply(kReplyOther);
        DigInOrOut(queuing);
        return;
    case kUICmdRunCrawl:
        Reply(kReplyOther);
        CrawlOrRun(queuing);
        return;
    case kUICmdFiringBehaviour:
        IssueSelectionOrder(kOrderSetFiringBehavior, ChosenValue(message->GetParameter()), queuing);
        return;
    case kUICmdMovementBehaviour:
        IssueSelectionOrder(kOrderSetMovementBehavior, ChosenValue(message->GetParameter()), queuing);
        return;
    case kUICmdTurn:
        if (target == nullptr)
            return;
        Reply(kReplyMove);
        IssueSelectionTargetOrder(command, nullptr, target->GetTargetPos(), ShiftBit(*target), queuing);
        return;
    case kUICmdAirStrike:
    case kUICmdRecon:
    case kUICmdArtillery:
        if (target != nullptr)
            CallSupport(kOrderAirStrike + (id - kUICmdAirStrike), *target, queuing);
        return;
    case kUICmdUnmountHovered:
    {
        if (target == nullptr)
            return;
        Reply(kReplyOther);
        auto* pointer = dynamic_cast<cPointer*>(target);
        if (auto* hovered = pointer != nullptr ? dynamic_cast<cActorEntity*>(pointer->GetHovered()) : nullptr)
            IssueEntityOrder(hovered, kOrderUnmount, 0, queuing, true);
        return;
    }
    default: return;
    }
}
