// Model files (".bmod"): every input is loaded as a file; a refusal must come as the loader's exception
// and leave no engine object behind. Each input is loaded twice, read in one call and read a byte ahead
// of the fields (every payload in pieces past the image): both must refuse it or show the same streams.
#include <cstdint>
#include <cstdlib>
#include <optional>

#include "Libs/Scene/BmodLoader.h"
#include "Libs/Scene/Engine.h"
#include "Libs/Scene/ObjectManager.h"
#include "Libs/Scene/SceneDriverRegistration.h"
#include "Libs/Scene/TGroup.h"
#include "Libs/Scene/TModel.h"
#include "Source/ClassLists.h"
#include "TestSupport/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QvClassLists::RegisterThrough<QvClassLists::eCut::Scene>();
    RegisterSceneDrivers();
    StartEngine("");
    return 0;
}

namespace
{
void Mix(uint64_t& digest, const void* bytes, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        digest = (digest ^ static_cast<const uint8_t*>(bytes)[i]) * 1099511628211ull;
}

void MixBuffer(uint64_t& digest, cTElementBuffer* buffer)
{
    const int32_t count = buffer != nullptr ? buffer->GetCount() : -1;
    Mix(digest, &count, sizeof(count));
    if (const void* data = buffer != nullptr ? buffer->GetReadData() : nullptr)
        Mix(digest, data, size_t(count) * size_t(buffer->GetElementSize()));
}

// The streams, triangles and boxes of the loaded models; none for a refused file.
std::optional<uint64_t> Load(cBMODLoader& loader, const std::string& path)
{
    std::optional<uint64_t> digest;
    QvFuzz::ReadTolerating([&] {
        tRefPtr<cTObject> loaded = loader.Load(path.c_str(), 0);
        uint64_t sum = 14695981039346656037ull;
        if (auto* group = dynamic_cast<cTGroup*>(loaded.Get()))
            for (int32_t i = 0; i < group->GetModels().GetCount(); ++i)
            {
                cTModel& model = *group->GetModels()[i].Get();
                cTPositionBuffer* positions = model.m_Streams.GetPositions(0);
                MixBuffer(sum, positions);
                MixBuffer(sum, model.m_Streams.GetNormals(0));
                MixBuffer(sum, model.m_Streams.GetColors(0));
                MixBuffer(sum, model.m_Streams.GetTexCoords(0));
                MixBuffer(sum, model.m_Triangles.Get());
                if (const tBoundingBox* box = positions != nullptr ? positions->GetBounds() : nullptr)
                    Mix(sum, box, sizeof(*box));
            }
        digest = sum;
    });
    return digest;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = QvFuzz::WriteInput("FUZZ.BMOD", data, size);
    if (path.empty())
        return 0;
    const int32_t objects = g_Engine->GetObjectManager()->GetObjectCount();
    cBMODLoader whole;
    cBMODLoader stepping;
    stepping.SetReadAhead(1);
    if (Load(whole, path) != Load(stepping, path))
        std::abort();
    if (g_Engine->GetObjectManager()->GetObjectCount() != objects)
        std::abort();
    return 0;
}
