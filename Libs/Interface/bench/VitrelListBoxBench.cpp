// One frame of a list box (its rows drawn and a press on a row) with 100 and with 10 000 lines: only the
// visible rows are laid out, so the frame costs the same; beside it the plain way, every line laid out in
// turn and those outside the box left undrawn. Both report the rows they laid out; the list box the heap
// objects a steady frame makes (none: the text renderer's nodes and the glyphs' buffers are kept).
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "Libs/Interface/TextRenderer.h"
#include "Libs/Interface/Vitrel.h"
#include "Libs/Interface/VitrelListBox.h"
#include "Libs/Objects/InfFile.h"
#include "Libs/Scene/Engine.h"
#include "Libs/Scene/ObjectManager.h"
#include "Libs/Scene/SceneDriverRegistration.h"
#include "Libs/Scene/TRender.h"
#include "Platform/System/TemporaryDirectory.h"
#include "Source/ClassLists.h"
#include "TestSupport/BenchHeapCount.h"
#include "TestSupport/BenchWork.h"

namespace
{
// A running engine in a folder whose "inf/fonts/fonts.inf" names "simple" (the system face), and a screen
// with one list box of 20 visible rows.
class cListSetup
{
public:
    cListSetup()
    {
        static bool started = false;
        if (!started)
        {
            QvClassLists::RegisterThrough<QvClassLists::eCut::Interface>();
            RegisterSceneDrivers();
            StartEngine("");
            g_Engine->GetObjectManager()->SetEngineClasses(tEngineClasses::FindRegistered());
            g_Engine->SetRenderer(cTRender::kTypeName);
            started = true;
        }
        std::filesystem::create_directories(m_Folder.GetPath() + "/inf/fonts");
        const std::string description = m_Folder.GetPath() + "/simple.inf";
        std::ofstream(description, std::ios::binary)
            << "[Resolution]\r\n{\r\nXres = 1024\r\nTTFName = \"DejaVu Sans\"\r\nTTFSize = 14\r\n}\r\n";
        std::ofstream(m_Folder.GetPath() + "/inf/fonts/fonts.inf", std::ios::binary) << "simple = \"" << description << "\"\r\n";
        m_Previous = std::filesystem::current_path();
        std::filesystem::current_path(m_Folder.GetPath());
        m_Root = std::make_unique<cVitrel>();
        m_File = std::make_unique<cInfFile>(
            cString("bench.inf"), cString("[S]\r\n{\r\n[List]\r\n{\r\ntype = ListBox\r\nTwoDArea = 100, 100, 300, 300\r\n}\r\n}\r\n"));
        m_Screen = std::make_unique<cVitrelScreen>(*m_File->GetRoot().GetSection(0), 0);
        m_Screen->ActivateScreen();
        m_List = dynamic_cast<cVitrelListBox*>(m_Screen->FindWidget("List"));
    }
    ~cListSetup()
    {
        m_Screen.reset();
        m_Root.reset();
        std::filesystem::current_path(m_Previous);
    }
    void Fill(int64_t lines)
    {
        for (int64_t i = 0; i < lines; ++i)
            m_List->AddItem(cString(("Game number " + std::to_string(i) + " on the bridge map").c_str()), uint32_t(i));
        m_List->SetTopLine(int32_t(lines / 2));
    }
    cVitrelListBox& List() { return *m_List; }
    cTextRenderer& Renderer() { return *m_Screen->GetTextRenderer(); }

private:
    Platform::TemporaryDirectory m_Folder;
    std::filesystem::path m_Previous;
    std::unique_ptr<cVitrel> m_Root;
    std::unique_ptr<cInfFile> m_File;
    std::unique_ptr<cVitrelScreen> m_Screen;
    cVitrelListBox* m_List = nullptr;
};

void BM_ListBoxFrame(benchmark::State& state)
{
    cListSetup setup;
    setup.Fill(state.range(0));
    cVitrelListBox& list = setup.List();
    cVitrelInputEvent press;
    press.Kind = kVitrelMousePressed;
    press.Button = 1;
    press.X = 150;
    // Each frame begins as the program's do: the text of a frame lies in nodes the next frame but one uses
    // again, so two frames make the glyphs of the visible rows and the nodes of both.
    for (int warm = 0; warm < 2; ++warm)
    {
        g_Render->BeginFrame();
        list.Draw();
        g_Render->EndFrame();
    }
    int64_t rows = 0;
    int64_t frames = 0;
    int64_t heap = 0;
    for (auto _ : state)
    {
        const int64_t before = GetBenchHeapObjects();
        g_Render->BeginFrame();
        list.Draw();
        press.Y = 100 + int32_t(frames % 10) * 17;
        list.OnMouseEvent(press);
        g_Render->EndFrame();
        heap += GetBenchHeapObjects() - before;
        rows += int64_t(list.GetDrawnColors().size());
        ++frames;
    }
    ReportWork(state, "rows", double(rows) / double(frames));
    state.counters["heap objects per frame"] = double(heap) / double(frames);
    state.counters["lines"] = double(list.GetItemCount());
}

// The plain way: every line laid out at its place, the renderer drawing only what lies inside the box.
void BM_EveryLineLaidOut(benchmark::State& state)
{
    cListSetup setup;
    setup.Fill(state.range(0));
    cVitrelListBox& list = setup.List();
    cTextRenderer& renderer = setup.Renderer();
    std::vector<cWString> lines;
    for (int32_t i = 0; i < list.GetItemCount(); ++i)
        lines.emplace_back(list.GetItemText(i).GetText());
    int64_t rows = 0;
    int64_t frames = 0;
    const float row = list.GetRowHeight();
    for (auto _ : state)
    {
        g_Render->BeginFrame();
        for (size_t i = 0; i < lines.size(); ++i)
        {
            const float y = 100.0f + (float(i) - float(list.GetTopLine())) * row;
            renderer.LayoutMarkedUpText(lines[i], 100.0f, y, y < 100.0f || y >= 400.0f, 0, 300);
            ++rows;
        }
        g_Render->EndFrame();
        ++frames;
    }
    ReportWork(state, "rows", double(rows) / double(frames));
}

BENCHMARK(BM_ListBoxFrame)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EveryLineLaidOut)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);
} // namespace
