/*
 * Asks one class after another for its descriptor, with no condition, loop or kept result, so the
 * order of the lines is all the behaviour there is. The general entity classes come first, then
 * areas and generators, then actors, buildings, units and the other placed entities. A template
 * class, such as cSoldierBase, stands before the entity class that goes with it, and a few value
 * objects and one attribute class are placed in between.
 */
#include "Source/Game/Entities/EntitiesClassRegistration.h"

#include "Source/Game/Entities/ActorEntity.h"
#include "Source/Game/Entities/AmbientSoundEntity.h"
#include "Source/Game/Entities/AnimatedDecal.h"
#include "Source/Game/Entities/Area.h"
#include "Source/Game/Entities/Building.h"
#include "Source/Game/Entities/CompositeArea.h"
#include "Source/Game/Entities/Decal.h"
#include "Source/Game/Entities/GameObjectSeams.h"
#include "Source/Game/Entities/GeneratorFence.h"
#include "Source/Game/Entities/HQ.h"
#include "Source/Game/Entities/LinearGenerator.h"
#include "Source/Game/Entities/Mine.h"
#include "Source/Game/Entities/RoadGenerator.h"
#include "Source/Game/Entities/Soldier.h"
#include "Source/Game/Entities/StartLocation.h"
#include "Source/Game/Entities/Sun.h"
#include "Source/Game/Entities/Vehicle.h"

// The returned descriptors are ignored; the calls are made only for the effect of asking. A class
// added here belongs after the classes it builds on, to keep the order from general to special.
void RegisterEntitiesClasses()
{
    cQVEntityBase::GetClassDescriptor();
    cQVEntity::GetClassDescriptor();
    cAreaBase::GetClassDescriptor();
    cCircleAreaBase::GetClassDescriptor();
    cRectAreaBase::GetClassDescriptor();
    cArea::GetClassDescriptor();
    cCircleArea::GetClassDescriptor();
    cRectArea::GetClassDescriptor();
    cCompositeArea::GetClassDescriptor();
    cLinearGeneratorBase::GetClassDescriptor();
    cLinearGenerator::GetClassDescriptor();
    cGeneratorActionBase::GetClassDescriptor();
    cGeneratorAction::GetClassDescriptor();
    // The nested descriptor class comes before cGeneratorFenceBase, whose EntityDescriptors
    // property names it by text as the class its entries must have.
    cGeneratorFenceBase::cEntityDescriptor::GetClassDescriptor();
    cGeneratorFenceBase::GetClassDescriptor();
    cGeneratorFence::GetClassDescriptor();
    cGeneratorRoadBase::GetClassDescriptor();
    cGeneratorRoad::GetClassDescriptor();
    cRoadMeshGenerator::GetClassDescriptor();
    // The game entity's descendants with their templates, then the value objects they hold.
    cThreeDIcon::GetClassDescriptor();
    cDamageableEntityBase::GetClassDescriptor();
    cDamageableEntity::GetClassDescriptor();
    cActorEntityBase::GetClassDescriptor();
    cMountModifier::GetClassDescriptor();
    cDetectionState::GetClassDescriptor();
    cActorEntity::GetClassDescriptor();
    cBuildingBase::GetClassDescriptor();
    cBuilding::GetClassDescriptor();
    cUnitBase::GetClassDescriptor();
    cUnit::GetClassDescriptor();
    cSoldierBase::GetClassDescriptor();
    cSoldier::GetClassDescriptor();
    cLevelModifier::GetClassDescriptor();
    cVehicleBase::GetClassDescriptor();
    cVehicle::GetClassDescriptor();
    cAirplaneBase::GetClassDescriptor();
    cAirplane::GetClassDescriptor();
    cMineBase::GetClassDescriptor();
    cMine::GetClassDescriptor();
    // This one derives straight from cObject, so it has no template line beside it; its properties
    // are described in GameObjectSeams.cpp.
    cReinforcement::GetClassDescriptor();
    cHQBase::GetClassDescriptor();
    cHQ::GetClassDescriptor();
    cDecalBase::GetClassDescriptor();
    cDecal::GetClassDescriptor();
    cSunBase::GetClassDescriptor();
    cSun::GetClassDescriptor();
    cStartLocationBase::GetClassDescriptor();
    cStartLocation::GetClassDescriptor();
    cCategoryListAttribute::GetClassDescriptor();
    cAnimatedDecalBase::GetClassDescriptor();
    cAnimatedDecal::GetClassDescriptor();
    cAmbientSoundEntityBase::GetClassDescriptor();
    cAmbientSoundEntity::GetClassDescriptor();
}
