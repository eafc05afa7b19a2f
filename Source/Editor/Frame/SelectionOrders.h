// Orders to the level editor's selection: soldiers mounted into the selected vehicles or buildings, mount
// points emptied, soldiers lying down or standing up, vehicles dug in or out. Each is a new command object
// of the game handed to the entity's command intake (queued), which takes it over. What an entity is and
// how it takes an order the intake answers: the game's (GameSelectionOrders) or a test's. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

class cEntity;
class tQMessageBase;

class ISelectionOrderIntake
{
public:
    virtual ~ISelectionOrderIntake() = default;
    virtual bool IsSoldier(cEntity& entity) const = 0;
    virtual bool IsVehicle(cEntity& entity) const = 0;
    // An actor with a mount point: the one kind that can be emptied.
    virtual bool IsActor(cEntity& entity) const = 0;
    virtual bool HasMountPoint(cEntity& entity) const = 0;
    virtual bool IsMounted(cEntity& soldier) const = 0;
    // Takes the command over, queued.
    virtual void Send(cEntity& entity, tQMessageBase* command) = 0;
    // Every seated unit gets an unmount order through its own intake.
    virtual void UnmountAll(cEntity& carrier) = 0;
};

// The movement styles of cCmdSetMovementStyle the editor sends.
constexpr int32_t kLieDownMovementStyle = 2;
constexpr int32_t kStandUpMovementStyle = 3;

// The first selected entity with a mount point is the target; each soldier in the selection's order is
// sent a mount order and, when he is not seated after it, tried on the next target after the current one.
// Once no target is left the remaining soldiers get no order. Each answers the orders it gave.
int32_t MountSelectedSoldiers(const std::vector<cEntity*>& selection, ISelectionOrderIntake& intake);
int32_t UnmountSelected(const std::vector<cEntity*>& selection, ISelectionOrderIntake& intake);
// Soldiers only.
int32_t SetSelectedMovementStyle(const std::vector<cEntity*>& selection, ISelectionOrderIntake& intake, int32_t style);
// Vehicles only.
int32_t DigSelected(const std::vector<cEntity*>& selection, ISelectionOrderIntake& intake, bool in);

// The game's: cSoldier, cVehicle, cActorEntity, the cMountPoint component, the actor's command intake and
// the mount point's UnmountAll (an unmount command object to each seated unit).
ISelectionOrderIntake& GetGameSelectionOrders();
