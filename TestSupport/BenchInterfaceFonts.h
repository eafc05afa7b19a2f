// For benchmarks that lay out interface texts: a running engine with the renderer that draws nothing, and
// a folder whose "inf/fonts/fonts.inf" names "simple", a DejaVu face of size 14.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "Libs/Scene/Engine.h"
#include "Libs/Scene/ObjectManager.h"
#include "Libs/Scene/SceneDriverRegistration.h"
#include "Libs/Scene/TRender.h"

inline void StartBenchEngineWithDejaVu(const std::string& folder)
{
    if (g_Engine == nullptr)
    {
        RegisterSceneDrivers();
        StartEngine("");
        g_Engine->GetObjectManager()->SetEngineClasses(tEngineClasses::FindRegistered());
        g_Engine->SetRenderer(cTRender::kTypeName);
    }
    std::filesystem::create_directories(folder + "/inf/fonts");
    std::ofstream(folder + "/inf/fonts/simple.inf", std::ios::binary)
        << "[Resolution]\r\n{\r\nXres = 1024\r\nTTFName = \"DejaVu Sans\"\r\nTTFSize = 14\r\n}\r\n";
    std::ofstream(folder + "/inf/fonts/fonts.inf", std::ios::binary)
        << "simple = \"" << folder << "/inf/fonts/simple.inf\"\r\n";
}
