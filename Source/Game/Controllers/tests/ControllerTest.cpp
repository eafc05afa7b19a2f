/*
 * Exercises cController and the registry that hands out class ids. A small subclass counts its own
 * hooks, so that two activations can tell work done once from work done on each Start. Another
 * test writes a non-zero user word and expects Reset to bring it back to 0. The last test walks a
 * fixed list of class names and compares each id with that of the first name, so moving a class in
 * the library's registration shows up here.
 */
#include <gtest/gtest.h>

#include <iterator>

#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/ClassRegistry.h"
#include "Source/Game/Controllers/Controller.h"

namespace
{
class cCountingController : public cController
{
public:
    void OnStart() override { ++FirstStarts; }
    // The base Start runs first and leads to OnStart on the first activation. The bind is made by
    // this override, so two activations must give Binds == 2; a base Start that also bound would
    // push the count higher.
    void Start() override
    {
        cController::Start();
        BindToOwner();
        ++Starts;
    }
    void BindToOwner() override { ++Binds; }

    int FirstStarts = 0;
    int Starts = 0;
    int Binds = 0;
};
} // namespace

TEST(Controller, FirstStartRunsOnceWhileTheControllersOwnStartRunsOnEveryActivation)
{
    cCountingController controller;
    controller.Start();
    controller.Stop();
    controller.Start();
    EXPECT_EQ(controller.FirstStarts, 1);
    EXPECT_EQ(controller.Starts, 2);
    EXPECT_EQ(controller.Binds, 2);
    EXPECT_TRUE(controller.GetStarted());
}

TEST(Controller, ResetClearsTheUserWord)
{
    cCountingController controller;
    EXPECT_EQ(controller.GetUserData(), 0u);
    controller.SetUserData(0xDEADBEEFu);
    EXPECT_EQ(controller.GetUserData(), 0xDEADBEEFu);
    controller.Reset();
    EXPECT_EQ(controller.GetUserData(), 0u);
}

TEST(ControllersClassRegistration, GivesItsClassesConsecutiveIdsInListOrder)
{
    // The ids that saved identifiers and the network's class numbers rely on: the library's list runs right
    // after the game entities' and gives its classes one id each, in its order.
    const char* const order[] = {
        "cControllerBase", "cController", "cEffectControllerBase", "cEffectController", "cEntityDynamicsBase",
        "cEntityDynamics", "cRunoverControllerBase", "cRunoverDestructControllerBase", "cRunoverSoldierControllerBase",
        "cRunoverTreeControllerBase", "cRunoverController", "cRunoverDestructController", "cRunoverSoldierController",
        "cRunoverTreeController", "cDiginControllerBase", "cDiginController", "cDestructionManagerBase",
        "cDestructionManager", "cHaulerControllerBase", "cHaulerController", "cHauledControllerBase", "cHauledController",
        "cHealControllerBase", "cHealController", "cRepairControllerBase", "cRepairController", "cMineDetectorBase",
        "cMineDetector", "cFloatingTextBase", "cFloatingText", "cUnitControllerBase", "cUnitController", "cCommandEntry",
        "cAnimatorThread", "cAnimatorStatus", "cHumanAnimator", "cHumanControllerBase", "cHumanController",
        "cPlaneControllerBase", "cPlaneController", "cTurretControllerBase", "cTurretController", "cEntityAnimatorBase",
        "cEntityAnimator", "cUnitDamageControllerBase", "cUnitDamageController", "cMountPointBase", "cMountPosition",
        "cMountPoint::cMounted", "cMountPoint::cMountedAttacker", "cMountPoint", "cUnitMarkBase", "cUnitMark",
        "cWheelControllerBase", "cWheelController",
    };
    // The first class's id serves as the base, so the check is relative: cEffectController at
    // index 3 must have this id + 3, wherever the library's block begins.
    cClassDescriptor* first = cClassRegistry::FindClass(order[0]);
    ASSERT_NE(first, nullptr);
    for (uint32_t i = 0; i < std::size(order); ++i)
    {
        SCOPED_TRACE(order[i]);
        cClassDescriptor* descriptor = cClassRegistry::FindClass(order[i]);
        ASSERT_NE(descriptor, nullptr);
        EXPECT_EQ(descriptor->GetClassId(), first->GetClassId() + i);
    }
}
