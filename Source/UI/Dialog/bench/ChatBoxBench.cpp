// The chat boxes of the setup, army and evaluation screens: 5000 lines of about 45 characters into a long
// text that keeps its last 500 lines, as the screens' AddMessage gives them (AddMessageBoxLine: the line
// appended, the box scrolled to its end; the two look-ups by name left out), against the baseline, the plain
// way: each line appended to one std::u16string. Goal: at most 3 times the baseline a line at steady state.
// Beside them, for the record, the box as it was: its text read back, the line joined on with the oldest
// dropped (AppendMessageLine), the whole text given back to the widget, which measures it whole.
// Counters, over the last 500 lines, when the box is full: characters copied a line, characters laid out a
// line (the measuring), and heap objects a line.
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "Libs/Interface/TextRenderer.h"
#include "Libs/Interface/Vitrel.h"
#include "Libs/Interface/VitrelLongText.h"
#include "Libs/Interface/VitrelScrollBar.h"
#include "Libs/Objects/InfFile.h"
#include "Libs/Runtime/String.h"
#include "Libs/Runtime/WString.h"
#include "Platform/System/TemporaryDirectory.h"
#include "Source/ClassLists.h"
#include "Source/UI/Dialog/GameSetup/GameSetupDialog.h"
#include "TestSupport/BenchHeapCount.h"
#include "TestSupport/BenchInterfaceFonts.h"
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

// The evaluation screen's box and bar, in the DejaVu face; made for each benchmark and gone after it, as
// the other benchmarks of the program use the interface's own root.
class cChatBenchSetup
{
public:
    cChatBenchSetup()
    {
        QvClassLists::RegisterThrough<QvClassLists::eCut::Everything>();
        StartBenchEngineWithDejaVu(m_Folder.GetPath());
        const std::filesystem::path previous = std::filesystem::current_path();
        std::filesystem::current_path(m_Folder.GetPath());
        m_File = std::make_unique<cInfFile>(
            cString("chat.inf"),
            cString("[Chat]\r\n{\r\n[Messages]\r\n{\r\ntype = LongText\r\nTwoDArea = 40, 450, 560, 190\r\n"
                    "ScrollBar = MessagesScrollBar\r\n}\r\n[MessagesScrollBar]\r\n{\r\ntype = ScrollBar\r\n"
                    "TwoDArea = 604, 450, 16, 190\r\n}\r\n}\r\n"));
        m_Root = std::make_unique<cVitrel>(m_File->GetRoot());
        m_Screen = m_Root->GetScreen(0);
        m_Screen->ActivateScreen();
        m_Box = dynamic_cast<cVitrelLongText*>(m_Screen->FindWidget("Messages"));
        std::filesystem::current_path(previous);
    }
    cVitrelLongText& Box() { return *m_Box; }

private:
    Platform::TemporaryDirectory m_Folder;
    std::unique_ptr<cInfFile> m_File;
    std::unique_ptr<cVitrel> m_Root;
    cVitrelScreen* m_Screen = nullptr;
    cVitrelLongText* m_Box = nullptr;
};

struct tChatFigures
{
    int64_t Copied = 0;
    int64_t LaidOut = 0;
    int64_t Objects = 0;
};

void ReportChatFigures(benchmark::State& state, const tChatFigures& figures, int32_t count = kChatBenchLines)
{
    state.counters["characters copied/line"] = double(figures.Copied) / kChatBenchSteady;
    state.counters["characters laid out/line"] = double(figures.LaidOut) / kChatBenchSteady;
    state.counters["heap objects/line"] = double(figures.Objects) / kChatBenchSteady;
    ReportWork(state, "lines taken", double(count));
}

// Lines into the box (the first `count` lines); `take` gives one line to it and answers the characters it
// copied.
template <typename tTake>
tChatFigures FillChatBox(cVitrelLongText& box, int32_t count, tTake&& take)
{
    const std::vector<cString>& lines = ChatBenchLines();
    tChatFigures figures;
    box.SetText(cWString());
    int64_t before = 0;
    for (int32_t i = 0; i < count; ++i)
    {
        const bool steady = i >= count - kChatBenchSteady;
        if (i == count - kChatBenchSteady)
            before = GetBenchHeapObjects();
        const int64_t copied = take(lines[size_t(i)]);
        if (steady)
        {
            figures.Copied += copied;
            figures.LaidOut += cTextRenderer::GetLaidOutCount();
        }
    }
    figures.Objects = GetBenchHeapObjects() - before;
    return figures;
}

void BM_ChatBoxTakesLines(benchmark::State& state)
{
    cChatBenchSetup setup;
    cVitrelLongText& box = setup.Box();
    tChatFigures figures;
    for (auto _ : state)
    {
        figures = FillChatBox(box, kChatBenchLines, [&](const cString& line) {
            box.AppendLine(line, kMessageBoxLines);
            box.ScrollToEnd();
            // Into the ring's slot, then the layout's text and line buffers as it measures the line.
            return 3 * int64_t(line.GetLength());
        });
        benchmark::DoNotOptimize(box.GetFirstLine());
    }
    ReportChatFigures(state, figures);
}
BENCHMARK(BM_ChatBoxTakesLines)->Unit(benchmark::kMillisecond);

// The box as it was: one widget text, read back, joined and given back whole.
void BM_ChatBoxOneWidgetTextBefore(benchmark::State& state)
{
    cChatBenchSetup setup;
    cVitrelLongText& box = setup.Box();
    // Slow by design: at test size the box fills and takes 500 lines more.
    const int32_t count = std::getenv("QV_BENCH_TEST_SIZE") != nullptr ? 2 * kChatBenchSteady : kChatBenchLines;
    tChatFigures figures;
    for (auto _ : state)
    {
        figures = FillChatBox(box, count, [&](const cString& line) {
            cString text;
            for (int32_t i = 0; i < box.GetText().GetLength(); ++i)
                text += char(box.GetText()[i]);
            const cString joined = AppendMessageLine(text, line);
            box.SetText(cWString(joined.GetText()));
            box.ScrollToEnd();
            // Read back, joined, widened; then the layout's text and line buffers for the whole text.
            return int64_t(text.GetLength()) + 4 * int64_t(joined.GetLength());
        });
        benchmark::DoNotOptimize(box.GetFirstLine());
    }
    ReportChatFigures(state, figures, count);
}
BENCHMARK(BM_ChatBoxOneWidgetTextBefore)->Unit(benchmark::kMillisecond)->Iterations(1);

// The baseline: every line appended to one wide string, nothing dropped, nothing measured.
void BM_ChatBoxOneStringBaseline(benchmark::State& state)
{
    const std::vector<cString>& lines = ChatBenchLines();
    tChatFigures figures;
    for (auto _ : state)
    {
        std::u16string text;
        figures = tChatFigures{};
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
                figures.Copied += line.GetLength() + 2;
        }
        figures.Objects = GetBenchHeapObjects() - before;
        benchmark::DoNotOptimize(text.data());
    }
    ReportChatFigures(state, figures);
}
BENCHMARK(BM_ChatBoxOneStringBaseline)->Unit(benchmark::kMillisecond);
} // namespace
