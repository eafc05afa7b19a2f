/*
 * Requests the input translator's class descriptor and ignores the returned value.
 */
#include "Libs/Engine/EngineClassRegistration.h"

#include "Libs/Engine/Shell/MFCInputTranslator.h"

void RegisterShellClasses() { cMFCInputTranslator::GetClassDescriptor(); }
