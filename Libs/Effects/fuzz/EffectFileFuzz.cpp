// Effect files (".fx"): every input is read by the effect framework into its templates with their parts,
// textures and keyed values; each template's effect is then made, run for a few frames (looping,
// ending, parts in and out of their windows), drawn, listed and dropped. Emitters make at most
// kParticleCap particles and the effects run kFrames frames, so an input takes milliseconds and the
// search goes on to the next one; EffectTreeFuzz reads and writes the same files without running them.
#include <cstdint>
#include <string>

#include "Libs/Effects/EffectSystem.h"
#include "Libs/Effects/EffectsClassRegistration.h"
#include "Libs/Effects/Particle.h"
#include "Libs/Scene/TCamera.h"
#include "Source/ClassLists.h"
#include "TestSupport/FuzzSupport.h"

namespace
{
constexpr int32_t kParticleCap = 16;
constexpr int32_t kFrames = 4;
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetEmitterParticleCap(kParticleCap);
    QvClassLists::RegisterThrough<QvClassLists::eCut::Engine>();
    InstallEffectSystem();
    // A camera at the origin, so that fog spheres and camera shakes measure against it.
    cEffectSystem::GetSystem()->SetCamera(tRefPtr<cTCamera>(new cTCamera()));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = QvFuzz::WriteInput("Fuzz.fx", data, size);
    if (path.empty())
        return 0;
    QvFuzz::ReadTolerating([&] {
        cEffectSystem* server = cEffectSystem::GetSystem();
        server->ForgetEffectFile();
        server->SetEffectPriority(1 << 30);
        server->LoadEffectFile(cString(path.c_str()));
        tPtrArray<cEffect*> effects{1};
        for (int32_t i = 0; i < server->GetEffectBaseCount() && i < 64; ++i)
        {
            cEffect* effect = server->GetEffectBaseAt(i)->CreateEffect();
            server->AddEffect(effect);
            effect->Reset();
            effect->Start(0.0f);
            effects.Add(effect);
            server->FindEffectBase(server->GetEffectBaseAt(i)->GetName());
        }
        for (int32_t frame = 0; frame < kFrames; ++frame)
        {
            server->Update(0.6f * float(frame));
            server->Render();
        }
        for (int32_t i = 0; i < effects.GetCount(); ++i)
        {
            server->RemoveEffect(effects[i]);
            effects[i]->Destroy();
        }
        server->ClearEffectBases();
    });
    return 0;
}
