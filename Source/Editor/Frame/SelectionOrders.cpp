/*
 * Turns the editor's selection into game command objects, one freshly allocated for each order,
 * because Send takes ownership of what it is given. The order functions walk the selection, skip
 * null entries and entities of the wrong kind, and ask all questions about an entity through the
 * intake they are passed, so they keep no state between calls. The intake at the end answers those
 * questions with casts and component lookups on the real game entities.
 */
#include "Source/Editor/Frame/SelectionOrders.h"

#include "Source/Game/Commands/Messages.h"
#include "Source/Game/Controllers/MountPoint.h"
#include "Source/Game/Entities/ActorEntity.h"
#include "Source/Game/Entities/Soldier.h"
#include "Source/Game/Entities/Vehicle.h"

namespace
{
// The next entity with a mount point after position from, or the selection's size.
size_t NextMountTarget(const std::vector<cEntity*>& selection, ISelectionOrderIntake& intake, size_t from)
{
    // The search includes from itself, so a caller moving on passes the current position plus one;
    // a from equal to the size finds nothing.
    for (size_t i = from; i < selection.size(); ++i)
        if (selection[i] != nullptr && intake.HasMountPoint(*selection[i]))
            return i;
    return selection.size();
}
} // namespace

int32_t MountSelectedSoldiers(const std::vector<cEntity*>& selection, ISelectionOrderIntake& intake)
{
    int32_t orders = 0;
    size_t target = NextMountTarget(selection, intake, 0);
    // With no mount point in the selection no command is created and the answer is 0.
    if (target == selection.size())
        return orders;
    for (cEntity* entity : selection)
    {
        if (entity == nullptr || !intake.IsSoldier(*entity))
            continue;
        // The target index is shared by all soldiers and only moves forward, so a target that
        // failed to seat one soldier is not tried for the next. With soldiers A and B, then
        // carriers T and K, where T has one free seat: A is seated in T, B is refused by T and
        // seated in K, and the result is 3 orders for 2 soldiers.
        for (;;)
        {
            auto* mount = new cCmdMount();
            mount->SetTarget(selection[target]);
            mount->SetMovementGroupSize(1);
            mount->SetCmdFlags(2);
            intake.Send(*entity, mount);
            ++orders;
            // Asked straight after Send, so the answer decides at once whether the next soldier
            // starts with this same target.
            if (intake.IsMounted(*entity))
                break;
            target = NextMountTarget(selection, intake, target + 1);
            if (target == selection.size())
                return orders;
        }
    }
    return orders;
}

int32_t UnmountSelected(const std::vector<cEntity*>& selection, ISelectionOrderIntake& intake)
{
    int32_t orders = 0;
    for (cEntity* entity : selection)
        if (entity != nullptr && intake.IsActor(*entity) && intake.HasMountPoint(*entity))
        {
            // Counts one per carrier, however many units sit in it, even none.
            intake.UnmountAll(*entity);
            ++orders;
        }
    return orders;
}

int32_t SetSelectedMovementStyle(const std::vector<cEntity*>& selection, ISelectionOrderIntake& intake, int32_t style)
{
    int32_t orders = 0;
    for (cEntity* entity : selection)
    {
        if (entity == nullptr || !intake.IsSoldier(*entity))
            continue;
        auto* command = new cCmdSetMovementStyle();
        command->SetQueuing(kQueuingReplace);
        command->SetMovementStyle(style);
        intake.Send(*entity, command);
        ++orders;
    }
    return orders;
}

int32_t DigSelected(const std::vector<cEntity*>& selection, ISelectionOrderIntake& intake, bool in)
{
    int32_t orders = 0;
    for (cEntity* entity : selection)
    {
        if (entity == nullptr || !intake.IsVehicle(*entity))
            continue;
        ++orders;
        if (in)
        {
            auto* command = new cCmdDigin();
            command->SetQueuing(kQueuingReplace);
            command->SetCmdFlags(1);
            intake.Send(*entity, command);
        }
        else
        {
            auto* command = new cCmdDigout();
            command->SetQueuing(kQueuingReplace);
            command->SetCmdFlags(1);
            intake.Send(*entity, command);
        }
    }
    return orders;
}

namespace
{
class cGameSelectionOrders final : public ISelectionOrderIntake
{
public:
    bool IsSoldier(cEntity& entity) const override { return dynamic_cast<cSoldier*>(&entity) != nullptr; }
    bool IsVehicle(cEntity& entity) const override { return dynamic_cast<cVehicle*>(&entity) != nullptr; }
    bool IsActor(cEntity& entity) const override { return dynamic_cast<cActorEntity*>(&entity) != nullptr; }
    bool HasMountPoint(cEntity& entity) const override { return entity.GetComponent<cMountPoint>() != nullptr; }
    bool IsMounted(cEntity& soldier) const override
    {
        auto* unit = dynamic_cast<cSoldier*>(&soldier);
        return unit != nullptr && unit->IsMounted();
    }
    void Send(cEntity& entity, tQMessageBase* command) override
    {
        // Only actors have a command intake; for other entities the command is deleted here, so
        // callers must not touch it after Send in either case.
        if (auto* actor = dynamic_cast<cActorEntity*>(&entity))
            actor->ReceiveCommand(command, true);
        else
            delete command;
    }
    void UnmountAll(cEntity& carrier) override
    {
        if (cMountPoint* mount = carrier.GetComponent<cMountPoint>())
            mount->UnmountAll(2, false);
    }
};
} // namespace

ISelectionOrderIntake& GetGameSelectionOrders()
{
    // Built on the first call and shared by every caller; it holds no data, so calls cannot affect
    // each other.
    static cGameSelectionOrders orders;
    return orders;
}
