// The editor frame drawn: a frame with a menu bar of five titles, two tool bars and three panes docked (an
// object list left, a property grid right, an output pane at the bottom), a floating bar and the status bar,
// over a 3D view of 300 draws of 128 triangles each on the recording device (the headless back end, the
// call log off). Each frame runs the model's update pass, the view's draws and Present; with the front end
// on, its draw lists are built and submitted into the same scene. The goal: the front end adds at most a
// quarter to the frame's processor time and makes no heap object in a steady frame. The counters show the
// vertices, draw calls and texture changes the front end submitted a frame, and the heap objects it made.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "Platform/Gfx/GfxDevice.h"
#include "Platform/Gfx/GfxHost.h"
#include "Platform/Ui/ControlBars.h"
#include "Platform/Ui/Docking.h"
#include "Platform/Ui/Framework.h"
#include "Platform/Ui/ImGui/ImGuiFrontEnd.h"
#include "Platform/Ui/Menu.h"
#include "Platform/Ui/Resources.h"
#include "TestSupport/BenchHeapCount.h"
#include "TestSupport/BenchWork.h"

namespace
{
using namespace Platform;

constexpr uintptr_t kBenchPictureWindow = 0x7170;
constexpr uint32_t kViewDraws = 300;
constexpr uint32_t kViewTriangles = 128;
constexpr uint32_t kFirstBenchCommand = 33000;

struct BenchVertex
{
    float x, y, z;
    uint32_t colour;
    float u, v;
};

class BenchFrame final : public FrameWindow
{
  public:
    static const MessageMapBase* ThisMessageMap()
    {
        using Map = MessageMap<BenchFrame>;
        static const Map map(FrameWindow::ThisMessageMap(),
                             {
                                 Map::CommandRange(kFirstBenchCommand, kFirstBenchCommand + 99, [](BenchFrame&, uint32_t) {}),
                                 Map::UpdateRange(kFirstBenchCommand, kFirstBenchCommand + 99,
                                                  [](BenchFrame&, CommandUpdate& u) {
                                                      u.Enable(u.GetId() % 5 != 0);
                                                      u.SetCheck(u.GetId() % 3 == 0 ? 1 : 0);
                                                  }),
                             });
        return &map;
    }
    const MessageMapBase* GetMessageMap() const override { return ThisMessageMap(); }
};

struct EditorScene
{
    EditorScene()
    {
        GetDesktop().Reset();
        frame.CreateFrame("Editor", kStyleOverlappedWindow | kStyleVisible, {0, 0, 1024 + 12, 768 + 31});
        WindowCreation pane;
        pane.parent = frame.GetHandle();
        pane.style = kStyleChild | kStyleVisible;
        pane.id = kFirstPaneId;
        GetDesktop().CreateWindow(pane);
        frame.EnableDocking(kDockAny);
        for (const char* title : {"&File", "&Edit", "&View", "&Tools", "&Help"})
        {
            Menu& popup = menu.AppendPopup(title);
            for (uint32_t i = 0; i < 12; ++i)
                popup.AppendItem(kFirstBenchCommand + uint32_t(menu.GetItemCount()) * 12 + i, "&Item\tCtrl+I");
        }
        frame.SetMenu(&menu);
        for (int32_t b = 0; b < 3; ++b)
        {
            auto bar = std::make_unique<ToolBar>();
            bar->CreateBar(frame.GetHandle(), ToolBarProfileName(size_t(b)), kBarTooltips, 0xE800 + b);
            std::vector<uint32_t> commands;
            for (uint32_t i = 0; i < 12; ++i)
                commands.push_back(i == 4 ? 0 : kFirstBenchCommand + uint32_t(b) * 20 + i);
            bar->SetButtons(commands);
            for (size_t i = 0; i < bar->GetButtonCount(); ++i)
                bar->SetButtonText(i, "Tool\nTool");
            bar->EnableDocking(kDockAny);
            if (b < 2)
                frame.GetDockManager()->DockControlBar(*bar, DockSite::Top);
            else
                frame.GetDockManager()->FloatControlBar(*bar, {600, 400});
            tools.push_back(std::move(bar));
        }
        const std::pair<const char*, DockSite> panes[] = {
            {"Objects", DockSite::Left}, {"Properties", DockSite::Right}, {"Output", DockSite::Bottom}};
        for (const auto& [name, site] : panes)
        {
            auto bar = std::make_unique<ControlBar>();
            bar->CreateBar(frame.GetHandle(), name, 0, 0xE810 + int32_t(docked.size()));
            bar->SetBarSize({220, 160});
            bar->EnableDocking(kDockAny);
            frame.GetDockManager()->DockControlBar(*bar, site);
            docked.push_back(std::move(bar));
        }
        status.CreateBar(frame.GetHandle(), "Status", kDockBottom, 0xE820);
        const uint32_t indicators[] = {0, kFirstBenchCommand + 98, kFirstBenchCommand + 99};
        status.SetIndicators(indicators, GetResources());
        frame.GetDockManager()->SetStatusBar(&status);
        status.SetPaneText(0, "Ready");
        frame.RecalcLayout();
        frame.UpdateCommandStates();

        host.EnableCallLog(false);
        host.SetWindowClientSize(kBenchPictureWindow, 1024, 768);
        system = CreateGfxSystem();
        GfxPresentParameters params;
        params.backBufferFormat = GfxFormat::A8R8G8B8;
        params.windowed = true;
        params.deviceWindow = kBenchPictureWindow;
        params.enableAutoDepthStencil = true;
        params.autoDepthStencilFormat = GfxFormat::D24S8;
        system->CreateDevice(0, kBenchPictureWindow, kGfxCreateHardwareVertexProcessing, &params, &device);
        std::vector<BenchVertex> vertices(kViewTriangles * 3);
        for (size_t i = 0; i < vertices.size(); ++i)
            vertices[i] = BenchVertex{float(i % 17), float(i % 13), 1.0f, 0xFF808080u, 0.0f, 0.0f};
        device->CreateVertexBuffer(uint32_t(vertices.size() * sizeof(BenchVertex)), kGfxUsageWriteOnly, 0x142,
                                   GfxPool::Managed, &view);
        void* bytes = nullptr;
        view->Lock(0, 0, &bytes, 0);
        std::memcpy(bytes, vertices.data(), vertices.size() * sizeof(BenchVertex));
        view->Unlock();
        frontEnd.Attach(GetDesktop(), frame.GetHandle());
    }

    // One frame of the program: the update pass, the 3D view, then (with the front end) the furniture.
    void Frame(bool drawn)
    {
        frame.UpdateCommandStates();
        device->BeginScene();
        device->Clear(0, nullptr, kGfxClearTarget | kGfxClearZBuffer, 0xFF204060u, 1.0f, 0);
        device->SetFVF(0x142);
        device->SetStreamSource(0, view, 0, sizeof(BenchVertex));
        for (uint32_t i = 0; i < kViewDraws; ++i)
        {
            device->SetRenderState(kGfxRsCullMode, i % 2 == 0 ? kGfxCullNone : kGfxCullCounterClockwise);
            device->DrawPrimitive(GfxPrimitiveType::TriangleList, 0, kViewTriangles);
        }
        if (drawn)
            frontEnd.DrawFrame(*device);
        device->EndScene();
        device->Present();
    }

    GfxHost host;
    BenchFrame frame;
    Menu menu;
    std::vector<std::unique_ptr<ToolBar>> tools;
    std::vector<std::unique_ptr<ControlBar>> docked;
    StatusBar status;
    GfxSystem* system = nullptr;
    GfxDevice* device = nullptr;
    GfxVertexBuffer* view = nullptr;
    ImGuiFrontEnd frontEnd;
};

EditorScene& Scene()
{
    // Kept to the end of the process with the devices it made.
    static EditorScene* scene = new EditorScene;
    return *scene;
}

void RunFrames(benchmark::State& state, bool drawn)
{
    EditorScene& scene = Scene();
    // The first frames make the font atlas's texture and the buffers.
    for (int i = 0; i < 3; ++i)
        scene.Frame(drawn);
    int64_t frames = 0;
    const int64_t heapBefore = GetBenchHeapObjects();
    const uint64_t imguiBefore = ImGuiFrontEnd::GetAllocationCount();
    for (auto _ : state)
    {
        scene.Frame(drawn);
        ++frames;
    }
    const double heap = double(GetBenchHeapObjects() - heapBefore) + double(ImGuiFrontEnd::GetAllocationCount() - imguiBefore);
    ReportWork(state, "frames", double(frames));
    state.counters["heap objects a frame"] = heap / double(frames);
    if (drawn)
    {
        const ImGuiRenderCounts& counts = scene.frontEnd.GetRenderCounts();
        ReportWork(state, "vertices", double(counts.vertices));
        state.counters["draw calls"] = double(counts.drawCalls);
        state.counters["textures"] = double(counts.textureChanges);
        if (heap != 0)
            state.SkipWithError(("the front end made heap objects: " + std::to_string(int64_t(heap)) + " in " +
                                 std::to_string(frames) + " frames").c_str());
    }
}

void BM_EditorFrameFrontEndOff(benchmark::State& state) { RunFrames(state, false); }
void BM_EditorFrameFrontEndOn(benchmark::State& state) { RunFrames(state, true); }
BENCHMARK(BM_EditorFrameFrontEndOff);
BENCHMARK(BM_EditorFrameFrontEndOn);
} // namespace
