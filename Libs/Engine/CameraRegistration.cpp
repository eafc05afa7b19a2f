/*
 * Asks each camera class for its descriptor and drops the result, so the calls count only for
 * their side effect; a new camera class gets its own line here.
 */
#include "Libs/Engine/CameraController.h"
#include "Libs/Engine/CameraKeyframer.h"
#include "Libs/Engine/CameraModifier.h"
#include "Libs/Engine/CameraState.h"
#include "Libs/Engine/EngineClassRegistration.h"

void RegisterCameraClasses()
{
    cCameraState::GetClassDescriptor();
    cCameraStateValue::GetClassDescriptor();
    cCameraStateParam::GetClassDescriptor();
    cCameraController::GetClassDescriptor();
    cCameraModifier::GetClassDescriptor();
    cRollCamera::GetClassDescriptor();
    cZoomCamera::GetClassDescriptor();
    cScrollCamera::GetClassDescriptor();
    cShakeCamera::GetClassDescriptor();
    cCameraKeyframer::GetClassDescriptor();
}
