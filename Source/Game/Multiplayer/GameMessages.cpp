/*
 * Gives the multiplayer messages their named property lists and holds the game logic behind two of
 * them: issuing a message and handing over a departed team. A message posted while a multiplayer
 * game runs goes to the network API, otherwise it is carried out on the spot. The hand-over asks
 * two function pointers, installed from outside, for defeat and nationality, picks one ally and
 * then walks the world's registry once to move or remove the units.
 */
#include "Source/Game/Multiplayer/GameMessages.h"

#include "Libs/Engine/World/WorldRegistry.h"
#include "Libs/Net/MPApi.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/Property.h"
#include "Source/Game/Entities/DamageableEntity.h"
#include "Source/Game/Entities/QVEntity.h"
#include "Source/Game/Entities/Soldier.h"
#include "Source/Game/Missions/ConquerFacts.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/Game/Weapons/Damage.h"
#include "Source/Game/Weapons/DamageReceiver.h"
#include "Source/Game/World/QVWorld.h"

namespace
{
// Both rules stay null until installed: FindAlly then treats no team as defeated, and Execute
// passes an empty nationality on.
cMsgClientDropped::tTeamDefeated g_TeamDefeated = nullptr;
cMsgClientDropped::tTeamNationality g_TeamNationality = nullptr;

// Enough to destroy anything, at the level that passes every armour.
constexpr float kRemovalDamage = 10000000.0f;
constexpr int32_t kRemovalDamageLevel = 8;

void DescribeChat(cClassDescriptor& d)
{
    d.AddProperty(cProperty::InitString<&cMsgChat::GetMessage, &cMsgChat::SetMessage>("Message"));
    d.AddProperty(cProperty::InitInt<&cMsgChat::GetSide, &cMsgChat::SetSide>("Side"));
}

void DescribeState(cClassDescriptor& d)
{
    using T = cMsgState;
    d.AddProperty(cProperty::InitString<&T::GetSelectedMap, &T::SetSelectedMap>("SelectedMap"));
    d.AddProperty(cProperty::InitInt<&T::GetConquerMode, &T::SetConquerMode>("ConquerMode"));
    d.AddProperty(cProperty::InitBool<&T::GetArtillery, &T::SetArtillery>("Artillery"));
    d.AddProperty(cProperty::InitBool<&T::GetAirStrike, &T::SetAirStrike>("AirStrike"));
    d.AddProperty(cProperty::InitBool<&T::GetRecon, &T::SetRecon>("Recon"));
    d.AddProperty(cProperty::InitInt<&T::GetMissionPoints, &T::SetMissionPoints>("MissionPoints"));
    d.AddProperty(cProperty::InitInt<&T::GetGameSpeed, &T::SetGameSpeed>("GameSpeed"));
    d.AddProperty(cProperty::InitInt<&T::GetPauseSpeedMode, &T::SetPauseSpeedMode>("PauseSpeedMode"));
    d.AddProperty(cProperty::InitInt<&T::GetReinforcementLevel, &T::SetReinforcementLevel>("ReinforcementLevel"));
    d.AddProperty(cProperty::InitInt<&T::GetSupplyLimit, &T::SetSupplyLimit>("SupplyLimit"));
    d.AddProperty(cProperty::InitInt<&T::GetCaptureHQ, &T::SetCaptureHQ>("CaptureHQ"));
    d.AddProperty(cProperty::InitBool<&T::GetFrozen, &T::SetFrozen>("Frozen"));
}

void DescribeExtraMP(cClassDescriptor& d)
{
    d.AddProperty(cProperty::InitString<&cMsgExtraMP::GetName, &cMsgExtraMP::SetName>("Name"));
    d.AddProperty(cProperty::InitInt<&cMsgExtraMP::GetMP, &cMsgExtraMP::SetMP>("MP"));
}

void DescribeClientDropped(cClassDescriptor& d)
{
    d.AddProperty(cProperty::InitInt<&cMsgClientDropped::GetTeam, &cMsgClientDropped::SetTeam>("Team"));
}

// Soldiers on foot are never support; a rider is judged by its vehicle, anything else by its own template.
bool IsLeftSupportUnit(cEntity& entity)
{
    if (auto* soldier = dynamic_cast<cSoldier*>(&entity); soldier != nullptr && !soldier->IsMountedInVehicle())
        return false;
    return JudgedSupportType(entity) != 0;
}

// Null while there is no game, no world, or a world of another class; FindAlly and Execute both
// test for it before they touch the registry or the alliances.
cQVWorld* MessageWorld()
{
    cQVGame* game = cQVGame::FindInstance();
    return game != nullptr ? dynamic_cast<cQVWorld*>(game->GetWorld()) : nullptr;
}
} // namespace

QV_DEFINE_DESCRIPTOR(cMsgChat, cNetworkMessage, Creatable, &DescribeChat)
QV_DEFINE_DESCRIPTOR(cMsgState, cNetworkMessage, Creatable, &DescribeState)
QV_DEFINE_DESCRIPTOR(cMsgExtraMP, cNetworkMessage, Creatable, &DescribeExtraMP)
QV_DEFINE_DESCRIPTOR(cMsgPauseOff, cNetworkMessage, Creatable)
QV_DEFINE_DESCRIPTOR(cMsgReplayGame, cNetworkMessage, Creatable)
QV_DEFINE_DESCRIPTOR(cMsgClientDropped, cGameMessage, Creatable, &DescribeClientDropped)

void PostGameMessage(cGameMessage* message)
{
    // A null message is ignored, so a caller may pass on the result of a failed creation.
    if (message == nullptr)
        return;
    cQVGame* game = cQVGame::FindInstance();
    if (game != nullptr && game->IsMultiplayer())
    {
        // No Release on this path: the caller's reference goes along with the message. The local
        // path below has nobody to pass it to and drops it itself after executing.
        cMPApi::GetInstance()->Send(message, -1);
        return;
    }
    message->Execute();
    message->Release();
}

void cMsgClientDropped::SetDefeatRule(tTeamDefeated rule)
{
    g_TeamDefeated = rule;
}

void cMsgClientDropped::SetNationalityRule(tTeamNationality rule)
{
    g_TeamNationality = rule;
}

int32_t cMsgClientDropped::FindAlly(int32_t team)
{
    cQVWorld* world = MessageWorld();
    if (world == nullptr || team < 0 || team >= kTeamCount)
        return -1;
    // The scan goes upwards, so the lowest allied team wins on every machine that holds the same
    // alliances. When team 2 of the allied teams 1 to 3 leaves, team 1 is tried first, and team 3
    // only if team 1 is defeated.
    for (int32_t t = 0; t < kTeamCount; ++t)
    {
        if (t == team || world->GetAlliances().Get(t, team) != 1)
            continue;
        if (g_TeamDefeated != nullptr && g_TeamDefeated(t))
            continue;
        return t;
    }
    return -1;
}

// Ally and nationality are settled once before the walk, so all units of the team get the same new
// owner. With an ally every unit changes hands. Without one, support units are left as they are,
// units with a damage receiver take the removal damage, and the rest go to team 0.
void cMsgClientDropped::Execute()
{
    cQVWorld* world = MessageWorld();
    if (world == nullptr || world->GetRegistry() == nullptr || Team < 0 || Team >= kTeamCount)
        return;
    const int32_t ally = FindAlly(Team);
    const cString nationality = ally >= 0 && g_TeamNationality != nullptr ? g_TeamNationality(ally) : cString();
    // The registry's own order, the same on every machine.
    for (const tObjectRef<cEntity>& held : world->GetRegistry()->GetEntities())
    {
        auto* entity = dynamic_cast<cQVEntity*>(held.Get());
        if (entity == nullptr || entity->GetTeam() != Team)
            continue;
        if (ally >= 0)
        {
            entity->SetTeam(ally);
            entity->SetNationality(nationality);
            continue;
        }
        // Support units (air strike, artillery, reconnaissance, and the soldiers riding in them) stay.
        if (IsLeftSupportUnit(*entity))
            continue;
        auto* damageable = dynamic_cast<cDamageableEntity*>(entity);
        // A unit that is not damageable, or that has no receiver, leaves this null and falls
        // through to the change of team below.
        if (cDRSimple* receiver = damageable != nullptr ? damageable->GetDamageReceiver() : nullptr)
        {
            cDamageValue damage(kRemovalDamage, kRemovalDamageLevel);
            receiver->ReceiveDamage(damage, false, nullptr, nullptr, tVec3(), false);
            continue;
        }
        // What cannot be destroyed by damage is made neutral: it keeps standing, but belongs to no
        // player's team.
        entity->SetTeam(0);
        entity->SetNationality(cString());
    }
}
