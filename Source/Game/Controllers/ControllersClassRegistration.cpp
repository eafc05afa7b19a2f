/*
 * Asks each listed controller class for its descriptor, one call per class. The returned
 * descriptors are not used here: the asking itself is the point. The order starts with the two
 * shared roots, and the template class of a controller comes ahead of the controller. A class
 * added to this library needs its header included above and a line in the list if templates and
 * levels are to name it.
 */
#include "Source/Game/Controllers/ControllersClassRegistration.h"

#include "Source/Game/Controllers/CarController.h"
#include "Source/Game/Controllers/Controller.h"
#include "Source/Game/Controllers/DestructionManager.h"
#include "Source/Game/Controllers/DiginController.h"
#include "Source/Game/Controllers/EntityDynamics.h"
#include "Source/Game/Controllers/EntityAnimator.h"
#include "Source/Game/Controllers/EntityEffectController.h"
#include "Source/Game/Controllers/FloatingText.h"
#include "Source/Game/Controllers/HealRepairControllers.h"
#include "Source/Game/Controllers/HumanAnimator.h"
#include "Source/Game/Controllers/HumanController.h"
#include "Source/Game/Controllers/HumanMovement.h"
#include "Source/Game/Controllers/MineDetector.h"
#include "Source/Game/Controllers/MountPoint.h"
#include "Source/Game/Controllers/PlantBender.h"
#include "Source/Game/Controllers/PlaneController.h"
#include "Source/Game/Controllers/RunoverControllers.h"
#include "Source/Game/Controllers/TowingControllers.h"
#include "Source/Game/Controllers/TurretController.h"
#include "Source/Game/Controllers/UnitDamageController.h"
#include "Source/Game/Controllers/UnitController.h"
#include "Source/Game/Controllers/UnitMark.h"
#include "Source/Game/Controllers/WheelController.h"

void RegisterControllersClasses()
{
    // cDestructionManagerBase descends from cControllerBase and cDestructionManager from
    // cController, so the two roots stand first and are asked for before the classes built on
    // them.
    cControllerBase::GetClassDescriptor();
    cController::GetClassDescriptor();
    cEffectControllerBase::GetClassDescriptor();
    cEffectController::GetClassDescriptor();
    cEntityDynamicsBase::GetClassDescriptor();
    cEntityDynamics::GetClassDescriptor();
    // The four template classes of this family come first, then the four controllers in the same
    // sequence, so a new kind needs a line in both groups.
    cRunoverControllerBase::GetClassDescriptor();
    cRunoverDestructControllerBase::GetClassDescriptor();
    cRunoverSoldierControllerBase::GetClassDescriptor();
    cRunoverTreeControllerBase::GetClassDescriptor();
    cRunoverController::GetClassDescriptor();
    cRunoverDestructController::GetClassDescriptor();
    cRunoverSoldierController::GetClassDescriptor();
    cRunoverTreeController::GetClassDescriptor();
    cDiginControllerBase::GetClassDescriptor();
    cDiginController::GetClassDescriptor();
    cDestructionManagerBase::GetClassDescriptor();
    cDestructionManager::GetClassDescriptor();
    cHaulerControllerBase::GetClassDescriptor();
    cHaulerController::GetClassDescriptor();
    cHauledControllerBase::GetClassDescriptor();
    cHauledController::GetClassDescriptor();
    cHealControllerBase::GetClassDescriptor();
    cHealController::GetClassDescriptor();
    cRepairControllerBase::GetClassDescriptor();
    cRepairController::GetClassDescriptor();
    cMineDetectorBase::GetClassDescriptor();
    cMineDetector::GetClassDescriptor();
    cFloatingTextBase::GetClassDescriptor();
    cFloatingText::GetClassDescriptor();
    cUnitControllerBase::GetClassDescriptor();
    cUnitController::GetClassDescriptor();
    // These four have no separate template class in the list, unlike the controllers before and
    // after them.
    cCommandEntry::GetClassDescriptor();
    cAnimatorThread::GetClassDescriptor();
    cAnimatorStatus::GetClassDescriptor();
    cHumanAnimator::GetClassDescriptor();
    cHumanControllerBase::GetClassDescriptor();
    cHumanController::GetClassDescriptor();
    cPlaneControllerBase::GetClassDescriptor();
    cPlaneController::GetClassDescriptor();
    cTurretControllerBase::GetClassDescriptor();
    cTurretController::GetClassDescriptor();
    cEntityAnimatorBase::GetClassDescriptor();
    cEntityAnimator::GetClassDescriptor();
    cUnitDamageControllerBase::GetClassDescriptor();
    cUnitDamageController::GetClassDescriptor();
    cMountPointBase::GetClassDescriptor();
    // The position class and the two record classes nested in cMountPoint are listed between its
    // template class and the mount point itself. The destruction manager reaches positions and
    // cMounted records through the mount point.
    cMountPosition::GetClassDescriptor();
    cMountPoint::cMounted::GetClassDescriptor();
    cMountPoint::cMountedAttacker::GetClassDescriptor();
    cMountPoint::GetClassDescriptor();
    cUnitMarkBase::GetClassDescriptor();
    cUnitMark::GetClassDescriptor();
    cWheelControllerBase::GetClassDescriptor();
    cWheelController::GetClassDescriptor();
    cCarControllerBase::GetClassDescriptor();
    cCarController::GetClassDescriptor();
    // Here "Base" stands at the front of the name, but the pair keeps the usual order: this class,
    // then cHumanMovement.
    cBaseHumanMovement::GetClassDescriptor();
    cHumanMovement::GetClassDescriptor();
    cPlantBenderBase::GetClassDescriptor();
    cPlantBender::GetClassDescriptor();
}
