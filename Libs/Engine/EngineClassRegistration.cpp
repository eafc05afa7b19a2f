#include "Libs/Engine/EngineClassRegistration.h"

#include "Libs/Engine/AppMode.h"
#include "Libs/Engine/EffectServer.h"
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
