#include "Libs/Engine/EngineClassRegistration.h"

void RegisterCameraClasses() {}
