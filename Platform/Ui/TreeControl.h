// A tree control: a child window showing a TreeModel as rows, one per item whose ancestors are all
// expanded, with the item's image from an ImageList and its text. Item handles stay valid through moves
// and while other items come and go. Several items may be selected at once (a plain click selects one,
// Ctrl+click toggles one; a press on a selected item keeps the others until it is released without a drag,
// so a selection can be dragged whole). What a person does reaches the listener: begin-drag (a press on an item
// carried past kTreeDragDistance), key-down, item-changed (a selected state that changed), expanded,
// right and double click. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Ui/Framework.h"
#include "Platform/Ui/TreeModel.h"

namespace Platform
{
using TreeItem = TreeNodeId;
// The control's own root: the parent of the top items, never shown and never selected.
constexpr TreeItem kTreeRootItem = 0;

// Tree styles.
constexpr uint32_t kTreeHasButtons = 0x0001;
constexpr uint32_t kTreeHasLines = 0x0002;
constexpr uint32_t kTreeLinesAtRoot = 0x0004;
constexpr uint32_t kTreeDisableDragDrop = 0x0010;
constexpr uint32_t kTreeShowSelAlways = 0x0020;

enum class TreeExpand : uint8_t
{
    Collapse = 1,
    Expand = 2,
    Toggle = 3,
};

constexpr int32_t kTreeRowHeight = 16;
constexpr int32_t kTreeIndent = 19;
// Rows one notch of the mouse wheel scrolls.
constexpr int32_t kTreeWheelRows = 3;
// Pixels a pressed pointer travels, either way, before the press becomes a drag.
constexpr int32_t kTreeDragDistance = 4;

// Images of one size cut from a strip, left to right; pixels of the mask colour are clear.
struct ImageList
{
    int32_t width = 0;
    int32_t height = 0;
    // 0xAARRGGBB, rows top first.
    std::vector<std::vector<uint32_t>> images;

    // strip: stripWidth * height pixels 0x00RRGGBB; as many whole images as fit. False (nothing cut) for
    // a side of 0 or fewer pixels than the sizes name.
    bool CutStrip(const std::vector<uint32_t>& strip, int32_t stripWidth, int32_t imageWidth, int32_t imageHeight,
                  uint32_t maskRgb);
    int32_t GetCount() const { return int32_t(images.size()); }
};

class TreeControl;

class TreeControlListener
{
  public:
    virtual ~TreeControlListener() = default;
    virtual void OnTreeBeginDrag(TreeControl&, TreeItem) {}
    virtual void OnTreeKeyDown(TreeControl&, uint32_t) {}
    virtual void OnTreeItemChanged(TreeControl&, TreeItem, bool /*wasSelected*/, bool /*selected*/) {}
    virtual void OnTreeItemExpanded(TreeControl&, TreeItem, bool /*expanded*/) {}
    // Client point of the control.
    virtual void OnTreeRightClick(TreeControl&, UiPoint) {}
    virtual void OnTreeDoubleClick(TreeControl&, UiPoint) {}
};

class TreeControl : public WindowObject
{
  public:
    using Model = TreeModel<uintptr_t>;

    static const MessageMapBase* ThisMessageMap();
    const MessageMapBase* GetMessageMap() const override { return ThisMessageMap(); }

    // A visible child of parent at rect (the parent's client coordinates).
    bool CreateControl(WindowId parent, const UiRect& rect, int32_t id, uint32_t treeStyle);
    void SetListener(TreeControlListener* listener) { m_Listener = listener; }
    uint32_t GetTreeStyle() const { return m_TreeStyle; }
    void ModifyTreeStyle(uint32_t remove, uint32_t add) { m_TreeStyle = (m_TreeStyle & ~remove) | add; }
    // Not owned; null shows no images.
    void SetImageList(const ImageList* images) { m_Images = images; }
    const ImageList* GetImageList() const { return m_Images; }

    // The new item is its parent's last child; kTreeRootItem makes a top item. 0 for an unknown parent.
    TreeItem InsertItem(TreeItem parent, std::string_view text, int32_t image = 0, int32_t selectedImage = 0,
                        uintptr_t data = 0);
    bool DeleteItem(TreeItem item);
    void DeleteAllItems();
    // The item and its subtree become newParent's last child; false for a parent inside the subtree.
    bool MoveItem(TreeItem item, TreeItem newParent);
    bool IsItem(TreeItem item) const { return m_Model.Find(item) != nullptr; }
    int32_t GetCount() const { return m_Model.GetCount(); }

    std::string GetItemText(TreeItem item) const;
    bool SetItemText(TreeItem item, std::string_view text);
    uintptr_t GetItemData(TreeItem item) const;
    bool SetItemData(TreeItem item, uintptr_t data);
    bool SetItemImage(TreeItem item, int32_t image, int32_t selectedImage);
    bool GetItemImage(TreeItem item, int32_t& image, int32_t& selectedImage) const;
    // The text's colour as 0x00BBGGRR (red in the low byte); a selected row draws in the selection's colours.
    bool SetItemColor(TreeItem item, uint32_t colour);
    uint32_t GetItemColor(TreeItem item) const;

    TreeItem GetParentItem(TreeItem item) const;
    TreeItem GetRootItem() const { return GetChildItem(kTreeRootItem); }
    TreeItem GetChildItem(TreeItem item) const;
    TreeItem GetNextSiblingItem(TreeItem item) const;
    std::vector<TreeItem> GetChildItems(TreeItem parent) const;
    // Every item below parent, depth first, each before its children.
    std::vector<TreeItem> GetAllItems(TreeItem parent = kTreeRootItem) const;

    // Tells the listener when the state changed. False for an unknown item.
    bool Expand(TreeItem item, TreeExpand how);
    // The state alone, untold: for an item as it is inserted (a refill that keeps what was open).
    bool SetItemExpanded(TreeItem item, bool expanded);
    bool IsExpanded(TreeItem item) const;

    // Tells the listener when the state changed.
    bool SetItemSelected(TreeItem item, bool selected);
    bool IsSelected(TreeItem item) const;
    // That item alone (kTreeRootItem: none), told item by item.
    void SelectOnly(TreeItem item);
    std::vector<TreeItem> GetSelectedItems() const;

    // The rows: items whose ancestors are all expanded, in tree order.
    std::vector<TreeItem> GetVisibleItems() const;
    // Expands every ancestor and scrolls the least that brings the item's row into the client area.
    bool EnsureVisible(TreeItem item);
    int32_t GetScrollRow() const { return m_ScrollRow; }
    void SetScrollRow(int32_t row);
    // Client coordinates; an empty rectangle when the item is no row.
    UiRect GetItemRect(TreeItem item) const;
    // The item whose row holds the client point, 0 outside every row or the client area.
    TreeItem HitTest(UiPoint client) const;
    // The client x where an item's expand button lies at that depth.
    static int32_t ButtonLeft(int32_t depth) { return depth * kTreeIndent; }
    int32_t GetDepth(TreeItem item) const;

    // One line per row: two blanks a depth, "-" (expanded) "+" (collapsed, with children) or " ", then
    // "*" when selected, then the text.
    std::vector<std::string> GetRowLines() const;
    const Model& GetModel() const { return m_Model; }

  private:
    TreeControlListener* Listener() const { return m_Listener; }
    void OnLeftDown(const MessageArgs& m);
    void OnMouseMove(const MessageArgs& m);
    void OnDoubleClick(const MessageArgs& m);
    int32_t VisibleRowCount() const;

    Model m_Model;
    TreeControlListener* m_Listener = nullptr;
    const ImageList* m_Images = nullptr;
    uint32_t m_TreeStyle = 0;
    int32_t m_ScrollRow = 0;
    TreeItem m_Pressed = 0;
    UiPoint m_PressPoint;
    bool m_DragTold = false;
    bool m_KeepSelection = false;
};
} // namespace Platform
