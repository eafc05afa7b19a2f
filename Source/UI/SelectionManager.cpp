/*
 * Keeps the selection as membership of one named object group, and treats the numbered groups as
 * further groups in the same table. Clicks, lists, rectangles and recalls add through Select,
 * whose tests decide who may enter. The constructor listens for the selection group's added and
 * removed messages; their handlers tell the entity concerned and then post the selection-changed
 * message that other listeners wait for. Storing, recalling and saving copy members between groups
 * or records. Code that changes a group while going through it walks a copy from MembersOf.
 */
#include "Source/UI/SelectionManager.h"

#include <cmath>

#include "Libs/Engine/Cameras/CameraController.h"
#include "Libs/Engine/Cameras/CameraState.h"
#include "Libs/Engine/Entities/ClassObjectSet.h"
#include "Libs/Engine/Entities/ObjectGroups.h"
#include "Libs/Engine/World/World.h"
#include "Libs/Engine/World/WorldRegistry.h"
#include "Libs/Interface/VitrelScene.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/MessageParameter.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/Property.h"
#include "Libs/Objects/Scheduler.h"
#include "Libs/Runtime/InputState.h"
#include "Libs/Scene/Viewport.h"
#include "Source/Game/Commands/CommandExecutor.h"
#include "Source/Game/Commands/States.h"
#include "Source/Game/Entities/ActorEntity.h"
#include "Source/Game/Entities/Building.h"
#include "Source/Game/Entities/GameObjectSeams.h"
#include "Source/Game/Entities/QVEntity.h"
#include "Source/Game/Entities/Soldier.h"
#include "Source/Game/Entities/Vehicle.h"
#include "Source/Game/Game/GameInterface.h"
#include "Source/Game/Game/GameSeams.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/Game/Weapons/DamageReceiver.h"
#include "Source/Game/World/QVWorld.h"
#include "Source/UI/InterfaceLookup.h"

namespace
{
// What the messages of the selection carry: a placeholder the listeners never read.
constexpr float kSelectionNoValue = 666.666f;
constexpr int32_t kSelectionReplyKind = 0;
constexpr int32_t kDeathMessage = 0;
// HasAbility compares these two with the number from ExecutorStateNumber: 13 withholds
// "AbleToHaul", and 36 withholds "AbleToAttack" from a building.
constexpr int32_t kStateHauling = 13;
constexpr int32_t kStateBuildingBusy = 36;
constexpr int32_t kAirWeaponMode = 1;

// Without a game the mode counts as off. When on, it lifts the selectable and team tests in Select
// and makes IsPlayersUnit true for any entity.
bool SelectionEmperorMode()
{
    const cQVGame* game = cQVGame::FindInstance();
    return game != nullptr && game->GetEmperorMode();
}

// Without a world the answer is team 0, so an entity of team 0 then counts as the player's own.
int32_t SelectionPlayerTeam()
{
    const cQVWorld* world = cQVWorld::GetCurrentQVWorld();
    return world != nullptr ? world->GetPlayerTeam() : 0;
}

bool IsPlayersUnit(const cQVEntity& entity) { return SelectionEmperorMode() || entity.GetTeam() == SelectionPlayerTeam(); }

// The members of a group of a class, taken first: a walk that adds or removes must not lose its place.
template <typename T>
tArray<T*> MembersOf(const cSelectorItem* group)
{
    tArray<T*> out{8};
    // A null group gives an empty array, so callers can pass the result of FindGroup straight in.
    if (group == nullptr)
        return out;
    const cClassObjectSet& members = group->GetMembers();
    for (tClassSetIterator<T> it(members, T::GetClassDescriptor()); T* member = it.Next();)
        out.Add(member);
    return out;
}

void SetGroupIcon(cActorEntity& actor, const cString& name, bool shown)
{
    cActorOverlayMaker& overlays = GetActorOverlayMaker();
    // Removing before adding keeps a second call for the same group from stacking a second icon of
    // that name.
    overlays.RemoveStateIcons(actor.GetStateIcons(), name);
    if (shown)
        overlays.AddStateIcon(actor.GetStateIcons(), name);
}

// Gives -1 when the actor has no executor or the executor has no state. That equals neither state
// constant above, so such an actor is not taken for a busy one.
int32_t ExecutorStateNumber(cActorEntity& actor)
{
    cCommandExecutor* executor = actor.GetCommandExecutor<cCommandExecutor>();
    const tStateBase* state = executor != nullptr ? executor->GetState() : nullptr;
    return state != nullptr ? state->GetStateNumber() : -1;
}

// A plane through the camera: inside is normal . p - constant < 0.
struct sSelectionPlane
{
    tVec3 Normal;
    float Constant = 0.0f;
};

// The cross product of two ray directions is the plane's normal, so the order of a and b decides
// which side is inside. With a = (1,0,0) and b = (0,1,0) the normal is (0,0,1), and points whose z
// is below the apex are inside; swapping a and b turns that round.
sSelectionPlane PlaneThrough(const tVec3& apex, const tVec3& a, const tVec3& b)
{
    tVec3 n(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
    const float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    // Coinciding rays give a zero normal, which is left as it is to avoid a division by zero. The
    // inside test then compares 0 < 0 and fails for all points, so a rectangle without width or
    // height selects nothing.
    if (length > 0.0f)
        n = tVec3(n.x / length, n.y / length, n.z / length);
    return {n, n.x * apex.x + n.y * apex.y + n.z * apex.z};
}
} // namespace

// ---- the manager ----

QV_DEFINE_DESCRIPTOR(cSelectionManager, cReferencedObject, Creatable)

cSelectionManager::cSelectionManager(const cString& selectorName) : m_SelectorName(selectorName)
{
    cMessageRouter* router = GetMessageManager();
    // The group's address becomes the sender filter of the two listeners below, so changes to the
    // numbered groups do not reach OnAdded or OnRemoved.
    cSelectorItem* selection = cObjectGroups::GetInstance()->GetGroup(m_SelectorName);
    const auto selectorClass = int32_t(cSelectorEventEntry::GetClassDescriptor()->GetClassId());
    router->AddListener(cMessageListener::Make<&cSelectionManager::OnAdded>(
        this, cMessageListener::kFilterSenderAndType, selection, selectorClass, cSelectorEventEntry::kAdded));
    router->AddListener(cMessageListener::Make<&cSelectionManager::OnRemoved>(
        this, cMessageListener::kFilterSenderAndType, selection, selectorClass, cSelectorEventEntry::kRemoved));
    // These two listeners have no sender filter: a death or team change anywhere arrives, and the
    // handlers must test IsSelected themselves.
    router->AddListener(cMessageListener::Make<&cSelectionManager::OnDeath>(
        this, cMessageListener::kFilterType, nullptr, int32_t(cDRSimple::GetClassDescriptor()->GetClassId()),
        kDeathMessage));
    router->AddListener(cMessageListener::Make<&cSelectionManager::OnChangeTeam>(
        this, cMessageListener::kFilterType, nullptr, int32_t(cQVEntity::GetClassDescriptor()->GetClassId()),
        kQVEntityMsgChangeTeam));
}

cSelectionManager::~cSelectionManager()
{
    // The listeners hold a bare pointer to this object, so each one registered in the constructor
    // needs its removal here; one left behind would be called on a destroyed manager.
    cMessageRouter* router = GetMessageManager();
    router->RemoveListeners(this, MessageCallback<&cSelectionManager::OnAdded>());
    router->RemoveListeners(this, MessageCallback<&cSelectionManager::OnRemoved>());
    router->RemoveListeners(this, MessageCallback<&cSelectionManager::OnDeath>());
    router->RemoveListeners(this, MessageCallback<&cSelectionManager::OnChangeTeam>());
}

// The string serves both as the group's key in the table and as the name of its state icon, and
// RestoreSelectionsFrom compares saved names with it. Changing the format would stop older saves
// from matching.
cString cSelectionManager::GroupName(int32_t n)
{
    cString name;
    name.Format("SelectionGroup%d", int(n));
    return name;
}

// Looks the group up by name at each call instead of storing a pointer. Callers such as IsSelected
// dereference the result directly.
cSelectorItem* cSelectionManager::GetSelection() const { return cObjectGroups::GetInstance()->GetGroup(m_SelectorName); }

// Without an input query Shift counts as released, so a click or box replaces the selection.
bool cSelectionManager::IsShiftHeld() const
{
    const IInputQuery* input = GetInputQuery();
    return input != nullptr && input->IsKeyHeld(kShiftKey);
}

// Null is simply not selected, which lets OnChangeTeam pass in the result of a failed cast.
bool cSelectionManager::IsSelected(const cEntity* entity) const
{
    return entity != nullptr && GetSelection()->GetMembers().Contains(entity);
}

// The sender is null, so a listener has to match on this class and the message number.
void cSelectionManager::PostSelectionChanged()
{
    tMessageParameter<float> parameter(kSelectionNoValue);
    GetMessageManager()->Dispatch(nullptr, int32_t(GetClassDescriptor()->GetClassId()), kMsgSelectionChanged, cString(),
                                  &parameter);
}

// Adds the entity if it passes all the tests and otherwise returns silently. Emperor mode waives
// only the selectable flag and the team; disabled control or a dead damage receiver still refuses
// the entity.
void cSelectionManager::Select(cQVEntity* entity, bool checkTeam)
{
    if (entity == nullptr)
        return;
    const bool emperor = SelectionEmperorMode();
    if (!entity->GetSelectable() && !emperor)
        return;
    if (checkTeam && entity->GetTeam() != SelectionPlayerTeam() && !emperor)
        return;
    if (const auto* actor = dynamic_cast<const cActorEntity*>(entity); actor != nullptr && actor->GetControlDisabled())
        return;
    // Only a receiver that reports death refuses; an entity without a receiver goes on to the next
    // test.
    if (auto* damageable = dynamic_cast<cDamageableEntity*>(entity))
        if (cDRSimple* receiver = damageable->GetDamageReceiver(); receiver != nullptr && !receiver->IsAlive())
            return;
    if (IsSelected(entity))
        return;
    GetSelection()->Add(entity);
}

// Makes no test of team, life or control, so a unit that Select would now refuse can still be
// taken out. OnDeath depends on this.
void cSelectionManager::Deselect(cEntity* entity)
{
    if (IsSelected(entity))
        GetSelection()->Remove(entity);
}

// Takes out the members of class cQVEntity one by one; a member of another class would stay in the
// group.
void cSelectionManager::RemoveAllMembers()
{
    cSelectorItem* selection = GetSelection();
    for (cQVEntity* member : MembersOf<cQVEntity>(selection))
        selection->Remove(member);
}

void cSelectionManager::ClearSelection() { RemoveAllMembers(); }

// Adding checks the team while removing does not: Shift can drop another team's unit from the
// selection but cannot add one outside emperor mode.
void cSelectionManager::Toggle(cQVEntity* entity)
{
    if (IsSelected(entity))
        Deselect(entity);
    else
        Select(entity, true);
}

void cSelectionManager::SelectByClick(cQVEntity* entity)
{
    const bool shift = IsShiftHeld();
    // This happens before the null test below, so a plain click on empty ground clears the
    // selection, while the same click with Shift leaves it as it was.
    if (!shift)
        RemoveAllMembers();
    if (entity != nullptr)
    {
        if (shift)
            Toggle(entity);
        else
            // A single click may take a unit of another team on its own.
            Select(entity, false);
    }
    GetGameSound()->SpeakSelection(kSelectionReplyKind);
}

// With Shift held the list is only added. Units already selected stay selected, unlike in
// SelectInRectangle, which toggles them.
void cSelectionManager::SelectList(const tArray<cQVEntity*>& entities)
{
    if (!IsShiftHeld())
        RemoveAllMembers();
    for (cQVEntity* entity : entities)
        Select(entity, true);
}

void cSelectionManager::DeselectList(const tArray<cQVEntity*>& entities)
{
    for (cQVEntity* entity : entities)
        Deselect(entity);
}

cTViewport* cSelectionManager::FindViewport() const
{
    if (m_Viewport != nullptr)
        return m_Viewport;
    GetInterfaceRoot();
    return FindMainSceneViewport();
}

void cSelectionManager::SelectInRectangle(const tVec2& cornerA, const tVec2& cornerB, const cString& typeName)
{
    // The panel would rebuild for every unit the box takes: it hears of the box once, at its end.
    if (m_PanelSwitch)
        m_PanelSwitch(false);
    // Read once, so that the clearing here and the choice between Toggle and Select further down
    // follow the same answer.
    const bool shift = IsShiftHeld();
    if (!shift)
        RemoveAllMembers();
    cTViewport* viewport = FindViewport();
    cWorld* world = cWorld::GetCurrent();
    if (viewport != nullptr && world != nullptr && world->GetRegistry() != nullptr)
    {
        // A drag may run in any direction, so the corners are sorted. From (0.6, 0.7) to (0.2,
        // 0.3) gives x0 = 0.2, x1 = 0.6, y0 = 0.3 and y1 = 0.7.
        const float x0 = std::fmin(cornerA.x, cornerB.x);
        const float x1 = std::fmax(cornerA.x, cornerB.x);
        const float y0 = std::fmin(cornerA.y, cornerB.y);
        const float y1 = std::fmax(cornerA.y, cornerB.y);
        // The corners count y downwards and the pick ray takes it the other way up, hence 1 - y: a
        // top edge at 0.3 is passed as 0.7.
        const tVec3 dTL = viewport->GetPickRay(x0, 1.0f - y0);
        const tVec3 dTR = viewport->GetPickRay(x1, 1.0f - y0);
        const tVec3 dBL = viewport->GetPickRay(x0, 1.0f - y1);
        const tVec3 dBR = viewport->GetPickRay(x1, 1.0f - y1);
        const tVec3 apex = viewport->GetRayOrigin();
        // The pairs go round the corners in one direction (top left, bottom left, bottom right,
        // top right), so that all four normals face out of the pyramid. Reversing one pair would
        // make its plane reject what lies inside the box.
        const sSelectionPlane planes[4] = {PlaneThrough(apex, dTL, dBL), PlaneThrough(apex, dBL, dBR),
                                           PlaneThrough(apex, dBR, dTR), PlaneThrough(apex, dTR, dTL)};
        // Hits are gathered first and selected after the walk, so listeners that react to a
        // selection change do not run while the registry is being iterated.
        tArray<cActorEntity*> inside{16};
        cClassObjectSet& all = world->GetRegistry()->GetAll();
        for (tClassSetIterator<cActorEntity> it(all, cActorEntity::GetClassDescriptor()); cActorEntity* actor = it.Next();)
        {
            if (!typeName.IsEmpty() && actor->GetEntityBaseName() != typeName)
                continue;
            // The selectable flag holds here even in emperor mode, so a box leaves out an
            // unselectable actor that a click could take in that mode.
            if (!actor->GetSelectable() || !actor->IsVisible() || !actor->GetModel())
                continue;
            if (auto* soldier = dynamic_cast<cSoldier*>(actor); soldier != nullptr && soldier->IsMounted())
                continue;
            // Only the actor's position counts, not its extent: a model that reaches into the box
            // from outside is not taken. There are four side planes and no near or far one, so
            // distance does not limit the box.
            const tVec3 p = actor->GetPos();
            bool in = true;
            for (const sSelectionPlane& plane : planes)
                in = in && plane.Normal.x * p.x + plane.Normal.y * p.y + plane.Normal.z * p.z - plane.Constant < 0.0f;
            if (in)
                inside.Add(actor);
        }
        for (cActorEntity* actor : inside)
            if (shift)
                Toggle(actor);
            else
                Select(actor, true);
    }
    if (typeName.IsEmpty())
        GetGameSound()->SpeakSelection(kSelectionReplyKind);
    // No path returns between the two switch calls, so the panel comes back on even without a
    // viewport or world. The message below follows it, so the re-enabled panel can hear of the
    // result, and it is posted even if the box took nothing.
    if (m_PanelSwitch)
        m_PanelSwitch(true);
    PostSelectionChanged();
}

// Stops at the first actor that settles the answer, so the predicate may not see the whole
// selection. With an empty selection the result is requireAll itself: "all of them" is true and
// "one of them" is false.
bool cSelectionManager::TestSelection(const std::function<bool(cActorEntity&)>& predicate, bool requireAll)
{
    for (cActorEntity* actor : MembersOf<cActorEntity>(GetSelection()))
    {
        const bool holds = predicate(*actor);
        if (!requireAll && holds)
            return true;
        if (requireAll && !holds)
            return false;
    }
    return requireAll;
}

// True as soon as one selected unit of the player's qualifies; a unit that fails is passed over,
// not taken as the answer. With plain set, the extra turret, weapon mode and building tests for
// "AbleToAttack" are skipped.
bool cSelectionManager::HasAbility(const cString& name, bool plain)
{
    // Answered before the selection is looked at, so it holds with nothing selected.
    if (name == "NoUnitNeeded")
        return true;
    for (cActorEntity* actor : MembersOf<cActorEntity>(GetSelection()))
    {
        if (!IsPlayersUnit(*actor))
            continue;
        // An empty name asks only whether a unit of the player's is selected, with or without an
        // executor.
        if (name.IsEmpty())
            return true;
        auto* executor = actor->GetCommandExecutor<cCommandExecutor>();
        cObject* executorTemplate = executor != nullptr ? executor->GetExecutorBase() : nullptr;
        if (executorTemplate == nullptr)
            continue;
        // The name must match a bool property of the executor's base object. An unknown name or a
        // property of another kind counts as lacking the ability.
        const cProperty* ability = executorTemplate->GetDescriptor()->FindProperty(name);
        if (ability == nullptr || ability->GetKind() != kPropertyBool || !ability->GetBool(executorTemplate))
            continue;
        const int32_t state = ExecutorStateNumber(*actor);
        if (name == "AbleToHaul" && state == kStateHauling)
            continue;
        if (plain || name != "AbleToAttack")
            return true;
        if (auto* vehicle = dynamic_cast<cVehicle*>(actor))
        {
            auto* receiver = dynamic_cast<cDRVehicle*>(vehicle->GetDamageReceiver());
            auto* receiverTemplate = dynamic_cast<cDRVehicleBase*>(vehicle->GetDamageReceiverBase());
            // A vehicle whose type has a turret cannot attack once the turret is at 0 percent.
            // With two tanks selected, one at 0 and one at 40 outside the air weapon mode, the
            // second still makes the answer true.
            if (receiver != nullptr && receiverTemplate != nullptr && receiverTemplate->GetHasTurret() &&
                receiver->GetTurretPercent() <= 0.0f)
                continue;
            if (vehicle->GetWeaponMode() != kAirWeaponMode)
                return true;
            continue;
        }
        if (dynamic_cast<cBuilding*>(actor) != nullptr)
        {
            if (state != kStateBuildingBusy)
                return true;
            continue;
        }
        return true;
    }
    return false;
}

// "AirModeActivated" is the one name recognised; another non-empty name gives false. An empty name
// asks for a player's unit that has an executor, a stricter question than the same call to
// HasAbility.
bool cSelectionManager::HasState(const cString& name)
{
    for (cActorEntity* actor : MembersOf<cActorEntity>(GetSelection()))
    {
        if (!IsPlayersUnit(*actor) || actor->GetCommandExecutor<cCommandExecutor>() == nullptr)
            continue;
        if (name.IsEmpty())
            return true;
        if (name == "AirModeActivated")
            if (auto* vehicle = dynamic_cast<cVehicle*>(actor); vehicle != nullptr && vehicle->GetWeaponMode() == kAirWeaponMode)
                return true;
    }
    return false;
}

void cSelectionManager::SetSelectionGroup(int32_t n)
{
    if (n < 0 || n >= kGroupCount)
        return;
    cObjectGroups* groups = cObjectGroups::GetInstance();
    const cString name = GroupName(n);
    cSelectorItem* group = groups->GetGroup(name);
    // The old members leave first and lose their icons, so the group ends up with just the
    // selected actors. Storing an empty selection therefore empties the group.
    for (cActorEntity* member : MembersOf<cActorEntity>(group))
    {
        SetGroupIcon(*member, name, false);
        group->Remove(member);
    }
    for (cActorEntity* actor : MembersOf<cActorEntity>(GetSelection()))
    {
        // An entity belongs to one numbered group at most.
        for (int32_t i = 0; i < kGroupCount; ++i)
        {
            const cString other = GroupName(i);
            // FindGroup may give null for a number not in use. An actor of group 2 being stored as
            // group 5 is found at i = 2, loses that membership and icon, and then joins group 5
            // below.
            cSelectorItem* found = groups->FindGroup(other);
            if (found != nullptr && found->GetMembers().Contains(actor))
            {
                found->Remove(actor);
                SetGroupIcon(*actor, other, false);
            }
        }
        SetGroupIcon(*actor, name, true);
        group->Add(actor);
    }
    // The selection itself is unchanged, but its listeners do not hear of changes to numbered
    // groups, so the news is posted by hand.
    PostSelectionChanged();
}

// Has three outcomes for a group with members: a quick repeat moves the camera, a group already
// fully selected is taken away again when adding, and otherwise its members are selected, after a
// clear if replace is set.
void cSelectionManager::RecallSelectionGroup(int32_t n, bool replace)
{
    if (n < 0 || n >= kGroupCount)
        return;
    const tArray<cActorEntity*> members = MembersOf<cActorEntity>(cObjectGroups::GetInstance()->FindGroup(GroupName(n)));
    const float now = GetTimeManager()->GetTime(kAnimLogicDomain);
    if (members.GetCount() > 0)
    {
        bool allSelected = true;
        for (cActorEntity* member : members)
            allSelected = allSelected && IsSelected(member);
        cWorld* world = cWorld::GetCurrent();
        cCameraController* camera = world != nullptr ? world->GetCameraCtrl() : nullptr;
        // All members selected and equal counts together mean that the selection is exactly this
        // group. Recalled at 10.0 s and again at 10.6 s the difference is 0.6, below 1.0, and the
        // camera jumps; at 11.2 s it is an ordinary recall.
        const bool jump = allSelected && GetSelection()->GetCount() == members.GetCount() && n == m_LastRecalledGroup &&
                          now - m_LastRecallTime < kJumpInterval;
        // A jump without a camera does nothing: the branch below is for recalls that are not
        // jumps.
        if (jump && camera != nullptr)
        {
            tVec3 mean;
            for (cActorEntity* member : members)
            {
                const tVec3 p = member->GetPos();
                mean = tVec3(mean.x + p.x, mean.y + p.y, mean.z);
            }
            cCameraState* target = camera->GetStateTargetObject();
            const tVec3 old = target->GetTarget();
            // Only x and y are averaged and the camera target keeps its old z. Members at x = 10
            // and x = 30 put the target at x = 20.
            target->SetTarget(tVec3(mean.x / float(members.GetCount()), mean.y / float(members.GetCount()), old.z));
        }
        else if (!jump)
        {
            if (replace)
                ClearSelection();
            for (cActorEntity* member : members)
                // Adding a group that is all selected already takes it away again.
                if (!replace && allSelected)
                    Deselect(member);
                else
                    Select(member, true);
        }
    }
    // Stored after a jump and for an empty group too, so a third quick press jumps again, measured
    // from the second.
    m_LastRecalledGroup = n;
    m_LastRecallTime = now;
}

void cSelectionManager::PrepareSave()
{
    // Records of an earlier save would otherwise stay in front of the new ones.
    m_SaveRecords.Clear();
    cObjectGroups* groups = cObjectGroups::GetInstance();
    // Index -1 stands for the selection and 0 to 9 for the numbered groups, which makes eleven
    // records. An empty or absent group gets one as well, so that restoring it empties the group.
    for (int32_t i = -1; i < kGroupCount; ++i)
    {
        const cString name = i < 0 ? m_SelectorName : GroupName(i);
        auto* record = new cSelectonForSave();
        record->SetSelectorName(name);
        for (cEntity* member : MembersOf<cEntity>(groups->FindGroup(name)))
            record->InsertMemberAt(member, record->GetMemberCount());
        m_SaveRecords.InsertRecord(record, m_SaveRecords.GetRecordCount());
    }
}

void cSelectionManager::RestoreSelectionsFrom(const cSelectonsForSave& records)
{
    cObjectGroups* groups = cObjectGroups::GetInstance();
    for (int32_t r = 0; r < records.GetRecordCount(); ++r)
    {
        auto* record = dynamic_cast<cSelectonForSave*>(records.GetRecordAt(r));
        if (record == nullptr)
            continue;
        const cString& name = record->GetSelectorName();
        // A save is outside input: only the manager's own groups are rebuilt, never another group by name.
        bool known = name == m_SelectorName;
        for (int32_t i = 0; i < kGroupCount && !known; ++i)
            known = name == GroupName(i);
        if (!known)
            continue;
        // Only a group named by a record is cleared; the others keep their members.
        groups->Clear(name);
        for (int32_t m = 0; m < record->GetMemberCount(); ++m)
        {
            auto* actor = dynamic_cast<cActorEntity*>(record->GetMemberRefAt(m).Get());
            // A reference that gives no actor is skipped, and the rest of the record is still
            // restored.
            if (actor == nullptr)
                continue;
            // The selection has no icon of its own; only numbered groups show one. Members join
            // the group directly here, without the tests in Select.
            if (name != m_SelectorName)
                SetGroupIcon(*actor, name, true);
            groups->Add(name, actor);
        }
    }
}

// ---- game events ----

void cSelectionManager::OnDeath(cRoutedMessage* message)
{
    auto* actor = dynamic_cast<cActorEntity*>(message->GetSender());
    if (actor != nullptr && IsSelected(actor))
        Deselect(actor);
}

void cSelectionManager::OnAdded(cRoutedMessage* message)
{
    // The sender is the group, so the entity that joined comes in the parameter. If it cannot be
    // read, no entity is told, but the change of selection is still posted.
    auto* parameter = dynamic_cast<tMessageParameter<cReferencedObject*>*>(message->GetParameter());
    if (auto* entity = dynamic_cast<cQVEntity*>(parameter != nullptr ? parameter->GetValue() : nullptr))
    {
        tMessageParameter<float> value(kSelectionNoValue);
        entity->PostEntityMessage(kQVEntityMsgSelected, &value);
    }
    PostSelectionChanged();
}

void cSelectionManager::OnRemoved(cRoutedMessage* message)
{
    auto* parameter = dynamic_cast<tMessageParameter<cReferencedObject*>*>(message->GetParameter());
    if (auto* entity = dynamic_cast<cQVEntity*>(parameter != nullptr ? parameter->GetValue() : nullptr))
    {
        // The entity has already been reported as removed, so it is told directly and not through
        // a walk of the selection.
        tMessageParameter<float> value(kSelectionNoValue);
        entity->PostEntityMessage(kQVEntityMsgDeselected, &value);
    }
    PostSelectionChanged();
}

// The entity stays selected after changing sides. Listeners are told because answers such as
// HasAbility depend on the team of each member.
void cSelectionManager::OnChangeTeam(cRoutedMessage* message)
{
    if (IsSelected(dynamic_cast<cEntity*>(message->GetSender())))
        PostSelectionChanged();
}
