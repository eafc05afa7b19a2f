#include "Libs/Engine/EngineClassRegistration.h"

void RegisterCollisionClasses() {}
