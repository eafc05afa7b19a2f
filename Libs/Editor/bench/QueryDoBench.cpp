// The query table's "Do": "Add" 0.5 over a block of 10 000 int cells (one column of a path table over
// 10 000 objects, each grid row naming its model row), read through the table source, changed as a
// variant by the operation and written back. Baseline: a plain loop over the same cells that reads each
// variant from the source, adds and truncates, and writes it back. Goal: "Do" at most twice the baseline.
// A second, stricter loop reads and writes each object's int through its property alone, for the cost
// of the variants and the table. Counter: cells changed.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "Libs/Editor/Windows/PropertyPathQuery.h"
#include "Libs/Editor/Windows/QueryTableDialog.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/Property.h"
#include "Libs/Objects/ReferencedObject.h"
#include "Platform/Ui/Grid.h"
#include "Source/ClassLists.h"
#include "TestSupport/BenchWork.h"

namespace
{
constexpr int32_t kDoBenchCells = 10000;

class cDoBenchCounter : public cReferencedObject
{
public:
    QV_DECLARE_DESCRIPTOR(cDoBenchCounter)
    static void DescribeClass(cClassDescriptor& d)
    {
        d.AddProperty(cProperty::InitInt<&cDoBenchCounter::GetCount, &cDoBenchCounter::SetCount>("Count"));
    }
    int32_t GetCount() const { return m_Count; }
    virtual void SetCount(int32_t count) { m_Count = count; }
    int32_t m_Count = 1;
};
QV_DEFINE_DESCRIPTOR(cDoBenchCounter, cReferencedObject, Creatable, &cDoBenchCounter::DescribeClass)

struct tDoBenchTable
{
    tDoBenchTable() : counters(kDoBenchCells)
    {
        static const bool registered = [] {
            QvClassLists::RegisterThrough<QvClassLists::eCut::Objects>();
            return true;
        }();
        (void)registered;
        for (cDoBenchCounter& counter : counters)
            objects.emplace_back(&counter);
        cString error;
        source.SetTable(cPropertyPathQuery().Execute("[Count]", objects, error));
        grid.SetColumnCount(1);
        grid.SetRowCount(source.GetRowCount());
        for (int32_t row = 0; row < grid.GetRowCount(); ++row)
            grid.SetCell(Platform::GridCellSetting::RowNumber, row, 0, Platform::Variant(row));
        operations = MakeQueryOperations();
        operations[0]->SetParameter("0.5");
    }
    std::vector<cDoBenchCounter> counters;
    std::vector<tObjectRef<>> objects;
    cPathTableSource source;
    Platform::GridControl grid;
    std::vector<std::unique_ptr<cQueryOperation>> operations;
};

tDoBenchTable& DoBenchTable()
{
    static tDoBenchTable table;
    return table;
}

void BM_QueryDo(benchmark::State& state)
{
    tDoBenchTable& bench = DoBenchTable();
    const Platform::GridBlock block{1, 0, kDoBenchCells, 0};
    for (auto _ : state)
        ApplyQueryOperation(*bench.operations[0], bench.source, bench.grid, block);
    ReportWork(state, "cells", double(block.lastRow - block.row + 1));
}
BENCHMARK(BM_QueryDo)->Unit(benchmark::kMicrosecond);

void BM_QueryDoPlainVariantLoop(benchmark::State& state)
{
    tDoBenchTable& bench = DoBenchTable();
    int32_t cells = 0;
    for (auto _ : state)
    {
        cells = 0;
        for (int32_t row = 1; row <= kDoBenchCells; ++row)
        {
            int32_t old = 0;
            bench.source.GetCellValue(0, row).ToInt(old);
            bench.source.SetCellValue(0, row, Platform::Variant(int32_t(std::trunc(double(old) + 0.5))));
            ++cells;
        }
    }
    ReportWork(state, "cells", double(cells));
}
BENCHMARK(BM_QueryDoPlainVariantLoop)->Unit(benchmark::kMicrosecond);

void BM_QueryDoPropertyLoop(benchmark::State& state)
{
    tDoBenchTable& bench = DoBenchTable();
    const cProperty* count = cDoBenchCounter::GetClassDescriptor()->FindProperty("Count");
    int32_t cells = 0;
    for (auto _ : state)
    {
        cells = 0;
        for (cDoBenchCounter& counter : bench.counters)
        {
            const double result = std::trunc(double(count->GetInt(&counter)) + 0.5);
            count->SetInt(&counter, int32_t(result));
            ++cells;
        }
    }
    ReportWork(state, "cells", double(cells));
}
BENCHMARK(BM_QueryDoPropertyLoop)->Unit(benchmark::kMicrosecond);
} // namespace
