// A frame of the credits rolling a list of 2000 items (names, headings and spaces) in the sample's fonts: the
// screen keeps every item's size from its first measuring and walks the list adding heights, drawing the
// items on the screen (each draw sets the wrap and the centring itself), against the baseline that lays out
// only the visible items afresh each frame (measuring each as it goes) from the first one on the screen.
// The goal: at most 1.2 of the baseline. Counters: items in the list, measured a frame (0 once the first
// frame has measured them) and drawn a frame.
#include <algorithm>
#include <fstream>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "Libs/Interface/TextRenderer.h"
#include "Libs/Interface/Vitrel.h"
#include "Platform/System/FileSystem.h"
#include "Platform/System/TemporaryDirectory.h"
#include "Source/ClassLists.h"
#include "Source/Game/Game/GameInterface.h"
#include "Source/UI/Dialog/CreditsScreen.h"
#include "TestSupport/BenchWork.h"

namespace
{
constexpr int32_t kCreditsBenchGroups = 250;

std::string CreditsBenchFile()
{
    std::string text = "[Credits]\r\n{\r\n[ScreenInfo]\r\n{\r\nOpen = 1\r\nScrollSpeed = 30\r\nDropShadow = 1\r\n}\r\n"
                       "[Publisher]\r\n{\r\n[Us]\r\n{\r\n[List]\r\n{\r\n";
    // Each group: a space, its heading, then three names with their spaces: 8 items.
    for (int32_t g = 0; g < kCreditsBenchGroups; ++g)
        text += "[Group " + std::to_string(g) + "]\r\n{\r\nName = \"A name of the group\"\r\nName = \"Another name\"\r\n"
                "Name = \"The third name, longer than the others by a few words\"\r\n}\r\n";
    return text + "}\r\n}\r\n}\r\n}\r\n";
}

class cCreditsBenchSetup
{
public:
    cCreditsBenchSetup()
    {
        QvClassLists::RegisterThrough<QvClassLists::eCut::Everything>();
        m_Previous = Platform::GetCurrentDirectory();
        // The sample's fonts and a layout of the credits' screen alone.
        Platform::SetCurrentDirectory(QV_BENCH_SAMPLE_DATA);
        const std::string layout = m_Folder.GetPath() + "/layout.inf";
        std::ofstream(layout, std::ios::binary) << "[CreditsScreen]\r\n{\r\n}\r\n";
        SetInterfaceLayoutFile(cString(layout.c_str()));
        GetInterfaceRoot()->FindScreen(cString("CreditsScreen"))->ActivateScreen();
        const std::string credits = m_Folder.GetPath() + "/credits.inf";
        std::ofstream(credits, std::ios::binary) << CreditsBenchFile();
        m_Screen = new cCreditsScreen(cString("CreditsScreen"));
        m_Screen->LoadCredits(cString(credits.c_str()));
    }

    cCreditsScreen& Screen() { return *m_Screen; }

private:
    Platform::TemporaryDirectory m_Folder;
    std::string m_Previous;
    cCreditsScreen* m_Screen = nullptr;
};

cCreditsBenchSetup& Setup()
{
    static cCreditsBenchSetup setup;
    return setup;
}

// The list half way through its roll.
constexpr float kCreditsBenchTime = 200.0f;

void BM_CreditsFrameWithKeptSizes(benchmark::State& state)
{
    cCreditsScreen& screen = Setup().Screen();
    screen.Begin(0.0f);
    screen.Advance(kCreditsBenchTime);
    const int64_t measuredBefore = cCreditText::GetMeasurements();
    const int64_t drawnBefore = screen.GetItemsDrawn();
    float now = kCreditsBenchTime;
    for (auto _ : state)
    {
        now += 0.0001f;
        screen.Advance(now);
    }
    const double frames = double(state.iterations() > 0 ? state.iterations() : 1);
    state.counters["items"] = double(screen.GetItemCount());
    state.counters["measured/frame"] = double(cCreditText::GetMeasurements() - measuredBefore) / frames;
    ReportWork(state, "drawn/frame", double(screen.GetItemsDrawn() - drawnBefore) / frames);
}
BENCHMARK(BM_CreditsFrameWithKeptSizes)->Unit(benchmark::kMicrosecond);

// The baseline: the visible items found from a kept first index and laid out afresh, each measured with the
// screen's text renderer before it is drawn.
void BM_CreditsFrameLayingOutTheVisible(benchmark::State& state)
{
    cCreditsScreen& screen = Setup().Screen();
    cTextRenderer* renderer = GetInterfaceRoot()->FindScreen(cString("CreditsScreen"))->GetTextRenderer();
    // Where the kept-size frame starts: the first item on the screen and its top.
    const float y0 = std::max(-(kCreditsBenchTime - 5.0f) * screen.GetScrollSpeed(), -screen.GetTotalHeight());
    int32_t first = 0;
    float top = y0;
    while (first < screen.GetItemCount() && top + screen.GetItem(first)->GetSize().y <= 0.0f)
        top += screen.GetItem(first++)->GetSize().y;
    int64_t drawn = 0;
    for (auto _ : state)
    {
        float y = top;
        for (int32_t i = first; i < screen.GetItemCount() && y <= 768.0f; ++i)
        {
            cCreditItem* item = screen.GetItem(i);
            float height = item->GetSize().y;
            if (auto* text = dynamic_cast<cCreditText*>(item); text != nullptr && renderer != nullptr)
            {
                renderer->SelectFont(text->GetFont());
                renderer->SetWrapWidth(1024.0f);
                renderer->SetAlignment(cTextRenderer::kAlignCentre);
                height = renderer->MeasureTextSize(cWString(text->GetText().GetText())).Height;
            }
            item->Draw(tVec2{0.0f, y}, 1.0f, kCreditsBenchTime, true);
            ++drawn;
            y += height;
        }
    }
    const double frames = double(state.iterations() > 0 ? state.iterations() : 1);
    state.counters["items"] = double(screen.GetItemCount());
    ReportWork(state, "drawn/frame", double(drawn) / frames);
}
BENCHMARK(BM_CreditsFrameLayingOutTheVisible)->Unit(benchmark::kMicrosecond);
} // namespace
