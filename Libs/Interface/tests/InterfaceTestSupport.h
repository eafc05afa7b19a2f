// What the interface tests share: a running engine, a folder of their own for description files, and
// the fixed-size rasteriser installed for the fonts.
#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "Libs/Interface/Font.h"
#include "Libs/Runtime/ExitList.h"
#include "Libs/Scene/Engine.h"
#include "Libs/Scene/ObjectManager.h"
#include "Libs/Scene/SceneDriverRegistration.h"
#include "Libs/Scene/TRender.h"
#include "Platform/Font/GlyphRasterizer.h"
#include "Platform/System/TemporaryDirectory.h"

namespace InterfaceTest
{
// A running engine that draws nothing, glyphs of w x h from the fixed rasteriser, and "inf/fonts/fonts.inf" in
// the working folder naming "simple" (character size 14); for the tests that measure texts in a folder of
// their own. StopFontEngine takes it all down again (fonts hold engine objects: the exit list runs first).
inline void StartFontEngine(int32_t w, int32_t h)
{
    RegisterSceneDrivers();
    StartEngine("");
    g_Engine->GetObjectManager()->SetEngineClasses(tEngineClasses::FindRegistered());
    g_Engine->SetRenderer(cTRender::kTypeName);
    SetFontRasterizer(std::make_unique<cFixedGlyphRasterizer>(w, h));
    SetFontScreenSize(1024, 768);
    std::filesystem::create_directories("inf/fonts");
    std::ofstream("inf/fonts/simple.inf", std::ios::binary) << "[Resolution]\r\n{\r\nXres = 1024\r\nTTFSize = 14\r\n}\r\n";
    std::ofstream("inf/fonts/fonts.inf", std::ios::binary) << "simple = \"inf/fonts/simple.inf\"\r\n";
}

inline void StopFontEngine()
{
    RunAtExitFunctions();
    SetFontScreenSize(0, 0);
    StopEngine();
}

class EngineFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterSceneDrivers();
        StartEngine("");
        ASSERT_NE(g_Engine, nullptr);
        g_Engine->GetObjectManager()->SetEngineClasses(tEngineClasses::FindRegistered());
        // The renderer that draws nothing counts the frames.
        g_Engine->SetRenderer(cTRender::kTypeName);
        ASSERT_NE(g_Render, nullptr);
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

    // Lines end in CR LF: unquoted words of the bracketed text end at a carriage return.
    static std::string WithCrLf(std::string text)
    {
        for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 2))
            text.insert(at, "\r");
        return text;
    }

    // fonts.inf naming "first" and "second", both of character size 14 (line height 15), white.
    std::string WriteFonts()
    {
        const std::string description = "[Resolution]\n{\nXres = 1024\nFile = missing.bin\nTTFSize = 14\n}\n";
        const std::string first = WriteFile("first.inf", WithCrLf(description));
        const std::string second = WriteFile("second.inf", WithCrLf(description + ";\n"));
        return WriteFile("fonts.inf", WithCrLf("first = \"" + first + "\"\nsecond = \"" + second + "\"\n"));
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
