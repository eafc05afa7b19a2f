// The level editor's entity statistics: a dock bar (template 998, right side only) whose report list
// (2006) shows every entity of the running world with what its scene model costs to draw: the faces of a
// test frame that draws that model alone, and the model's node and sub-model counts. It fills only when
// "Refresh" (2007) is pressed; a click on a column header sorts by that column, largest first. Main
// thread only; a refresh draws one renderer frame per entity between the program's own frames.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Libs/Runtime/String.h"
#include "Platform/Ui/Dialogs.h"
#include "Platform/Ui/ListView.h"

class cEntity;

constexpr int32_t kEntityStatisticsBarId = 998;
constexpr int32_t kEntityStatisticsListId = 2006;
constexpr int32_t kEntityStatisticsRefreshId = 2007;
// The bar's own style: right-aligned with its border at the left.
constexpr uint32_t kEntityStatisticsBarStyle = 0x4100;
// The dock kit's size style the bar is made with (kept for the workspace; our dock needs none of it).
constexpr uint32_t kEntityStatisticsSizeDockStyle = 0x1C;

// Template 998: 253 x 251 units; the list at 7,7 (239 x 206), "Refresh" at 7,219 (70 x 14).
Platform::DialogTemplate MakeEntityStatisticsDialogTemplate();

struct sEntityStatistics
{
    cString name;
    int32_t faces = 0;
    int32_t models = 0;
    int32_t nodes = 0;
};

class cEntityStatisticsBar : public Platform::DialogBar
{
public:
    cEntityStatisticsBar() = default;
    ~cEntityStatisticsBar() override;

    // In the program's main frame, docked at its right when it docks, hidden. False when a window is
    // refused.
    bool Create(Platform::WindowObject* parent);
    // Lists the running world's entities anew (an empty list without a world).
    void Refresh();
    // Rows by that column, largest first: 0 the names byte-wise, 1 faces, 2 nodes, 3 models.
    void Sort(int32_t column);

    Platform::ListViewControl& GetList() { return m_List; }
    bool OnCommand(uintptr_t wParam, intptr_t lParam) override;
    // The counts of one entity's model; a test frame through the engine's renderer.
    static sEntityStatistics Measure(const cEntity& entity);

protected:
    void DoDataExchange(Platform::DataExchange& exchange) override;

private:
    Platform::ListViewControl m_List;
    bool m_ColumnsCreated = false;
    uint32_t m_SizeDockStyle = 0;
    // Each row's record, its item data.
    std::vector<std::unique_ptr<sEntityStatistics>> m_Records;
};
