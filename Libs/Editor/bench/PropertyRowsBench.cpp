// Refreshing the property rows of an object of 200 properties of every kind with a cell form (strings,
// ints, floats, vectors, colours, quaternions, bools as check boxes) against a plain loop that writes
// each property's GetValueAsText into the same cells. Goal: the rows' refresh at most twice the baseline.
// Counters: cells written per refresh, heap objects per refresh. Sanitizer build, a shared machine: the
// rows 781 us against 894 us (0.87).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "Libs/Editor/Properties/PropertyEditor.h"
#include "Libs/Editor/Properties/PropertyGrid.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/Property.h"
#include "Libs/Runtime/Quat.h"
#include "Libs/Runtime/Vector.h"
#include "Platform/Ui/Framework.h"
#include "Platform/Ui/Grid.h"
#include "Platform/Ui/Profile.h"
#include "Source/ClassLists.h"
#include "TestSupport/BenchHeapCount.h"
#include "TestSupport/BenchWork.h"

namespace
{
// Each benchmark builds its own window, grid and object and shows the object once, ahead of the
// timed loop; the loop then rewrites the values of rows that already exist. One leaves this to
// RefreshAll, the other walks the rows and sets each value cell through the control. Both count
// the rows from 2 on that have an editor, so their cell counters can be compared. The count is of
// rows, not properties, as one property may take several rows.
constexpr int32_t kRowsBenchProperties = 200;

// The 200 properties share eight fields, one for each kind: P001 and P009 both read and write
// m_Int, so setting one changes what the other shows.
class cRowsBenchObject : public cObject
{
public:
    QV_DECLARE_DESCRIPTOR(cRowsBenchObject)
    static void DescribeClass(cClassDescriptor& d)
    {
        using T = cRowsBenchObject;
        for (int32_t i = 0; i < kRowsBenchProperties; ++i)
        {
            char name[16];
            // Padding to three digits makes text order match number order: P002 comes before P010,
            // while P2 would come after P10. The longest name, P199, takes five of the 16 bytes
            // with its terminator.
            std::snprintf(name, sizeof(name), "P%03d", i);
            // The kinds repeat every eight properties, which gives 25 of each: P014 is a
            // quaternion (14 % 8 = 6) and P015 a bool. The default case takes only remainder 7.
            switch (i % 8)
            {
            case 0: d.AddProperty(cProperty::InitString<&T::GetText, &T::SetText>(name)); break;
            case 1: d.AddProperty(cProperty::InitInt<&T::GetInt, &T::SetInt>(name)); break;
            case 2: d.AddProperty(cProperty::InitFloat<&T::GetFloat, &T::SetFloat>(name)); break;
            case 3: d.AddProperty(cProperty::InitVec2<&T::GetVec2, &T::SetVec2>(name)); break;
            case 4: d.AddProperty(cProperty::InitVec3<&T::GetVec3, &T::SetVec3>(name)); break;
            case 5: d.AddProperty(cProperty::InitColor<&T::GetColor, &T::SetColor>(name)); break;
            case 6: d.AddProperty(cProperty::InitQuat<&T::GetQuat, &T::SetQuat>(name)); break;
            default: d.AddProperty(cProperty::InitBool<&T::GetFlag, &T::SetFlag>(name)); break;
            }
        }
    }
    cString GetText() const { return m_Text; }
    virtual void SetText(cString value) { m_Text = value; }
    int32_t GetInt() const { return m_Int; }
    virtual void SetInt(int32_t value) { m_Int = value; }
    float GetFloat() const { return m_Float; }
    virtual void SetFloat(float value) { m_Float = value; }
    tVec2 GetVec2() const { return m_Vec2; }
    virtual void SetVec2(tVec2 value) { m_Vec2 = value; }
    tVec3 GetVec3() const { return m_Vec3; }
    virtual void SetVec3(tVec3 value) { m_Vec3 = value; }
    uint32_t GetColor() const { return m_Color; }
    virtual void SetColor(uint32_t value) { m_Color = value; }
    tQuat GetQuat() const { return m_Quat; }
    virtual void SetQuat(tQuat value) { m_Quat = value; }
    bool GetFlag() const { return m_Flag; }
    virtual void SetFlag(bool value) { m_Flag = value; }

    cString m_Text = "FoldenWicker";
    int32_t m_Int = 4711;
    float m_Float = 12.5f;
    tVec2 m_Vec2{1.0f, 0.5f};
    tVec3 m_Vec3{1.0f, 2.0f, 3.25f};
    uint32_t m_Color = 0xFF5A8C3Cu;
    tQuat m_Quat;
    bool m_Flag = true;
};
// DescribeClass is handed over here as a pointer; that is how the descriptor comes by the
// properties.
QV_DEFINE_DESCRIPTOR(cRowsBenchObject, cObject, Creatable, &cRowsBenchObject::DescribeClass)

struct tRowsBenchGrid
{
    tRowsBenchGrid()
    {
        // Each benchmark call builds a new tRowsBenchGrid, but the static lets the class
        // registration run only for the first one.
        static const bool registered = [] {
            QvClassLists::RegisterThrough<QvClassLists::eCut::Everything>();
            return true;
        }();
        (void)registered;
        frame.CreateFrame("Bench", Platform::kStyleOverlappedWindow | Platform::kStyleVisible, {0, 0, 800, 600});
        control.CreateGrid(frame.GetHandle(), 2030, {0, 0, 400, 400});
        // The grid is given pointers to control and profile, so both must outlive it.
        grid = std::make_unique<cPropertyGrid>(&control, "Bench", nullptr, &profile);
        grid->ShowObject(&object);
    }
    // The order matters: the grid goes first because it was built on the control, then the
    // control's window, then the frame that is its parent. Without the reset, the grid would be
    // destroyed only after this body, when both windows are already gone.
    ~tRowsBenchGrid()
    {
        grid.reset();
        control.DestroyWindow();
        frame.DestroyWindow();
    }
    Platform::FrameWindow frame;
    Platform::GridControl control;
    Platform::Profile profile;
    cRowsBenchObject object;
    std::unique_ptr<cPropertyGrid> grid;
};

void BM_PropertyRowsRefreshed(benchmark::State& state)
{
    tRowsBenchGrid bench;
    int64_t cells = 0;
    int64_t heap = 0;
    for (auto _ : state)
    {
        // Only RefreshAll lies between the two heap readings, so the counting walk below adds
        // nothing to the heap counter. That walk is still inside the timed loop, as the baseline's
        // own walk over the row editors is.
        const int64_t before = GetBenchHeapObjects();
        bench.grid->RefreshAll();
        heap += GetBenchHeapObjects() - before;
        // Property rows start at 2. A row without an editor is not counted, which is the same test
        // the baseline uses to skip a row.
        for (int32_t row = 2; row < bench.control.GetRowCount(); ++row)
            cells += bench.grid->GetRowEditor(row) != nullptr ? 1 : 0;
    }
    benchmark::DoNotOptimize(bench.control.GetText(2, kPropertyColumnValue));
    // The sum over all iterations divided by their number gives the cells of a single refresh; the
    // heap counter is averaged the same way.
    ReportWork(state, "cells a refresh", double(cells) / double(state.iterations()));
    state.counters["heap objects a refresh"] = double(heap) / double(state.iterations());
}
BENCHMARK(BM_PropertyRowsRefreshed)->Unit(benchmark::kMicrosecond);

void BM_PropertyRowsWrittenAsValueTexts(benchmark::State& state)
{
    tRowsBenchGrid bench;
    int64_t cells = 0;
    int64_t heap = 0;
    for (auto _ : state)
    {
        // Here the readings enclose the whole walk, so objects made by the editor lookup, the
        // value's text and the cell write all count.
        const int64_t before = GetBenchHeapObjects();
        // The same rows, each written its property's text (a rotation's heading and value row both).
        for (int32_t row = 2; row < bench.control.GetRowCount(); ++row)
        {
            const cPropertyEditor* editor = bench.grid->GetRowEditor(row);
            if (editor == nullptr)
                continue;
            // The text is made anew from the object in each pass, not read back from the cell, so
            // the conversion is part of the measured cost.
            bench.control.SetText(row, kPropertyColumnValue,
                                  editor->GetProperty()->GetValueAsText(&bench.object).GetText());
            ++cells;
        }
        heap += GetBenchHeapObjects() - before;
    }
    // Reading a cell back after the loop uses the grid's final state, as the other benchmark does.
    benchmark::DoNotOptimize(bench.control.GetText(2, kPropertyColumnValue));
    ReportWork(state, "cells a refresh", double(cells) / double(state.iterations()));
    state.counters["heap objects a refresh"] = double(heap) / double(state.iterations());
}
BENCHMARK(BM_PropertyRowsWrittenAsValueTexts)->Unit(benchmark::kMicrosecond);
} // namespace
