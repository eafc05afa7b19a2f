// Widget lookup by name through a screen's 251-bucket index beside a std::unordered_map of the same names,
// and one hover update over ten active screens of 30 widgets each beside testing every widget's
// rectangles in turn (the plain way to find the widget under the mouse).
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <benchmark/benchmark.h>

#include "TestSupport/BenchWork.h"

#include "Libs/Interface/Vitrel.h"
#include "Libs/Objects/InfFile.h"
#include "Libs/Runtime/InputState.h"

namespace
{
// Writes a layout in which each screen is a section holding its buttons as nested sections. The
// screen's number in a widget's name keeps names distinct across screens.
std::string ScreenText(int32_t screens, int32_t widgets)
{
    std::string text;
    for (int32_t s = 0; s < screens; ++s)
    {
        text += "[Screen" + std::to_string(s) + "]\r\n{\r\n";
        for (int32_t w = 0; w < widgets; ++w)
        {
            // Each screen covers a band of its own, so the update walks down to the lower screens.
            const int32_t x = (w % 6) * 160 + s * 3;
            // Six buttons to a row, each screen shifted by 3 and 7: widget 7 of screen 2 lies at x
            // = 1 * 160 + 6 = 166 and y = 1 * 70 + 14 = 84.
            const int32_t y = (w / 6) * 70 + s * 7;
            text += "[Widget" + std::to_string(w) + "_Of" + std::to_string(s) + "]\r\n{\r\ntype = Button\r\nTwoDArea = " +
                    std::to_string(x) + ", " + std::to_string(y) + ", 40, 20\r\n}\r\n";
        }
        text += "}\r\n";
    }
    return text;
}

// Must spell the names exactly as ScreenText does, or the lookups would time misses. The found
// counter shows it: 200 per pass when all of them match.
std::vector<cString> Names(int32_t screen, int32_t widgets)
{
    std::vector<cString> names;
    for (int32_t w = 0; w < widgets; ++w)
        names.emplace_back(("Widget" + std::to_string(w) + "_Of" + std::to_string(screen)).c_str());
    return names;
}

void BM_ScreenFindWidget(benchmark::State& state)
{
    // The file is declared before the root built from it, so it is destroyed after the root.
    cInfFile file(cString("bench.inf"), cString(ScreenText(1, 200).c_str()));
    cVitrel root(file.GetRoot());
    cVitrelScreen* screen = root.GetScreen(0);
    // The names are made before the loop, which leaves only the lookups in the timing.
    const std::vector<cString> names = Names(0, 200);
    int64_t found = 0;
    for (auto _ : state)
        for (const cString& name : names)
            found += screen->FindWidget(name) != nullptr;
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(names.size()));
    ReportWork(state, "found", double(found) / double(state.iterations()));
}

void BM_UnorderedMapFindWidget(benchmark::State& state)
{
    cInfFile file(cString("bench.inf"), cString(ScreenText(1, 200).c_str()));
    cVitrel root(file.GetRoot());
    cVitrelScreen* screen = root.GetScreen(0);
    std::unordered_map<std::string, cVitrelWidget*> map;
    // Filled from the screen's own widgets, so both lookups search the same set. emplace would
    // keep the first of two equal names.
    for (int32_t i = 0; i < screen->GetWidgetCount(); ++i)
        map.emplace(screen->GetWidget(i)->GetName().GetText(), screen->GetWidget(i));
    const std::vector<cString> names = Names(0, 200);
    int64_t found = 0;
    // The map's keys are std::string, so each lookup first builds one from the cString, and that
    // conversion is part of the measured time.
    for (auto _ : state)
        for (const cString& name : names)
            found += map.find(std::string(name.GetText(), size_t(name.GetLength()))) != map.end();
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(names.size()));
    ReportWork(state, "found", double(found) / double(state.iterations()));
}

// Ten active screens of 30 buttons and a mouse fed by hand. The root is built from the file and
// the installed input is this object's own member, so both are declared before the root and
// outlive it.
struct tHoverSetup
{
    cInputState input;
    std::unique_ptr<cInfFile> file;
    std::unique_ptr<cVitrel> root;
    std::vector<tVec2> points;

    tHoverSetup()
    {
        // The same object is both fed and queried, so a MouseMove is what later reads of the input
        // see. It is installed before the root exists.
        SetInputFeed(&input);
        SetInputQuery(&input);
        file = std::make_unique<cInfFile>(cString("bench.inf"), cString(ScreenText(10, 30).c_str()));
        root = std::make_unique<cVitrel>(file->GetRoot());
        for (int32_t i = 0; i < root->GetScreenCount(); ++i)
        {
            // Each screen is activated and drawn once here, which keeps the cost of a first draw
            // out of the timed loops.
            root->GetScreen(i)->ActivateScreen();
            root->GetScreen(i)->Draw();
        }
        // A fixed scatter of 64 points without a random generator: point 11 is (1067 % 1024, 583)
        // = (43, 583).
        for (int32_t i = 0; i < 64; ++i)
            points.push_back(tVec2(float((i * 97) % 1024), float((i * 53) % 768)));
    }
    ~tHoverSetup()
    {
        // The root goes while the input is still installed; only then are the pointers to it
        // cleared, before the member itself is destroyed.
        root.reset();
        SetInputFeed(nullptr);
        SetInputQuery(nullptr);
    }
};

void BM_UpdateHoverTenScreens(benchmark::State& state)
{
    tHoverSetup setup;
    int64_t hovered = 0;
    for (auto _ : state)
        for (const tVec2& p : setup.points)
        {
            // UpdateHover takes no point, so the position has to go through the input state first.
            setup.input.MouseMove(int32_t(p.x), int32_t(p.y));
            setup.root->UpdateHover();
            hovered += setup.root->GetHovered() != nullptr;
        }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(setup.points.size()));
    ReportWork(state, "hovered", double(hovered) / double(state.iterations()));
}

// The plain way: from the top screen down, every visible widget's rectangles tested in turn.
void BM_RectangleWalkTenScreens(benchmark::State& state)
{
    tHoverSetup setup;
    int64_t hovered = 0;
    for (auto _ : state)
        for (const tVec2& p : setup.points)
        {
            // Moves the mouse as the other benchmark does, so both pay the same for the input and
            // differ only in the search. The position is read back and cut to whole pixels before
            // the tests.
            setup.input.MouseMove(int32_t(p.x), int32_t(p.y));
            const float x = float(int32_t(setup.input.ScreenPosition().x));
            const float y = float(int32_t(setup.input.ScreenPosition().y));
            cVitrelWidget* found = nullptr;
            for (int32_t s = setup.root->GetScreenCount() - 1; s >= 0 && found == nullptr; --s)
            {
                cVitrelScreen* screen = setup.root->GetScreen(s);
                // Screens and widgets are walked from the last to the first, and both loops end
                // once something is found, so the topmost one wins. The rectangles of that widget
                // are still tested to the end, which cannot change the result, as they all lead to
                // the same widget.
                for (int32_t w = screen->GetWidgetCount() - 1; w >= 0 && found == nullptr; --w)
                    for (const tVitrelRect& r : screen->GetWidget(w)->GetLayout().GetRects())
                        if (x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h)
                            found = screen->GetWidget(w);
            }
            hovered += found != nullptr;
            benchmark::DoNotOptimize(found);
        }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(setup.points.size()));
    ReportWork(state, "hovered", double(hovered) / double(state.iterations()));
}

BENCHMARK(BM_ScreenFindWidget);
BENCHMARK(BM_UnorderedMapFindWidget);
BENCHMARK(BM_UpdateHoverTenScreens);
BENCHMARK(BM_RectangleWalkTenScreens);
} // namespace
