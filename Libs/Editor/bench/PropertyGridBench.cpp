// The property grid's fill and refresh against the same rows as plain strings. Fill: an object of 200
// int properties shown (Root, the sorted rows with their editors, their values) against a walk over the
// same properties that sorts the names and appends each row's name and value text as one plain row.
// Goal: the fill at most three times the baseline. Refresh: one edit typed into the first of five grids
// over the object, which then all show every row again, against the same edit followed by writing
// every row's value text into five grids directly. Counters: rows shown per fill, rows refreshed per edit.
// Sanitizer build, a shared machine: fill 1152 us against 541 us (2.1); five grids after an edit 1611 us
// against 2559 us (0.63).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Libs/Editor/Properties/PropertyGrid.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/Property.h"
#include "Platform/Ui/Framework.h"
#include "Platform/Ui/Grid.h"
#include "Source/ClassLists.h"
#include "TestSupport/BenchWork.h"

namespace
{
constexpr int32_t kGridBenchProperties = 200;
constexpr int32_t kGridBenchGrids = 5;

class cGridBenchWide : public cObject
{
public:
    QV_DECLARE_DESCRIPTOR(cGridBenchWide)
    static void DescribeClass(cClassDescriptor& d)
    {
        // Declared in reverse, so the sort has work to do.
        for (int32_t i = kGridBenchProperties - 1; i >= 0; --i)
        {
            char name[16];
            std::snprintf(name, sizeof(name), "P%03d", i);
            d.AddProperty(cProperty::InitInt<&cGridBenchWide::GetValue, &cGridBenchWide::SetValue>(name));
        }
    }
    int32_t GetValue() const { return m_Value; }
    virtual void SetValue(int32_t value) { m_Value = value; }
    int32_t m_Value = 42;
};
QV_DEFINE_DESCRIPTOR(cGridBenchWide, cObject, Creatable, &cGridBenchWide::DescribeClass)

struct tGridBenchWindows
{
    tGridBenchWindows()
    {
        static const bool registered = [] {
            QvClassLists::RegisterThrough<QvClassLists::eCut::Everything>();
            return true;
        }();
        (void)registered;
        frame.CreateFrame("Bench", Platform::kStyleOverlappedWindow | Platform::kStyleVisible, {0, 0, 800, 600});
        for (int32_t i = 0; i < kGridBenchGrids; ++i)
        {
            controls.push_back(std::make_unique<Platform::GridControl>());
            controls.back()->CreateGrid(frame.GetHandle(), 2030 + i, {0, 0, 400, 400});
        }
    }
    ~tGridBenchWindows()
    {
        for (auto& control : controls)
            control->DestroyWindow();
        frame.DestroyWindow();
    }
    Platform::FrameWindow frame;
    std::vector<std::unique_ptr<Platform::GridControl>> controls;
};

void BM_PropertyGridFill(benchmark::State& state)
{
    tGridBenchWindows windows;
    cGridBenchWide object;
    Platform::Profile profile;
    cPropertyGrid grid(windows.controls[0].get(), "Bench", nullptr, &profile);
    int64_t rows = 0;
    for (auto _ : state)
    {
        grid.Clear();
        grid.ShowObject(&object);
        grid.RefreshAll();
        rows += windows.controls[0]->GetRowCount() - 2;
    }
    ReportWork(state, "property rows a fill", double(rows) / double(state.iterations()));
}
BENCHMARK(BM_PropertyGridFill)->Unit(benchmark::kMicrosecond);

void BM_PropertyGridFillPlainStrings(benchmark::State& state)
{
    tGridBenchWindows windows;
    cGridBenchWide object;
    Platform::GridControl& control = *windows.controls[0];
    int64_t rows = 0;
    for (auto _ : state)
    {
        control.SetRowCount(1);
        control.SetOutlineLevel(control.AddItem("Root"), 1);
        cClassDescriptor* descriptor = object.GetDescriptor();
        std::vector<cString> names(descriptor->GetAllPropertyNames().begin(), descriptor->GetAllPropertyNames().end());
        std::sort(names.begin(), names.end(),
                  [](const cString& a, const cString& b) { return std::strcmp(a.GetText(), b.GetText()) < 0; });
        for (const cString& name : names)
        {
            const cProperty* property = descriptor->FindProperty(name);
            const std::string texts = std::string(name.GetText()) + "\t\t" + property->GetValueAsText(&object).GetText();
            control.SetOutlineLevel(control.AddItem(texts), 2);
        }
        rows += control.GetRowCount() - 2;
    }
    ReportWork(state, "property rows a fill", double(rows) / double(state.iterations()));
}
BENCHMARK(BM_PropertyGridFillPlainStrings)->Unit(benchmark::kMicrosecond);

// Five grids over one wide object; with events attached an edit in the first goes through its grid.
struct tGridBenchFive
{
    explicit tGridBenchFive(bool attachEvents)
    {
        for (auto& control : windows.controls)
        {
            grids.push_back(std::make_unique<cPropertyGrid>(control.get(), "Bench", nullptr, &profile));
            if (attachEvents)
                grids.back()->AttachEvents();
            grids.back()->ShowObject(&object);
        }
    }
    // A value typed into the first row's Value cell of the first grid.
    Platform::GridControl& TypeEdit()
    {
        Platform::GridControl& first = *windows.controls[0];
        first.SetCurrentCell(2, 2);
        first.StartEdit();
        first.SetEditText(std::to_string(++value % 1000));
        first.CommitEdit();
        return first;
    }

    tGridBenchWindows windows;
    cGridBenchWide object;
    Platform::Profile profile;
    std::vector<std::unique_ptr<cPropertyGrid>> grids;
    int32_t value = 0;
};

void BM_FiveGridsRefreshedAfterOneEdit(benchmark::State& state)
{
    tGridBenchFive five(true);
    int64_t refreshed = 0;
    for (auto _ : state)
    {
        five.TypeEdit();
        for (auto& control : five.windows.controls)
            refreshed += control->GetRowCount() - 2;
    }
    benchmark::DoNotOptimize(five.object.m_Value);
    ReportWork(state, "rows refreshed an edit", double(refreshed) / double(state.iterations()));
}
BENCHMARK(BM_FiveGridsRefreshedAfterOneEdit)->Unit(benchmark::kMicrosecond);

void BM_FiveGridsRewrittenPlainAfterOneEdit(benchmark::State& state)
{
    tGridBenchFive five(false);
    cClassDescriptor* descriptor = five.object.GetDescriptor();
    int64_t refreshed = 0;
    for (auto _ : state)
    {
        Platform::GridControl& first = five.TypeEdit();
        descriptor->FindProperty(cString(first.GetText(2, 0).c_str()))->SetFromText(&five.object, first.GetText(2, 2).c_str());
        for (auto& control : five.windows.controls)
        {
            for (int32_t row = 2; row < control->GetRowCount(); ++row)
            {
                const cProperty* property = descriptor->FindProperty(cString(control->GetText(row, 0).c_str()));
                control->SetText(row, 2, property->GetValueAsText(&five.object).GetText());
                ++refreshed;
            }
        }
    }
    benchmark::DoNotOptimize(five.object.m_Value);
    ReportWork(state, "rows refreshed an edit", double(refreshed) / double(state.iterations()));
}
BENCHMARK(BM_FiveGridsRewrittenPlainAfterOneEdit)->Unit(benchmark::kMicrosecond);
} // namespace
