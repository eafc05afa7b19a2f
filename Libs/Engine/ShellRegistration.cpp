/*
 * Requests cMFCInputTranslator's class descriptor, whose return value goes unused.
 */
#include "Libs/Engine/EngineClassRegistration.h"

#include "Libs/Engine/MFCInputTranslator.h"

void RegisterShellClasses() { cMFCInputTranslator::GetClassDescriptor(); }
