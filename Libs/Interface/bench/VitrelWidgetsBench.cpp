// One interface frame of a full screen on the renderer that draws nothing: 200 tagged texts, 10 edit
// fields and 4 long texts of 500 lines with their scroll bars, drawn by the widgets and their screen's
// viewport, beside the plain drawing the screens had before the widgets: every text laid out whole at its
// rectangle in the first font and its colour. Both report the heap objects a steady frame makes.
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "Libs/Interface/InterfaceViewport.h"
#include "Libs/Interface/Vitrel.h"
#include "Libs/Interface/VitrelText.h"
#include "Libs/Objects/InfFile.h"
#include "Libs/Runtime/InputState.h"
#include "Libs/Scene/Engine.h"
#include "Libs/Scene/ObjectManager.h"
#include "Libs/Scene/SceneDriverRegistration.h"
#include "Libs/Scene/TRender.h"
#include "Platform/System/TemporaryDirectory.h"
#include "Source/ClassLists.h"
#include "TestSupport/BenchHeapCount.h"
#include "TestSupport/BenchInterfaceFonts.h"
#include "TestSupport/BenchWork.h"

namespace
{
constexpr int32_t kTexts = 200;
constexpr int32_t kFields = 10;
constexpr int32_t kLongTexts = 4;
constexpr int32_t kLongTextLines = 500;

std::string Rect(int32_t x, int32_t y, int32_t w, int32_t h)
{
    return "TwoDArea = " + std::to_string(x) + ", " + std::to_string(y) + ", " + std::to_string(w) + ", " +
           std::to_string(h) + "\r\n";
}

std::string LongTextBody()
{
    std::string text;
    for (int32_t i = 0; i < kLongTextLines; ++i)
        text += (i == 0 ? "" : "#b#") + std::string("Line ") + std::to_string(i);
    return text;
}

std::string ScreenText()
{
    std::string text = "[Bench]\r\n{\r\n";
    for (int32_t i = 0; i < kTexts; ++i)
        text += "[Text" + std::to_string(i) + "]\r\n{\r\ntype = Text\r\nText = \"#cyellow#Unit " + std::to_string(i) +
                " #cwhite#ready #cred#" + std::to_string(i % 7) + "\"\r\n" + Rect((i % 8) * 120, (i / 8) * 24, 118, 22) +
                "}\r\n";
    for (int32_t i = 0; i < kFields; ++i)
        text += "[Field" + std::to_string(i) + "]\r\n{\r\ntype = EditField\r\nMaxLength = 20\r\nDefaultText = \"Field " +
                std::to_string(i) + "\"\r\n" + Rect(i * 100, 610, 96, 20) + "}\r\n";
    const std::string body = LongTextBody();
    for (int32_t i = 0; i < kLongTexts; ++i)
        text += "[Long" + std::to_string(i) + "]\r\n{\r\ntype = LongText\r\nScrollBar = Bar" + std::to_string(i) +
                "\r\nText = \"" + body + "\"\r\n" + Rect(i * 256, 640, 236, 120) + "}\r\n[Bar" + std::to_string(i) +
                "]\r\n{\r\ntype = ScrollBar\r\n" + Rect(i * 256 + 236, 640, 16, 120) + "}\r\n";
    return text + "}\r\n";
}

// A running engine with the null renderer, in a folder whose "inf/fonts/fonts.inf" names a DejaVu face.
class cWidgetBenchSetup
{
public:
    cWidgetBenchSetup()
    {
        QvClassLists::RegisterThrough<QvClassLists::eCut::Interface>();
        StartBenchEngineWithDejaVu(m_Folder.GetPath());
        std::filesystem::current_path(m_Folder.GetPath());
        SetInputFeed(&m_Input);
        SetInputQuery(&m_Input);
        m_File = std::make_unique<cInfFile>(cString("bench.inf"), cString(ScreenText().c_str()));
        m_Root = std::make_unique<cVitrel>(m_File->GetRoot());
        m_Screen = m_Root->GetScreen(0);
        m_Screen->ActivateScreen();
        for (int32_t i = 0; i < m_Screen->GetWidgetCount(); ++i)
            if (auto* text = dynamic_cast<cVitrelText*>(m_Screen->GetWidget(i)))
                m_Texts.push_back(text);
    }

    cVitrelScreen& Screen() { return *m_Screen; }
    const std::vector<cVitrelText*>& Texts() const { return m_Texts; }

private:
    Platform::TemporaryDirectory m_Folder;
    cInputState m_Input;
    std::unique_ptr<cInfFile> m_File;
    std::unique_ptr<cVitrel> m_Root;
    cVitrelScreen* m_Screen = nullptr;
    std::vector<cVitrelText*> m_Texts;
};

cWidgetBenchSetup& Setup()
{
    static cWidgetBenchSetup setup;
    return setup;
}

// Frames until the text node pools and the glyphs have settled.
template <typename TFrame>
void WarmUp(TFrame&& frame)
{
    for (int32_t i = 0; i < 4; ++i)
        frame();
}

void BM_WidgetsFrame(benchmark::State& state)
{
    cVitrelScreen& screen = Setup().Screen();
    auto frame = [&screen] {
        g_Render->BeginFrame();
        screen.Draw();
        screen.RenderViewport();
        g_Render->EndFrame();
    };
    WarmUp(frame);
    const int32_t nodesPerFrame = screen.GetTextRenderer()->GetUsedNodeCount();
    const int64_t heapBefore = GetBenchHeapObjects();
    for (auto _ : state)
        frame();
    state.counters["heap/frame"] = double(GetBenchHeapObjects() - heapBefore) / double(state.iterations());
    ReportWork(state, "text nodes/frame", double(nodesPerFrame));
}
BENCHMARK(BM_WidgetsFrame)->Unit(benchmark::kMicrosecond);

// The baseline: the texts as the screens drew them before the widgets, each laid out whole at its
// rectangle, then the viewport's frame.
void BM_StandInTextsFrame(benchmark::State& state)
{
    cVitrelScreen& screen = Setup().Screen();
    cTextRenderer& renderer = *screen.GetTextRenderer();
    const std::vector<cVitrelText*>& texts = Setup().Texts();
    auto frame = [&] {
        g_Render->BeginFrame();
        for (cVitrelText* text : texts)
        {
            renderer.SetAlignment(cTextRenderer::kAlignNone);
            renderer.SetWrapWidth(cTextRenderer::kNoWrap);
            renderer.SetFont(0);
            renderer.SetColor(text->GetTextColor());
            renderer.LayoutMarkedUpText(text->GetText(), text->GetLeft(), text->GetTop());
        }
        screen.RenderViewport();
        g_Render->EndFrame();
    };
    WarmUp(frame);
    const int32_t nodesPerFrame = renderer.GetUsedNodeCount();
    const int64_t heapBefore = GetBenchHeapObjects();
    for (auto _ : state)
        frame();
    state.counters["heap/frame"] = double(GetBenchHeapObjects() - heapBefore) / double(state.iterations());
    ReportWork(state, "text nodes/frame", double(nodesPerFrame));
}
BENCHMARK(BM_StandInTextsFrame)->Unit(benchmark::kMicrosecond);
} // namespace
