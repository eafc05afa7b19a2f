#include "Libs/Engine/EngineClassRegistration.h"

void RegisterEntityClasses() {}
