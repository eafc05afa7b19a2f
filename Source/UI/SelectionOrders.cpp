/*
 * Turns commands given to the selection or to one entity into order messages that carry executor
 * ids, and posts them through a replaceable poster. Orders with a target also start an icon at the
 * place they point to. The debug actions act on the selected entities directly instead of posting
 * orders, and so refuse to run in a multiplayer game. The autoplay move fills the selection group
 * and sends the interface's move command.
 */
#include "Source/UI/SelectionOrders.h"

#include <cstring>
#include <vector>

#include "Platform/System/DebugOutput.h"
#include "Source/Game/Commands/CommandExecutor.h"
#include "Source/Game/Commands/Messages.h"
#include "Source/Game/Entities/ActorEntity.h"
#include "Source/Game/Entities/DamageableEntity.h"
#include "Source/Game/Entities/QVEntity.h"
#include "Source/Game/Entities/Unit.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/Game/Missions/GameMode.h"
#include "Libs/Engine/World/World.h"
#include "Libs/Engine/World/WorldRegistry.h"
#include "Libs/Objects/MessageRouter.h"
#include "Source/Game/Game/GameSeams.h"
#include "Source/Game/Multiplayer/GameMessages.h"
#include "Source/Game/Multiplayer/MultiplayerManager.h"
#include "Source/Game/Multiplayer/Orders.h"
#include "Source/Game/Weapons/Damage.h"
#include "Source/Game/Weapons/DamageReceiver.h"
#include "Source/Game/World/QVWorld.h"
#include "Source/UI/IngameUI.h"
#include "Source/UI/Pointer.h"
#include "Source/UI/Range.h"
#include "Source/UI/TargetProviderParameter.h"
#include "Source/UI/UIMessageRouter.h"

namespace
{
tOrderPoster g_OrderPoster = nullptr;
// Keeps the refusal text to one line per run, however often a debug action is tried.
bool g_DebugRefusalSaid = false;

constexpr int32_t kNoTarget = -1;
constexpr float kKillDamage = 10000000.0f;
constexpr int32_t kDebugDamageLevel = 49;
constexpr float kDamageAllShare = 0.25f;
// The debug move: lets a unit without a team move too, alone in its group, to the very point.
constexpr int32_t kTeleportMoveFlags = 128;

// Hands the message over: the issuing functions do not touch an order after posting it, and
// release it themselves only when they decide not to post.
void PostOrder(cGameMessage* message)
{
    if (g_OrderPoster != nullptr)
        g_OrderPoster(message);
    else
        PostGameMessage(message);
}

// Leaves out units that are not the player's, so the order may end up without executors; the
// callers test for that before posting.
void AddSelectedExecutors(cMultiCommand& order)
{
    for (cActorEntity* actor : SelectedOfKind<cActorEntity>())
        if (IsPlayersEntity(*actor))
            order.AddExecutorId(int32_t(actor->GetId()));
}

// Null and entities that are not a cQVEntity fail as well, since the cast gives null for both.
bool FailsTeamCheck(cEntity* entity)
{
    auto* own = dynamic_cast<cQVEntity*>(entity);
    return own == nullptr || !IsPlayersEntity(*own);
}

cTargetMultiCommand* NewTargetOrder(int32_t command, cEntity* target, const tVec3& position, int32_t param,
                                    int32_t queuing)
{
    auto* order = new cTargetMultiCommand;
    // Only the low byte of the command is kept, so 300 would be sent as 44.
    order->SetCommand(command & 0xFF);
    order->SetSimpleParam(param);
    order->SetQueuing(queuing);
    // The order names its target by id, with -1 for none. The position is filled in either way.
    order->SetTargetEntityID(target != nullptr ? int32_t(target->GetId()) : kNoTarget);
    order->SetTargetPos(position);
    return order;
}

void StartCommandIcon(int32_t command, cEntity* target, const tVec3& position)
{
    const char* property = CommandIconProperty(command);
    cQVGame* game = cQVGame::FindInstance();
    if (property == nullptr || game == nullptr)
        return;
    cObject* held = nullptr;
    if (std::strcmp(property, "IconMove") == 0)
        held = game->GetIconMove();
    else if (std::strcmp(property, "IconAttack") == 0)
        held = game->GetIconAttack();
    else if (std::strcmp(property, "IconAirStrike") == 0)
        held = game->GetIconAirStrike();
    else if (std::strcmp(property, "IconRecon") == 0)
        held = game->GetIconRecon();
    else
        held = game->GetIconArtillery();
    auto* icon = dynamic_cast<cCmdIcon*>(held);
    if (icon == nullptr)
        return;
    // A target's present position wins over the ordered one.
    icon->SetPosition(target != nullptr ? target->GetPos() : position);
    icon->Start();
}

// Without a game there is nothing to refuse, and the answer is false.
bool RefusedInMultiplayer()
{
    const cQVGame* game = cQVGame::FindInstance();
    if (game == nullptr || !game->IsMultiplayer())
        return false;
    if (!g_DebugRefusalSaid)
    {
        g_DebugRefusalSaid = true;
        Platform::DebugOutput("Qv: debug actions change the world outside the lock step: refused in a multiplayer game\n");
    }
    return true;
}

// Where the unattended run points.
class cAutoplayTarget : public cReferencedObject, public ITargetProvider
{
public:
    explicit cAutoplayTarget(const tVec3& at) : m_At(at) {}
    tVec3 GetTargetPos() override { return m_At; }
    // Control and Shift are reported as released, so keys held on the machine do not alter the
    // unattended move.
    bool IsControlHeld() override { return false; }
    bool IsShiftHeld() override { return false; }

private:
    tVec3 m_At;
};

bool OrderAutoplayMove(const std::vector<int32_t>& units, const tVec3& to)
{
    auto* ui = dynamic_cast<cIngameUI*>(GetIngameInterface());
    cQVWorld* world = cQVWorld::GetCurrentQVWorld();
    if (ui == nullptr || ui->GetMessageRouter() == nullptr || world == nullptr || world->GetRegistry() == nullptr)
        return false;
    cObjectGroups* groups = cObjectGroups::GetInstance();
    // The name must equal the default selector name of cSelectionManager, since the move command
    // is meant for that selection. Ids the registry does not know are skipped below.
    groups->Clear(cString("Selection"));
    for (int32_t id : units)
        if (cEntity* unit = world->GetRegistry()->FindById(uint32_t(id)))
            groups->Add(cString("Selection"), unit);
    // Both objects live on the stack and are valid only until this function returns, so a handler
    // must not keep the pointers.
    cAutoplayTarget target(to);
    cTargetProviderParameter parameter(&target);
    GetMessageManager()->Dispatch(&target, int32_t(cUIMessageRouter::GetClassDescriptor()->GetClassId()), kUICmdMove,
                                  cString(kUICommandMessage), &parameter);
    // Means that the command was dispatched, not that a unit has moved.
    return true;
}

// Returns true if at least one selected entity was sent damage. Entities without a receiver are
// passed over, as are those without a base when not killing.
bool DamageSelection(bool kill)
{
    if (RefusedInMultiplayer())
        return false;
    bool any = false;
    for (cDamageableEntity* entity : SelectedOfKind<cDamageableEntity>())
    {
        cDRSimple* receiver = entity->GetDamageReceiver();
        if (receiver == nullptr)
            continue;
        float value = kKillDamage;
        if (!kill)
        {
            cDRSimpleBase* base = entity->GetDamageReceiverBase();
            if (base == nullptr)
                continue;
            // The share is taken from the base's hit points, not from what the entity has left:
            // with a base of 400 each call sends 100, however damaged the entity is.
            value = kDamageAllShare * base->GetBody()->GetHP();
        }
        cDamageValue damage(value, kDebugDamageLevel);
        receiver->ReceiveDamage(damage, false, nullptr, nullptr, tVec3(0.0f, 0.0f, 0.0f), false);
        any = true;
    }
    return any;
}
} // namespace

// Decides whose units may receive orders; in emperor mode the team does not matter.
bool IsPlayersEntity(const cQVEntity& entity)
{
    const cQVGame* game = cQVGame::FindInstance();
    if (game != nullptr && game->GetEmperorMode())
        return true;
    // Without a world the player's team is 0, as the selection takes it.
    const cQVWorld* world = cQVWorld::GetCurrentQVWorld();
    return entity.GetTeam() == (world != nullptr ? world->GetPlayerTeam() : 0);
}

// Passing null brings back the default, PostGameMessage.
void SetOrderPoster(tOrderPoster poster) { g_OrderPoster = poster; }

// Expects the command already cut to its low byte, as the callers do. Null means the command shows
// no icon, and StartCommandIcon compares the returned names letter by letter.
const char* CommandIconProperty(int32_t command)
{
    switch (command)
    {
    case kOrderMove: return "IconMove";
    case kOrderAttack:
    case kOrderAttackPosition: return "IconAttack";
    case 28:
    case kOrderAirStrike: return "IconAirStrike";
    case kOrderRecon: return "IconRecon";
    case kOrderArtillery: return "IconArtillery";
    default: return nullptr;
    }
}

void IssueSelectionOrder(int32_t command, int32_t param, int32_t queuing)
{
    auto* order = new cMultiCommand;
    order->SetCommand(command & 0xFF);
    order->SetSimpleParam(param);
    order->SetQueuing(queuing);
    AddSelectedExecutors(*order);
    // With no unit to carry it out the order is dropped. It has not been handed to a poster, so it
    // is released here.
    if (order->GetExecutorCount() == 0)
    {
        order->Release();
        return;
    }
    PostOrder(order);
}

void IssueSelectionTargetOrder(int32_t command, cEntity* target, const tVec3& position, int32_t param, int32_t queuing)
{
    // The target may die while the order executes (a single-player order runs at once): its place first.
    tObjectRef<cEntity> held(target);
    cTargetMultiCommand* order = NewTargetOrder(command, target, position, param, queuing);
    AddSelectedExecutors(*order);
    if (order->GetExecutorCount() == 0)
    {
        order->Release();
        return;
    }
    PostOrder(order);
    // Runs after posting; if the reference no longer gives a target, the icon goes to the ordered
    // position.
    StartCommandIcon(command & 0xFF, held.Get(), position);
}

void IssueEntityOrder(cEntity* entity, int32_t command, int32_t param, int32_t queuing, bool teamCheck)
{
    // With the check on, a null entity is refused too. With it off, null leads to an order without
    // executors, which is still posted.
    if (teamCheck && FailsTeamCheck(entity))
        return;
    auto* order = new cMultiCommand;
    order->SetCommand(command & 0xFF);
    order->SetSimpleParam(param);
    order->SetQueuing(queuing);
    if (entity != nullptr)
        order->AddExecutorId(int32_t(entity->GetId()));
    PostOrder(order);
}

void IssueEntityTargetOrder(cEntity* entity, int32_t command, cEntity* target, const tVec3& position, int32_t param,
                            int32_t queuing, bool teamCheck)
{
    // Unlike in IssueEntityOrder, a null entity passes even with the check on, and the order goes
    // out without an executor.
    if (teamCheck && entity != nullptr && FailsTeamCheck(entity))
        return;
    tObjectRef<cEntity> held(target);
    cTargetMultiCommand* order = NewTargetOrder(command, target, position, param, queuing);
    if (entity != nullptr)
        order->AddExecutorId(int32_t(entity->GetId()));
    PostOrder(order);
    StartCommandIcon(command & 0xFF, held.Get(), position);
}

void InstallInterfaceAutoplay() { SetAutoplayMove(&OrderAutoplayMove); }

bool DebugKillAll() { return DamageSelection(true); }

bool DebugDamageAll() { return DamageSelection(false); }

// Moves the selection so that its centre lands on the target and the formation is kept. Returns
// false if refused or if nothing is selected, which also keeps the division below from a count of
// zero.
bool DebugTeleport(const tVec3& target)
{
    if (RefusedInMultiplayer())
        return false;
    const tArray<cEntity*> members = SelectedOfKind<cEntity>();
    if (members.GetCount() == 0)
        return false;
    tVec3 centre(0.0f, 0.0f, 0.0f);
    for (cEntity* member : members)
        centre = centre + member->GetPos();
    // The centre must be complete before the first member moves. Members at x = 10 and x = 30 have
    // their centre at 20; with a target at x = 100 they go to 90 and 110.
    centre = centre * (1.0f / float(members.GetCount()));
    for (cEntity* member : members)
    {
        const tVec3 destination = target + (member->GetPos() - centre);
        auto* unit = dynamic_cast<cUnit*>(member);
        cCommandExecutor* executor = unit != nullptr ? unit->GetComponent<cCommandExecutor>() : nullptr;
        // Anything that is not a unit with an executor is placed at once; the others get a move
        // command to the same destination.
        if (executor == nullptr)
        {
            member->SetPos(destination);
            continue;
        }
        auto* move = new cCmdMove;
        move->SetPos(destination);
        move->SetCmdFlags(kTeleportMoveFlags);
        move->SetMovementGroupSize(1);
        move->SetDistance(0.0f);
        executor->PostCommand(move, 0);
    }
    return true;
}

bool DebugMissionEndDialog()
{
    if (RefusedInMultiplayer())
        return false;
    // Without a current game mode no mission is ended and the caller gets false.
    if (GetCurrentGameMode() == nullptr)
        return false;
    EndCurrentMission(1);
    return true;
}
