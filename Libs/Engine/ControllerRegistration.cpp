/*
 * Provides a controller registration step that does nothing when called.
 */
#include "Libs/Engine/EngineClassRegistration.h"

void RegisterControllerClasses() {}
