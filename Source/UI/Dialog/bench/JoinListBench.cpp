// The join list while 64 hosts announce their games every 50 ms for 10 s (200 lines each, 12800 in all),
// each host changing its map every 2 s, against the baseline, the plain way: a hash map from each game's
// address and name to its last line, a row formatted whenever the line differs. Goal: at most 3 times the
// baseline. Counters: lines taken, rows drawn (the changes only: 64 new games and 4 changes each) and heap
// objects made by an unchanged line (0).
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <benchmark/benchmark.h>

#include "Source/ClassLists.h"
#include "Source/UI/Dialog/JoinGame.h"
#include "TestSupport/BenchHeapCount.h"
#include "TestSupport/BenchWork.h"

namespace
{
constexpr int32_t kJoinBenchHosts = 64;
constexpr int32_t kJoinBenchRounds = 200;
constexpr int32_t kJoinBenchRoundsPerMap = 40;

std::vector<std::string> AnnouncementLines()
{
    std::vector<std::string> lines;
    for (int32_t round = 0; round < kJoinBenchRounds; ++round)
        for (int32_t host = 0; host < kJoinBenchHosts; ++host)
            lines.push_back("127.0." + std::to_string(host / 8) + "." + std::to_string(host % 8 + 2) + " Game " +
                            std::to_string(host) + "|pw|23|Map" + std::to_string(round / kJoinBenchRoundsPerMap) +
                            "|#iGAMESETUP_TYPE_CONQUER#");
    return lines;
}

const std::vector<cString>& Lines()
{
    static const std::vector<cString> lines = [] {
        std::vector<cString> kept;
        for (const std::string& line : AnnouncementLines())
            kept.emplace_back(line.c_str());
        return kept;
    }();
    return lines;
}

cJoinGameDialog& Join()
{
    static cJoinGameDialog* join = [] {
        QvClassLists::RegisterThrough<QvClassLists::eCut::Everything>();
        return new cJoinGameDialog(cString("JoinGameDialog"));
    }();
    return *join;
}

void BM_JoinListTakesAnnouncements(benchmark::State& state)
{
    cJoinGameDialog& join = Join();
    const std::vector<cString>& lines = Lines();
    int64_t drawn = 0;
    for (auto _ : state)
    {
        join.OnActivate();
        for (const cString& line : lines)
            join.AddOrUpdateGame(line);
        drawn = join.GetRowsDrawn();
    }
    // One more round of the last lines: nothing changed, nothing made.
    const int64_t before = GetBenchHeapObjects();
    for (size_t i = lines.size() - kJoinBenchHosts; i < lines.size(); ++i)
        join.AddOrUpdateGame(lines[i]);
    state.counters["heap objects/unchanged line"] = double(GetBenchHeapObjects() - before) / kJoinBenchHosts;
    state.counters["rows drawn"] = double(drawn);
    ReportWork(state, "lines taken", double(lines.size()));
}
BENCHMARK(BM_JoinListTakesAnnouncements)->Unit(benchmark::kMicrosecond);

// The baseline: the same lines through a hash map of the last line per game.
void BM_JoinListHashMapBaseline(benchmark::State& state)
{
    const std::vector<cString>& lines = Lines();
    int64_t drawn = 0;
    for (auto _ : state)
    {
        std::unordered_map<std::string, std::string> games;
        std::vector<std::string> rows;
        drawn = 0;
        for (const cString& line : lines)
        {
            const std::string_view text(line.GetText(), size_t(line.GetLength()));
            const size_t space = text.find(' ');
            const size_t bar = text.find('|', space);
            if (space == std::string_view::npos)
                continue;
            std::string& kept = games[std::string(text.substr(0, bar))];
            if (kept == text)
                continue;
            kept = std::string(text);
            rows.push_back(kept);
            ++drawn;
        }
        benchmark::DoNotOptimize(rows.data());
    }
    state.counters["rows drawn"] = double(drawn);
    ReportWork(state, "lines taken", double(lines.size()));
}
BENCHMARK(BM_JoinListHashMapBaseline)->Unit(benchmark::kMicrosecond);
} // namespace
