#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Source/Game/Movement/GridLineWalker.h"
#include "Source/Game/Movement/MovementGrid.h"
#include "Source/Game/Movement/MovementPath.h"
#include "Libs/Runtime/RecycledBlocks.h"
#include "Source/Game/Movement/PathSearch.h"

namespace
{
// A grid drawn as text rows, row 0 first: '#' blocked, anything else free.
std::unique_ptr<cMovementGrid> GridFrom(const std::vector<std::string>& rows)
{
    auto grid = std::make_unique<cMovementGrid>(1, float(rows[0].size()), float(rows.size()), nullptr);
    for (size_t y = 0; y < rows.size(); ++y)
        for (size_t x = 0; x < rows[y].size(); ++x)
            if (rows[y][x] == '#')
                grid->SetCell(int32_t(x), int32_t(y), 64);
    return grid;
}

struct Searcher
{
    explicit Searcher(cMovementGrid& grid, int32_t markGrids = 10)
        : Workspace(float(grid.GetWidth()), float(grid.GetHeight()), markGrids)
    {
        Setup.Grid = &grid;
        Setup.Workspace = &Workspace;
        Setup.Factory = &Factory;
    }
    std::unique_ptr<cPathSearch> Search(tVec2 start, int32_t gx, int32_t gy)
    {
        Setup.Start = start;
        return std::make_unique<cPathSearch>(gx, gy, Setup);
    }
    cSearchWorkspace Workspace;
    cPathNodeFactory Factory;
    cPathSearchSetup Setup;
};

std::vector<std::pair<int32_t, int32_t>> PathCells(const cPathSearch& search)
{
    std::unique_ptr<cMovementPath> path(search.BuildPath());
    std::vector<std::pair<int32_t, int32_t>> cells;
    for (const tVec2& p : path->GetPoints())
        cells.emplace_back(int32_t(p.x), int32_t(p.y));
    return cells;
}

int32_t RunToEnd(cPathSearch& search, int32_t budget = 250)
{
    int32_t ticks = 0;
    while (!search.IsFinished() && ticks < 100000)
    {
        search.Step(budget);
        ++ticks;
    }
    return ticks;
}
} // namespace

TEST(PathSearch, HeuristicTruncatesTheDistanceBeforeScaling)
{
    EXPECT_EQ(cPathSearch::Heuristic(0, 0, 3, 4), 75);
    EXPECT_EQ(cPathSearch::Heuristic(0, 0, 1, 1), 15);
    EXPECT_EQ(cPathSearch::Heuristic(0, 0, 1, 2), 30);
}

TEST(PathSearch, ReachesFreeGoalsWithIntegerCosts)
{
    auto grid = GridFrom(std::vector<std::string>(16, std::string(16, '.')));
    Searcher s(*grid);
    struct Case
    {
        const char* name;
        int32_t gx, gy;
        int32_t g;
        size_t cells;
    };
    const Case cases[] = {
        {"start is the goal", 2, 2, 0, 1},
        {"five along x", 7, 2, 50, 6},
        {"five diagonal steps", 7, 7, 70, 6},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto search = s.Search(tVec2(2.5f, 2.5f), c.gx, c.gy);
        RunToEnd(*search);
        EXPECT_TRUE(search->IsFound());
        ASSERT_NE(search->GetCurrentNode(), nullptr);
        EXPECT_EQ(search->GetCurrentNode()->g, c.g);
        const auto cells = PathCells(*search);
        ASSERT_EQ(cells.size(), c.cells);
        EXPECT_EQ(cells.front(), std::make_pair(2, 2));
        EXPECT_EQ(cells.back(), std::make_pair(c.gx, c.gy));
    }
    auto same = s.Search(tVec2(2.5f, 2.5f), 2, 2);
    EXPECT_EQ(same->Step(250), 1);
    EXPECT_EQ(same->Step(250), 250); // finished: the budget comes back unused
}

TEST(PathSearch, EnclosedGoalFailsToTheClosedNodeOfLeastF)
{
    auto grid = GridFrom({
        "..........",
        "..........",
        "......###.",
        "......#.#.",
        "......###.",
        "..........",
    });
    Searcher s(*grid);
    auto search = s.Search(tVec2(1.5f, 3.5f), 7, 3);
    RunToEnd(*search);
    EXPECT_TRUE(search->IsFinished());
    EXPECT_FALSE(search->IsFound());
    const auto cells = PathCells(*search);
    ASSERT_FALSE(cells.empty());
    EXPECT_EQ(cells.front(), std::make_pair(1, 3));
    // The closed cell of least f is beside the wall, in front of the goal.
    EXPECT_EQ(cells.back(), std::make_pair(5, 3));
}

TEST(PathSearch, UnreachableGoalOnALargeMapEndsOnceItsRegionIsClosed)
{
    constexpr int32_t kSide = 512;
    std::vector<std::string> rows(kSide, std::string(kSide, '.'));
    for (int32_t y = 99; y <= 101; ++y)
        for (int32_t x = 199; x <= 201; ++x)
            rows[size_t(y)][size_t(x)] = (x == 200 && y == 100) ? '.' : '#';
    auto grid = GridFrom(rows);
    Searcher s(*grid);
    auto search = s.Search(tVec2(10.5f, 10.5f), 200, 100);
    RunToEnd(*search);
    EXPECT_FALSE(search->IsFound());
    // Every cell outside the walled goal closed once, within the bound of the grid's cells.
    EXPECT_EQ(search->GetExpansionLimit(), kSide * kSide);
    EXPECT_EQ(search->GetExpansionCount(), kSide * kSide - 9);
    EXPECT_LE(search->GetAllExpansionCount(), int64_t(cPathSearch::kRepeatFactor) * search->GetExpansionLimit());
    // The fallback path still leads towards the goal.
    const auto cells = PathCells(*search);
    ASSERT_GT(cells.size(), 1u);
    EXPECT_GT(cells.back().first, 150);
}

TEST(PathSearch, FindsItsWayThroughASerpentine)
{
    std::vector<std::string> rows(48, std::string(48, '.'));
    for (int32_t x = 6, k = 0; x < 47; x += 6, ++k)
        for (int32_t y = 0; y < 48; ++y)
            if (k % 2 == 0 ? y < 44 : y > 3)
                rows[size_t(y)][size_t(x)] = '#';
    auto grid = GridFrom(rows);
    Searcher s(*grid);
    auto search = s.Search(tVec2(1.5f, 1.5f), 46, 46);
    RunToEnd(*search);
    EXPECT_TRUE(search->IsFound()) << search->GetExpansionCount() << " of " << search->GetExpansionLimit();
}

// Serpentines as large as the map: the heuristic sends the search into each bend before the cheaper way
// round reaches it, so it expands cells again (about 108,000 expansions of the 65,536 cells at 256, 500,000
// of 262,144 at 512). Only distinct cells count against the cap, which is the grid's cells, so the goal is
// found; a cap from the straight distance stopped the larger one short.
TEST(PathSearch, LargeSerpentinesAreFoundThoughTheirCellsAreExpandedAgain)
{
    for (const int32_t side : {256, 512})
    {
        SCOPED_TRACE(side);
        std::vector<std::string> rows(size_t(side), std::string(size_t(side), '.'));
        for (int32_t x = 8, k = 0; x < side - 1; x += 8, ++k)
            for (int32_t y = 0; y < side; ++y)
                if (k % 2 == 0 ? y < side - 4 : y > 3)
                    rows[size_t(y)][size_t(x)] = '#';
        auto grid = GridFrom(rows);
        Searcher s(*grid);
        auto search = s.Search(tVec2(1.5f, 1.5f), side - 3, side - 3);
        RunToEnd(*search);
        EXPECT_TRUE(search->IsFound()) << search->GetExpansionCount() << " of " << search->GetExpansionLimit();
        EXPECT_GT(search->GetAllExpansionCount(), search->GetExpansionLimit());
        EXPECT_LE(search->GetExpansionCount(), search->GetExpansionLimit());
        EXPECT_LE(search->GetAllExpansionCount(), int64_t(cPathSearch::kRepeatFactor) * search->GetExpansionLimit());
    }
}

TEST(PathSearch, MarkGridsStayCorrectAcrossTheMarkerWrap)
{
    auto grid = GridFrom({
        "........",
        "..####..",
        "..#.....",
        "..####..",
        "........",
    });
    // One mark grid, reused by every search: its markers wrap after 64 uses.
    Searcher s(*grid, 1);
    std::vector<std::pair<int32_t, int32_t>> first;
    for (int use = 0; use < 140; ++use)
    {
        auto search = s.Search(tVec2(0.5f, 2.5f), 3, 2);
        RunToEnd(*search, 3);
        ASSERT_TRUE(search->IsFound()) << "use " << use;
        const auto cells = PathCells(*search);
        if (use == 0)
            first = cells;
        ASSERT_EQ(cells, first) << "use " << use;
    }
    EXPECT_EQ(s.Workspace.GetFreeCount(), 1);
}

// An ended search gives its tiles and node blocks to the service, and a search on another grid takes
// them instead of making its own; a tile that comes back from another grid's generation reads as never
// marked, so the search decides as on tiles of its own.
TEST(PathSearch, AnEndedSearchsTilesAndNodeBlocksServeTheNextOnAnyGrid)
{
    std::vector<std::string> rows(96, std::string(96, '.'));
    for (int32_t y = 10; y < 90; ++y)
        rows[size_t(y)][48] = '#';
    auto grid = GridFrom(rows);
    Searcher s(*grid, 1);
    const auto searchAcross = [&s] {
        auto search = s.Search(tVec2(5.5f, 50.5f), 90, 50);
        RunToEnd(*search);
        return search;
    };
    // The first search holds the one grid; the others make a grid of their own and take it again and
    // again, so its markers run ahead of the first grid's.
    auto holder = s.Search(tVec2(1.5f, 1.5f), 2, 2);
    std::unique_ptr<cPathSearch> first;
    for (int use = 0; use < 3; ++use)
    {
        first.reset();
        first = searchAcross();
    }
    ASSERT_TRUE(first->IsFound());
    const auto cells = PathCells(*first);
    const int64_t expansions = first->GetAllExpansionCount();
    EXPECT_TRUE(s.Workspace.GetSpares().Tiles.empty());
    first.reset();
    const size_t tiles = s.Workspace.GetSpares().Tiles.size();
    const size_t blocks = s.Workspace.GetSpares().NodeBlocks.size();
    EXPECT_GE(tiles, 4u);
    EXPECT_GE(blocks, 2u);
    // Its grid is free again; the holder's ends too and the next search takes that one, the last given back,
    // with the tiles and blocks of the other grid's search.
    holder.reset();
    EXPECT_EQ(s.Workspace.GetSpares().Tiles.size(), tiles + 1);
    EXPECT_EQ(s.Workspace.GetSpares().NodeBlocks.size(), blocks + 1);
    auto again = searchAcross();
    ASSERT_TRUE(again->IsFound());
    EXPECT_EQ(PathCells(*again), cells);
    EXPECT_EQ(again->GetAllExpansionCount(), expansions);
    EXPECT_EQ(s.Workspace.GetSpares().Tiles.size(), 1u);
    EXPECT_EQ(s.Workspace.GetSpares().NodeBlocks.size(), 1u);
    again.reset();
    EXPECT_EQ(s.Workspace.GetSpares().Tiles.size(), tiles + 1);
    EXPECT_EQ(s.Workspace.GetFreeCount(), 2);
}

// A search's tiles, node blocks, heaps and mark grid come from blocks kept by size, which other searches
// (of other services, on other maps) used and left full of their own bytes: a search on them decides
// exactly as the first one did on fresh memory.
TEST(PathSearch, ASearchOnBlocksOtherSearchesLeftFindsTheSamePathAsOnFreshOnes)
{
    ReleaseRecycledBlocks();
    std::vector<std::string> rows(96, std::string(96, '.'));
    for (int32_t y = 10; y < 90; ++y)
        rows[size_t(y)][48] = '#';
    for (int32_t x = 20; x < 70; ++x)
        rows[30][size_t(x)] = '#';
    auto grid = GridFrom(rows);
    const auto searchAcross = [&grid] {
        Searcher s(*grid, 1);
        auto search = s.Search(tVec2(5.5f, 50.5f), 90, 52);
        RunToEnd(*search, 7);
        EXPECT_TRUE(search->IsFound());
        return std::make_pair(PathCells(*search), search->GetAllExpansionCount());
    };
    const auto fresh = searchAcross();
    // Other maps' searches, several at once, then every block they gave back scribbled over.
    {
        auto other = GridFrom(std::vector<std::string>(70, std::string(150, '.')));
        Searcher s(*other, 2);
        std::vector<std::unique_ptr<cPathSearch>> open;
        for (int32_t i = 0; i < 6; ++i)
        {
            open.push_back(s.Search(tVec2(1.5f + float(i), 3.5f), 140 - i, 60));
            open.back()->Step(300);
        }
        for (auto& search : open)
            RunToEnd(*search);
    }
    // Every size kept: 16-byte steps to 1 KB, 1 KB steps to 64 KB.
    std::vector<std::pair<void*, size_t>> scribbled;
    for (size_t size = 16; size <= 65536; size += size < 1024 ? 16 : 1024)
        for (size_t before = GetRecycledBlockCount(); before > 0; before = GetRecycledBlockCount())
        {
            void* block = TakeRecycledBlock(size);
            std::memset(block, 0xA5, size);
            scribbled.emplace_back(block, size);
            // None of this size was on hand: the block came from a new slab.
            if (GetRecycledBlockCount() >= before)
                break;
        }
    for (const auto& [block, size] : scribbled)
        GiveRecycledBlock(block, size);
    EXPECT_EQ(searchAcross(), fresh);
    ReleaseRecycledBlocks();
}

// The marks keep the places of a row-major array of width x height cells (the level truncated): a
// column past a row's end is a cell of the next row, one before its start a cell of the row before, and
// nothing outside the cells is kept. Tiles of 32 cells hold them, so the rows cross tile edges.
TEST(SearchMarks, CellsKeepTheirRowMajorPlacesAcrossTiles)
{
    SearchMarks marks;
    marks.Init(70.0f, 40.5f);
    struct Case
    {
        int32_t x, y;
        int32_t sameX, sameY; // the cell that shares its place, or -1 when none is read back
    };
    const Case cases[] = {
        {0, 0, 0, 0},       {31, 0, 31, 0},   {32, 0, 32, 0},     {69, 39, 69, 39},
        {70, 3, 0, 4},      {-1, 5, 69, 4},   {140, 0, 0, 2},     {33, 39, 33, 39},
        {34, 40, 34, 40},   // the half row: 70 x 40.5 is 2835 cells, 35 of them in row 40
        {35, 40, -1, -1},   {0, 41, -1, -1},  {-1, 0, -1, -1},    {5, -1, -1, -1},
    };
    uint8_t value = 1;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        marks.SetMarkAndNode(c.x, c.y, value, 1000u + value);
        if (c.sameX < 0)
        {
            EXPECT_EQ(marks.Get(c.x, c.y), 0);
            EXPECT_EQ(marks.GetNode(c.x, c.y), SearchMarks::kNoNode);
        }
        else
        {
            EXPECT_EQ(marks.Get(c.sameX, c.sameY), value);
            EXPECT_EQ(marks.GetNode(c.sameX, c.sameY), 1000u + value);
        }
        ++value;
    }
    // A cell never written reads as cleared, beside written ones, in a tile made for others and in one
    // never made.
    EXPECT_EQ(marks.Get(1, 0), 0);
    EXPECT_EQ(marks.Get(60, 20), 0);
    EXPECT_EQ(marks.Get(10, 35), 0);
    EXPECT_EQ(marks.GetNode(10, 35), SearchMarks::kNoNode);
}

TEST(PathSearch, ABetterRouteReopensAClosedNode)
{
    // The overestimating heuristic closes cells along the wall first; a cheaper route found later
    // must replace their parents, and the path must be the cheap one.
    auto grid = GridFrom({
        "............",
        ".##########.",
        "............",
        "............",
    });
    Searcher s(*grid);
    auto search = s.Search(tVec2(0.5f, 3.5f), 11, 0);
    RunToEnd(*search, 1);
    ASSERT_TRUE(search->IsFound());
    const cPathNode* goal = search->GetCurrentNode();
    int32_t g = 0;
    for (const cPathNode* n = goal; n->Parent != nullptr; n = n->Parent)
    {
        const int32_t dx = std::abs(n->x - n->Parent->x), dy = std::abs(n->y - n->Parent->y);
        g += dx + dy == 2 ? 14 : 10;
    }
    EXPECT_EQ(goal->g, g);
}

// Small grids where the open heap's tie rules, reopening and the fallback's tie decide the path; each
// path was worked out with a separate model of the search's rules, and a search that breaks one of them takes
// another path here.
TEST(PathSearch, TiesReopeningAndTheFallbackChooseThePath)
{
    using Cells = std::vector<std::pair<int32_t, int32_t>>;
    struct Case
    {
        const char* name;
        std::vector<std::string> rows;
        std::pair<int32_t, int32_t> start, goal;
        bool found;
        int32_t g;
        Cells path;
    };
    const Case cases[] = {
        {"of equal f the node pushed first stays above",
         {"......", "..#...", "...#..", ".#..##", "...#..", "......"},
         {1, 4}, {5, 0}, true, 62,
         {{1, 4}, {2, 3}, {3, 3}, {4, 2}, {4, 1}, {5, 0}}},
        {"a sinking node with children of equal f goes to the right one",
         {"..#...", "##....", "..###.", "......"},
         {3, 1}, {3, 3}, true, 48,
         {{3, 1}, {2, 1}, {1, 2}, {2, 3}, {3, 3}}},
        {"a cheaper way to a closed node reopens it",
         {".....#.", ".#.#...", "..#.#.#", "..#..#.", "..#....", "..##..."},
         {6, 0}, {0, 4}, true, 90,
         {{6, 0}, {5, 1}, {4, 1}, {3, 2}, {2, 1}, {1, 2}, {1, 3}, {0, 4}}},
        {"of closed nodes of equal least f the earliest closed ends the fallback",
         {"....#", "..##.", "....."},
         {4, 1}, {2, 1}, false, 14,
         {{4, 1}, {3, 2}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto grid = GridFrom(c.rows);
        Searcher s(*grid);
        auto search = s.Search(tVec2(float(c.start.first) + 0.5f, float(c.start.second) + 0.5f), c.goal.first,
                               c.goal.second);
        RunToEnd(*search, 1);
        ASSERT_TRUE(search->IsFinished());
        EXPECT_EQ(search->IsFound(), c.found);
        EXPECT_EQ(PathCells(*search), c.path);
        ASSERT_NE(search->GetCurrentNode(), nullptr);
        EXPECT_EQ(search->GetCurrentNode()->g, c.g);
    }
}

TEST(GridLineWalker, CellsTruncateOffsetsAndPointsRound)
{
    const cGridLineWalker walker(0, 0, 3, 1);
    ASSERT_EQ(walker.GetCount(), 4);
    const std::pair<int32_t, int32_t> cells[] = {{0, 0}, {1, 0}, {2, 0}, {3, 1}};
    const std::pair<int32_t, int32_t> centred[] = {{0, 0}, {1, 0}, {2, 1}, {3, 1}};
    for (int32_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(walker.GetCell(i), cells[i]) << i;
        EXPECT_EQ(walker.GetCentredCell(i), centred[i]) << i;
    }
    const cGridLineWalker point(0, 0, 0, 0);
    EXPECT_EQ(point.GetCount(), 1);
    EXPECT_EQ(point.GetCell(0), std::make_pair(0, 0));
}

TEST(MovementPath, SmoothingDropsStraightRunsAndSkippableCorners)
{
    auto open = GridFrom(std::vector<std::string>(8, std::string(8, '.')));
    cMovementPath path;
    for (const auto& [x, y] : {std::pair{0, 0}, {1, 0}, {2, 0}, {3, 1}, {4, 2}})
        path.Append(tVec2(float(x), float(y)));
    path.Smooth(*open, 0, false);
    ASSERT_EQ(path.GetPointCount(), 2);
    EXPECT_EQ(path.GetPoint(1).x, 4.0f);
    EXPECT_EQ(path.GetPoint(1).y, 2.0f);

    // With the shortcut blocked the corner stays.
    auto walled = GridFrom({"........", "..#.....", "........"});
    cMovementPath kept;
    for (const auto& [x, y] : {std::pair{0, 0}, {1, 0}, {2, 0}, {3, 1}, {4, 2}})
        kept.Append(tVec2(float(x), float(y)));
    kept.Smooth(*walled, 0, false);
    EXPECT_EQ(kept.GetPointCount(), 3);

    cMovementPath two;
    two.Append(tVec2(0, 0));
    two.Append(tVec2(3, 1));
    two.Smooth(*open, 0, false);
    EXPECT_EQ(two.GetPointCount(), 2);
    const std::vector<std::pair<int32_t, int32_t>> cells = {{0, 0}, {1, 0}, {2, 1}, {3, 1}};
    EXPECT_EQ(two.GetCells(), cells);
}

TEST(MovementPath, LongSegmentsAreCutIntoPiecesOfTheSegmentLength)
{
    struct Case
    {
        float length;
        std::vector<float> xs;
    };
    const Case cases[] = {
        {26.0f, {0.5f, 10.5f, 20.5f, 26.5f}},
        {25.0f, {0.5f, 10.5f, 25.5f}},
        {14.0f, {0.5f, 14.5f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.length);
        cMovementPath path;
        path.Append(tVec2(0.0f, 3.0f));
        path.Append(tVec2(c.length, 3.0f));
        path.ToWorldAndSplit();
        ASSERT_EQ(size_t(path.GetPointCount()), c.xs.size());
        for (size_t i = 0; i < c.xs.size(); ++i)
        {
            EXPECT_FLOAT_EQ(path.GetPoint(int32_t(i)).x, c.xs[i]);
            EXPECT_FLOAT_EQ(path.GetPoint(int32_t(i)).y, 3.5f);
        }
    }
}

TEST(MovementPath, NearestCellWalksToTheLocalMinimum)
{
    cMovementPath path;
    EXPECT_EQ(path.FindNearestCell(-1, 0.0f, 0.0f), -1);
    path.Append(tVec2(0, 0));
    path.Append(tVec2(2, 0));
    path.BuildCellList();
    ASSERT_EQ(path.GetCells().size(), 3u);
    EXPECT_EQ(path.FindNearestCell(-1, 2.5f, 0.5f), 2);
    EXPECT_EQ(path.FindNearestCell(2, 0.2f, 0.5f), 0);
    std::unique_ptr<cMovementPath> copy(path.Clone());
    EXPECT_EQ(copy->GetPointCount(), 2);
    EXPECT_TRUE(copy->GetCells().empty());
}

TEST(PathFollower, TestsTheCellsAheadOfTheNearestOne)
{
    // A straight path along row 2; one blocked cell at x = 5.
    auto grid = GridFrom({"............", "............", ".....#......", "............"});
    cMovementPath path;
    path.Append(tVec2(0, 2));
    path.Append(tVec2(11, 2));
    path.BuildCellList();
    struct Case
    {
        const char* name;
        float x;
        int32_t sizeClass;
        bool aheadFree;
    };
    const Case cases[] = {
        {"size 0 tests its cell and the next: blocked next", 4.5f, 0, false},
        {"size 0 two cells before the block", 2.5f, 0, true},
        {"size 1 looks 1 to 17 places on", 0.5f, 1, false},
        {"size 1 past the block", 6.5f, 1, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PathFollower follower;
        cPathFollowerView view;
        view.Path = &path;
        view.Grid = grid.get();
        view.Position = tVec2(c.x, 2.5f);
        view.SizeClass = c.sizeClass;
        EXPECT_EQ(follower.IsAheadFree(view), c.aheadFree);
        EXPECT_EQ(follower.GetRememberedIndex(), int32_t(c.x));
    }
    PathFollower follower;
    cPathFollowerView empty;
    EXPECT_TRUE(follower.IsAheadFree(empty));
    EXPECT_TRUE(follower.IsNearAheadFree(empty));
}

TEST(PathFollower, NearAheadLooksAShortWayForLoneOrFastMovers)
{
    auto grid = GridFrom({"............", "............", "....#.......", "............"});
    cMovementPath path;
    path.Append(tVec2(0, 2));
    path.Append(tVec2(11, 2));
    path.BuildCellList();
    cPathFollowerView view;
    view.Path = &path;
    view.Grid = grid.get();
    view.SizeClass = 1;
    view.Position = tVec2(2.5f, 2.5f);
    PathFollower lone;
    EXPECT_FALSE(lone.IsNearAheadFree(view)); // cells 2, 3, 4: the block at distance 2
    view.Position = tVec2(0.5f, 2.5f);
    PathFollower early;
    EXPECT_TRUE(early.IsNearAheadFree(view)); // cells 0 to 3 free; 3 is more than 2 away
    view.ExpectedMembers = 4;
    PathFollower grouped; // in a group only cells more than one cell behind in x and y count
    view.Position = tVec2(2.5f, 2.5f);
    EXPECT_TRUE(grouped.IsNearAheadFree(view));
    view.ExpectedMembers = 1;
    view.StartsAtRealPosition = true;
    PathFollower real;
    view.Position = tVec2(2.5f, 2.5f);
    EXPECT_TRUE(real.IsNearAheadFree(view));
}

namespace
{
// Larger generated maps where many decisions meet: what a search did is summed up by its expansions, the
// nodes it numbered and its path's cells folded into one number.
std::unique_ptr<cMovementGrid> GeneratedGrid(int32_t kind, int32_t width, int32_t height)
{
    auto grid = std::make_unique<cMovementGrid>(1, float(width), float(height), nullptr);
    uint32_t seed = 12345u;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
        {
            seed = seed * 1664525u + 1013904223u;
            bool blocked = false;
            if (kind == 1)
                blocked = (seed >> 24) < 77; // about three in ten
            else if (kind == 2)
                blocked = (x % 32 == 0 || y % 32 == 0) && (x % 32 != 16 && y % 32 != 16) && x > 0 && y > 0;
            else if (kind == 3)
                blocked = x % 8 == 0 && x > 0 && ((x / 8) % 2 == 1 ? y < height - 4 : y > 3);
            if (blocked)
                grid->SetCell(x, y, 64);
        }
    return grid;
}

uint64_t Fold(uint64_t h, int64_t v)
{
    return (h ^ uint64_t(v)) * 1099511628211ull;
}
} // namespace

// A search on a generated map and what it decided.
struct GeneratedSearchCase
{
    const char* name;
    int32_t kind, width, height;
    float sx, sy;
    int32_t gx, gy;
    bool found;
    int64_t expansions;
    uint32_t nodes;
    uint64_t fingerprint;
};

// The search ended as the case says: found or not, its expansions, the nodes it numbered, and its path's
// cells with the g of its last node.
static void ExpectDecided(cPathSearch& search, uint32_t nodes, const GeneratedSearchCase& c)
{
    uint64_t fingerprint = 14695981039346656037ull;
    for (const auto& cell : PathCells(search))
        fingerprint = Fold(Fold(fingerprint, cell.first), cell.second);
    fingerprint = Fold(fingerprint, search.GetCurrentNode() != nullptr ? search.GetCurrentNode()->g : -1);
    EXPECT_EQ(search.IsFound(), c.found);
    EXPECT_EQ(search.GetAllExpansionCount(), c.expansions);
    EXPECT_EQ(nodes, c.nodes);
    EXPECT_EQ(fingerprint, c.fingerprint);
}

// The figures are what the search decided on these maps (expansions, nodes numbered, the path and its g):
// a search that stores or reaches its nodes another way must make the same decisions.
TEST(PathSearch, GeneratedMapsKeepTheirSearches)
{
    const GeneratedSearchCase cases[] = {
        {"open", 0, 100, 70, 1.5f, 1.5f, 97, 66, true, 111, 436, 0x5d86eb92ee5b1a04ull},
        {"open, goal behind the start", 0, 100, 70, 90.5f, 60.5f, 3, 2, true, 98, 391, 0xc711a7e1bd5f899eull},
        {"scattered blocks", 1, 97, 61, 0.5f, 0.5f, 90, 55, true, 114, 303, 0xfd4681e43d8d3b6dull},
        {"scattered blocks, across", 1, 97, 61, 95.5f, 2.5f, 4, 58, true, 139, 316, 0xa36da1b0edb1a219ull},
        {"rooms", 2, 130, 100, 2.5f, 2.5f, 120, 90, true, 538, 811, 0x75644fce9edd851bull},
        {"serpentine", 3, 90, 60, 1.5f, 1.5f, 87, 57, true, 5377, 4422, 0x7f482368eb8d20b8ull},
        {"goal on a wall", 2, 130, 100, 2.5f, 2.5f, 32, 32, false, 14228, 12250, 0x834c77c6024d3427ull},
        {"start off the grid's side", 1, 97, 61, -1.5f, 20.5f, 90, 19, true, 108, 261, 0x36bd20a00eb5a5a2ull},
        {"start past a row's end", 0, 100, 70, 100.5f, 10.5f, 0, 12, true, 101, 303, 0xffcd5fbbfa1d8cfeull},
    };
    for (const GeneratedSearchCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto grid = GeneratedGrid(c.kind, c.width, c.height);
        Searcher s(*grid, 2);
        // The same search three times on the pooled grids: the scratch each leaves must not change the next.
        for (int32_t run = 0; run < 3; ++run)
        {
            const uint32_t before = s.Factory.GetCounter();
            auto search = s.Search(tVec2(c.sx, c.sy), c.gx, c.gy);
            RunToEnd(*search, 97);
            ExpectDecided(*search, s.Factory.GetCounter() - before, c);
        }
    }
}

// The grid is read as the search meets each cell, so cells blocked and freed between slices of a search
// steer what it does next: a search that tests its neighbours in another order, or weighs a known cell
// without asking whether it is still free, must still make these decisions.
TEST(PathSearch, SearchesReadTheGridAsItChangesBetweenSlices)
{
    const GeneratedSearchCase cases[] = {
        {"open", 0, 100, 70, 1.5f, 1.5f, 97, 66, true, 111, 434, 0xf8cbecb9c927ec43ull},
        {"scattered blocks", 1, 97, 61, 0.5f, 0.5f, 90, 55, true, 114, 302, 0x2c459e713b982572ull},
        {"rooms", 2, 130, 100, 2.5f, 2.5f, 120, 90, true, 534, 804, 0x0ca25a0b1d189a3aull},
        {"serpentine", 3, 90, 60, 1.5f, 1.5f, 87, 57, true, 3507, 3319, 0xefd886825a60ef7bull},
    };
    for (const GeneratedSearchCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto grid = GeneratedGrid(c.kind, c.width, c.height);
        Searcher s(*grid, 2);
        const uint32_t before = s.Factory.GetCounter();
        auto search = s.Search(tVec2(c.sx, c.sy), c.gx, c.gy);
        uint32_t seed = 777u;
        const auto next = [&seed](int32_t range) {
            seed = seed * 1664525u + 1013904223u;
            return int32_t((seed >> 8) % uint32_t(range));
        };
        for (int32_t slice = 0; !search->IsFinished() && slice < 100000; ++slice)
        {
            search->Step(23);
            // Four cells blocked and one freed, anywhere on the map (the frontier's cells among them).
            for (int32_t i = 0; i < 5; ++i)
            {
                const int32_t x = next(c.width), y = next(c.height);
                grid->SetCell(x, y, i < 4 ? 64 : 0);
            }
            const int32_t dx = next(5) - 2, dy = next(5) - 2;
            if (search->GetCurrentNode() != nullptr)
                grid->SetCell(search->GetCurrentNode()->x + dx, search->GetCurrentNode()->y + dy, 64);
        }
        ExpectDecided(*search, s.Factory.GetCounter() - before, c);
    }
}
