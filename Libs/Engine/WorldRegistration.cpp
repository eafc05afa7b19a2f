#include "Libs/Engine/EngineClassRegistration.h"

void RegisterWorldClasses() {}
