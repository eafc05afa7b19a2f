/*
 * Gives mount code one place to reach the game's order handling. Callers fetch the seam with
 * GetMountOrders, and SetMountOrders swaps it at run time; the stored pointer is not owned here.
 */
#include "Source/Game/Controllers/MountOrders.h"

#include "Source/Game/Commands/Messages.h"
#include "Source/Game/Game/GameSeams.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/Game/World/QVWorld.h"

namespace
{
cMountOrderSeam g_NoMountOrders;
cMountOrderSeam* g_MountOrders = nullptr;
} // namespace

void cMountOrderSeam::ReceiveCommand(cEntity* /*unit*/, tQMessageBase* command, bool /*queue*/)
{
    // No intake to take it: the command goes.
    if (command != nullptr)
        command->Delete();
}

bool cMountOrderSeam::IsHumanTeam(int32_t team)
{
    cQVGame* game = cQVGame::FindInstance();
    if (game != nullptr && game->GetGameMode() != nullptr && game->GetGameMode()->IsMultiplayer())
        return true;
    // Outside multiplayer just the current world's player team counts as human; with no world
    // loaded the answer is false.
    cQVWorld* world = cQVWorld::GetCurrentQVWorld();
    return world != nullptr && world->GetPlayerTeam() == team;
}

cMountOrderSeam* GetMountOrders()
{
    return g_MountOrders != nullptr ? g_MountOrders : &g_NoMountOrders;
}

void SetMountOrders(cMountOrderSeam* seam)
{
    g_MountOrders = seam;
}
