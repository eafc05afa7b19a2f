// The log window's refill of a channel whose ring holds 10 000 lines (what it does at each second with new
// lines, and at each choice of a channel): the list emptied, every line of the ring appended oldest
// first, the scroll to the last line. The baseline copies the same ring's lines into a vector of strings
// the plain way. Goal: at most 2 times the copy. Counters: lines listed (10 000 a refill, alike in both);
// bytes listed.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "Libs/Editor/Windows/LogDialog.h"
#include "Libs/Objects/LogProperty.h"
#include "Libs/Runtime/Clock.h"
#include "Platform/Ui/Desktop.h"
#include "Platform/Ui/Framework.h"
#include "Source/ClassLists.h"
#include "TestSupport/BenchWork.h"

namespace
{
constexpr int32_t kLogBenchLines = 10000;

struct tLogWindowField
{
    tLogWindowField()
    {
        TimeSystem::Get()->Init();
        QvClassLists::RegisterThrough<QvClassLists::eCut::Everything>();
        Platform::GetDesktop().Reset();
        frame.CreateFrame("Editor", Platform::kStyleVisible, {0, 0, 1024, 768});
        channel = std::make_unique<cLogChannel>(cString("logwindowbench"), cString());
        channel->GetProperty()->SetWriteToFile(false);
        channel->GetProperty()->SetMaxMemLength(kLogBenchLines);
        for (int32_t i = 0; i < kLogBenchLines; ++i)
            LogPrintf(channel.get(), "unit %d reached its waypoint near the bridge", i);
        dialog.Create(&frame);
        dialog.Show();
        // The bench's channel is the one shown, whatever other channels the program made first.
        Platform::ComboBoxControl& box = dialog.GetChannels();
        box.SetCurSel(box.FindStringExact(-1, "logwindowbench"));
        dialog.SendMessage(Platform::kMessageCommand,
                           Platform::MakeWParam(uint32_t(kLogChannelsId), uint32_t(Platform::kComboSelectionChange)),
                           0);
    }

    Platform::FrameWindow frame;
    std::unique_ptr<cLogChannel> channel;
    cLogDialog dialog;
};

tLogWindowField& Field()
{
    static auto* field = new tLogWindowField;
    return *field;
}

void LogWindowRefillOfTenThousandLines(benchmark::State& state)
{
    tLogWindowField& field = Field();
    Platform::ListBoxControl& list = field.dialog.GetLines();
    int64_t lines = 0;
    double bytes = 0.0;
    for (auto _ : state)
    {
        field.dialog.FillLineList();
        lines += list.GetCount();
        bytes += double(list.GetText(list.GetCount() - 1).size()) * list.GetCount();
        benchmark::DoNotOptimize(list.GetTopIndex());
    }
    if (field.dialog.GetCurrentChannel() != field.channel.get())
        state.SkipWithError("the bench's channel is not the one shown");
    ReportWork(state, "lines_listed", double(lines));
    state.counters["bytes"] = bytes;
}

void LogWindowPlainCopyBaseline(benchmark::State& state)
{
    tLogWindowField& field = Field();
    std::vector<std::string> copy;
    int64_t lines = 0;
    double bytes = 0.0;
    for (auto _ : state)
    {
        copy.clear();
        const cLineRing& ring = field.channel->GetLines();
        for (int32_t i = 0; i < ring.GetCount(); ++i)
            copy.emplace_back(ring.GetLine(i)->GetText());
        lines += int64_t(copy.size());
        bytes += double(copy.back().size()) * double(copy.size());
        benchmark::DoNotOptimize(copy.data());
    }
    ReportWork(state, "lines_listed", double(lines));
    state.counters["bytes"] = bytes;
}
} // namespace

BENCHMARK(LogWindowRefillOfTenThousandLines)->Unit(benchmark::kMicrosecond);
BENCHMARK(LogWindowPlainCopyBaseline)->Unit(benchmark::kMicrosecond);
