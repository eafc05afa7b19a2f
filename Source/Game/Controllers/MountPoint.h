// The seats of vehicles, guns and buildings: the first NDrivers seats are the drivers', the next
// NCrewMembers the crew's, the rest carry passengers. The mount point seats and unseats soldiers, makes
// the carrier take over the crew's team, nationality and behaviours, and runs the melee of attackers
// against the seated. Its messages (its own class id): 0 "Mount", 1 "Unmount", 2 "Melee Begin",
// 3 "Melee End", and unlisted 4 SoldierMounted, 5 SoldierUnmounted, 6 LastSeatTaken. A component, not a
// controller. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "Libs/Engine/Entities/Component.h"
#include "Libs/Engine/Entities/Entity.h"
#include "Libs/Objects/Object.h"
#include "Libs/Objects/ObjectRef.h"
#include "Libs/Objects/ReferencedObject.h"
#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/String.h"
#include "Libs/Runtime/Vector.h"
#include "Libs/Scene/TNode.h"

class cMountPoint;
class cRoutedMessage;

// The heading of a seat without a node: outside every heading.
inline constexpr float kNoSeatHeading = 10.0f;

enum eMountPointMessage : int32_t
{
    kMountMsgMount = 0,
    kMountMsgUnmount = 1,
    kMountMsgMeleeBegin = 2,
    kMountMsgMeleeEnd = 3,
    kMountMsgSoldierMounted = 4,
    kMountMsgSoldierUnmounted = 5,
    kMountMsgLastSeatTaken = 6,
};

// Seat types: the tag a seat dummy's name holds.
enum eSeatType : int32_t
{
    kSeatUnset = 0,
    kSeatMotorDriver = 1,       // "POS_MOTOR_DRIVER"
    kSeatMotorPassenger = 2,    // "POS_MOTOR_PASSENGER"
    kSeatCarDriver = 3,         // "POS_CAR_DRIVER"
    kSeatCarPassenger = 4,      // "POS_CAR_PASSENGER"
    kSeatCannonRight = 5,       // "POS_CANNON_SHOOTER_RIGHT"
    kSeatCannonLeft = 6,        // "POS_CANNON_SHOOTER_LEFT"
    kSeatCannonAddon = 7,       // "POS_CANNON_ADDON"
    kSeatVehicleShoot = 8,      // "POS_VEHICLE_SHOOT"
    kSeatVehicleSitShoot = 9,   // "POS_VEHICLE_SIT_SHOOT"
    kSeatBuilding = 10,         // "POS_BUILDING"
    kSeatExtra = 11,            // no dummy, added up to Room
};

// The melee settings of section "gamelogic/weaponsystem/Melee" that every template reads when it is made
// (one value for the process); a release time of 0 or less reads as 10 seconds.
struct tMeleeSettings
{
    float SurpriseReleaseTime = 10.0f;
    float MaxSurpriseFactor = 0.0f;
    int32_t FirstMeleeDelay = 0;
};
const tMeleeSettings& GetMeleeSettings();
void ReadMeleeSettings();
// "Interval" in seconds; 0 or less reads as 1 second.
float ReadMeleeInterval();

class cMountPointBase : public cComponentBase
{
public:
    QV_DECLARE_DESCRIPTOR(cMountPointBase)

    cMountPointBase() { ReadMeleeSettings(); }

    virtual void SetRoom(int32_t value) { m_Room = value; }
    virtual void SetShootAngle(float value) { m_ShootAngle = value; }
    virtual void SetUseEntrypoints(bool value) { m_UseEntrypoints = value; }
    virtual void SetBodyNode(cString value) { m_BodyNode = value; }
    virtual void SetNDrivers(int32_t value) { m_NDrivers = value; }
    virtual void SetNCrewMembers(int32_t value) { m_NCrewMembers = value; }

    int32_t GetRoom() const { return m_Room; }
    float GetShootAngle() const { return m_ShootAngle; }
    bool GetUseEntrypoints() const { return m_UseEntrypoints; }
    cString GetBodyNode() const { return m_BodyNode; }
    int32_t GetNDrivers() const { return m_NDrivers; }
    int32_t GetNCrewMembers() const { return m_NCrewMembers; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);

    int32_t m_Room = 5;
    float m_ShootAngle = 0.7853982f;
    bool m_UseEntrypoints = true;
    cString m_BodyNode;
    int32_t m_NDrivers = 0;
    int32_t m_NCrewMembers = 0;
};

// One seat. Free while Active and either not Mounted or its occupant Dead.
class cMountPosition : public cObject
{
public:
    QV_DECLARE_DESCRIPTOR(cMountPosition)

    virtual void SetMountPoint(cMountPoint* mountPoint) { m_MountPoint = mountPoint; }
    virtual cMountPoint** GetMountPointAddress() { return &m_MountPoint; }
    virtual void SetActive(bool value) { m_Active = value; }
    virtual void SetPosition(int32_t value) { m_Position = value; }
    virtual void SetMounted(bool value) { m_Mounted = value; }
    virtual void SetDead(bool value) { m_Dead = value; }
    virtual void SetDummyName(cString value) { m_DummyName = value; }
    virtual void SetEntryDummyName(cString value) { m_EntryDummyName = value; }

    bool IsFree() const { return m_Active && (!m_Mounted || m_Dead); }
    // The seat node's world position, else the carrier's.
    void GetPosition(tVec3& point) const;
    // The ground-plane angle of the seat node's forward axis; kNoSeatHeading without a node.
    float GetHeading() const;
    // The nodes are the model's and are never saved: the carrier's start takes them again.
    void BindNodes(const tRefPtr<cTNode>& seatNode, const tRefPtr<cTNode>& entryNode);
    const tRefPtr<cTNode>& GetEntryNode() const { return m_EntryNode; }

    bool GetActive() const { return m_Active; }
    // The seat type (eSeatType).
    int32_t GetSeatType() const { return m_Position; }
    bool GetMounted() const { return m_Mounted; }
    bool GetDead() const { return m_Dead; }
    cString GetDummyName() const { return m_DummyName; }
    cString GetEntryDummyName() const { return m_EntryDummyName; }
    const tRefPtr<cTNode>& GetSeatNode() const { return m_SeatNode; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);

    cMountPoint* m_MountPoint = nullptr;
    bool m_Active = true;
    int32_t m_Position = kSeatUnset;
    bool m_Mounted = false;
    bool m_Dead = false;
    cString m_DummyName;
    cString m_EntryDummyName;
    tRefPtr<cTNode> m_SeatNode;
    tRefPtr<cTNode> m_EntryNode;
};

class cMountPoint : public cComponent
{
public:
    QV_DECLARE_DESCRIPTOR(cMountPoint)

    // One seated soldier. Referenced, so that a soldier written later in a file is found for it.
    class cMounted : public cReferencedObject
    {
    public:
        QV_DECLARE_DESCRIPTOR(cMounted)

        virtual void SetSoldier(cEntity* soldier) { m_Soldier = soldier; }
        virtual void SetIndex(int32_t value) { m_Index = value; }
        tObjectRef<>& GetSoldierRef() { return m_Soldier; }
        int32_t GetIndex() const { return m_Index; }

    private:
        static void DescribeClass(cClassDescriptor& descriptor);

        int32_t m_Index = 0;
        tObjectRef<> m_Soldier;
    };

    // One melee attacker, referenced for the same reason.
    class cMountedAttacker : public cReferencedObject
    {
    public:
        QV_DECLARE_DESCRIPTOR(cMountedAttacker)

        virtual void SetSoldier(cEntity* soldier) { m_Soldier = soldier; }
        tObjectRef<>& GetSoldierRef() { return m_Soldier; }

    private:
        static void DescribeClass(cClassDescriptor& descriptor);

        tObjectRef<> m_Soldier;
    };

    cMountPoint() = default;
    // Destroys the records of all three lists.
    ~cMountPoint() override;
    cMountPoint(const cMountPoint&) = delete;
    cMountPoint& operator=(const cMountPoint&) = delete;

    void SetOwner(cEntity* owner) override;
    void Start() override;
    void Stop() override;
    // The owner's start, once its model exists: the seats are built from the model's "POS_" dummies with
    // their nearest "_ENTRY" dummy (or re-bound after loading) and extra seats added up to the template's Room.
    void OnEntityNotify() override;

    virtual void SetMessageType(int32_t value) { m_MessageType = value; }
    virtual void SetMeleeDelay(int32_t value) { m_MeleeDelay = value; }
    virtual void SetMeleeInProgress(bool value) { m_MeleeInProgress = value; }
    virtual void SetRoom(int32_t value) { m_Room = value; }
    // The list accessors: -1 appends; a removed record is destroyed, the order of the rest kept.
    virtual void InsertMounted(cObject* record, int32_t index);
    virtual void RemoveMounted(int32_t index);
    virtual void InsertMountPosition(cObject* seat, int32_t index);
    virtual void RemoveMountPosition(int32_t index);
    virtual void InsertMountedAttacker(cObject* record, int32_t index);
    virtual void RemoveMountedAttacker(int32_t index);
    virtual void SetFreeAttackerPoints(int32_t value) { m_FreeAttackerPoints = value; }
    virtual void SetSurpriseFactor(float value) { m_SurpriseFactor = value; }
    virtual void SetLastAttackerMeleeTime(float value) { m_LastAttackerMeleeTime = value; }
    virtual void SetLastMeleeWeight(float value) { m_LastMeleeWeight = value; }

    // A free seat's index (and its approach point), or -1.
    int32_t FindFreePosition(tVec3* point);
    int32_t CountFreePositions() const;
    int32_t CountActivePositions() const;
    int32_t CountPositionsWithNode() const;
    cMounted* GetMountedAt(int32_t seat) const;
    // The last seat moves into the place of the one removed; the records keep their indices.
    void RemovePositionAt(int32_t seat);
    // Every seated soldier (or only the one given) takes his seat node's place again.
    void SnapSeatedSoldiers(cEntity* soldier);
    // Every seated soldier, the dead too: the shot request starts again and the crew plays its shot.
    void CrewShoot();
    // Every seated soldier, the dead too, plays his crew stop.
    void CrewStop();

    // Seats the soldier (-1: the first free seat; a body there is replaced). Quiet moves only the seat, the
    // record, the soldier's place and posture: no team, nationality, messages or reseating.
    void MountUnit(cEntity* soldier, int32_t seat, bool quiet);
    // A dead soldier keeps his seat as a body unless removeBody, or unless he sat at a gun.
    void UnmountUnit(cEntity* soldier, bool quiet, bool removeBody);
    // 1 a player's order out, 2 an unmount command object, 3 at once (quiet with includeDead).
    void UnmountAll(int32_t mode, bool includeDead);
    // Orders out the living soldiers of the records after the drivers (and the crew unless includeCrew);
    // keepOnlyFirst keeps the first record only. Answers how many were ordered out.
    int32_t UnmountPassengers(bool includeCrew, bool keepOnlyFirst);
    // A computer team's carrier takes its crew's most common saved behaviours.
    void AdoptCrewBehaviours();
    // The carrier died: the living leave, the bodies die in their seats, the records go.
    void OnOwnerDeath(cRoutedMessage* message);

    // Melee. An enemy takes one of the attacker places and goes to the carrier (0), or finds none (-1); a
    // friend may come while a seat is free.
    int32_t ReserveAttackerPoint(cEntity* soldier, tVec3& point);
    void ReleaseAttackerPoint(cEntity* soldier, int32_t value);
    // Within the body's box grown by 1 on every side.
    bool IsInsideMeleeArea(cEntity* soldier);
    // The attacker goes inside: hidden, and the first one makes the carrier fight.
    void AddAttacker(cEntity* soldier);
    void RemoveAttacker(cEntity* soldier);
    // The defenders' share of all fighters; 0.5 without any.
    void UpdateMeleeWeight();
    // Every "Interval" seconds of "GameLogic" time: after the grace ticks, one exchange of blows.
    void MeleeTick(float elapsed);

    int32_t GetMeleeDelay() const { return m_MeleeDelay; }
    bool GetMeleeInProgress() const { return m_MeleeInProgress; }
    int32_t GetRoom() const { return m_Room; }
    int32_t GetMountedCount() const { return m_Mounted.GetCount(); }
    cMounted* GetMountedRecord(int32_t index) const { return m_Mounted[index]; }
    void SwapMounted(int32_t i, int32_t j);
    int32_t GetMountPositionCount() const { return m_MountPositions.GetCount(); }
    cMountPosition* GetMountPosition(int32_t index) const { return m_MountPositions[index]; }
    void SwapMountPositions(int32_t i, int32_t j);
    int32_t GetMountedAttackerCount() const { return m_MountedAttackers.GetCount(); }
    cMountedAttacker* GetMountedAttacker(int32_t index) const { return m_MountedAttackers[index]; }
    void SwapMountedAttackers(int32_t i, int32_t j);
    int32_t GetFreeAttackerPoints() const { return m_FreeAttackerPoints; }
    float GetSurpriseFactor() const { return m_SurpriseFactor; }
    float GetLastAttackerMeleeTime() const { return m_LastAttackerMeleeTime; }
    float GetLastMeleeWeight() const { return m_LastMeleeWeight; }

    // The editor's list of the message types.
    static cString MessageTypeText();

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    void BuildSeatsFromModel();
    void CreatePositionsOfType(int32_t type, const char* tag, tArray<tNodeRef<cTNode>>& dummies,
                               const tArray<tNodeRef<cTNode>>& entries);
    void RebindSeats();
    void AddExtraSeats();
    // Where a soldier goes when the seat has no entry to walk to.
    tVec3 ReferencePosition() const;
    static cEntity* SoldierOf(const cMounted* record);
    // The soldier's record, searched from the last; -1 when he has none.
    int32_t FindRecordOf(const cEntity* soldier) const;
    // The last record moves into its place.
    void RemoveRecordAt(int32_t index);
    // Records naming no seat (a damaged file) go, each with a report.
    void DropRecordsOutsideSeats();
    void RemoveDeadBodies();
    // Closes the gaps in the seat order and puts heroes first.
    void Reseat();
    // The last living soldier left: team 0, the template's nationality, and a vehicle stops.
    void CheckCrewLeft();
    bool IsEnemy(cEntity* soldier) const;
    // The living, active defenders and attackers, in record order.
    void CollectFighters(std::vector<cEntity*>& defenders, std::vector<cEntity*>& attackers) const;
    void CountFighters(int32_t& defenders, int32_t& attackers) const;
    void ResolveMelee();
    void BeginMelee();
    void EndMelee();

    int32_t m_MessageType = 0;
    int32_t m_MeleeDelay = 0;
    bool m_MeleeInProgress = false;
    int32_t m_Room = 0;
    tPtrArray<cMounted*> m_Mounted{1};
    tPtrArray<cMountPosition*> m_MountPositions{1};
    tRefPtr<cTNode> m_OwnerModel;
    tRefPtr<cTNode> m_BodyModel;
    tPtrArray<cMountedAttacker*> m_MountedAttackers{1};
    int32_t m_FreeAttackerPoints = 0;
    float m_SurpriseFactor = 1.0f;
    float m_LastAttackerMeleeTime = 0.0f;
    float m_LastMeleeWeight = 0.5f;
};
