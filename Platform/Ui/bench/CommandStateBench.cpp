// The editor frame's command-state pass of one frame: a menu bar of 128 commands, seven bars (six tool bars of
// sixteen buttons and a status bar of four indicators) and eight command targets behind the frame, each
// answering the update of its sixteen commands through its message map. Beside it, the plain way: one table of
// handlers indexed by command, each filling the same update record, called for the same items, writing the same
// states. The goal is at most four times the plain way's time and no heap object in a frame; the counters show
// the commands updated and the heap objects made.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "Platform/Ui/ControlBars.h"
#include "Platform/Ui/Docking.h"
#include "Platform/Ui/Framework.h"
#include "Platform/Ui/Menu.h"
#include "TestSupport/BenchHeapCount.h"
#include "TestSupport/BenchWork.h"

namespace
{
constexpr uint32_t kFirstCommand = 32000;
constexpr int32_t kTargets = 8;
constexpr uint32_t kCommandsPerTarget = 16;
constexpr uint32_t kCommands = kTargets * kCommandsPerTarget; // 128
constexpr int32_t kToolBars = 6;
constexpr uint32_t kFirstIndicator = 59137;
constexpr uint32_t kIndicators = 4;

// What the handlers read: the editor's state.
struct EditorState
{
    uint32_t mode = 3;
    bool grid = true;
    uint32_t greyedBelow = 5;
};

// The answer of command i of a target, the same for both ways.
void Answer(const EditorState& state, uint32_t index, bool& enabled, int32_t& check)
{
    enabled = index % kCommandsPerTarget >= state.greyedBelow;
    check = index % kCommandsPerTarget == state.mode || (state.grid && index % 7 == 0) ? 1 : 0;
}

template <int32_t N>
class Target final : public Platform::CommandTarget
{
  public:
    explicit Target(const EditorState& state) : m_State(state) {}
    static const Platform::MessageMapBase* ThisMessageMap()
    {
        using Map = Platform::MessageMap<Target>;
        constexpr uint32_t first = kFirstCommand + N * kCommandsPerTarget;
        static const Map map(Platform::CommandTarget::ThisMessageMap(),
                             {
                                 Map::CommandRange(first, first + kCommandsPerTarget - 1, [](Target&, uint32_t) {}),
                                 Map::UpdateRange(first, first + kCommandsPerTarget - 1,
                                                  [](Target& self, Platform::CommandUpdate& update) {
                                                      bool enabled = false;
                                                      int32_t check = 0;
                                                      Answer(self.m_State, update.GetId() - kFirstCommand, enabled, check);
                                                      update.Enable(enabled);
                                                      update.SetCheck(check);
                                                  }),
                             });
        return &map;
    }
    const Platform::MessageMapBase* GetMessageMap() const override { return ThisMessageMap(); }

  private:
    const EditorState& m_State;
};

// A frame routing to its targets after itself, as the program's main frame does.
class RoutingFrame final : public Platform::FrameWindow
{
  public:
    bool OnCommandMessage(uint32_t id, int32_t code, Platform::CommandUpdate* update) override
    {
        if (FrameWindow::OnCommandMessage(id, code, update))
            return true;
        for (Platform::CommandTarget* target : targets)
        {
            if (target->OnCommandMessage(id, code, update))
                return true;
        }
        return false;
    }
    std::vector<Platform::CommandTarget*> targets;
};

template <size_t... I>
std::vector<std::unique_ptr<Platform::CommandTarget>> MakeTargets(const EditorState& state, std::index_sequence<I...>)
{
    std::vector<std::unique_ptr<Platform::CommandTarget>> targets;
    (targets.push_back(std::make_unique<Target<int32_t(I)>>(state)), ...);
    return targets;
}

// The commands the six tool bars show: sixteen each, spread over every target.
uint32_t ButtonCommand(int32_t bar, uint32_t button)
{
    return kFirstCommand + (uint32_t(bar) * 21u + button * 5u) % kCommands;
}

struct EditorFrame
{
    EditorFrame()
    {
        Platform::GetDesktop().Reset();
        frame.CreateFrame("Editor", Platform::kStyleOverlappedWindow | Platform::kStyleVisible, {0, 0, 1024, 768});
        frame.EnableDocking(Platform::kDockAny);
        owned = MakeTargets(state, std::make_index_sequence<kTargets>());
        for (const auto& target : owned)
            frame.targets.push_back(target.get());
        for (uint32_t popup = 0; popup < 8; ++popup)
        {
            Platform::Menu& items = menu.AppendPopup("Menu " + std::to_string(popup));
            for (uint32_t i = 0; i < 16; ++i)
                items.AppendItem(kFirstCommand + popup * 16 + i, "Item");
        }
        frame.SetMenu(&menu);
        for (int32_t b = 0; b < kToolBars; ++b)
        {
            auto bar = std::make_unique<Platform::ToolBar>();
            bar->CreateBar(frame.GetHandle(), Platform::ToolBarProfileName(size_t(b)), 0, 0xE800 + b);
            std::vector<uint32_t> commands;
            for (uint32_t i = 0; i < 16; ++i)
                commands.push_back(ButtonCommand(b, i));
            bar->SetButtons(commands);
            bar->EnableDocking(Platform::kDockAny);
            frame.GetDockManager()->DockControlBar(*bar, Platform::DockSite::Top);
            bars.push_back(std::move(bar));
        }
        status.CreateBar(frame.GetHandle(), "Status", Platform::kDockBottom, 0xE801 + kToolBars);
        std::vector<uint32_t> panes{0};
        for (uint32_t i = 0; i < kIndicators - 1; ++i)
            panes.push_back(kFirstIndicator + i);
        status.SetIndicators(panes, Platform::GetResources());
        frame.GetDockManager()->SetStatusBar(&status);
        // The message maps are built at their first use, not in a frame.
        frame.UpdateCommandStates();
    }

    EditorState state;
    RoutingFrame frame;
    std::vector<std::unique_ptr<Platform::CommandTarget>> owned;
    Platform::Menu menu;
    std::vector<std::unique_ptr<Platform::ToolBar>> bars;
    Platform::StatusBar status;
};

EditorFrame& Frame()
{
    static EditorFrame frame;
    return frame;
}

void BM_FrameCommandStatePass(benchmark::State& state)
{
    EditorFrame& editor = Frame();
    size_t updated = 0;
    int64_t frames = 0;
    const int64_t heapBefore = GetBenchHeapObjects();
    for (auto _ : state)
    {
        updated += editor.frame.UpdateCommandStates();
        ++frames;
    }
    const int64_t heap = GetBenchHeapObjects() - heapBefore;
    ReportWork(state, "commands updated", double(updated));
    state.counters["commands a frame"] = double(updated) / double(frames);
    state.counters["heap objects a frame"] = double(heap) / double(frames);
    if (heap != 0)
        state.SkipWithError(("the update pass made heap objects: " + std::to_string(heap) + " in " + std::to_string(frames)).c_str());
}

// The plain way: a handler table by command, each handler filling the same update record as the frame's
// handlers, the same items, the same states written.
struct PlainItem
{
    uint32_t id = 0;
    bool enabled = true;
    int32_t check = 0;
    std::string text = "Item";
};

void PlainAnswer(const EditorState& state, Platform::CommandUpdate& update)
{
    bool enabled = false;
    int32_t check = 0;
    Answer(state, update.GetId() - kFirstCommand, enabled, check);
    update.Enable(enabled);
    update.SetCheck(check);
}

void BM_DirectHandlerTable(benchmark::State& state)
{
    using Handler = void (*)(const EditorState&, Platform::CommandUpdate&);
    std::array<Handler, kCommands + kIndicators> table{};
    for (auto& handler : table)
        handler = &PlainAnswer;
    std::vector<PlainItem> items;
    for (uint32_t i = 0; i < kCommands; ++i)
        items.push_back({kFirstCommand + i});
    for (int32_t b = 0; b < kToolBars; ++b)
    {
        for (uint32_t i = 0; i < 16; ++i)
            items.push_back({ButtonCommand(b, i)});
    }
    for (uint32_t i = 0; i < kIndicators - 1; ++i)
        items.push_back({kFirstCommand + i});
    const EditorState editor;
    size_t updated = 0;
    for (auto _ : state)
    {
        for (PlainItem& item : items)
        {
            Platform::CommandUpdate update(item.id);
            table[item.id - kFirstCommand](editor, update);
            item.enabled = update.IsEnabled();
            item.check = update.GetCheck();
            if (!update.GetText().empty() && update.GetText() != item.text)
                item.text = update.GetText();
            ++updated;
        }
        benchmark::DoNotOptimize(items.data());
        benchmark::ClobberMemory();
    }
    ReportWork(state, "commands updated", double(updated));
    state.counters["commands a frame"] = double(items.size());
}

BENCHMARK(BM_FrameCommandStatePass);
BENCHMARK(BM_DirectHandlerTable);
} // namespace
