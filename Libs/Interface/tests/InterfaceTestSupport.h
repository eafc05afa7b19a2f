// What the interface tests share: a running engine, a folder of their own for description files, and
// the fixed-size rasteriser installed for the fonts.
#pragma once

#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "Libs/Interface/Font.h"
#include "Libs/Runtime/ExitList.h"
#include "Libs/Scene/Engine.h"
#include "Libs/Scene/ObjectManager.h"
#include "Libs/Scene/SceneDriverRegistration.h"
#include "Platform/Font/GlyphRasterizer.h"
#include "Platform/System/TemporaryDirectory.h"

namespace InterfaceTest
{
class EngineFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterSceneDrivers();
        StartEngine("");
        ASSERT_NE(g_Engine, nullptr);
        g_Engine->GetObjectManager()->SetEngineClasses(tEngineClasses::FindRegistered());
        SetFontScreenSize(1024, 768);
    }
    void TearDown() override
    {
        // Fonts hold engine objects: they go before the engine does.
        RunAtExitFunctions();
        SetFontScreenSize(0, 0);
        StopEngine();
    }

    // The fixed rasteriser of w x h glyphs, owned by the fonts.
    cFixedGlyphRasterizer* UseFixedGlyphs(int32_t w, int32_t h)
    {
        auto rasterizer = std::make_unique<cFixedGlyphRasterizer>(w, h);
        cFixedGlyphRasterizer* kept = rasterizer.get();
        SetFontRasterizer(std::move(rasterizer));
        return kept;
    }

    std::string WriteFile(const std::string& name, const std::string& content)
    {
        const std::string path = m_Folder.GetPath() + "/" + name;
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }

    Platform::TemporaryDirectory m_Folder;
};
} // namespace InterfaceTest
