// The order builders: a decided order (command, parameter, queuing mode, target) becomes one
// cMultiCommand or cTargetMultiCommand naming the player's units, handed to PostGameMessage, which sends
// it to every peer in a multiplayer game and carries it out at once otherwise. The selection is read when
// the order is built; an order without a recipient leaves no trace. A targeted order starts its command
// icon at the target. Also the four debug actions on the selection and the mission, refused while a
// multiplayer game runs: they change the world outside the lock step. Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Engine/Entities/ClassObjectSet.h"
#include "Libs/Engine/Entities/ObjectGroups.h"
#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/Vector.h"

class cEntity;
class cGameMessage;
class cQVEntity;

// The members of the group "Selection" of a kind, taken first: an order carried out at once may change it.
template <typename T>
tArray<T*> SelectedOfKind()
{
    tArray<T*> out{8};
    if (const cSelectorItem* group = cObjectGroups::GetInstance()->FindGroup(cString("Selection")))
        for (tClassSetIterator<T> it(group->GetMembers(), T::GetClassDescriptor()); T* member = it.Next();)
            out.Add(member);
    return out;
}

// The player's: of the world's "PlayerTeam", or any entity while the game's emperor mode is on.
bool IsPlayersEntity(const cQVEntity& entity);

void IssueSelectionOrder(int32_t command, int32_t param, int32_t queuing);
void IssueSelectionTargetOrder(int32_t command, cEntity* target, const tVec3& position, int32_t param, int32_t queuing);
void IssueEntityOrder(cEntity* entity, int32_t command, int32_t param, int32_t queuing, bool teamCheck);
// Without an entity the order lists no executor and is sent all the same (the support calls).
void IssueEntityTargetOrder(cEntity* entity, int32_t command, cEntity* target, const tVec3& position, int32_t param,
                            int32_t queuing, bool teamCheck);

// The game's property holding the command icon of a targeted order's command, or null for none.
const char* CommandIconProperty(int32_t command);

// Where built orders go: PostGameMessage unless replaced (null restores it). Takes the message's reference.
using tOrderPoster = void (*)(cGameMessage* message);
void SetOrderPoster(tOrderPoster poster);

// The unattended multiplayer run's move goes the player's road: its units become the selection and a move
// command reaches the interface's router, which builds the order for all peers.
void InstallInterfaceAutoplay();

// The debug actions; each answers false, and changes nothing, in a multiplayer game (said once) or when it
// finds nothing to act on.
bool DebugKillAll();
bool DebugDamageAll();
// Moves the selection so that its centre lands on the target, keeping the units' places around it.
bool DebugTeleport(const tVec3& target);
bool DebugMissionEndDialog();
