/*
 * Turns mouse, wheel and key messages into changes to a tree of items and reports them to one
 * optional listener. The items live in m_Model and are passed around as ids; a node pointer is
 * used only briefly, since adding, removing or moving nodes can invalidate it. Rows are not
 * stored: GetVisibleItems works them out from the expanded flags on each call, and m_ScrollRow,
 * counted in those rows, links a row to a client y in HitTest and GetItemRect. A left press
 * records its item, point and flags in OnLeftDown, and the move and button-up handlers decide from
 * them whether it becomes a drag or a selection.
 */
#include "Platform/Ui/TreeControl.h"

#include <algorithm>
#include <cstdlib>

#include "Platform/Ui/Desktop.h"
#include "Platform/Ui/MessageMap.h"

namespace Platform
{
// Walks the strip in steps of imageWidth and drops a remainder too narrow for a whole image: a
// strip 50 wide with images 16 wide gives lefts 0, 16 and 32, and the last 2 columns are ignored.
bool ImageList::CutStrip(const std::vector<uint32_t>& strip, int32_t stripWidth, int32_t imageWidth,
                         int32_t imageHeight, uint32_t maskRgb)
{
    // The sides are checked before the casts, because a negative int32_t would become a huge
    // size_t. The product is taken in size_t so that large sides do not overflow 32 bits. Failing
    // here leaves the images of an earlier cut as they were.
    if (stripWidth <= 0 || imageWidth <= 0 || imageHeight <= 0 || imageWidth > stripWidth ||
        strip.size() < size_t(stripWidth) * size_t(imageHeight))
        return false;
    width = imageWidth;
    height = imageHeight;
    images.clear();
    for (int32_t left = 0; left + imageWidth <= stripWidth; left += imageWidth)
    {
        std::vector<uint32_t>& image = images.emplace_back(size_t(imageWidth) * size_t(imageHeight));
        for (int32_t y = 0; y < imageHeight; ++y)
            for (int32_t x = 0; x < imageWidth; ++x)
            {
                const uint32_t rgb = strip[size_t(y) * size_t(stripWidth) + size_t(left + x)] & 0x00FFFFFFu;
                // Both sides are compared without their top byte, so stray alpha in the strip or
                // the mask does not matter. With mask 0xFF00FF a pixel 0xFF00FF becomes 0, while
                // black becomes 0xFF000000 and so stays distinct from a clear pixel.
                image[size_t(y) * size_t(imageWidth) + size_t(x)] = rgb == (maskRgb & 0x00FFFFFFu) ? 0u : rgb | 0xFF000000u;
            }
    }
    return true;
}

const MessageMapBase* TreeControl::ThisMessageMap()
{
    using Map = MessageMap<TreeControl>;
    // Built on the first call and shared by all tree controls, so the handlers capture nothing and
    // take their state from self.
    static const Map map(WindowObject::ThisMessageMap(),
                         {
                             Map::Message(kMessageLButtonDown,
                                          [](TreeControl& self, const MessageArgs& m) {
                                              self.OnLeftDown(m);
                                              return intptr_t(0);
                                          }),
                             Map::Message(kMessageMouseMove,
                                          [](TreeControl& self, const MessageArgs& m) {
                                              self.OnMouseMove(m);
                                              return intptr_t(0);
                                          }),
                             // Without it rows below the pane's bottom could not be reached at all.
                             Map::Message(kMessageMouseWheel,
                                          [](TreeControl& self, const MessageArgs& m) {
                                              // A positive delta lowers the scroll row, moving
                                              // towards the top. Multiplying before dividing keeps
                                              // part of a notch: a third of kWheelDelta still
                                              // gives one row. SetScrollRow clamps the result.
                                              self.SetScrollRow(self.m_ScrollRow -
                                                                kTreeWheelRows * m.WheelDelta() / kWheelDelta);
                                              return intptr_t(0);
                                          }),
                             Map::Message(kMessageLButtonUp,
                                          [](TreeControl& self, const MessageArgs&) {
                                              // A press on a selected item that began no drag selects it alone now.
                                              if (self.m_Pressed != 0 && self.m_KeepSelection && !self.m_DragTold)
                                                  self.SelectOnly(self.m_Pressed);
                                              // Ends the press, so later moves cannot start a
                                              // drag. m_KeepSelection may stay set, as it counts
                                              // only together with m_Pressed and the next press
                                              // resets it.
                                              self.m_Pressed = 0;
                                              self.m_DragTold = false;
                                              return intptr_t(0);
                                          }),
                             Map::Message(kMessageLButtonDoubleClick,
                                          [](TreeControl& self, const MessageArgs& m) {
                                              self.OnDoubleClick(m);
                                              return intptr_t(0);
                                          }),
                             Map::Message(kMessageRButtonUp,
                                          [](TreeControl& self, const MessageArgs& m) {
                                              // A right click leaves the selection alone; the
                                              // listener gets the point and can find the item with
                                              // HitTest.
                                              if (TreeControlListener* listener = self.Listener())
                                                  listener->OnTreeRightClick(self, m.Point());
                                              return intptr_t(0);
                                          }),
                             Map::Message(kMessageKeyDown,
                                          [](TreeControl& self, const MessageArgs& m) {
                                              if (TreeControlListener* listener = self.Listener())
                                                  listener->OnTreeKeyDown(self, m.Key());
                                              return intptr_t(0);
                                          }),
                         });
    return &map;
}

bool TreeControl::CreateControl(WindowId parent, const UiRect& rect, int32_t id, uint32_t treeStyle)
{
    WindowCreation creation;
    creation.className = kFrameworkWindowClass; // double clicks
    creation.style = kStyleVisible | (parent != kNoWindow ? kStyleChild : 0);
    creation.parent = parent;
    creation.rect = rect;
    creation.id = id;
    // Stored before Create, so a message handled during creation already sees the style.
    m_TreeStyle = treeStyle;
    return Create(creation);
}

TreeItem TreeControl::InsertItem(TreeItem parent, std::string_view text, int32_t image, int32_t selectedImage,
                                 uintptr_t data)
{
    // The root needs its own test because IsItem(0) is false: the model holds no node with id 0.
    if (parent != kTreeRootItem && !IsItem(parent))
        return 0;
    const TreeItem item = m_Model.Insert(parent, std::string(text), image, data);
    // Insert takes no selected image, so it is set afterwards; Find cannot return null for the id
    // just made.
    m_Model.Find(item)->selectedImage = selectedImage;
    return item;
}

bool TreeControl::DeleteItem(TreeItem item)
{
    // Must come before Remove, since IsWithin climbs the parent links of nodes that are about to
    // go. It also catches a pressed item that lies deeper in the deleted subtree.
    if (m_Pressed != 0 && m_Model.IsWithin(m_Pressed, item))
        m_Pressed = 0;
    return m_Model.Remove(item);
}

void TreeControl::DeleteAllItems()
{
    // The listener hears nothing of this, even for selected items. Old ids find nothing
    // afterwards, because the model does not hand them out again.
    m_Model.DeleteAll();
    m_Pressed = 0;
    m_ScrollRow = 0;
}

bool TreeControl::MoveItem(TreeItem item, TreeItem newParent)
{
    // The id and the node's flags survive the move, so m_Pressed needs no change here.
    return m_Model.Move(item, newParent);
}

std::string TreeControl::GetItemText(TreeItem item) const
{
    const Model::Node* node = m_Model.Find(item);
    // An unknown item and an item without text both give an empty string; IsItem tells them apart.
    return node ? node->text : std::string();
}

bool TreeControl::SetItemText(TreeItem item, std::string_view text)
{
    Model::Node* node = m_Model.Find(item);
    if (!node)
        return false;
    node->text.assign(text);
    return true;
}

uintptr_t TreeControl::GetItemData(TreeItem item) const
{
    const Model::Node* node = m_Model.Find(item);
    return node ? node->data : 0;
}

bool TreeControl::SetItemData(TreeItem item, uintptr_t data)
{
    Model::Node* node = m_Model.Find(item);
    if (!node)
        return false;
    node->data = data;
    return true;
}

bool TreeControl::SetItemImage(TreeItem item, int32_t image, int32_t selectedImage)
{
    Model::Node* node = m_Model.Find(item);
    if (!node)
        return false;
    node->image = image;
    node->selectedImage = selectedImage;
    return true;
}

bool TreeControl::GetItemImage(TreeItem item, int32_t& image, int32_t& selectedImage) const
{
    const Model::Node* node = m_Model.Find(item);
    // On failure both output arguments keep the values the caller gave them.
    if (!node)
        return false;
    image = node->image;
    selectedImage = node->selectedImage;
    return true;
}

bool TreeControl::SetItemColor(TreeItem item, uint32_t colour)
{
    Model::Node* node = m_Model.Find(item);
    if (!node)
        return false;
    node->textColour = colour & 0x00FFFFFFu;
    return true;
}

uint32_t TreeControl::GetItemColor(TreeItem item) const
{
    const Model::Node* node = m_Model.Find(item);
    return node ? node->textColour : 0;
}

TreeItem TreeControl::GetParentItem(TreeItem item) const
{
    const Model::Node* node = m_Model.Find(item);
    // A top item and an unknown item both give 0, which equals kTreeRootItem, so loops that climb
    // with this method end in either case.
    return node ? node->parent : 0;
}

TreeItem TreeControl::GetChildItem(TreeItem item) const
{
    if (item != kTreeRootItem && !IsItem(item))
        return 0;
    const auto children = m_Model.GetChildren(item);
    return children.empty() ? 0 : children.front()->id;
}

TreeItem TreeControl::GetNextSiblingItem(TreeItem item) const
{
    const Model::Node* node = m_Model.Find(item);
    if (!node)
        return 0;
    const auto siblings = m_Model.GetChildren(node->parent);
    // Stops before the last sibling, which has no successor and falls through to 0. Writing i + 1
    // on the left avoids subtracting from an unsigned size.
    for (size_t i = 0; i + 1 < siblings.size(); ++i)
        if (siblings[i]->id == item)
            return siblings[i + 1]->id;
    return 0;
}

std::vector<TreeItem> TreeControl::GetChildItems(TreeItem parent) const
{
    std::vector<TreeItem> items;
    for (const Model::Node* child : m_Model.GetChildren(parent))
        items.push_back(child->id);
    return items;
}

std::vector<TreeItem> TreeControl::GetAllItems(TreeItem parent) const
{
    std::vector<TreeItem> items;
    for (const Model::Node* node : m_Model.GetDepthFirst(parent))
        items.push_back(node->id);
    return items;
}

bool TreeControl::Expand(TreeItem item, TreeExpand how)
{
    Model::Node* node = m_Model.Find(item);
    if (!node)
        return false;
    const bool expanded = how == TreeExpand::Toggle ? !node->expanded : how == TreeExpand::Expand;
    // No change means no call to the listener; true only says that the item exists.
    if (node->expanded == expanded)
        return true;
    // Stored before the listener is told, so it sees the new state. The node is not touched after
    // that call, because the listener may change the tree and leave the pointer dangling.
    node->expanded = expanded;
    if (m_Listener)
        m_Listener->OnTreeItemExpanded(*this, item, expanded);
    return true;
}

bool TreeControl::SetItemExpanded(TreeItem item, bool expanded)
{
    Model::Node* node = m_Model.Find(item);
    if (!node)
        return false;
    node->expanded = expanded;
    return true;
}

bool TreeControl::IsExpanded(TreeItem item) const
{
    const Model::Node* node = m_Model.Find(item);
    return node && node->expanded;
}

bool TreeControl::SetItemSelected(TreeItem item, bool selected)
{
    Model::Node* node = m_Model.Find(item);
    if (!node)
        return false;
    if (node->selected == selected)
        return true;
    node->selected = selected;
    // The early return above guarantees a real change, so !selected is the old state.
    if (m_Listener)
        m_Listener->OnTreeItemChanged(*this, item, !selected, selected);
    return true;
}

bool TreeControl::IsSelected(TreeItem item) const
{
    const Model::Node* node = m_Model.Find(item);
    return node && node->selected;
}

// Deselects first and selects last: with A and B selected, choosing C tells A off, B off, C on,
// while choosing B tells only A off. An id that is no item, such as the root, just clears the
// selection.
void TreeControl::SelectOnly(TreeItem item)
{
    // A listener may change the tree while it hears of one item: each is looked up again.
    for (TreeItem other : GetSelectedItems())
        if (other != item)
            SetItemSelected(other, false);
    SetItemSelected(item, true);
}

std::vector<TreeItem> TreeControl::GetSelectedItems() const
{
    std::vector<TreeItem> items;
    // Walks the whole tree, so selected items hidden under a collapsed parent are included.
    for (const Model::Node* node : m_Model.GetDepthFirst())
        if (node->selected)
            items.push_back(node->id);
    return items;
}

std::vector<TreeItem> TreeControl::GetVisibleItems() const
{
    std::vector<TreeItem> rows;
    for (const Model::Node* node : m_Model.GetDepthFirst(kTreeRootItem, true))
        rows.push_back(node->id);
    return rows;
}

int32_t TreeControl::VisibleRowCount() const
{
    UiRect client;
    GetClientRect(client);
    // Counts whole rows only: a client height of 100 gives 6, and the 4 pixels left over do not
    // count. The minimum of 1 keeps the scroll arithmetic in EnsureVisible right for a tiny or
    // empty client area.
    return std::max(1, client.Height() / kTreeRowHeight);
}

void TreeControl::SetScrollRow(int32_t row)
{
    const int32_t rows = int32_t(GetVisibleItems().size());
    // The last full page is the limit: 20 rows with 6 shown allow 0 to 14. The inner max is needed
    // when all rows fit, since std::clamp requires its upper bound not to be below the lower one.
    m_ScrollRow = std::clamp(row, 0, std::max(0, rows - VisibleRowCount()));
}

bool TreeControl::EnsureVisible(TreeItem item)
{
    if (!IsItem(item))
        return false;
    std::vector<TreeItem> above;
    for (TreeItem at = GetParentItem(item); at != kTreeRootItem; at = GetParentItem(at))
        above.push_back(at);
    // From the top down, as a person opens the way.
    for (auto at = above.rbegin(); at != above.rend(); ++at)
        Expand(*at, TreeExpand::Expand);
    // Taken only after the ancestors are open, as each expansion adds rows and shifts those below.
    const std::vector<TreeItem> rows = GetVisibleItems();
    const int32_t row = int32_t(std::find(rows.begin(), rows.end(), item) - rows.begin());
    const int32_t shown = VisibleRowCount();
    // A row already in view leaves the scroll alone. With 6 rows shown from row 0, row 9 gives 9 -
    // 6 + 1 = 4, so rows 4 to 9 show and the item is the last of them.
    if (row < m_ScrollRow)
        m_ScrollRow = row;
    else if (row >= m_ScrollRow + shown)
        m_ScrollRow = row - shown + 1;
    return true;
}

int32_t TreeControl::GetDepth(TreeItem item) const
{
    int32_t depth = 0;
    // Top items have depth 0, and so does an unknown item.
    for (TreeItem above = GetParentItem(item); above != kTreeRootItem; above = GetParentItem(above))
        ++depth;
    return depth;
}

UiRect TreeControl::GetItemRect(TreeItem item) const
{
    const std::vector<TreeItem> rows = GetVisibleItems();
    const auto at = std::find(rows.begin(), rows.end(), item);
    if (at == rows.end())
        return {};
    UiRect client;
    GetClientRect(client);
    // The rectangle is not clipped to the client area: row 2 at scroll row 5 has its top at -48.
    const int32_t top = (int32_t(at - rows.begin()) - m_ScrollRow) * kTreeRowHeight;
    return {0, top, client.Width(), top + kTreeRowHeight};
}

TreeItem TreeControl::HitTest(UiPoint point) const
{
    UiRect client;
    GetClientRect(client);
    // Needed before the division below, which truncates towards zero: a y of -5 would otherwise
    // count as the first shown row.
    if (point.x < 0 || point.y < 0 || point.x >= client.Width() || point.y >= client.Height())
        return 0;
    const std::vector<TreeItem> rows = GetVisibleItems();
    // At scroll row 3 a y of 40 is 40 / 16 + 3 = row 5.
    const int32_t row = point.y / kTreeRowHeight + m_ScrollRow;
    return row < int32_t(rows.size()) ? rows[size_t(row)] : 0;
}

std::vector<std::string> TreeControl::GetRowLines() const
{
    std::vector<std::string> lines;
    for (TreeItem item : GetVisibleItems())
    {
        const Model::Node* node = m_Model.Find(item);
        std::string line(size_t(GetDepth(item)) * 2, ' ');
        // The expanded flag is tested first, so an expanded item without children also shows "-".
        // A selected, collapsed parent at depth 1 named Doors reads "  +*Doors".
        line += node->expanded ? '-' : GetChildItem(item) != 0 ? '+' : ' ';
        if (node->selected)
            line += '*';
        line += node->text;
        lines.push_back(std::move(line));
    }
    return lines;
}

void TreeControl::OnLeftDown(const MessageArgs& m)
{
    SetFocus();
    const TreeItem item = HitTest(m.Point());
    // The whole press state is reset even when no item was hit, so nothing of an earlier press
    // carries over. A press on empty space leaves the selection as it is.
    m_Pressed = item;
    m_PressPoint = m.Point();
    m_DragTold = false;
    m_KeepSelection = false;
    if (item == 0)
        return;
    const int32_t button = ButtonLeft(GetDepth(item));
    // At depth 2 the button covers x from 38 to 56. On an item without children the same pixels
    // count as an ordinary press on the row.
    if (GetChildItem(item) != 0 && m.X() >= button && m.X() < button + kTreeIndent)
    {
        Expand(item, TreeExpand::Toggle);
        // Forgetting the press keeps a button click from starting a drag or changing the selection
        // on release.
        m_Pressed = 0;
        return;
    }
    // m_KeepSelection stays false here, so the release does not undo the toggle by selecting the
    // item alone.
    if ((uint32_t(m.wParam) & kMouseKeyControl) != 0)
        SetItemSelected(item, !IsSelected(item));
    else if (IsSelected(item))
        m_KeepSelection = true; // the selection may be what is dragged
    else
        SelectOnly(item);
}

void TreeControl::OnMouseMove(const MessageArgs& m)
{
    // The left-button state is checked as well because a release outside the control may not
    // arrive here, leaving m_Pressed set.
    if (m_Pressed == 0 || m_DragTold || (uint32_t(m.wParam) & kMouseKeyLeft) == 0 ||
        (m_TreeStyle & kTreeDisableDragDrop) != 0)
        return;
    // Each axis is measured by itself: a move of 3 and 3 is still a click, 4 and 0 is a drag.
    if (std::abs(m.X() - m_PressPoint.x) < kTreeDragDistance && std::abs(m.Y() - m_PressPoint.y) < kTreeDragDistance)
        return;
    // Set before the call, so moves handled while the listener runs do not announce the drag
    // again. It also makes the button-up handler leave the selection whole.
    m_DragTold = true;
    if (m_Listener && IsItem(m_Pressed))
        m_Listener->OnTreeBeginDrag(*this, m_Pressed);
}

void TreeControl::OnDoubleClick(const MessageArgs& m)
{
    const TreeItem item = HitTest(m.Point());
    if (item != 0 && GetChildItem(item) != 0)
        Expand(item, TreeExpand::Toggle);
    // Told after the toggle, and also when no item was hit. The toggle by itself changes only rows
    // below the clicked one, so a HitTest at this point still finds the same item.
    if (m_Listener)
        m_Listener->OnTreeDoubleClick(*this, m.Point());
}
} // namespace Platform
