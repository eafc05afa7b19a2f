// cSmartPointerManager: the in-game interface's pointer manager. It owns the default pointer and nineteen
// target pointers (by index, as the command buttons ask for them) and decides ten times a real second which
// pointer shows and which animation it shows: a pointer a command button armed keeps being current and only
// its animation follows what lies under the cursor; otherwise the manager picks the pointer itself from what
// the selection could do there (the automatic choice). Orders are never built here: the target pointers
// report a choice and the buttons that armed them post the order; the manager only returns to the default
// pointer, and posts the unload order of the "UnmountPointer", which no button owns. Main thread only.
#pragma once

#include <cstdint>
#include <functional>

#include "Libs/Runtime/String.h"
#include "Libs/Runtime/Vector.h"
#include "Source/UI/PointerManager.h"

class cActorEntity;
class cEntity;
class cInGamePointer;
class cRoutedMessage;

enum eSmartPointerIndex : int32_t
{
    kSmartDefaultPointer = 0,
    kSmartMovePointer = 1,
    kSmartAttackPointer = 2,
    kSmartAttackCaterpillarPointer = 3,
    kSmartAttackTurretPointer = 4,
    kSmartMountPointer = 7,
    kSmartAttackPosPointer = 8,
    kSmartTurnPointer = 9,
    kSmartHaulPointer = 10,
    kSmartFollowPointer = 11,
    kSmartHealPointer = 12,
    kSmartRepairPointer = 13,
    kSmartDefusePointer = 14,
    kSmartAirStrikePointer = 15,
    kSmartReconPointer = 16,
    kSmartArtilleryPointer = 17,
    kSmartMoveFormationPointer = 18,
    kSmartUnmountPointer = 19,
    kSmartPointerCount = 20,
};

inline constexpr float kSmartPointerRate = 10.0f;
// The interface command of the unload order the "UnmountPointer" reports.
inline constexpr int32_t kInterfaceCommandUnmount = 29;

// How the selection's weapons answer an attack target: 1 some weapon can fire now, 2 they must move
// first, 3 none can. Type 1 is an entity, type 2 a place; withoutLineBit drops the check the Ctrl key
// waives. The unit AI's answer belongs here; the default asks each weapon's reach.
struct tPointerWeaponQuery
{
    int32_t type = 1;
    cEntity* target = nullptr;
    tVec3 position;
    bool controlHeld = false;
};
using tPointerWeaponTest = std::function<int32_t(const tPointerWeaponQuery& query)>;
void SetPointerWeaponTest(tPointerWeaponTest test);
int32_t RunPointerWeaponTest(const tPointerWeaponQuery& query);

class cSmartPointerManager : public cPointerManager
{
public:
    QV_DECLARE_DESCRIPTOR(cSmartPointerManager)

    cSmartPointerManager() = default;
    ~cSmartPointerManager() override;

    // The twenty pointers of the table and the manager's four listeners.
    void Init() override;
    void Activate() override;
    void Deactivate() override;
    int32_t SetCurrentPointer(cPointer* pointer) override;
    // The periodic decision; the argument is ignored.
    virtual void Reevaluate(int32_t);
    virtual int32_t SelectPointer(cPointer* pointer, bool automatic, bool reevaluate);

    bool IsAutomatic() const { return m_Automatic; }
    // The animation the decision of the pointer at that index gives now (empty for 0, 5, 6 and outside).
    cString Decide(int32_t index);
    // The automatic choice: the pointer it would show and that pointer's animation (empty: keep).
    std::pair<int32_t, cString> ChooseAutomatically();

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    void OnTimer(float elapsed);
    void OnHoveredChanged(cRoutedMessage* message);
    void OnTargetDone(cRoutedMessage* message);
    void OnUnmountChosen(cRoutedMessage* message);
    cInGamePointer* CurrentInGame() const;
    int32_t IndexOf(const cPointer* pointer) const;

    cString DecideMove();
    cString DecideAttack();
    cString DecidePartAttack(bool caterpillar);
    cString DecideAttackPosition();
    cString DecideMount();
    cString DecideUnmount();
    cString DecideHaul();
    cString DecideFollow();
    cString DecideHeal();
    cString DecideRepair();
    cString DecideDefuse();
    cString DecideSupport();
    cString DecideTurn();

    bool m_Automatic = false;
    bool m_TimerOn = false;
};
