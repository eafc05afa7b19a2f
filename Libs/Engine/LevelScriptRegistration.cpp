#include "Libs/Engine/EngineClassRegistration.h"

void RegisterLevelScriptClasses() {}
