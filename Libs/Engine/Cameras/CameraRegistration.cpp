/*
 * Asks for the class descriptor of each listed camera class and drops the result, so the calls
 * count only for what GetClassDescriptor does when it runs. A further class here needs its own
 * line.
 */
#include "Libs/Engine/Cameras/CameraController.h"
#include "Libs/Engine/Cameras/CameraKeyframer.h"
#include "Libs/Engine/Cameras/CameraModifier.h"
#include "Libs/Engine/Cameras/CameraState.h"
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
