#include "Libs/Engine/EngineClassRegistration.h"

void RegisterShellClasses() {}
