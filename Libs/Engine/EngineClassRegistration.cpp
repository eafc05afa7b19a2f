#include "Libs/Engine/EngineClassRegistration.h"

#include "Libs/Engine/Shell/AppMode.h"
#include "Libs/Engine/Effects/EffectServer.h"
#include "Libs/Objects/ClassDescriptor.h"

void RegisterEngineClasses()
{
    IAppMode::GetClassDescriptor();
    RegisterShellClasses();
    RegisterEntityClasses();
    RegisterWorldClasses();
    RegisterCameraClasses();
    RegisterCollisionClasses();
    RegisterControllerClasses();
    RegisterLevelScriptClasses();
    // The effect templates of the effect file.
    cEffectBase::GetClassDescriptor();
}
