// A list view in report form: a header of columns over rows, each row a label (column 0) with texts
// for the other columns and the caller's number. Rows may be kept sorted by their labels as they come
// (byte-wise ascending); a sort by the caller's comparison of two rows' numbers puts them in any other
// order. A person's click on a column's header reaches onColumnClick. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Ui/Controls.h"

namespace Platform
{
// List-view styles.
constexpr uint32_t kListViewReport = 0x0001;
constexpr uint32_t kListViewSortAscending = 0x0010;

enum class ColumnAlign : uint8_t
{
    Left,
    Right,
    Center,
};

struct ListViewColumn
{
    std::string text;
    int32_t width = 0;
    ColumnAlign align = ColumnAlign::Left;
};

constexpr int32_t kListViewHeaderHeight = 18;
constexpr int32_t kListViewRowHeight = 16;

class ListViewControl : public PlainControl
{
  public:
    bool CreateListView(WindowId parent, int32_t id, const UiRect& rect, uint32_t listStyle);
    uint32_t GetListStyle() const { return m_ListStyle; }
    // For a list bound to a dialog's control (its window made there).
    void SetListStyle(uint32_t listStyle) { m_ListStyle = listStyle; }

    // Answers the column's index, -1 for an index outside 0..count.
    int32_t InsertColumn(int32_t index, std::string_view text, ColumnAlign align, int32_t width);
    int32_t GetColumnCount() const { return int32_t(m_Columns.size()); }
    const ListViewColumn& GetColumn(int32_t index) const { return m_Columns[size_t(index)]; }

    // Answers where the row went (a sorted list puts it among the labels), -1 for an index outside
    // 0..count.
    int32_t InsertItem(int32_t index, std::string_view label, uintptr_t data = 0);
    bool DeleteItem(int32_t item);
    void DeleteAllItems();
    int32_t GetItemCount() const { return int32_t(m_Rows.size()); }
    // Column 0 is the label. False for an unknown row or column.
    bool SetItemText(int32_t item, int32_t column, std::string_view text);
    std::string GetItemText(int32_t item, int32_t column) const;
    bool SetItemData(int32_t item, uintptr_t data);
    uintptr_t GetItemData(int32_t item) const;

    // Orders the rows by compare(data of a, data of b) < 0 first; rows that compare equal keep their order.
    void SortItems(const std::function<int32_t(uintptr_t, uintptr_t)>& compare);

    // The column whose header holds the client point, -1 for none.
    int32_t HeaderHit(UiPoint client) const;
    // As a person's click on a header: tells onColumnClick.
    bool ClickColumn(int32_t column);
    std::function<void(int32_t column)> onColumnClick;

    // One line per row: the columns' texts with " | " between them.
    std::vector<std::string> GetRowLines() const;

    intptr_t WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam) override;

  private:
    struct Row
    {
        std::vector<std::string> texts; // [0] is the label
        uintptr_t data = 0;
    };
    std::vector<ListViewColumn> m_Columns;
    std::vector<Row> m_Rows;
    uint32_t m_ListStyle = 0;
};
} // namespace Platform
