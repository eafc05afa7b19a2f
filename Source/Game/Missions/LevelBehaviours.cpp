/*
 * Turns game messages into user events for the level scripts. RunBehaviours walks the world's list
 * and starts or stops each behaviour; a started one registers listeners, and its handlers judge
 * each message until Stop removes them. The two counting kinds share the handlers and the count in
 * Check and differ only in what their overrides supply: group, team, percentage and event number.
 * Each kind sets its Sent flag before it posts and ignores later losses while the flag is set.
 */
#include "Source/Game/Missions/LevelBehaviours.h"

#include "Libs/Engine/Entities/ObjectGroups.h"
#include "Libs/Engine/Script/LevelScript.h"
#include "Libs/Engine/Script/ScriptObjectHandles.h"
#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/MessageParameter.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/Property.h"
#include "Source/Game/Entities/QVEntity.h"
#include "Source/Game/Entities/Soldier.h"
#include "Source/Game/Entities/Unit.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/Game/Missions/GameMode.h"
#include "Source/Game/Missions/Mission.h"
#include "Source/Game/Missions/Objectives.h"
#include "Source/Game/Weapons/DamageReceiver.h"
#include "Source/Game/World/LevelBehaviourList.h"
#include "Source/Game/World/QVWorld.h"

namespace
{
constexpr const char* kIrregularGroup = "Irregular";
constexpr int32_t kDeathMessage = 0;
// This can equal the death message's number because a listener also names the class that the
// message belongs to.
constexpr int32_t kMissionEndMessage = 0;

cQVWorld* CurrentWorld()
{
    cQVGame* game = cQVGame::FindInstance();
    // The answer is null without a game, without a world, or when the world is of another class,
    // so callers test this one pointer for all three.
    return game != nullptr ? dynamic_cast<cQVWorld*>(game->GetWorld()) : nullptr;
}

bool IsIrregular(cReferencedObject* object)
{
    const cSelectorItem* group = cObjectGroups::GetInstance()->FindGroup(cString(kIrregularGroup));
    // A level without the group has no irregular units, so there every unit can count.
    return group != nullptr && group->GetMembers().Contains(object);
}

cUnit* AsUnit(cReferencedObject* object)
{
    // The descriptor test is what makes the static cast valid; a null object or one of another
    // class gives null.
    return object != nullptr && object->GetDescriptor()->IsKindOf(cUnit::GetClassDescriptor()) ? static_cast<cUnit*>(object)
                                                                                                : nullptr;
}

int32_t ClassIdOf(const cClassDescriptor* descriptor)
{
    return int32_t(descriptor->GetClassId());
}

cObjective* HeroObjective()
{
    cGameMode* mode = GetCurrentGameMode();
    cMission* mission = mode != nullptr ? mode->GetMission() : nullptr;
    // Null stands for a missing mode, mission, objective list or objective alike, so a caller that
    // wants to add the objective must test the list itself, as cLBHeroDie::Start does.
    return mission != nullptr && mission->GetObjectives() != nullptr
               ? mission->GetObjectives()->Find(cString(kHeroObjectiveName))
               : nullptr;
}

void RunBehaviours(cQVWorld& world, bool start)
{
    // The count is read again on each pass, so the loop follows the list if a behaviour changes
    // its length.
    for (int32_t i = 0; i < GetLevelBehaviourCount(world); ++i)
    {
        cObject* object = GetLevelBehaviourAt(world, i);
        // Empty places and objects of other classes in the list are skipped; the kind test must
        // come before the static cast.
        if (object == nullptr || !object->GetDescriptor()->IsKindOf(cLevelBehaviour::GetClassDescriptor()))
            continue;
        auto* behaviour = static_cast<cLevelBehaviour*>(object);
        if (start)
            behaviour->Start();
        else
            behaviour->Stop();
    }
}
} // namespace

// ---- the base ----

void cLevelBehaviour::DescribeClass(cClassDescriptor& descriptor)
{
    using B = cLevelBehaviour;
    descriptor.AddProperty(cProperty::InitInt<&B::GetId, &B::SetId>("Id"));
}

QV_DEFINE_DESCRIPTOR(cLevelBehaviour, cReferencedObject, NotCreatable, &cLevelBehaviour::DescribeClass)

void cLevelBehaviour::Start()
{
    if (m_Started)
        return;
    // The flag is set before Listen, so a Start reached again from inside it returns at once.
    m_Started = true;
    Listen();
}

void cLevelBehaviour::Stop()
{
    // Clearing the flag lets a later Start register again; it does not touch the Sent flags, so an
    // event already posted stays posted.
    m_Started = false;
    Unlisten();
}

void cLevelBehaviour::PostUserEvent(int32_t number, int32_t value) const
{
    cQVWorld* world = CurrentWorld();
    // The parameter lives on the stack and is valid only while Dispatch runs.
    tMessageParameter<int32_t> parameter(value);
    GetMessageManager()->Dispatch(world != nullptr ? world->GetScript() : nullptr,
                                  ClassIdOf(cScript::GetClassDescriptor()), number, cString(), &parameter);
}

// ---- the counting kinds ----

void cLBEliminationBase::Listen()
{
    cMessageRouter* router = GetMessageManager();
    // Our entities announce a team change as entities of the game, with the team they left.
    router->AddListener(cMessageListener::Make<&cLBEliminationBase::OnTeamChange>(
        this, cMessageListener::kFilterType, nullptr, ClassIdOf(cQVEntity::GetClassDescriptor()),
        kQVEntityMsgChangeTeam));
    router->AddListener(cMessageListener::Make<&cLBEliminationBase::OnUnitLost>(
        this, cMessageListener::kFilterType, nullptr, ClassIdOf(cDRSimple::GetClassDescriptor()), kDeathMessage));
    // Going inactive is a loss just like dying, so both messages lead to the same handler.
    router->AddListener(cMessageListener::Make<&cLBEliminationBase::OnUnitLost>(
        this, cMessageListener::kFilterType, nullptr, ClassIdOf(cQVEntity::GetClassDescriptor()),
        kQVEntityMsgDeActive));
}

void cLBEliminationBase::Unlisten()
{
    cMessageRouter* router = GetMessageManager();
    router->RemoveListeners(this, MessageCallback<&cLBEliminationBase::OnTeamChange>());
    // One call is enough for the two registrations of OnUnitLost, as removal goes by receiver and
    // callback.
    router->RemoveListeners(this, MessageCallback<&cLBEliminationBase::OnUnitLost>());
}

void cLBEliminationBase::OnTeamChange(cRoutedMessage* message)
{
    if (IsSent() || !WatchesTeamChanges())
        return;
    const int32_t* team = GetParameterValue<int32_t>(message->GetParameter());
    // The message carries the team the unit left, so a unit going from team 2 to team 1 matters to
    // a watcher of team 2. A message without that value is ignored.
    if (team == nullptr || *team != GetWatchedTeam())
        return;
    cUnit* unit = AsUnit(message->GetSender());
    if (unit == nullptr || IsIrregular(unit))
        return;
    Check(unit);
}

void cLBEliminationBase::OnUnitLost(cRoutedMessage* message)
{
    if (IsSent())
        return;
    cUnit* unit = AsUnit(message->GetSender());
    if (unit == nullptr || IsIrregular(unit) || !ConcernsLostUnit(unit))
        return;
    Check(unit);
}

// Decides whether enough candidates are gone. The excluded unit still belongs to the total but
// never to the remaining ones, because its own state may not show the loss yet while its message
// is being handled.
void cLBEliminationBase::Check(cUnit* excluded)
{
    const cString groupName = CandidateGroup();
    // A group behaviour with no group named never posts its event.
    if (groupName.IsEmpty())
        return;
    int32_t total = 0;
    int32_t remaining = 0;
    if (const cSelectorItem* group = cObjectGroups::GetInstance()->FindGroup(groupName))
        for (tClassSetIterator<cUnit> it(group->GetMembers(), cUnit::GetClassDescriptor()); cUnit* unit = it.Next();)
        {
            // Irregular units are left out of the total as well, so they change neither side of
            // the ratio.
            if (IsIrregular(unit) || !Counts(unit))
                continue;
            ++total;
            if (unit != excluded && unit->IsActive() && unit->GetAlive())
                ++remaining;
        }
    // With no counted candidate there is no ratio to take, and the event is posted straight away.
    // This also covers a group that does not exist.
    if (total > 0)
    {
        // The percentage's hundredth is the single-precision constant, the product taken in double.
        const double limit = double(100 - GetKillPercentValue()) * double(0.01f);
        // At 100 percent the limit is 0, so a single remaining unit holds the event back. At 75
        // percent with 10 units the limit is about 0.25: 3 left gives 0.3 and waits, 2 left gives
        // 0.2 and posts. The float constant lies just under 0.01, so at 80 percent 2 of 10 is
        // still above the limit and only 1 left posts.
        if (double(remaining) / double(total) > limit)
            return;
    }
    // The mark comes before the post, so losses caused by the scripts' answer find it set and do
    // not post again.
    MarkSent();
    PostUserEvent(UserEvent(), GetId());
}

// ---- the group ----

void cLBGroupEliminated::DescribeClass(cClassDescriptor& descriptor)
{
    using B = cLBGroupEliminated;
    descriptor.AddProperty(cProperty::InitInt<&B::GetTeam, &B::SetTeam>("Team"));
    descriptor.AddProperty(cProperty::InitString<&B::GetGroup, &B::SetGroup>("Group"));
    descriptor.AddProperty(cProperty::InitInt<&B::GetKillPercent, &B::SetKillPercent>("KillPercent"));
    descriptor.AddProperty(cProperty::InitBool<&B::GetSent, &B::SetSent>("Sent"))
        ->SetAttribute(kAttributeHidden, new cAttribute);
}

// The described base is cLevelBehaviour, since cLBEliminationBase declares no descriptor; the kind
// test in RunBehaviours relies on this link.
QV_DEFINE_DESCRIPTOR(cLBGroupEliminated, cLevelBehaviour, Creatable, &cLBGroupEliminated::DescribeClass)

bool cLBGroupEliminated::Counts(cUnit* unit) const
{
    // A negative team, the default, means that units of any team count.
    return m_Team < 0 || unit->GetTeam() == m_Team;
}

bool cLBGroupEliminated::ConcernsLostUnit(cUnit* unit) const
{
    if (m_Group.IsEmpty())
        return false;
    const cSelectorItem* group = cObjectGroups::GetInstance()->FindGroup(m_Group);
    // Only membership is tested, not the team: a lost member of another team still leads to a
    // count, in which Counts leaves it out.
    return group != nullptr && group->GetMembers().Contains(unit);
}

// ---- the team ----

void cLBTeamEliminated::DescribeClass(cClassDescriptor& descriptor)
{
    using B = cLBTeamEliminated;
    descriptor.AddProperty(cProperty::InitInt<&B::GetTeam, &B::SetTeam>("Team"));
    descriptor.AddProperty(cProperty::InitInt<&B::GetKillPercent, &B::SetKillPercent>("KillPercent"));
    descriptor.AddProperty(cProperty::InitBool<&B::GetSent, &B::SetSent>("Sent"))
        ->SetAttribute(kAttributeHidden, new cAttribute);
}

QV_DEFINE_DESCRIPTOR(cLBTeamEliminated, cLevelBehaviour, Creatable, &cLBTeamEliminated::DescribeClass)

bool cLBTeamEliminated::Counts(cUnit* unit) const
{
    return unit->GetTeam() == m_Team;
}

bool cLBTeamEliminated::ConcernsLostUnit(cUnit* unit) const
{
    // The team is read when the message is handled; a unit that changed sides earlier concerns its
    // new team's watcher.
    return unit->GetTeam() == m_Team;
}

// ---- the hero ----

void cLBHeroDie::DescribeClass(cClassDescriptor& descriptor)
{
    using B = cLBHeroDie;
    descriptor.AddProperty(cProperty::InitBool<&B::GetSent, &B::SetSent>("Sent"))
        ->SetAttribute(kAttributeHidden, new cAttribute);
}

QV_DEFINE_DESCRIPTOR(cLBHeroDie, cLevelBehaviour, Creatable, &cLBHeroDie::DescribeClass)

void cLBHeroDie::Start()
{
    // The base makes the same test, but only after the objective would have been added, so it is
    // needed here too.
    if (IsStarted())
        return;
    cGameMode* mode = GetCurrentGameMode();
    cMission* mission = mode != nullptr ? mode->GetMission() : nullptr;
    // An objective already present under this name keeps its state; without a mission or an
    // objective list the behaviour still listens, and only the objective is left out.
    if (mission != nullptr && mission->GetObjectives() != nullptr && HeroObjective() == nullptr)
        mission->GetObjectives()->Add(cString(kHeroObjectiveName),
                                      new cObjective(kObjectivePrimary, cString("#iOBJECTIVE_HERO#"), cString(),
                                                     kObjectiveGiven, true));
    cLevelBehaviour::Start();
}

void cLBHeroDie::Listen()
{
    cMessageRouter* router = GetMessageManager();
    router->AddListener(cMessageListener::Make<&cLBHeroDie::OnHeroDeath>(
        this, cMessageListener::kFilterType, nullptr, ClassIdOf(cDRSimple::GetClassDescriptor()), kDeathMessage));
    router->AddListener(cMessageListener::Make<&cLBHeroDie::OnMissionEnd>(
        this, cMessageListener::kFilterType, nullptr, ClassIdOf(cMission::GetClassDescriptor()), kMissionEndMessage));
}

void cLBHeroDie::Unlisten()
{
    cMessageRouter* router = GetMessageManager();
    router->RemoveListeners(this, MessageCallback<&cLBHeroDie::OnHeroDeath>());
    router->RemoveListeners(this, MessageCallback<&cLBHeroDie::OnMissionEnd>());
}

void cLBHeroDie::OnHeroDeath(cRoutedMessage* message)
{
    if (m_Sent)
        return;
    cReferencedObject* sender = message->GetSender();
    if (sender == nullptr || !sender->GetDescriptor()->IsKindOf(cSoldier::GetClassDescriptor()))
        return;
    auto* soldier = static_cast<cSoldier*>(sender);
    cQVWorld* world = CurrentWorld();
    const cQVEntityBase* base = soldier->GetQVEntityBase();
    // Only a soldier of the player's team in the hero category passes. Other deaths leave the Sent
    // flag clear, so the watch goes on.
    if (world == nullptr || soldier->GetTeam() != world->GetPlayerTeam() || base == nullptr ||
        base->GetCategory() != kCategoryHero)
        return;
    SetSent(true);
    // The hero travels as the object cell the scripts know it by.
    PostUserEvent(kUserEventHeroDied, cScriptObjectHandles::GetInstance()->GetHandle(soldier));
    // Without the objective only event 7 goes out. With it, the objective is already failed when
    // event 5 reaches the scripts.
    if (cObjective* objective = HeroObjective())
    {
        objective->SetStateProperty(kObjectiveFailed);
        PostUserEvent(kUserEventHeroObjectiveFailed, GetId());
    }
}

void cLBHeroDie::OnMissionEnd(cRoutedMessage*)
{
    // Surviving to the end fulfils the objective; one that has failed is no longer in the given
    // state and stays failed.
    if (cObjective* objective = HeroObjective(); objective != nullptr && objective->GetState() == kObjectiveGiven)
        objective->SetState(kObjectiveCompleted, false);
}

void StartLevelBehaviours()
{
    if (cQVWorld* world = CurrentWorld())
        RunBehaviours(*world, true);
}

void StopLevelBehaviours()
{
    if (cQVWorld* world = CurrentWorld())
        RunBehaviours(*world, false);
}

void InstallLevelBehaviours()
{
    // The world is handed the same function that StartLevelBehaviours and StopLevelBehaviours
    // call, so a behaviour started both ways relies on its started flag to register just once.
    SetLevelBehavioursRunner(&RunBehaviours);
}
