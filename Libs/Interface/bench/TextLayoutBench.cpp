// Layout and measure of wrapped, tagged texts (characters per microsecond), beside the plain sum of the
// same characters' advances from a table the system rasteriser filled beforehand and beside HarfBuzz shaping the same text (its tags
// left out) over a FreeType face of the same font and size, broken at its last space before the same width;
// a glyph's first rasterising beside its cached advance; and the heap objects one measured text makes (none
// once the glyphs are there).
#include <fstream>
#include <array>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>
#include <hb.h>

#include "Libs/Interface/TextRenderer.h"
#include "Libs/Runtime/ExitList.h"
#include "Libs/Scene/Engine.h"
#include "Libs/Scene/ObjectManager.h"
#include "Libs/Scene/SceneDriverRegistration.h"
#include "Libs/Scene/TRender.h"
#include "Platform/Font/GlyphRasterizer.h"
#include "Platform/System/TemporaryDirectory.h"
#include "Source/ClassLists.h"
#include "TestSupport/BenchHeapCount.h"
#include "TestSupport/BenchWork.h"

namespace
{
// Each tag stands between two '#' signs, and WithoutTags depends on that pairing. The single
// "\r\n" forces a line break besides those made by wrapping.
const char16_t kText[] =
    u"#aj##w300##cyellow#Reinforcements#cwhite# are on their way: hold the #cred#bridge#cwhite# until "
    u"the tanks arrive, keep the riflemen in the houses and the machine guns #t200#behind the wall.\r\n"
    u"#ca200#The enemy brings artillery; spread your units and watch the skies.";

// Starts the engine and writes the two description files the fonts are read from. m_Folder is
// declared before m_Fonts and lives as long as the object, so the files stay on disk while the
// benchmarks build fonts from them.
class cBenchSetup
{
public:
    cBenchSetup()
    {
        // The order matters: class lists and drivers are registered before the engine starts,
        // since SetEngineClasses hands over what FindRegistered finds, and the renderer is chosen
        // by name last.
        QvClassLists::RegisterThrough<QvClassLists::eCut::Interface>();
        RegisterSceneDrivers();
        StartEngine("");
        g_Engine->GetObjectManager()->SetEngineClasses(tEngineClasses::FindRegistered());
        g_Engine->SetRenderer(cTRender::kTypeName);
        const std::string description = m_Folder.GetPath() + "/simple.inf";
        // The stream is a temporary, so the file is flushed and closed at the end of the
        // statement, before a font can read it. Binary mode keeps the "\r\n" as written.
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

// A function-local static starts the engine once, on the first call, however many benchmarks run
// and however often the library repeats them. The advance-sum and HarfBuzz benchmarks never call
// it.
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
    // One measurement outside the loop draws the glyphs first, so that neither the time nor the
    // heap count below includes their first rasterising.
    renderer.MeasureWrappedTextSize(text);
    const int64_t heapBefore = GetBenchHeapObjects();
    int64_t characters = 0;
    for (auto _ : state)
    {
        renderer.SetExpandTags(false);
        benchmark::DoNotOptimize(renderer.MeasureWrappedTextSize(text));
        characters += cTextRenderer::GetLaidOutCount();
    }
    // A rate counter is divided by the elapsed seconds, and the 1e6 turns that into microseconds:
    // 300 million characters in 2 seconds show as 150.
    state.counters["chars/us"] =
        benchmark::Counter(double(characters) / 1e6, benchmark::Counter::kIsRate);
    ReportWork(state, "lines", double(renderer.GetLineCount()));
    // The mean over all passes: an object made just once shows as a small fraction, 5 objects over
    // 1000 passes as 0.005, while one made in each pass shows as at least 1.
    state.counters["heap/text"] = double(GetBenchHeapObjects() - heapBefore) / double(state.iterations());
}
BENCHMARK(BM_MeasureWrappedTaggedText);

// The baseline: the sum of every character's advance, cached in a table beforehand (as the layout's glyphs
// are once drawn), no layout at all.
void BM_SumOfCachedAdvancesBaseline(benchmark::State& state)
{
    auto rasterizer = CreateSystemGlyphRasterizer();
    rasterizer->SelectFont("DejaVu Sans", 28, false, false, 1);
    const std::u16string text(kText);
    // Indexed directly by the UTF-16 unit: 0x10000 entries cover each value a char16_t can hold,
    // so no lookup needs a bounds check. At 256 KiB the table is static to keep it off the stack.
    static std::array<int32_t, 0x10000> advances{};
    for (char16_t c : text)
    {
        // The loop runs over the marked-up text, so the characters of the tags get an entry too
        // and count in the sum below. A repeated character just writes the same slot again.
        tGlyphBitmap size;
        rasterizer->RenderGlyph(c, nullptr, 0, &size);
        advances[c] = size.Width;
    }
    int64_t characters = 0;
    int64_t width = 0;
    for (auto _ : state)
    {
        const char16_t* at = text.data();
        // Makes the compiler treat the pointer as possibly changed; otherwise it could work out
        // the sum once and reuse it for all passes.
        benchmark::DoNotOptimize(at);
        int32_t sum = 0;
        for (size_t i = 0; i < text.size(); ++i)
            sum += advances[at[i]];
        benchmark::DoNotOptimize(sum);
        width += sum;
        characters += int64_t(text.size());
    }
    state.counters["chars/us"] = benchmark::Counter(double(characters) / 1e6, benchmark::Counter::kIsRate);
    ReportWork(state, "advance sum", double(width));
}
BENCHMARK(BM_SumOfCachedAdvancesBaseline);

// The text as the layout draws it: its tags left out.
std::u16string WithoutTags(const std::u16string& marked)
{
    std::u16string plain;
    bool inTag = false;
    for (char16_t c : marked)
    {
        // Each '#' flips the state and is itself dropped, so "#cred#bridge" leaves "bridge". An
        // unpaired '#' would swallow the text up to the next one. '\r' goes, but '\n' stays,
        // because the line breaking below starts a new line on it.
        if (c == u'#')
            inTag = !inTag;
        else if (!inTag && c != u'\r')
            plain += c;
    }
    return plain;
}

// Asks fontconfig for the file of the closest match, which may belong to another family when the
// wanted one is not installed. An empty string means that no match or no file path was found.
std::string FontFile(const char* family)
{
    FcConfig* config = FcInitLoadConfigAndFonts();
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family));
    // Both substitutions have to run before FcFontMatch, which expects a pattern already completed
    // with the configuration's rules and the defaults.
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    std::string file;
    FcChar8* path = nullptr;
    // The path points into the matched pattern's own memory, so it is copied into the string
    // before that pattern is destroyed.
    if (match != nullptr && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch)
        file = reinterpret_cast<const char*>(path);
    if (match != nullptr)
        FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    FcConfigDestroy(config);
    return file;
}

// The reference: HarfBuzz shapes the text over FreeType and a line breaks at its last space before the
// layout's width (300 at the description's 14 points: the layout draws its 28-pixel cells at half size).
void BM_HarfBuzzShapeAndBreak(benchmark::State& state)
{
    const std::string file = FontFile("DejaVu Sans");
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    // The tests run left to right and stop at the first failure, so library is still null when no
    // file was found. The cleanup below therefore checks it before releasing it.
    if (file.empty() || FT_Init_FreeType(&library) != 0 || FT_New_Face(library, file.c_str(), 0, &face) != 0)
    {
        state.SkipWithError("no DejaVu Sans face");
        if (library != nullptr)
            FT_Done_FreeType(library);
        return;
    }
    // A width of 0 means the same as the height, so the em square is 14 by 14 pixels.
    FT_Set_Pixel_Sizes(face, 0, 14);
    hb_font_t* font = hb_ft_font_create_referenced(face);
    hb_buffer_t* buffer = hb_buffer_create();
    const std::u16string text = WithoutTags(kText);
    // HarfBuzz positions over a FreeType face are in 1/64 pixel, so the limit is 300 * 64 = 19200
    // units.
    constexpr int32_t kWidth = 300 * 64;
    int64_t characters = 0;
    int32_t lines = 0;
    for (auto _ : state)
    {
        // Shaping replaces the characters in the buffer with glyphs, and clearing also resets its
        // direction, script and language. The text and the guessed properties must thus be set
        // again in each pass.
        hb_buffer_clear_contents(buffer);
        const int length = int(text.size());
        hb_buffer_add_utf16(buffer, reinterpret_cast<const uint16_t*>(text.data()), length, 0, length);
        hb_buffer_guess_segment_properties(buffer);
        hb_shape(font, buffer, nullptr, 0);
        unsigned int count = 0;
        const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
        const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
        lines = 1;
        int32_t x = 0;
        int32_t atSpace = -1;
        for (unsigned int i = 0; i < count; ++i)
        {
            // The cluster is the index of the UTF-16 unit the glyph came from. Going through it,
            // not through i, keeps the lookup right when shaping merges or splits characters.
            const char16_t c = text[infos[i].cluster];
            if (c == u'\n')
            {
                ++lines;
                x = 0;
                atSpace = -1;
                continue;
            }
            if (c == u' ')
                atSpace = x;
            x += positions[i].x_advance;
            // atSpace is the width before the last space of the line. With a space at 18900 and x
            // now 19500, the limit of 19200 is passed: a line is added and x becomes 600, the
            // width carried over, space included. A word without a space before it runs on past
            // the limit, and after a break a new space is needed before the next one.
            if (x > kWidth && atSpace > 0)
            {
                ++lines;
                x -= atSpace;
                atSpace = -1;
            }
        }
        benchmark::DoNotOptimize(x);
        characters += int64_t(text.size());
    }
    state.counters["chars/us"] = benchmark::Counter(double(characters) / 1e6, benchmark::Counter::kIsRate);
    ReportWork(state, "lines", double(lines));
    // The HarfBuzz font holds a reference to the face, so it goes before the library.
    // FT_Done_FreeType then discards the face, which has no release of its own here.
    hb_buffer_destroy(buffer);
    hb_font_destroy(font);
    FT_Done_FreeType(library);
}
BENCHMARK(BM_HarfBuzzShapeAndBreak);

// Builds a new font in each pass, so the glyph has to be rasterised again. The time includes
// constructing the font from its description.
void BM_GlyphCold(benchmark::State& state)
{
    // Starts the engine before the loop, so its start is not timed.
    Setup();
    int64_t glyphs = 0;
    for (auto _ : state)
    {
        // Cutting the 9 characters of "fonts.inf" leaves the folder with its slash, to which the
        // description's own name is added. Renaming the font list means changing the 9, here and
        // in BM_GlyphCached.
        cBaseFont font{cString((Setup().Fonts().substr(0, Setup().Fonts().size() - 9) + "simple.inf").c_str())};
        font.RenderFontBitmap(u'W');
        glyphs += font.GetGlyphCount();
    }
    ReportWork(state, "glyphs", double(glyphs));
}
BENCHMARK(BM_GlyphCold);

void BM_GlyphCached(benchmark::State& state)
{
    cBaseFont font{cString((Setup().Fonts().substr(0, Setup().Fonts().size() - 9) + "simple.inf").c_str())};
    // The glyph is drawn once before the loop, so the passes time only the lookup of its advance.
    font.RenderFontBitmap(u'W');
    float sum = 0.0f;
    for (auto _ : state)
        benchmark::DoNotOptimize(sum += font.GetAdvance(u'W', true));
    ReportWork(state, "advance sum", double(sum));
}
BENCHMARK(BM_GlyphCached);
} // namespace
