// Layout and measure of wrapped, tagged texts (characters per microsecond), beside the plain sum of the
// system rasteriser's advances for the same characters; a glyph's first rasterising beside its cached
// advance; and the heap objects one measured text makes (none once the glyphs are there).
#include <fstream>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "Libs/Engine/EngineClassRegistration.h"
#include "Libs/Interface/InterfaceClassRegistration.h"
#include "Libs/Interface/TextRenderer.h"
#include "Libs/Objects/ClassRegistration.h"
#include "Libs/Runtime/ExitList.h"
#include "Libs/Scene/Engine.h"
#include "Libs/Scene/ObjectManager.h"
#include "Libs/Scene/SceneClassRegistration.h"
#include "Libs/Scene/SceneDriverRegistration.h"
#include "Libs/Scene/TRender.h"
#include "Platform/Font/GlyphRasterizer.h"
#include "Platform/System/TemporaryDirectory.h"
#include "TestSupport/BenchHeapCount.h"

namespace
{
const char16_t kText[] =
    u"#aj##w300##cyellow#Reinforcements#cwhite# are on their way: hold the #cred#bridge#cwhite# until "
    u"the tanks arrive, keep the riflemen in the houses and the machine guns #t200#behind the wall.\r\n"
    u"#ca200#The enemy brings artillery; spread your units and watch the skies.";

class cBenchSetup
{
public:
    cBenchSetup()
    {
        RegisterObjectsClasses();
        RegisterSceneClasses();
        RegisterEngineClasses();
        RegisterInterfaceClasses();
        RegisterSceneDrivers();
        StartEngine("");
        g_Engine->GetObjectManager()->SetEngineClasses(tEngineClasses::FindRegistered());
        g_Engine->SetRenderer(cTRender::kTypeName);
        const std::string description = m_Folder.GetPath() + "/simple.inf";
        std::ofstream(description, std::ios::binary)
            << "[Resolution]\r\n{\r\nXres = 1024\r\nTTFName = \"DejaVu Sans\"\r\nTTFSize = 14\r\n}\r\n";
        m_Fonts = m_Folder.GetPath() + "/fonts.inf";
        std::ofstream(m_Fonts, std::ios::binary) << "simple = \"" << description << "\"\r\n";
    }
    const std::string& Fonts() const { return m_Fonts; }

private:
    Platform::TemporaryDirectory m_Folder;
    std::string m_Fonts;
};

cBenchSetup& Setup()
{
    static cBenchSetup setup;
    return setup;
}

void BM_MeasureWrappedTaggedText(benchmark::State& state)
{
    cTextRenderer renderer{cString(Setup().Fonts().c_str())};
    const cWString text(kText);
    renderer.SetExpandTags(false);
    renderer.MeasureWrappedTextSize(text);
    const int64_t heapBefore = GetBenchHeapObjects();
    int64_t characters = 0;
    for (auto _ : state)
    {
        renderer.SetExpandTags(false);
        benchmark::DoNotOptimize(renderer.MeasureWrappedTextSize(text));
        characters += cTextRenderer::GetLaidOutCount();
    }
    state.counters["chars/us"] =
        benchmark::Counter(double(characters) / 1e6, benchmark::Counter::kIsRate);
    state.counters["lines"] = double(renderer.GetLineCount());
    state.counters["heap/text"] = double(GetBenchHeapObjects() - heapBefore) / double(state.iterations());
}
BENCHMARK(BM_MeasureWrappedTaggedText);

// The baseline: only the system rasteriser's advance of every character, no layout at all.
void BM_RasterizerAdvancesOnly(benchmark::State& state)
{
    auto rasterizer = CreateSystemGlyphRasterizer();
    rasterizer->SelectFont("DejaVu Sans", 28, false, false, 1);
    const std::u16string text(kText);
    tGlyphBitmap size;
    int64_t characters = 0;
    for (auto _ : state)
    {
        int32_t sum = 0;
        for (char16_t c : text)
        {
            rasterizer->RenderGlyph(c, nullptr, 0, &size);
            sum += size.Width;
        }
        benchmark::DoNotOptimize(sum);
        characters += int64_t(text.size());
    }
    state.counters["chars/us"] = benchmark::Counter(double(characters) / 1e6, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RasterizerAdvancesOnly);

void BM_GlyphCold(benchmark::State& state)
{
    Setup();
    int64_t glyphs = 0;
    for (auto _ : state)
    {
        cBaseFont font{cString((Setup().Fonts().substr(0, Setup().Fonts().size() - 9) + "simple.inf").c_str())};
        font.RenderFontBitmap(u'W');
        glyphs += font.GetGlyphCount();
    }
    state.counters["glyphs"] = double(glyphs);
}
BENCHMARK(BM_GlyphCold);

void BM_GlyphCached(benchmark::State& state)
{
    cBaseFont font{cString((Setup().Fonts().substr(0, Setup().Fonts().size() - 9) + "simple.inf").c_str())};
    font.RenderFontBitmap(u'W');
    float sum = 0.0f;
    for (auto _ : state)
        benchmark::DoNotOptimize(sum += font.GetAdvance(u'W', true));
    state.counters["glyphs"] = double(font.GetGlyphCount());
}
BENCHMARK(BM_GlyphCached);
} // namespace
