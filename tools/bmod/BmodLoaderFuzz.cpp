// libFuzzer target for the model loader (built with -DQV_FUZZ=ON under clang): every input is written
// to a file and loaded; a refusal must come as the loader's exception and leave no object behind.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Libs/Objects/ClassRegistration.h"
#include "Libs/Runtime/Exception.h"
#include "Libs/Scene/BmodLoader.h"
#include "Libs/Scene/Engine.h"
#include "Libs/Scene/ObjectManager.h"
#include "Libs/Scene/SceneClassRegistration.h"
#include "Libs/Scene/SceneDriverRegistration.h"
#include "Platform/System/TemporaryDirectory.h"
#include "tools/bmod/BmodWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Platform::TemporaryDirectory folder;
    static bool started = false;
    if (!started)
    {
        RegisterObjectsClasses();
        RegisterSceneClasses();
        RegisterSceneDrivers();
        StartEngine("");
        started = true;
    }
    const std::string path = folder.GetPath() + "/FUZZ.BMOD";
    if (!BmodWriter::SaveFile(path, std::vector<uint8_t>(data, data + size)))
        return 0;
    const int32_t objects = g_Engine->GetObjectManager()->GetObjectCount();
    cBMODLoader loader;
    try
    {
        loader.Load(path.c_str(), 0);
    }
    catch (cException* error)
    {
        delete error;
    }
    if (g_Engine->GetObjectManager()->GetObjectCount() != objects)
        std::abort();
    return 0;
}
