// What the mount point needs of the in-game interface and of the units' command intake, until both exist:
// whether orders can be given (the interface's command handler), a player's order to one entity, the
// handing of a command object to a unit, and which teams humans play. QvUI and the game install the real
// one; without it no order is given and every command handed on is released. Main thread only.
#pragma once

#include <cstdint>

class cEntity;
class tQMessageBase;

// The command kind of the interface's order path that makes a soldier leave his seat.
inline constexpr int32_t kOrderKindUnmount = 7;

class cMountOrderSeam
{
public:
    virtual ~cMountOrderSeam() = default;
    // The game has an in-game interface with a command handler.
    virtual bool HasCommandHandler() { return false; }
    // The interface's order path (executed at once or sent to the peers); with onlyPlayersTeam nothing
    // happens for an entity of another team.
    virtual void IssueEntityCommand(cEntity* /*entity*/, int32_t /*kind*/, int32_t /*parameter*/,
                                    int32_t /*queuing*/, bool /*onlyPlayersTeam*/)
    {
    }
    // The unit's command intake; the command is the receiver's from now on.
    virtual void ReceiveCommand(cEntity* unit, tQMessageBase* command, bool queue);
    // Any team in a multiplayer game, else the player's team of the current world.
    virtual bool IsHumanTeam(int32_t team);
    // A melee blow: the victim's damage receiver applies the damage (no shot, no source, at the origin).
    virtual void ApplyMeleeDamage(cEntity* /*victim*/, float /*hp*/, int32_t /*level*/) {}
    // The in-game interface refreshes its "GameLogic" view.
    virtual void ScheduleInterfaceTick() {}
};

// Never null: the installed seam, else one that gives no orders.
cMountOrderSeam* GetMountOrders();
// Null puts the default back. The caller keeps ownership.
void SetMountOrders(cMountOrderSeam* seam);
