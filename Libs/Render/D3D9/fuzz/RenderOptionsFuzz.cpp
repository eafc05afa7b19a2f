// The renderer's options file: every input is "inf/td3doptions.inf", read when the renderer starts on
// the headless graphics service.
#include <cstdint>
#include <filesystem>
#include <string>

#include "Libs/Render/D3D9/D3D9Render.h"
#include "Libs/Render/D3D9/RenderDriverRegistration.h"
#include "Libs/Scene/Engine.h"
#include "Libs/Scene/SceneDriverRegistration.h"
#include "Platform/System/FileSystem.h"
#include "Source/ClassLists.h"
#include "TestSupport/FuzzSupport.h"

namespace
{
cTD3D9Render* s_Render = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The renderer reads "inf/" and writes "logs/" in the current folder.
    Platform::SetCurrentDirectory(QvFuzz::Folder());
    std::filesystem::create_directories("inf");
    std::filesystem::create_directories("logs");
    QvClassLists::RegisterThrough<QvClassLists::eCut::Scene>();
    RegisterSceneDrivers();
    RegisterRenderDrivers();
    StartEngine("");
    s_Render = static_cast<cTD3D9Render*>(FindDriver(kDriverRender, cTD3D9Render::kTypeName));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (s_Render == nullptr || QvFuzz::WriteInput("inf/td3doptions.inf", data, size).empty())
        return 0;
    QvFuzz::ReadTolerating([&] {
        s_Render->Init();
        s_Render->Shutdown();
    });
    return 0;
}
