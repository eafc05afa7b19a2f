// Effect files (".fx"): every input is read by the effect server into its templates, whose effects are then
// made, listed and dropped.
#include <cstdint>
#include <string>

#include "Libs/Engine/Effects/EffectServer.h"
#include "Libs/Engine/EngineClassRegistration.h"
#include "Libs/Objects/ClassRegistration.h"
#include "Libs/Scene/SceneClassRegistration.h"
#include "TestSupport/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Done once per process, before the first input.
    RegisterObjectsClasses();
    RegisterSceneClasses();
    RegisterEngineClasses();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = QvFuzz::WriteInput("Fuzz.fx", data, size);
    if (path.empty())
        return 0;
    QvFuzz::ReadTolerating([&] {
        // A new server for each input, so no templates carry over from the one before.
        cEffectServer server;
        server.SetEffectPriority(1 << 30);
        server.LoadEffectFile(cString(path.c_str()));
        // A file that gave no templates leaves the loop unentered.
        for (int32_t i = 0; i < server.GetEffectBaseCount(); ++i)
        {
            cEffect* effect = server.GetEffectBaseAt(i)->CreateEffect();
            server.AddEffect(effect);
            // Looks the template up by its own name while its effect is listed; only the search
            // matters, so the result is dropped.
            server.FindEffectBase(server.GetEffectBaseAt(i)->GetName());
            // Taken off the server before it is destroyed, so the list holds no destroyed effect.
            server.RemoveEffect(effect);
            effect->Destroy();
        }
    });
    return 0;
}
