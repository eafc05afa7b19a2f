// The level editor's orders to the selection over a recording intake: which entities get which command
// object, with which fields, and how Mount selected walks on to the next target when a soldier found no seat.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Libs/Engine/Entities/Entity.h"
#include "Platform/Ui/MessageMap.h"
#include "Source/Editor/Frame/QVEditorFunc.h"
#include "Source/Editor/Frame/SelectionOrders.h"
#include "Source/Editor/tests/LevelEditorHostStub.h"
#include "Source/Game/Commands/Messages.h"

namespace
{
using tOrderLog = std::vector<std::string>;

// One entity of a case: the answers the intake gives about it and, in seats, how many soldiers it
// can still take. Zero seats is still a mount point, only a full one, so soldiers are ordered to
// it and left standing.
struct tOrderedEntity
{
    const char* name;
    bool soldier = false;
    bool vehicle = false;
    bool actor = false;
    // -1: no mount point.
    int32_t seats = -1;
};

// Seats a soldier whose mount order names a target with a free seat, as the command intake would.
class cRecordingOrderIntake final : public ISelectionOrderIntake
{
public:
    // Creates one entity for each kind and selects them in the same order, which matters because
    // the mount cases depend on who stands before whom. The maps use entity addresses as keys;
    // these stay valid while m_Entities grows, since the vector moves only the owning pointers.
    explicit cRecordingOrderIntake(const std::vector<tOrderedEntity>& kinds)
    {
        for (const tOrderedEntity& kind : kinds)
        {
            m_Entities.push_back(std::make_unique<cEntity>());
            m_Kinds[m_Entities.back().get()] = kind;
            selection.push_back(m_Entities.back().get());
        }
    }
    // The lookups use at(), so asking about an entity this intake did not create throws instead of
    // quietly adding a blank kind.
    bool IsSoldier(cEntity& entity) const override { return m_Kinds.at(&entity).soldier; }
    bool IsVehicle(cEntity& entity) const override { return m_Kinds.at(&entity).vehicle; }
    bool IsActor(cEntity& entity) const override { return m_Kinds.at(&entity).actor; }
    bool HasMountPoint(cEntity& entity) const override { return m_Kinds.at(&entity).seats >= 0; }
    bool IsMounted(cEntity& soldier) const override { return m_Mounted.count(&soldier) != 0; }
    // Turns a command into one log line: name, message number, queuing and flags, followed by the
    // fields of the concrete command type. A mount order reads "A #6 q6 f0 into T1 own2 group1". A
    // type not handled below is logged with the common part alone.
    void Send(cEntity& entity, tQMessageBase* command) override
    {
        // The intake takes ownership of the command, so it is freed on return, even if one of the
        // lookups below throws.
        std::unique_ptr<tQMessageBase> owned(command);
        std::string line = std::string(m_Kinds.at(&entity).name) + " #" + std::to_string(command->GetMessage()) +
                           " q" + std::to_string(command->GetStoredQueuing()) + " f" +
                           std::to_string(command->GetFlags());
        if (auto* mount = dynamic_cast<cCmdMount*>(command))
        {
            cEntity* target = mount->GetTarget().Get();
            line += " into " + std::string(m_Kinds.at(target).name) + " own" + std::to_string(mount->GetCmdFlags()) +
                    " group" + std::to_string(mount->GetMovementGroupSize());
            // An order to a full target is logged but seats nobody, so IsMounted stays false for
            // that soldier, and this is what sends the order on to the next target. The guard also
            // keeps seats from falling below 0, so a target that fills up still counts as having a
            // mount point.
            if (m_Kinds.at(target).seats > 0)
            {
                --m_Kinds.at(target).seats;
                m_Mounted.insert({&entity, target});
            }
        }
        else if (auto* style = dynamic_cast<cCmdSetMovementStyle*>(command))
            line += " style" + std::to_string(style->GetMovementStyle());
        else if (auto* in = dynamic_cast<cCmdDigin*>(command))
            line += " own" + std::to_string(in->GetCmdFlags());
        else if (auto* out = dynamic_cast<cCmdDigout*>(command))
            line += " own" + std::to_string(out->GetCmdFlags());
        log.push_back(line);
    }
    // Only logs: seats and m_Mounted stay as they were.
    void UnmountAll(cEntity& carrier) override { log.push_back(std::string(m_Kinds.at(&carrier).name) + " empties"); }

    std::vector<cEntity*> selection;
    tOrderLog log;

private:
    std::vector<std::unique_ptr<cEntity>> m_Entities;
    std::map<cEntity*, tOrderedEntity> m_Kinds;
    std::map<cEntity*, cEntity*> m_Mounted;
};

tOrderedEntity Soldier(const char* name) { return {name, true, false, true, -1}; }
tOrderedEntity Truck(const char* name, int32_t seats) { return {name, false, true, true, seats}; }
// An actor but not a vehicle: it can be mounted and emptied, yet it is no soldier to be given a
// mount order itself.
tOrderedEntity Building(const char* name, int32_t seats) { return {name, false, false, true, seats}; }

// Hands the menu commands the selection and intake of the current case. The intake is borrowed, so
// it must outlive the host's use; while it is null the selection is empty.
class cOrderHost final : public cStubLevelEditorHost
{
public:
    std::vector<cEntity*> GetSelectedEntities() override { return intake != nullptr ? intake->selection : std::vector<cEntity*>(); }
    ISelectionOrderIntake* GetSelectionOrderIntake() override { return intake; }
    cRecordingOrderIntake* intake = nullptr;
};
} // namespace

// Through the level editor's menu commands: each order reaches only its kind of entity, with the game's
// fields; Mount selected tries a soldier who found no seat on the next target after the current one.
TEST(SelectionOrders, EachCommandOrdersItsKindOfEntityAndMountWalksOnToTheNextTarget)
{
    // The part shared by all mount lines: message 6, queuing 6, no flags.
    const std::string mount = " #6 q6 f0 into ";
    // In the first case A takes the only seat of T1, B is refused there and goes on to T2, which
    // makes three orders. In the "passed by" case A is refused by T1 and seated in T2; B then
    // starts at T2, not T1, finds it full and ends at T3. In the unmount case Marker is left out
    // because it is no actor, and A and T2 because they have no mount point.
    const struct
    {
        const char* what;
        uint32_t command;
        std::vector<tOrderedEntity> selection;
        tOrderLog log;
    } cases[] = {
        {"A, T1 of one seat, B, T2",
         kLevelCommandMountSelected,
         {Soldier("A"), Truck("T1", 1), Soldier("B"), Truck("T2", 2)},
         {"A" + mount + "T1 own2 group1", "B" + mount + "T1 own2 group1", "B" + mount + "T2 own2 group1"}},
        {"soldiers only", kLevelCommandMountSelected, {Soldier("A"), Soldier("B")}, {}},
        {"a full last target: the soldiers after the first left out get nothing",
         kLevelCommandMountSelected,
         {Soldier("A"), Building("H", 1), Soldier("B"), Soldier("C")},
         {"A" + mount + "H own2 group1", "B" + mount + "H own2 group1"}},
        {"the target after the soldiers",
         kLevelCommandMountSelected,
         {Soldier("A"), Soldier("B"), Truck("T1", 2)},
         {"A" + mount + "T1 own2 group1", "B" + mount + "T1 own2 group1"}},
        {"a target passed by is not tried again",
         kLevelCommandMountSelected,
         {Truck("T1", 0), Truck("T2", 1), Soldier("A"), Soldier("B"), Truck("T3", 0)},
         {"A" + mount + "T1 own2 group1", "A" + mount + "T2 own2 group1", "B" + mount + "T2 own2 group1",
          "B" + mount + "T3 own2 group1"}},
        {"lie down on vehicles", kLevelCommandLieDown, {Truck("T1", 1), Truck("T2", 0)}, {}},
        {"lie down", kLevelCommandLieDown, {Soldier("A"), Truck("T1", 1), Soldier("B")},
         {"A #22 q0 f0 style2", "B #22 q0 f0 style2"}},
        {"stand up", kLevelCommandStandUp, {Soldier("A")}, {"A #22 q0 f0 style3"}},
        {"dig in on soldiers", kLevelCommandDigIn, {Soldier("A"), Soldier("B")}, {}},
        {"dig in", kLevelCommandDigIn, {Truck("T1", 1), Soldier("A"), Truck("T2", -1)},
         {"T1 #18 q0 f0 own1", "T2 #18 q0 f0 own1"}},
        {"dig out", kLevelCommandDigOut, {Truck("T1", 1)}, {"T1 #19 q0 f0 own1"}},
        {"unmount all: actors with a mount point",
         kLevelCommandUnmountAll,
         {Truck("T1", 1), Soldier("A"), Building("H", 2), {"Marker", false, false, false, 3}, Truck("T2", -1)},
         {"T1 empties", "H empties"}},
    };
    // Static storage lets the lambda below write to it without a capture.
    static std::string reported;
    cQVEditorFunc::SetExportReport([](const char* what, const char* outcome) { reported = std::string(what) + ": " + outcome; });
    for (const auto& c : cases)
    {
        // Cleared for each case, so a command that reports nothing cannot pass on the text of the
        // case before.
        reported.clear();
        // A new intake for each case, because mounting uses up seats and fills the log.
        cRecordingOrderIntake intake(c.selection);
        cOrderHost host;
        host.intake = &intake;
        cQVEditorFunc commands(host);
        // The command counts as handled even where it gives no order, as with "soldiers only".
        EXPECT_TRUE(commands.OnCommandMessage(c.command, Platform::kCommandNotify, nullptr)) << c.what;
        EXPECT_EQ(intake.log, c.log) << c.what;
        // Every order given is told, with the selection it was given to.
        const std::string count = ", " + std::to_string(c.log.size()) + " of " + std::to_string(c.selection.size());
        // The count is of orders, not of entities ordered: the first case must end in ", 3 of 4",
        // as B's two tries count separately. The words between prefix and count are left open and
        // appear in the failure text.
        EXPECT_TRUE(reported.starts_with("orders: ") && reported.ends_with(count)) << c.what << ": " << reported;
    }
    // The reporter is set on the class, not on an object, so it would otherwise stay in place
    // after this test.
    cQVEditorFunc::SetExportReport(nullptr);
}
