// The renderer's material file ("td3deff.inf"): every input is read as one, with and without the
// shadow-map method and with a device of one texture stage, then its materials are freed.
#include <cstdint>
#include <filesystem>
#include <string>

#include "Libs/Render/D3D9/RenderLog.h"
#include "Libs/Render/D3D9/RenderMaterial.h"
#include "Platform/System/FileSystem.h"
#include "Source/ClassLists.h"
#include "TestSupport/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The log goes to "logs/" in the current folder.
    Platform::SetCurrentDirectory(QvFuzz::Folder());
    std::filesystem::create_directories("inf");
    std::filesystem::create_directories("logs");
    QvClassLists::RegisterThrough<QvClassLists::eCut::Scene>();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (QvFuzz::WriteInput("inf/td3deff.inf", data, size).empty())
        return 0;
    QvFuzz::ReadTolerating([&] {
        // A new log each input (the old one is removed), so a long run does not fill the disk.
        cRenderLog log(cString("materialfuzz"));
        for (const int32_t method : {0, 2})
        {
            tMaterialReadContext context;
            context.shadowMapMethod = method;
            context.maxSimultaneousTextures = method == 0 ? 8 : 1;
            context.log = &log;
            tArray<cRenderMaterial*> materials;
            LoadMaterialFile("inf/td3deff.inf", materials, context);
            FreeRenderMaterials(materials);
        }
    });
    return 0;
}
