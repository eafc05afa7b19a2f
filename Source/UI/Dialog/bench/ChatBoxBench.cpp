// The chat boxes of the setup, army and evaluation screens: 5000 lines of about 40 characters into a box that
// keeps its last 500 lines, against the baseline, the plain way: each line appended to one std::u16string.
// The box takes a line as AddMessage does: its text read back from the widget (one character at a time),
// the line joined on with the oldest lines dropped (AppendMessageLine), and the result widened for the
// widget. The widget's own measuring of the whole text is left out, so the box's figure is a floor. Goal: at
// most 3 times the baseline a line at steady state. Counters: characters copied a line and heap objects a
// line, both for the last 500 lines, when the box is full.
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "Libs/Runtime/String.h"
#include "Libs/Runtime/WString.h"
#include "Source/UI/Dialog/GameSetup/GameSetupDialog.h"
#include "TestSupport/BenchHeapCount.h"
#include "TestSupport/BenchWork.h"

namespace
{
constexpr int32_t kChatBenchLines = 5000;
constexpr int32_t kChatBenchSteady = 500;

const std::vector<cString>& ChatBenchLines()
{
    static const std::vector<cString> lines = [] {
        std::vector<cString> made;
        for (int32_t i = 0; i < kChatBenchLines; ++i)
            made.emplace_back(("#c0,255,0#<Player" + std::to_string(i % 8) + "> line " + std::to_string(i) +
                               " of the chat, well played")
                                  .c_str());
        return made;
    }();
    return lines;
}

// One line into the box, as the screens' AddMessage takes it; the characters it copied.
int64_t ChatBoxTakes(cWString& widget, const cString& line)
{
    cString box;
    for (int32_t i = 0; i < widget.GetLength(); ++i)
        box += char(widget[i]);
    const cString joined = AppendMessageLine(box, line);
    widget = cWString(joined.GetText());
    return int64_t(box.GetLength()) + 2 * int64_t(joined.GetLength());
}

void BM_ChatBoxTakesLines(benchmark::State& state)
{
    const std::vector<cString>& lines = ChatBenchLines();
    int64_t copied = 0;
    int64_t objects = 0;
    for (auto _ : state)
    {
        cWString widget;
        copied = 0;
        int64_t before = 0;
        for (int32_t i = 0; i < kChatBenchLines; ++i)
        {
            if (i == kChatBenchLines - kChatBenchSteady)
                before = GetBenchHeapObjects();
            const int64_t made = ChatBoxTakes(widget, lines[size_t(i)]);
            if (i >= kChatBenchLines - kChatBenchSteady)
                copied += made;
        }
        objects = GetBenchHeapObjects() - before;
        benchmark::DoNotOptimize(widget.GetText());
    }
    state.counters["characters copied/line"] = double(copied) / kChatBenchSteady;
    state.counters["heap objects/line"] = double(objects) / kChatBenchSteady;
    ReportWork(state, "lines taken", double(kChatBenchLines));
}
BENCHMARK(BM_ChatBoxTakesLines)->Unit(benchmark::kMillisecond);

// The baseline: every line appended to one wide string, nothing dropped.
void BM_ChatBoxOneStringBaseline(benchmark::State& state)
{
    const std::vector<cString>& lines = ChatBenchLines();
    int64_t copied = 0;
    int64_t objects = 0;
    for (auto _ : state)
    {
        std::u16string text;
        copied = 0;
        int64_t before = 0;
        for (int32_t i = 0; i < kChatBenchLines; ++i)
        {
            if (i == kChatBenchLines - kChatBenchSteady)
                before = GetBenchHeapObjects();
            const cString& line = lines[size_t(i)];
            if (!text.empty())
                text += u"\r\n";
            for (int32_t c = 0; c < line.GetLength(); ++c)
                text += char16_t(static_cast<unsigned char>(line[c]));
            if (i >= kChatBenchLines - kChatBenchSteady)
                copied += line.GetLength() + 2;
        }
        objects = GetBenchHeapObjects() - before;
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["characters copied/line"] = double(copied) / kChatBenchSteady;
    state.counters["heap objects/line"] = double(objects) / kChatBenchSteady;
    ReportWork(state, "lines taken", double(kChatBenchLines));
}
BENCHMARK(BM_ChatBoxOneStringBaseline)->Unit(benchmark::kMillisecond);
} // namespace
