// Model files (".bmod"): every input is loaded as a file; a refusal must come as the loader's exception
// and leave no engine object behind.
#include <cstdint>
#include <cstdlib>

#include "Libs/Objects/ClassRegistration.h"
#include "Libs/Scene/BmodLoader.h"
#include "Libs/Scene/Engine.h"
#include "Libs/Scene/ObjectManager.h"
#include "Libs/Scene/SceneClassRegistration.h"
#include "Libs/Scene/SceneDriverRegistration.h"
#include "TestSupport/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    RegisterObjectsClasses();
    RegisterSceneClasses();
    RegisterSceneDrivers();
    StartEngine("");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = QvFuzz::WriteInput("FUZZ.BMOD", data, size);
    if (path.empty())
        return 0;
    const int32_t objects = g_Engine->GetObjectManager()->GetObjectCount();
    cBMODLoader loader;
    QvFuzz::ReadTolerating([&] { loader.Load(path.c_str(), 0); });
    if (g_Engine->GetObjectManager()->GetObjectCount() != objects)
        std::abort();
    return 0;
}
