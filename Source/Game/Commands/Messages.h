// Orders: every order to a unit, building or aircraft is one heap object of a command class, made by
// class name or by its issuer, handed to a command executor (CommandExecutor.h), which owns it from then
// on and destroys it when it leaves the queue. The message number picks the column of the executor's
// state-handler table; `Queuing` says where the queue puts it. Handlers read the properties and never
// change them; the queue changes only `Processed` and the chain marker (bit 0 of the queue `Flags`).
#pragma once

#include <cstdint>

#include "Libs/Engine/Entities/Entity.h"
#include "Libs/Objects/ObjectRef.h"
#include "Libs/Runtime/Vector.h"
#include "Source/Game/Movement/MovementDescriptor.h"
#include "Source/Game/Weapons/AttackTarget.h"


// Message numbers: the columns 0 to 42 of a state-handler table.
enum eCommandMessage : int32_t
{
    // The numbers are table indexes, not a running count: 5, 28, 32, 33, 35 to 39, 41 and 42 have
    // no name here. A new command must not shift the others, since the number is also published as
    // the Message property.
    kCmdThrowEvent = 0,
    kCmdStop = 1,
    kCmdMove = 2,
    kCmdFollow = 3,
    kCmdAttack = 4,
    kCmdMount = 6,
    kCmdUnmount = 7,
    kCmdMelee = 8,
    kCmdTurn = 9,
    kCmdTurnWeapons = 10,
    kCmdDefuseMine = 11,
    kCmdRepair = 12,
    kCmdHeal = 13,
    kCmdHaul = 14,
    kCmdEndHaul = 15,
    kCmdLink = 16,
    kCmdUnlink = 17,
    kCmdDigin = 18,
    kCmdDigout = 19,
    kCmdSetWeaponMode = 20,
    kCmdSetSecondaryWeapon = 21,
    kCmdSetMovementStyle = 22,
    kCmdSetFiringBehavior = 23,
    kCmdSetMovementBehavior = 24,
    kCmdWait = 25,
    kCmdApproachEntity = 26,
    kCmdApproachPos = 27,
    kCmdWaitForMe = 29,
    kCmdDontWaitForMe = 30,
    kCmdICantWaitForYou = 31,
    kCmdClearArea = 34,
    kCmdReset = 40,
};
// One more than the last column, 42, and not the number of commands. The highest named number is
// 40 and several columns have no name, so a table sized by counting the enum entries would be too
// short.
constexpr int32_t kMessageColumnCount = 43;

// Queuing modes.
enum eQueuing : int32_t
{
    // Also the initial value of m_Queuing, so a default-made tQMessageBase replaces, while a
    // command starts from kQueuingClassDefault.
    kQueuingReplace = 0,
    kQueuingInterrupt = 1,
    kQueuingAppend = 2,
    kQueuingCycle = 3,
    kQueuingPlaceholder = 4,
    kQueuingNext = 5,
    // A marker rather than a mode: GetQueuing swaps it for the answer of GetDefaultQueuing. An
    // override of that method must not return 6 itself, or the unresolved marker would reach the
    // caller.
    kQueuingClassDefault = 6,
};
// Bit 0 of the queue `Flags`: the last command queued in cycle mode.
constexpr int32_t kQueueFlagChainMarker = 1;

// Root of the message classes, holding just the number that selects a handler. The number is kept
// in each object and not fixed by the class, so it can be written as a property. A default-made
// message has 0, which equals kCmdThrowEvent, so 0 cannot be used to mean "no message".
class tMessageBase : public cObject
{
public:
    QV_DECLARE_DESCRIPTOR(tMessageBase)

    tMessageBase() = default;
    explicit tMessageBase(int32_t message) : m_Message(message) {}

    int32_t GetMessage() const { return m_Message; }
    virtual void SetMessage(int32_t message) { m_Message = message; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);

    int32_t m_Message = 0;
};

// Adds what the queue needs to place and track an order. The setters of the mode and the processed
// mark are virtual, so a subclass can react to them; SetFlags is not, and writes the field
// directly.
class tQMessageBase : public tMessageBase
{
public:
    QV_DECLARE_DESCRIPTOR(tQMessageBase)

    tQMessageBase() = default;
    // Keeps the mode it is given, 6 included. tCommandBase relies on this to leave the choice open
    // until GetQueuing is called.
    tQMessageBase(int32_t message, int32_t queuing) : tMessageBase(message), m_Queuing(queuing) {}

    // The stored mode, or the class default when the stored one is 6.
    int32_t GetQueuing() const { return m_Queuing == kQueuingClassDefault ? GetDefaultQueuing() : m_Queuing; }
    // Returns the raw value without asking the class: a new cCmdSetMovementStyle gives 6 here and
    // 1 from GetQueuing. This is how to tell an explicit mode from a defaulted one.
    int32_t GetStoredQueuing() const { return m_Queuing; }
    int32_t GetFlags() const { return m_Flags; }
    // Replaces the whole word. To change the chain marker alone, combine it with the current
    // value: from 6, setting it means passing 6 | 1 = 7, and clearing it again means 7 & ~1 = 6.
    void SetFlags(int32_t flags) { m_Flags = flags; }
    bool GetProcessed() const { return m_Processed; }

    // Passing 6 hands the choice back to the class; another value is kept and comes out of
    // GetQueuing as it is.
    virtual void SetQueuing(int32_t queuing) { m_Queuing = queuing; }
    virtual void SetProcessed(bool processed) { m_Processed = processed; }
    // GetQueuing asks this just while the stored mode is 6. An override may look at the order's
    // current state, as cCmdTurnWeapons does, so the answer can change between two calls.
    virtual int32_t GetDefaultQueuing() const { return kQueuingReplace; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);

    int32_t m_Queuing = 0;
    int32_t m_Flags = 0;
    bool m_Processed = false;
};

// The common base of the command classes; it has no descriptor of its own (it answers tQMessageBase's).
class tCommandBase : public tQMessageBase
{
public:
    // Made by class name: the class's number, class-default queuing.
    explicit tCommandBase(int32_t message) : tQMessageBase(message, kQueuingClassDefault) {}

    // Asked when the owning entity has no team (`Team` 0).
    virtual bool IsAcceptedWithoutTeam() const { return false; }
};

// A command's own flag word, distinct from the queue `Flags` of tQMessageBase; both are stored under
// the name "Flags", the queue's first.
#define QV_COMMAND_FLAGS                                            \
public:                                                             \
    int32_t GetCmdFlags() const { return m_CmdFlags; }              \
    virtual void SetCmdFlags(int32_t flags) { m_CmdFlags = flags; } \
                                                                    \
private:                                                            \
    int32_t m_CmdFlags = 0;                                         \
                                                                    \
public:

class cCmdThrowEvent : public tCommandBase
{
public:
    QV_DECLARE_DESCRIPTOR(cCmdThrowEvent)
    cCmdThrowEvent() : tCommandBase(kCmdThrowEvent) {}

    int32_t GetParam() const { return m_Param; }
    virtual void SetParam(int32_t param) { m_Param = param; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    int32_t m_Param = 0;
};

class cCmdStop : public tCommandBase
{
public:
    QV_DECLARE_DESCRIPTOR(cCmdStop)
    cCmdStop() : tCommandBase(kCmdStop) {}
    // Unconditional, where cCmdMove and cCmdTurn look at their flags first: an entity without a
    // team can be stopped whatever the flags hold.
    bool IsAcceptedWithoutTeam() const override { return true; }
    // The macro ends with a public label, so private members after it need a label of their own,
    // as they have here.
    QV_COMMAND_FLAGS

private:
    static void DescribeClass(cClassDescriptor& descriptor);
};

// The path request is held by reference, and this class neither creates nor deletes it. Since the
// descriptor marks it transient, a reader of the order has to cope with a request that was not
// restored.
class cCmdMove : public tCommandBase
{
public:
    QV_DECLARE_DESCRIPTOR(cCmdMove)
    cCmdMove() : tCommandBase(kCmdMove) {}
    // Bit 7 of its own flags lets an entity without a team move.
    bool IsAcceptedWithoutTeam() const override { return (GetCmdFlags() & 128) != 0; }

    const tVec3& GetPos() const { return m_Pos; }
    // Returns the reference object itself, and not as const, so a caller could reassign it without
    // passing through the virtual setter. Handlers should just read it.
    tObjectRef<cMovementDescriptor>& GetMovementDescriptor() { return m_MovementDescriptor; }
    int32_t GetMovementGroupSize() const { return m_MovementGroupSize; }
    float GetDistance() const { return m_Distance; }

    virtual void SetPos(tVec3 pos) { m_Pos = pos; }
    virtual void SetMovementDescriptor(cMovementDescriptor* descriptor) { m_MovementDescriptor = descriptor; }
    // Expands in the middle of the public part; because it ends in a public label, the two setters
    // below stay public.
    QV_COMMAND_FLAGS
    virtual void SetMovementGroupSize(int32_t size) { m_MovementGroupSize = size; }
    virtual void SetDistance(float distance) { m_Distance = distance; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    tVec3 m_Pos;
    tObjectRef<cMovementDescriptor> m_MovementDescriptor;
    int32_t m_MovementGroupSize = 0;
    float m_Distance = 0.0f;
};

// Has no flag word of its own: GetFlags on this order gives the queue's word, and there is no
// GetCmdFlags. It also keeps the base answer of false for entities without a team.
class cCmdFollow : public tCommandBase
{
public:
    QV_DECLARE_DESCRIPTOR(cCmdFollow)
    cCmdFollow() : tCommandBase(kCmdFollow) {}

    tObjectRef<cEntity>& GetTarget() { return m_Target; }
    float GetDistance() const { return m_Distance; }
    int32_t GetMovementGroupSize() const { return m_MovementGroupSize; }

    virtual void SetTarget(cEntity* target) { m_Target = target; }
    virtual void SetDistance(float distance) { m_Distance = distance; }
    virtual void SetMovementGroupSize(int32_t size) { m_MovementGroupSize = size; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    tObjectRef<cEntity> m_Target;
    float m_Distance = 0.0f;
    int32_t m_MovementGroupSize = 0;
};

// Ownership of the target is a run-time switch. With m_MustDeleteTarget false, the cAttackTarget
// belongs to someone else and must stay valid while the order uses it; with true, the destructor
// deletes it. Set the flag only for a target that no other order or object will delete.
class cCmdAttack : public tCommandBase
{
public:
    QV_DECLARE_DESCRIPTOR(cCmdAttack)
    cCmdAttack() : tCommandBase(kCmdAttack) {}
    // A command that must delete its target does so: a target read with a stored order has no other owner.
    ~cCmdAttack() override;
    // A memberwise copy would carry both the reference and the delete flag, and two destructors
    // would then delete one target. Clone is the way to duplicate an order.
    cCmdAttack(const cCmdAttack&) = delete;
    cCmdAttack& operator=(const cCmdAttack&) = delete;

    tObjectRef<cAttackTarget>& GetTarget() { return m_Target; }
    int32_t GetMovementGroupSize() const { return m_MovementGroupSize; }
    bool GetMustDeleteTarget() const { return m_MustDeleteTarget; }

    // Changes just the reference. The destructor acts on the target that is current at that
    // moment, so whoever replaces an owned target has to release the earlier one.
    virtual void SetTarget(cAttackTarget* target) { m_Target = target; }
    QV_COMMAND_FLAGS
    virtual void SetMovementGroupSize(int32_t size) { m_MovementGroupSize = size; }
    // Can be called before or after SetTarget, because nothing looks at the two together until the
    // order is cloned or destroyed.
    virtual void SetMustDeleteTarget(bool value) { m_MustDeleteTarget = value; }

    // A copy that must delete its target gets a target record of its own, equal to this one's.
    cObject* Clone(uint32_t flags) override;

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    tObjectRef<cAttackTarget> m_Target;
    int32_t m_MovementGroupSize = 0;
    // False by default, so an issuer that lends a target has nothing to do; one that makes a
    // target for this order alone has to set it.
    bool m_MustDeleteTarget = false;
};

class cCmdMount : public tCommandBase
{
public:
    QV_DECLARE_DESCRIPTOR(cCmdMount)
    cCmdMount() : tCommandBase(kCmdMount) {}

    int32_t GetMovementGroupSize() const { return m_MovementGroupSize; }
    tObjectRef<cEntity>& GetTarget() { return m_Target; }

    // Declared in this order; the descriptor lists Target, Flags, MovementGroupSize.
    virtual void SetMovementGroupSize(int32_t size) { m_MovementGroupSize = size; }
    virtual void SetTarget(cEntity* target) { m_Target = target; }
    QV_COMMAND_FLAGS

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    int32_t m_MovementGroupSize = 0;
    tObjectRef<cEntity> m_Target;
};

class cCmdUnmount : public tCommandBase
{
public:
    QV_DECLARE_DESCRIPTOR(cCmdUnmount)
    cCmdUnmount() : tCommandBase(kCmdUnmount) {}
    QV_COMMAND_FLAGS

private:
    static void DescribeClass(cClassDescriptor& descriptor);
};

// Carries nothing beyond the message and queue fields: the number alone selects the handler, so
// the class has no DescribeClass.
class cCmdMelee : public tCommandBase
{
public:
    QV_DECLARE_DESCRIPTOR(cCmdMelee)
    cCmdMelee() : tCommandBase(kCmdMelee) {}
};

// cCmdTurn and cCmdTurnWeapons: a point and the order's flags.
class cCmdTurn : public tCommandBase
{
public:
    QV_DECLARE_DESCRIPTOR(cCmdTurn)
    cCmdTurn() : tCommandBase(kCmdTurn) {}
    // Tests the order's own word, not the chain marker in the queue's word: SetCmdFlags(1) makes
    // this true, SetFlags(1) does not. Other bits do not count, so 2 gives false and 3 gives true.
    bool IsAcceptedWithoutTeam() const override { return (GetCmdFlags() & 1) != 0; }

    const tVec3& GetTarget() const { return m_Target; }
    virtual void SetTarget(tVec3 target) { m_Target = target; }
    QV_COMMAND_FLAGS

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    tVec3 m_Target;
};

class cCmdTurnWeapons : public tCommandBase
{
public:
    QV_DECLARE_DESCRIPTOR(cCmdTurnWeapons)
    cCmdTurnWeapons() : tCommandBase(kCmdTurnWeapons) {}
    // Computed from the current flags at each call: own flags of 1 or 3 interrupt, 0 or 2 replace.
    // This counts only while the stored mode is 6; after SetQueuing(2) the order appends whatever
    // the flags say. Set the flags before posting, since a later change could alter the mode.
    int32_t GetDefaultQueuing() const override { return (GetCmdFlags() & 1) != 0 ? kQueuingInterrupt : kQueuingReplace; }

    const tVec3& GetTarget() const { return m_Target; }
    virtual void SetTarget(tVec3 target) { m_Target = target; }
    QV_COMMAND_FLAGS

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    tVec3 m_Target;
};

// One entity reference: the mine, the healed, the hauled, the hauler, the sender of a wait request.
class cCmdDefuseMine : public tCommandBase
{
public:
    QV_DECLARE_DESCRIPTOR(cCmdDefuseMine)
    cCmdDefuseMine() : tCommandBase(kCmdDefuseMine) {}
    tObjectRef<cEntity>& GetMine() { return m_Mine; }
    virtual void SetMine(cEntity* mine) { m_Mine = mine; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    tObjectRef<cEntity> m_Mine;
};

// Has the same shape as cCmdHeal plus a flag word. GetCmdFlags is declared in each class that uses
// the macro and not in tCommandBase, so code that handles both orders through the base cannot ask
// for it.
class cCmdRepair : public tCommandBase
{
public:
    QV_DECLARE_DESCRIPTOR(cCmdRepair)
    cCmdRepair() : tCommandBase(kCmdRepair) {}
    tObjectRef<cEntity>& GetRepaired() { return m_Repaired; }
    virtual void SetRepaired(cEntity* repaired) { m_Repaired = repaired; }
    QV_COMMAND_FLAGS

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    tObjectRef<cEntity> m_Repaired;
};

class cCmdHeal : public tCommandBase
{
public:
    QV_DECLARE_DESCRIPTOR(cCmdHeal)
    cCmdHeal() : tCommandBase(kCmdHeal) {}
    tObjectRef<cEntity>& GetHealed() { return m_Healed; }
    virtual void SetHealed(cEntity* healed) { m_Healed = healed; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    tObjectRef<cEntity> m_Healed;
};

class cCmdHaul : public tCommandBase
{
public:
    QV_DECLARE_DESCRIPTOR(cCmdHaul)
    cCmdHaul() : tCommandBase(kCmdHaul) {}
    tObjectRef<cEntity>& GetHauled() { return m_Hauled; }
    virtual void SetHauled(cEntity* hauled) { m_Hauled = hauled; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    tObjectRef<cEntity> m_Hauled;
};

class cCmdEndHaul : public tCommandBase
{
public:
    QV_DECLARE_DESCRIPTOR(cCmdEndHaul)
    cCmdEndHaul() : tCommandBase(kCmdEndHaul) {}
};

class cCmdLink : public tCommandBase
{
public:
    QV_DECLARE_DESCRIPTOR(cCmdLink)
    cCmdLink() : tCommandBase(kCmdLink) {}
    // cCmdUnlink answers the same, whereas cCmdHaul and cCmdEndHaul keep the base answer. By this
    // test an entity without a team can be linked and unlinked but not ordered to haul.
    bool IsAcceptedWithoutTeam() const override { return true; }
    tObjectRef<cEntity>& GetHauler() { return m_Hauler; }
    virtual void SetHauler(cEntity* hauler) { m_Hauler = hauler; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    tObjectRef<cEntity> m_Hauler;
};

class cCmdUnlink : public tCommandBase
{
public:
    QV_DECLARE_DESCRIPTOR(cCmdUnlink)
    cCmdUnlink() : tCommandBase(kCmdUnlink) {}
    bool IsAcceptedWithoutTeam() const override { return true; }
};

class cCmdDigin : public tCommandBase
{
public:
    QV_DECLARE_DESCRIPTOR(cCmdDigin)
    cCmdDigin() : tCommandBase(kCmdDigin) {}
    QV_COMMAND_FLAGS

private:
    static void DescribeClass(cClassDescriptor& descriptor);
};

// Holds the same data as cCmdDigin but is a class of its own, because the handler is picked by
// message number: 19 here, 18 there.
class cCmdDigout : public tCommandBase
{
public:
    QV_DECLARE_DESCRIPTOR(cCmdDigout)
    cCmdDigout() : tCommandBase(kCmdDigout) {}
    QV_COMMAND_FLAGS

private:
    static void DescribeClass(cClassDescriptor& descriptor);
};

// Keeps the base default, so GetQueuing on a new order gives 0, replace. cCmdSetMovementStyle also
// changes a setting but interrupts instead.
class cCmdSetWeaponMode : public tCommandBase
{
public:
    QV_DECLARE_DESCRIPTOR(cCmdSetWeaponMode)
    cCmdSetWeaponMode() : tCommandBase(kCmdSetWeaponMode) {}
    int32_t GetWeaponMode() const { return m_WeaponMode; }
    virtual void SetWeaponMode(int32_t mode) { m_WeaponMode = mode; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    int32_t m_WeaponMode = 0;
};

class cCmdSetSecondaryWeapon : public tCommandBase
{
public:
    QV_DECLARE_DESCRIPTOR(cCmdSetSecondaryWeapon)
    cCmdSetSecondaryWeapon() : tCommandBase(kCmdSetSecondaryWeapon) {}
    int32_t GetSecondaryWeaponMode() const { return m_SecondaryWeaponMode; }
    virtual void SetSecondaryWeaponMode(int32_t mode) { m_SecondaryWeaponMode = mode; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    int32_t m_SecondaryWeaponMode = 0;
};

class cCmdSetMovementStyle : public tCommandBase
{
public:
    QV_DECLARE_DESCRIPTOR(cCmdSetMovementStyle)
    cCmdSetMovementStyle() : tCommandBase(kCmdSetMovementStyle) {}
    // While the stored mode is 6, GetQueuing gives 1 and not the base's 0, so a style order asks
    // to interrupt rather than to replace. An explicit SetQueuing still wins.
    int32_t GetDefaultQueuing() const override { return kQueuingInterrupt; }
    int32_t GetMovementStyle() const { return m_MovementStyle; }
    virtual void SetMovementStyle(int32_t style) { m_MovementStyle = style; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    int32_t m_MovementStyle = 0;
};

class cCmdSetFiringBehavior : public tCommandBase
{
public:
    QV_DECLARE_DESCRIPTOR(cCmdSetFiringBehavior)
    cCmdSetFiringBehavior() : tCommandBase(kCmdSetFiringBehavior) {}
    int32_t GetDefaultQueuing() const override { return kQueuingInterrupt; }
    int32_t GetFiringBehavior() const { return m_FiringBehavior; }
    virtual void SetFiringBehavior(int32_t behavior) { m_FiringBehavior = behavior; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    int32_t m_FiringBehavior = 0;
};

// Does not override GetDefaultQueuing, so a new order resolves to 0, replace, unlike
// cCmdSetMovementStyle and cCmdSetFiringBehavior. An issuer that wants another mode has to set it.
class cCmdSetMovementBehavior : public tCommandBase
{
public:
    QV_DECLARE_DESCRIPTOR(cCmdSetMovementBehavior)
    cCmdSetMovementBehavior() : tCommandBase(kCmdSetMovementBehavior) {}
    int32_t GetMovementBehavior() const { return m_MovementBehavior; }
    virtual void SetMovementBehavior(int32_t behavior) { m_MovementBehavior = behavior; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    int32_t m_MovementBehavior = 0;
};

class cCmdWait : public tCommandBase
{
public:
    QV_DECLARE_DESCRIPTOR(cCmdWait)
    cCmdWait() : tCommandBase(kCmdWait) {}

    // Declared Flags then Time; the descriptor lists Time, Flags.
    QV_COMMAND_FLAGS
    float GetTime() const { return m_Time; }
    // Kept as given: zero and negative values are not filtered here, so the code that uses the
    // time has to decide what they mean.
    virtual void SetTime(float seconds) { m_Time = seconds; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    float m_Time = 0.0f;
};

class cCmdApproachEntity : public tCommandBase
{
public:
    QV_DECLARE_DESCRIPTOR(cCmdApproachEntity)
    cCmdApproachEntity() : tCommandBase(kCmdApproachEntity) {}

    tObjectRef<cEntity>& GetTarget() { return m_Target; }
    float GetDistance() const { return m_Distance; }
    virtual void SetTarget(cEntity* target) { m_Target = target; }
    virtual void SetDistance(float distance) { m_Distance = distance; }
    QV_COMMAND_FLAGS

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    tObjectRef<cEntity> m_Target;
    float m_Distance = 0.0f;
};

// Shares accessor names with cCmdApproachEntity but no common interface: GetTarget gives a point
// here and an entity reference there. Code that holds a tCommandBase must find out the concrete
// class before it asks for the target.
class cCmdApproachPos : public tCommandBase
{
public:
    QV_DECLARE_DESCRIPTOR(cCmdApproachPos)
    cCmdApproachPos() : tCommandBase(kCmdApproachPos) {}

    const tVec3& GetTarget() const { return m_Target; }
    float GetDistance() const { return m_Distance; }
    virtual void SetTarget(tVec3 target) { m_Target = target; }
    virtual void SetDistance(float distance) { m_Distance = distance; }
    QV_COMMAND_FLAGS

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    tVec3 m_Target;
    float m_Distance = 0.0f;
};

// The three wait requests between units carry the asking unit.
class cCmdWaitForMe : public tCommandBase
{
public:
    QV_DECLARE_DESCRIPTOR(cCmdWaitForMe)
    cCmdWaitForMe() : tCommandBase(kCmdWaitForMe) {}
    bool IsAcceptedWithoutTeam() const override { return true; }
    tObjectRef<cEntity>& GetSender() { return m_Sender; }
    virtual void SetSender(cEntity* sender) { m_Sender = sender; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    tObjectRef<cEntity> m_Sender;
};

class cCmdDontWaitForMe : public tCommandBase
{
public:
    QV_DECLARE_DESCRIPTOR(cCmdDontWaitForMe)
    cCmdDontWaitForMe() : tCommandBase(kCmdDontWaitForMe) {}
    bool IsAcceptedWithoutTeam() const override { return true; }
    tObjectRef<cEntity>& GetSender() { return m_Sender; }
    virtual void SetSender(cEntity* sender) { m_Sender = sender; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    tObjectRef<cEntity> m_Sender;
};

// Keeps the base answer of false for IsAcceptedWithoutTeam, unlike the other two wait requests: an
// entity without a team accepts those but not this one.
class cCmdICantWaitForYou : public tCommandBase
{
public:
    QV_DECLARE_DESCRIPTOR(cCmdICantWaitForYou)
    cCmdICantWaitForYou() : tCommandBase(kCmdICantWaitForYou) {}
    tObjectRef<cEntity>& GetSender() { return m_Sender; }
    virtual void SetSender(cEntity* sender) { m_Sender = sender; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    tObjectRef<cEntity> m_Sender;
};

class cCmdClearArea : public tCommandBase
{
public:
    QV_DECLARE_DESCRIPTOR(cCmdClearArea)
    cCmdClearArea() : tCommandBase(kCmdClearArea) {}
    QV_COMMAND_FLAGS
    tObjectRef<cEntity>& GetMountTarget() { return m_MountTarget; }
    // The class has no code that deletes this entity, so destroying the order leaves it alone.
    virtual void SetMountTarget(cEntity* target) { m_MountTarget = target; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    tObjectRef<cEntity> m_MountTarget;
};

// Its stored `Queuing` is 0, so posting it as made clears the queue.
class cCmdReset : public tCommandBase
{
public:
    // The constructor's SetQueuing call changes what GetStoredQueuing returns, 0 here against 6
    // for other new commands. GetQueuing would give 0 either way, as the inherited default is also
    // replace, but with 0 stored the default is not asked at all, not even one overridden in a
    // subclass.
    QV_DECLARE_DESCRIPTOR(cCmdReset)
    cCmdReset() : tCommandBase(kCmdReset) { SetQueuing(kQueuingReplace); }
};
