/*
 * Keeps a report list's columns and rows in two separate vectors and answers edits, lookups, sorts
 * and header clicks from them. Rows are addressed by their current position, so an insertion,
 * deletion or sort can change which row an index means. A row stores texts only as far as they
 * were set, and readers treat the rest as empty. A left button press travels from the window
 * procedure through the header hit test to the column callback.
 */
#include "Platform/Ui/ListView.h"

#include <algorithm>

namespace Platform
{
bool ListViewControl::CreateListView(WindowId parent, int32_t id, const UiRect& rect, uint32_t listStyle)
{
    // The style is stored before the window is made and stays set even if creation fails.
    m_ListStyle = listStyle;
    return CreateControl(parent, id, "", rect);
}

int32_t ListViewControl::InsertColumn(int32_t index, std::string_view text, ColumnAlign align, int32_t width)
{
    if (index < 0 || index > GetColumnCount())
        return -1;
    // A negative width becomes 0, which keeps the running edges in HeaderHit from going backwards.
    m_Columns.insert(m_Columns.begin() + index, ListViewColumn{std::string(text), std::max(width, 0), align});
    return index;
}

int32_t ListViewControl::InsertItem(int32_t index, std::string_view label, uintptr_t data)
{
    if (index < 0 || index > GetItemCount())
        return -1;
    // In a sorted list the caller's index is still range-checked but then replaced. The upper
    // bound puts a new label after its equals: adding "b" to "a", "b", "b", "c" gives index 3. The
    // binary search relies on the rows being in label order already.
    if ((m_ListStyle & kListViewSortAscending) != 0)
    {
        const auto at = std::upper_bound(m_Rows.begin(), m_Rows.end(), label,
                                         [](std::string_view l, const Row& row) { return l < row.texts[0]; });
        index = int32_t(at - m_Rows.begin());
    }
    Row row;
    // Each row gets its label here, so texts[0] exists for the comparison above.
    row.texts.emplace_back(label);
    row.data = data;
    m_Rows.insert(m_Rows.begin() + index, std::move(row));
    return index;
}

bool ListViewControl::DeleteItem(int32_t item)
{
    if (item < 0 || item >= GetItemCount())
        return false;
    m_Rows.erase(m_Rows.begin() + item);
    return true;
}

void ListViewControl::DeleteAllItems()
{
    m_Rows.clear();
}

bool ListViewControl::SetItemText(int32_t item, int32_t column, std::string_view text)
{
    // Column 0 is accepted even before any column exists, so a label can always be changed.
    if (item < 0 || item >= GetItemCount() || column < 0 || column >= std::max(GetColumnCount(), 1))
        return false;
    std::vector<std::string>& texts = m_Rows[size_t(item)].texts;
    // The row grows on demand: setting column 3 of a row that holds only its label adds empty
    // texts for columns 1 and 2.
    if (texts.size() <= size_t(column))
        texts.resize(size_t(column) + 1);
    texts[size_t(column)] = text;
    return true;
}

std::string ListViewControl::GetItemText(int32_t item, int32_t column) const
{
    if (item < 0 || item >= GetItemCount() || column < 0)
        return {};
    const std::vector<std::string>& texts = m_Rows[size_t(item)].texts;
    return size_t(column) < texts.size() ? texts[size_t(column)] : std::string();
}

bool ListViewControl::SetItemData(int32_t item, uintptr_t data)
{
    if (item < 0 || item >= GetItemCount())
        return false;
    m_Rows[size_t(item)].data = data;
    return true;
}

uintptr_t ListViewControl::GetItemData(int32_t item) const
{
    return item < 0 || item >= GetItemCount() ? 0 : m_Rows[size_t(item)].data;
}

void ListViewControl::SortItems(const std::function<int32_t(uintptr_t, uintptr_t)>& compare)
{
    if (!compare)
        return;
    // The comparison must be a consistent strict order, as std::stable_sort requires; it sees only
    // the rows' numbers, never their texts.
    std::stable_sort(m_Rows.begin(), m_Rows.end(),
                     [&](const Row& a, const Row& b) { return compare(a.data, b.data) < 0; });
}

int32_t ListViewControl::HeaderHit(UiPoint client) const
{
    if (client.y < 0 || client.y >= kListViewHeaderHeight || client.x < 0)
        return -1;
    int32_t left = 0;
    for (int32_t i = 0; i < GetColumnCount(); ++i)
    {
        // The right edge is exclusive. With widths 50 and 30, x = 49 is column 0, x = 50 is column
        // 1 and x = 80 is none. A column of width 0 can't be hit.
        const int32_t right = left + m_Columns[size_t(i)].width;
        if (client.x < right)
            return i;
        left = right;
    }
    return -1;
}

bool ListViewControl::ClickColumn(int32_t column)
{
    if (column < 0 || column >= GetColumnCount() || !IsEnabled())
        return false;
    if (onColumnClick)
        onColumnClick(column);
    return true;
}

std::vector<std::string> ListViewControl::GetRowLines() const
{
    std::vector<std::string> lines;
    const size_t columns = size_t(std::max(GetColumnCount(), 1));
    for (const Row& row : m_Rows)
    {
        std::string line;
        for (size_t c = 0; c < columns; ++c)
        {
            if (c > 0)
                line += " | ";
            if (c < row.texts.size())
                line += row.texts[c];
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

intptr_t ListViewControl::WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    if (message == kMessageLButtonDown)
    {
        SetFocus();
        // A press outside the header gives -1, which ClickColumn refuses. The press ends here and
        // isn't passed to the base class.
        ClickColumn(HeaderHit({LowSigned(lParam), HighSigned(lParam)}));
        return 0;
    }
    return PlainControl::WindowProc(message, wParam, lParam);
}
} // namespace Platform
