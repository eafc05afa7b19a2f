/*
 * Shows an object list in a dockable tree and turns what happens there into calls on the bound
 * model and the command table. Create builds the window and docks it hidden; AttachTree then binds
 * a model to m_Tree. Selection changes go to the model's OnSelectObjects, while keys, right clicks
 * and double clicks collect the selection by a rule of their own and go to the command table. A
 * drag lasts from OnTreeBeginDrag to EndDrag and holds the mouse capture and the saved cursor. The
 * functions at the end keep window and toolbar placement in a profile.
 */
#include "Libs/Editor/ObjectLists/ObjectListBar.h"

#include <algorithm>
#include <functional>
#include <string>
#include <unordered_map>

#include "Libs/Editor/ObjectLists/ObjectListCommands.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/Settings.h"
#include "Platform/Ui/Desktop.h"
#include "Platform/Ui/Docking.h"
#include "Platform/Ui/MessageMap.h"

namespace
{
constexpr int32_t kObjectListImageWidth = 16;
constexpr int32_t kObjectListImageHeight = 13;
// Strip pixels that keep this colour are see-through in the image list, so no drawing colour in
// MakeObjectListImageStrip may equal it.
constexpr uint32_t kObjectListMask = 0x180000; // red 24, green 0, blue 0
constexpr uint32_t kVirtualKeyReturn = 13;
// Settings of the open folders: view level "NOT_VISIBLE", storage level "LOCAL".
constexpr int32_t kObjectListSettingView = 0;
constexpr int32_t kObjectListSettingStorage = 0;

bool IsListFolder(const cOLTNode* node)
{
    return node != nullptr && node->GetDescriptor()->IsKindOf(cOLTFolder::GetClassDescriptor());
}

cOLTItem* AsListItem(cOLTNode* node)
{
    if (node == nullptr || !node->GetDescriptor()->IsKindOf(cOLTItem::GetClassDescriptor()))
        return nullptr;
    return static_cast<cOLTItem*>(node);
}

// Empty by default, which turns the reporting off; the callers test it before they build any text.
std::function<void(const std::string&)>& ObjectListTreeReport()
{
    static std::function<void(const std::string&)> report;
    return report;
}

// "/Root/Folder/Item": the row's texts from the root down.
std::string ObjectListItemPath(Platform::TreeControl& tree, Platform::TreeItem item)
{
    // Climbs from the row to the root and puts each text in front: "/Lamp", then "/Props/Lamp",
    // then "/Root/Props/Lamp".
    std::string path;
    for (Platform::TreeItem at = item; at != 0; at = tree.GetParentItem(at))
        path.insert(0, "/" + tree.GetItemText(at));
    return path;
}

cObjectListBarSeam* MakeDockedObjectListBar(Platform::WindowObject* owner, const cString& title,
                                            const cString& settingsKey)
{
    return new cObjectListBar(owner, title, settingsKey);
}

// A profile value as a window edge: far enough inside 32 bits that sums and widths cannot overflow.
int32_t ProfileEdge(const Platform::Profile& profile, std::string_view section, std::string_view key)
{
    // The limit is 16777216 either way, so right - left reaches at most 33554432 and the sum of
    // four edges at most 67108864. A missing entry reads as 0.
    return std::clamp(profile.GetInt(section, key, 0), -(1 << 24), 1 << 24);
}
} // namespace

// The tree leaves a margin of 7 on each side: 7 + 172 + 7 = 186 and 7 + 193 + 7 = 207. This holds
// just for the first layout, as OnSizedOrDocked later stretches the tree over the whole bar.
Platform::DialogTemplate MakeObjectListDialogTemplate()
{
    Platform::DialogTemplate dialog;
    dialog.style = Platform::kStyleChild;
    dialog.rect = {0, 0, 186, 207};
    dialog.fontName = "MS Sans Serif";
    dialog.fontPoints = 8;
    Platform::DialogControlTemplate tree;
    tree.className = "SysListView32";
    tree.id = kObjectListTreeId;
    tree.rect = {7, 7, 7 + 172, 7 + 193};
    tree.style = Platform::kStyleVisible;
    dialog.controls.push_back(tree);
    return dialog;
}

// Three pictures of 16 by 13 side by side in one row-major strip 48 pixels wide; a picture's place
// in the strip is its index in the image list. All pixels start in the mask colour and the shapes
// are painted over it.
std::vector<uint32_t> MakeObjectListImageStrip()
{
    constexpr int32_t width = 3 * kObjectListImageWidth;
    std::vector<uint32_t> strip(size_t(width) * kObjectListImageHeight, kObjectListMask);
    // Right and bottom are exclusive. Image 2 at x 3, y 0 lands at 0 * 48 + 2 * 16 + 3 = 35. The x
    // values must stay within 0 to 15, or the shape spills into the neighbouring picture.
    const auto fill = [&](int32_t image, int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t rgb) {
        for (int32_t y = top; y < bottom; ++y)
            for (int32_t x = left; x < right; ++x)
                strip[size_t(y) * width + size_t(image * kObjectListImageWidth + x)] = rgb;
    };
    // A shape is filled with the outline colour first and then again one pixel smaller with its
    // face colour, which leaves a border one pixel wide. Later fills cover earlier ones, so their
    // order matters.
    constexpr uint32_t outline = 0x806000;
    constexpr uint32_t face = 0xF0D060;
    // Closed folder: tab and body.
    fill(1, 1, 2, 7, 4, outline);
    fill(1, 1, 3, 15, 12, outline);
    fill(1, 2, 4, 14, 11, face);
    // Open folder: the body with its lid swung forward.
    fill(0, 1, 2, 7, 4, outline);
    fill(0, 1, 3, 13, 12, outline);
    fill(0, 2, 4, 12, 11, 0xC0A040);
    fill(0, 4, 6, 16, 12, outline);
    fill(0, 5, 7, 15, 11, face);
    // Item: a sheet with lines.
    fill(2, 3, 0, 13, 13, 0x404040);
    fill(2, 4, 1, 12, 12, 0xFFFFFF);
    // Four lines, at y 3, 5, 7 and 9.
    for (int32_t y = 3; y < 11; y += 2)
        fill(2, 5, y, 11, y + 1, 0x4060C0);
    return strip;
}

cObjectListBar::cObjectListBar(Platform::WindowObject* owner, const cString& title, const cString& settingsKey)
    : cObjectListBarSeam(title, settingsKey), m_Owner(owner)
{
}

cObjectListBar::~cObjectListBar()
{
    // A drag still running would leave the mouse captured and the drag cursor showing after the
    // bar is gone.
    if (m_Dragging)
        EndDrag();
    // The model was given a pointer to m_Tree, a member that dies with this bar.
    if (cObjectListTree* model = m_Model.Get())
        model->DetachControl(&m_Tree);
}

const Platform::MessageMapBase* cObjectListBar::ThisMessageMap()
{
    using Map = Platform::MessageMap<cObjectListBar>;
    static const Map map(Platform::DialogBar::ThisMessageMap(),
                         {
                             Map::Message(Platform::kMessageDestroy,
                                          [](cObjectListBar& self, const Platform::MessageArgs&) {
                                              self.OnDestroyBar();
                                              return intptr_t(0);
                                          }),
                         });
    return &map;
}

bool cObjectListBar::Create(Platform::WindowObject* parent, int32_t templateId, uint32_t barStyle, int32_t controlId)
{
    Platform::ResourceSet& resources = Platform::GetResources();
    // The built-in template is added only if no dialog is registered under the id, so one supplied
    // earlier takes precedence. Any other id must already be known, or Create fails.
    if (templateId == kObjectListDialogId && resources.FindDialog(uint32_t(templateId)) == nullptr)
        resources.AddDialog(kObjectListDialogId, MakeObjectListDialogTemplate());
    const Platform::DialogTemplate* dialog = resources.FindDialog(uint32_t(templateId));
    const Platform::WindowId parentWindow = parent != nullptr ? parent->GetHandle() : Platform::kNoWindow;
    // Sizing during creation can reach OnSizedOrDocked, which reads this flag and leaves the dock
    // layout alone until the window is complete. It is cleared on the failure path too.
    m_Creating = true;
    if (dialog == nullptr || !CreateDialogBar(parentWindow, *dialog, barStyle, controlId))
    {
        m_Creating = false;
        return false;
    }
    m_Creating = false;
    // Runs DoDataExchange, which ties m_Tree to the control in the dialog. The calls on m_Tree
    // below depend on it.
    UpdateData(false);
    SetWindowText(GetTitle().GetText());
    EnableDocking(Platform::kDockAny);
    ShowWindow(Platform::kShowHide);
    // The first argument is taken away and the second added: without the removal the tree would
    // start no drags and OnTreeBeginDrag would not be called.
    m_Tree.ModifyTreeStyle(Platform::kTreeDisableDragDrop,
                           Platform::kTreeHasButtons | Platform::kTreeHasLines | Platform::kTreeShowSelAlways);
    m_Images.CutStrip(MakeObjectListImageStrip(), 3 * kObjectListImageWidth, kObjectListImageWidth,
                      kObjectListImageHeight, kObjectListMask);
    // The tree refers to m_Images from here on, until OnDestroyBar takes the list away again.
    m_Tree.SetImageList(&m_Images);
    m_Tree.SetListener(this);
    // The owner docks its panes at once; hidden until the first Show.
    auto* frame = dynamic_cast<Platform::FrameWindow*>(m_Owner);
    // An owner that is no frame, or a frame without a dock manager, is no failure: the bar simply
    // stays undocked.
    if (Platform::DockManager* dock = frame != nullptr ? frame->GetDockManager() : nullptr)
    {
        dock->AddBar(*this);
        const auto site = Platform::DockSiteOfStyle(barStyle);
        // A bar style that names no side docks on the right.
        dock->DockControlBar(*this, site.value_or(Platform::DockSite::Right));
        dock->ShowControlBar(*this, false);
    }
    return true;
}

void cObjectListBar::DoDataExchange(Platform::DataExchange& exchange)
{
    exchange.Control(kObjectListTreeId, m_Tree);
}

void cObjectListBar::AttachTree(cObjectListTree* model)
{
    // The old model lets go of the control before another takes it, so two models do not drive the
    // same rows. Attaching the same model again skips this and just binds it anew; null only
    // unbinds.
    if (cObjectListTree* old = m_Model.Get(); old != nullptr && old != model)
        old->DetachControl(&m_Tree);
    m_Model = model;
    if (model != nullptr)
        model->AttachControl(&m_Tree, GetTitle());
}

bool cObjectListBar::SetItemNode(Platform::TreeControl& control, Platform::TreeItem item, cOLTNode* node)
{
    return SetObjectListItemNode(control, item, node);
}

std::vector<std::string> cObjectListBar::GetLines() const
{
    std::vector<std::string> lines;
    const Platform::TreeItem top = m_Tree.GetRootItem();
    // Only rows that are not inside a closed folder, without the top row. The indent is two spaces
    // for each level below the first: depth 1 gets none, depth 3 gets four.
    for (Platform::TreeItem item : m_Tree.GetVisibleItems())
        if (item != top)
            lines.push_back(std::string(size_t(m_Tree.GetDepth(item) - 1) * 2, ' ') + m_Tree.GetItemText(item));
    return lines;
}

void cObjectListBar::ShowThroughOwner(bool show)
{
    // A docked bar has to be shown through its manager so that the frame's layout takes part;
    // otherwise the window is switched directly.
    if (Platform::DockManager* dock = GetDockManager())
        dock->ShowControlBar(*this, show);
    else
        ShowWindow(show ? Platform::kShowShow : Platform::kShowHide);
}

void cObjectListBar::Show()
{
    if (GetHandle() == Platform::kNoWindow || IsWindowVisible())
        return;
    // Open folders are restored at the first show only; after that the tree keeps whatever the
    // person opened or closed. If no saved folder is found, at least the top row is opened.
    if (m_FirstShow)
    {
        if (!RestoreExpandState())
            m_Tree.Expand(m_Tree.GetRootItem(), Platform::TreeExpand::Expand);
        m_FirstShow = false;
    }
    ShowThroughOwner(true);
    if (const auto& report = ObjectListTreeReport(); report && m_Tree.GetRootItem() != 0)
    {
        // Where a person finds the top row, in the top-level window's client area.
        Platform::Desktop& desktop = Platform::GetDesktop();
        const Platform::UiRect row = m_Tree.GetItemRect(m_Tree.GetRootItem());
        const int32_t middle = (row.top + row.bottom) / 2;
        const Platform::WindowId top = desktop.GetTopLevel(m_Tree.GetHandle());
        // Takes an x in the tree and returns the point in the top-level window by way of screen
        // coordinates. It is used twice: past the indent for the row's text and at half the indent
        // for its button.
        const auto at = [&](int32_t x) {
            const Platform::UiPoint point = desktop.ScreenToClient(top, desktop.ClientToScreen(m_Tree.GetHandle(), {x, middle}));
            return std::to_string(point.x) + "," + std::to_string(point.y);
        };
        report(std::string(GetTitle().GetText()) + " shown: " + m_Tree.GetItemText(m_Tree.GetRootItem()) + " at " +
               at(Platform::kTreeIndent + 24) + " button " + at(Platform::kTreeIndent / 2));
    }
}

void cObjectListBar::SetTreeReport(std::function<void(const std::string&)> report)
{
    ObjectListTreeReport() = std::move(report);
}

void cObjectListBar::Hide()
{
    if (GetHandle() != Platform::kNoWindow && IsWindowVisible())
        ShowThroughOwner(false);
}

cString cObjectListBar::GetSettingsSection() const
{
    // The title is part of the section name, so bars with the same title share their saved
    // folders.
    return cString(kObjectListSettingsSection) + GetTitle();
}

void cObjectListBar::ForEachFolder(const std::function<void(Platform::TreeItem, const std::string&)>& visit) const
{
    // Depth first with the paths of the folders above: a non-folder hides its subtree.
    struct Step
    {
        Platform::TreeItem item;
        std::string path;
    };
    // An explicit stack instead of recursion. Each entry carries the path of its parent, and the
    // visitor gets that path with the folder's own name added, such as "/Root/Props".
    std::vector<Step> steps{{m_Tree.GetRootItem(), std::string()}};
    while (!steps.empty())
    {
        Step step = std::move(steps.back());
        steps.pop_back();
        cOLTNode* node = GetObjectListItemNode(m_Tree, step.item);
        if (step.item == 0 || !IsListFolder(node))
            continue;
        const std::string path = step.path + "/" + node->GetName().GetText();
        visit(step.item, path);
        const std::vector<Platform::TreeItem> children = m_Tree.GetChildItems(step.item);
        // Pushed in reverse because the last one pushed is taken first: for children A and B, A
        // and everything below it are visited before B.
        for (auto child = children.rbegin(); child != children.rend(); ++child)
            steps.push_back({*child, path});
    }
}

void cObjectListBar::SaveExpandState()
{
    cSettings& settings = *GetSettings();
    const cString section = GetSettingsSection();
    // An entry means that the folder is open, so the old ones go first; otherwise a folder closed
    // since the last save would come back open.
    settings.DeleteSection(section);
    if (GetHandle() == Platform::kNoWindow)
        return;
    ForEachFolder([&](Platform::TreeItem item, const std::string& path) {
        if (m_Tree.IsExpanded(item))
            settings.SetNumber(section, path.c_str(), 1.0f, kObjectListSettingView, kObjectListSettingStorage);
    });
}

// True when at least one saved folder was found among the rows. Show relies on this to decide
// whether the top row needs opening.
bool cObjectListBar::RestoreExpandState()
{
    const cSettings& settings = *GetSettings();
    const cString section = GetSettingsSection();
    bool any = false;
    ForEachFolder([&](Platform::TreeItem item, const std::string& path) {
        // Only the presence of the entry counts, not its value.
        if (settings.FindSetting(section, path.c_str()) == nullptr)
            return;
        m_Tree.Expand(item, Platform::TreeExpand::Expand);
        any = true;
    });
    return any;
}

// Walks the rows in tree order and takes those selected or, if children count, those with a
// selected row somewhere above. Children count for Selection and Drag always, but for Commands
// only while Ctrl is held.
std::vector<Platform::TreeItem> cObjectListBar::Collect(eCollect use) const
{
    const bool withChildren = use != eCollect::Commands || Platform::GetDesktop().IsKeyDown(Platform::kVirtualKeyControl);
    std::vector<Platform::TreeItem> items;
    for (Platform::TreeItem item : m_Tree.GetAllItems())
    {
        bool take = m_Tree.IsSelected(item);
        for (Platform::TreeItem above = m_Tree.GetParentItem(item); !take && withChildren && above != 0;
             above = m_Tree.GetParentItem(above))
            take = m_Tree.IsSelected(above);
        if (take)
            items.push_back(item);
    }
    return items;
}

// Folders themselves are left out, but a selected folder stands for the items beneath it, since
// Collect brings its children along.
void cObjectListBar::GetSelectedObjects(tPtrArray<cObject*>& objects) const
{
    for (Platform::TreeItem item : Collect(eCollect::Selection))
        if (cOLTItem* listItem = AsListItem(GetObjectListItemNode(m_Tree, item)))
            objects.Add(listItem->GetObject());
}

// Ctrl changes what a selected folder means. For a folder holding three items, a command gets the
// folder node itself without Ctrl, and the three objects instead of the folder with Ctrl.
void cObjectListBar::CollectForCommands()
{
    const bool ctrl = Platform::GetDesktop().IsKeyDown(Platform::kVirtualKeyControl);
    m_Selected.SetCount(0);
    for (Platform::TreeItem item : Collect(eCollect::Commands))
    {
        cOLTNode* node = GetObjectListItemNode(m_Tree, item);
        if (cOLTItem* listItem = AsListItem(node))
            m_Selected.Add(listItem->GetObject());
        else if (!ctrl && node != nullptr)
            m_Selected.Add(node);
    }
}

void cObjectListBar::SelectObjects(const tPtrArray<cObject*>& objects)
{
    // Each listed object selects the first item not yet taken that shows it; a count per object keeps the
    // walk one pass over the tree whatever the list's length.
    std::unordered_map<const cObject*, int32_t> wanted;
    for (int32_t i = 0; i < objects.GetCount(); ++i)
        ++wanted[objects[i]];
    m_Selected.SetCount(0);
    // Each SetItemSelected below can call back into OnTreeItemChanged, which would rebuild
    // m_Selected halfway through the walk and tell the model row by row.
    m_NotifySelection = false;
    Platform::TreeItem last = 0;
    for (Platform::TreeItem item : m_Tree.GetAllItems())
    {
        // Each row is deselected first, so rows that are not wanted end up clear in the same pass.
        m_Tree.SetItemSelected(item, false);
        cOLTItem* listItem = AsListItem(GetObjectListItemNode(m_Tree, item));
        if (listItem == nullptr)
            continue;
        const auto found = wanted.find(listItem->GetObject());
        if (found == wanted.end() || found->second == 0)
            continue;
        // An object listed once takes the first item that shows it; listed twice, it takes the
        // first two.
        --found->second;
        // Visible: the folders above open now; the view scrolls once, to the last one.
        for (Platform::TreeItem above = m_Tree.GetParentItem(item); above != 0; above = m_Tree.GetParentItem(above))
            m_Tree.Expand(above, Platform::TreeExpand::Expand);
        m_Tree.SetItemSelected(item, true);
        m_Selected.Add(listItem->GetObject());
        last = item;
    }
    if (last != 0)
        m_Tree.EnsureVisible(last);
    // Notifications are on again, and the model now hears once about the finished selection. That
    // holds only objects that have an item in this tree.
    m_NotifySelection = true;
    if (cObjectListTree* model = m_Model.Get())
        model->OnSelectObjects(m_Selected);
}

// With a folder and its two items collected, only the folder is returned. The nodes come in tree
// order.
std::vector<cOLTNode*> cObjectListBar::DraggedNodes() const
{
    // A node below another dragged one travels with it: moving it as well would pull it out of its folder.
    std::vector<Platform::TreeItem> items = Collect(eCollect::Drag);
    std::vector<cOLTNode*> nodes;
    for (Platform::TreeItem item : items)
    {
        bool under = false;
        for (Platform::TreeItem above = m_Tree.GetParentItem(item); !under && above != 0; above = m_Tree.GetParentItem(above))
            under = std::find(items.begin(), items.end(), above) != items.end();
        if (!under)
            if (cOLTNode* node = GetObjectListItemNode(m_Tree, item))
                nodes.push_back(node);
    }
    return nodes;
}

// All or nothing: if the model refuses the move for one node, none may be dropped. An empty drag
// or a missing target is refused as well.
bool cObjectListBar::MayDrop(const std::vector<cOLTNode*>& nodes, cOLTNode* target) const
{
    cObjectListTree* model = m_Model.Get();
    if (model == nullptr || nodes.empty() || target == nullptr)
        return false;
    for (cOLTNode* node : nodes)
        if (!model->CanMoveNode(node, target))
            return false;
    return true;
}

// The point comes in the bar's coordinates, because the bar holds the capture, and goes through
// the screen to the tree's. A result of 0 has two meanings told apart by outside: the point left
// the tree, or it is over empty space in it.
Platform::TreeItem cObjectListBar::ItemAt(Platform::UiPoint barPoint, bool& outside) const
{
    Platform::Desktop& desktop = Platform::GetDesktop();
    const Platform::UiPoint screen = desktop.ClientToScreen(DialogBar::GetHandle(), barPoint);
    const Platform::UiPoint inTree = desktop.ScreenToClient(m_Tree.GetHandle(), screen);
    Platform::UiRect client;
    m_Tree.GetClientRect(client);
    outside = inTree.x < 0 || inTree.y < 0 || inTree.x >= client.Width() || inTree.y >= client.Height();
    return outside ? 0 : m_Tree.HitTest(inTree);
}

void cObjectListBar::OnTreeBeginDrag(Platform::TreeControl&, Platform::TreeItem)
{
    m_Dragging = true;
    // The drag starts in the tree, but with the capture on the bar the moves and the button
    // release arrive at OnMouseMove and OnLeftUp here.
    Platform::GetDesktop().SetCapture(GetHandle());
    Platform::Cursors& cursors = Platform::GetCursors();
    // Set returns the cursor it replaces, and EndDrag puts that one back.
    m_SavedCursor = cursors.Set(cursors.Cross());
}

void cObjectListBar::EndDrag()
{
    // Cleared first, so that anything triggered by releasing the capture no longer counts as part
    // of the drag.
    m_Dragging = false;
    Platform::Desktop& desktop = Platform::GetDesktop();
    // If another window has taken the capture meanwhile, it is not this bar's to release.
    if (desktop.GetCapture() == GetHandle())
        desktop.ReleaseCapture();
    Platform::GetCursors().Set(m_SavedCursor);
}

void cObjectListBar::OnMouseMove(Platform::UiPoint point)
{
    if (!m_Dragging)
    {
        DialogBar::OnMouseMove(point);
        return;
    }
    bool outside = false;
    const Platform::TreeItem item = ItemAt(point, outside);
    // Leaving the tree cancels the drag without a drop. Over empty space inside it the drag goes
    // on and the cursor stays as it was.
    if (outside)
    {
        EndDrag();
        return;
    }
    if (item == 0)
        return;
    Platform::Cursors& cursors = Platform::GetCursors();
    cursors.Set(MayDrop(DraggedNodes(), GetObjectListItemNode(m_Tree, item)) ? cursors.Cross() : cursors.No());
}

void cObjectListBar::OnLeftUp(Platform::UiPoint point)
{
    if (!m_Dragging)
    {
        DialogBar::OnLeftUp(point);
        return;
    }
    bool outside = false;
    const Platform::TreeItem item = ItemAt(point, outside);
    // A release outside the tree or over empty space gives no target, and MayDrop then refuses.
    cOLTNode* target = item != 0 ? GetObjectListItemNode(m_Tree, item) : nullptr;
    const std::vector<cOLTNode*> nodes = DraggedNodes();
    // Ended before the test, so that the capture and the cursor are restored whether or not
    // anything is moved.
    EndDrag();
    if (!MayDrop(nodes, target))
        return;
    // Each move changes the control under the selection: the nodes were taken before.
    for (cOLTNode* node : nodes)
        m_Model.Get()->MoveNode(node, target);
}

void cObjectListBar::OnTreeKeyDown(Platform::TreeControl&, uint32_t key)
{
    // Collected anew for each key, since commands follow the Ctrl rule and accept folders, whereas
    // m_Selected may still hold what OnTreeItemChanged gathered for the selection.
    CollectForCommands();
    cOLTCommandTable::GetInstance().ExecuteByKey(int32_t(key), m_CommandKey, m_Model.Get(), m_Selected);
}

void cObjectListBar::OnTreeItemChanged(Platform::TreeControl& tree, Platform::TreeItem item, bool wasSelected, bool selected)
{
    cObjectListTree* model = m_Model.Get();
    // Only a real change of the selected state counts, and none of those that SelectObjects makes
    // itself.
    if (wasSelected == selected || model == nullptr || !m_NotifySelection)
        return;
    // A recorded or scripted click finds its row by this line, as a person finds it by eye.
    if (const auto& report = ObjectListTreeReport(); report && selected && IsWindowVisible())
        report(std::string(GetTitle().GetText()) + ": " + ObjectListItemPath(tree, item) + " selected");
    // The whole selection is read again from the tree rather than adjusted by the one row, so a
    // folder's items are included and the model always gets the complete set.
    m_Selected.SetCount(0);
    GetSelectedObjects(m_Selected);
    model->OnSelectObjects(m_Selected);
}

void cObjectListBar::OnTreeItemExpanded(Platform::TreeControl& tree, Platform::TreeItem item, bool expanded)
{
    // Items keep their own picture; just folders switch between the open and the closed one.
    if (!IsListFolder(GetObjectListItemNode(tree, item)))
        return;
    const int32_t image = expanded ? kObjectListImageOpenFolder : kObjectListImageClosedFolder;
    tree.SetItemImage(item, image, image);
    if (const auto& report = ObjectListTreeReport(); report && IsWindowVisible())
    {
        report(std::string(GetTitle().GetText()) + ": " + ObjectListItemPath(tree, item) + (expanded ? " opened" : " closed"));
    }
}

void cObjectListBar::OnTreeRightClick(Platform::TreeControl&, Platform::UiPoint)
{
    CollectForCommands();
    cOLTCommandTable::GetInstance().ShowContextMenu(*this, m_CommandKey, m_Model.Get(), m_Selected);
}

void cObjectListBar::OnTreeDoubleClick(Platform::TreeControl&, Platform::UiPoint)
{
    CollectForCommands();
    // Treated as if Enter had been pressed in the tree, so both run the same command.
    cOLTCommandTable::GetInstance().ExecuteByKey(int32_t(kVirtualKeyReturn), m_CommandKey, m_Model.Get(), m_Selected);
}

bool cObjectListBar::PreTranslateMessage(Platform::QueuedMessage& message)
{
    // Enter would be the dialog's default button: the tree is to hear it as a key.
    if (message.message != Platform::kMessageKeyDown || message.wParam != kVirtualKeyReturn)
        return false;
    // With no window in focus the key is left to the usual handling.
    const Platform::WindowId focus = Platform::GetDesktop().GetFocus();
    if (focus == Platform::kNoWindow)
        return false;
    // Sent straight to the focused window; returning true then keeps the dialog from handling the
    // key a second time.
    Platform::GetDesktop().SendMessage(focus, message.message, message.wParam, message.lParam);
    return true;
}

void cObjectListBar::OnSizedOrDocked(int32_t width, int32_t height, bool floating)
{
    // The bar can be sized before the tree is bound to its control, hence the test. Afterwards the
    // tree fills the bar completely.
    if (m_Tree.GetHandle() != Platform::kNoWindow)
        m_Tree.SetWindowPosition(Platform::kNoWindow, 0, 0, width, height, Platform::kPlaceNoZOrder);
    // A floating bar has its layout worked out again after a size change, except while Create is
    // still building the window.
    if (floating && !m_Creating)
        if (Platform::DockManager* dock = GetDockManager())
            dock->RecalcLayout();
}

// Undoes the ties made by Create and AttachTree while the members are still alive: the model lets
// go of the tree, the tree of the images and the dock manager of the bar.
void cObjectListBar::OnDestroyBar()
{
    if (m_Dragging)
        EndDrag();
    if (cObjectListTree* model = m_Model.Get())
        model->DetachControl(&m_Tree);
    m_Tree.SetImageList(nullptr);
    if (Platform::DockManager* dock = GetDockManager())
        dock->RemoveBar(*this);
}

// Bars requested from the factory after this call are cObjectListBar objects.
void InstallObjectListBar()
{
    SetObjectListBarFactory(&MakeDockedObjectListBar);
}

// Window state

void SaveWindowRect(Platform::Profile& profile, std::string_view section, const Platform::WindowObject& window)
{
    Platform::UiRect rect;
    window.GetWindowRect(rect);
    profile.WriteInt(section, "Top", rect.top);
    profile.WriteInt(section, "Left", rect.left);
    profile.WriteInt(section, "Bottom", rect.bottom);
    profile.WriteInt(section, "Right", rect.right);
}

void LoadWindowRect(const Platform::Profile& profile, std::string_view section, Platform::WindowObject& window)
{
    const int32_t top = ProfileEdge(profile, section, "Top");
    const int32_t left = ProfileEdge(profile, section, "Left");
    const int32_t bottom = ProfileEdge(profile, section, "Bottom");
    const int32_t right = ProfileEdge(profile, section, "Right");
    // With nothing saved all edges read 0, and the window keeps its present place.
    if (right + bottom <= 0)
        return;
    // Edges in the wrong order give an empty size instead of a negative one: left 300 with right
    // 200 becomes width 0.
    window.SetWindowPosition(Platform::kNoWindow, left, top, std::max(0, right - left), std::max(0, bottom - top),
                             Platform::kPlaceNoZOrder);
}

void SaveWindowVisible(Platform::Profile& profile, std::string_view section, const Platform::WindowObject& window)
{
    profile.WriteInt(section, "Visible", window.IsWindowVisible() ? 1 : 0);
}

void LoadWindowVisible(const Platform::Profile& profile, std::string_view section, Platform::WindowObject& window)
{
    // Without a saved value the window is hidden; toolbars, in contrast, default to visible in
    // LoadToolbarState.
    window.ShowWindow(profile.GetInt(section, "Visible", 0) != 0 ? Platform::kShowShow : Platform::kShowHide);
}

namespace
{
std::string ToolbarSection(std::string_view name)
{
    return std::string("Toolbars\\").append(name);
}
} // namespace

void SaveToolbarState(Platform::Profile& profile, std::string_view name, const Platform::ControlBar& bar)
{
    const std::string section = ToolbarSection(name);
    Platform::Desktop& desktop = Platform::GetDesktop();
    Platform::UiRect rect;
    // A floating bar's parent is its frame, whose rectangle is already in screen coordinates. A
    // docked bar needs its site's corner converted from the frame window's coordinates first.
    if (bar.IsFloating())
        desktop.GetWindowRect(bar.GetParent(), rect); // the floating frame
    else if (const Platform::DockManager* dock = bar.GetDockManager())
    {
        // The dock site that holds the bar stands for its dock bar.
        const Platform::DockManager::Placement placement = dock->GetPlacement(bar);
        const Platform::UiRect site = dock->GetSiteRect(placement.site);
        const Platform::UiPoint corner = desktop.ClientToScreen(dock->GetFrame(), {site.left, site.top});
        rect = {corner.x, corner.y, corner.x + site.Width(), corner.y + site.Height()};
    }
    profile.WriteInt(section, "Style", int32_t(bar.GetBarStyle()));
    profile.WriteInt(section, "Top", rect.top);
    profile.WriteInt(section, "Left", rect.left);
    profile.WriteInt(section, "Bottom", rect.bottom);
    profile.WriteInt(section, "Right", rect.right);
    profile.WriteInt(section, "Visible", bar.IsWindowVisible() ? 1 : 0);
}

bool LoadToolbarState(const Platform::Profile& profile, std::string_view name, Platform::ControlBar& bar)
{
    Platform::DockManager* dock = bar.GetDockManager();
    // Without a dock manager nothing can be placed, and the bar stays untouched.
    if (dock == nullptr)
        return false;
    const std::string section = ToolbarSection(name);
    const uint32_t style = uint32_t(profile.GetInt(section, "Style", 0));
    const int32_t top = ProfileEdge(profile, section, "Top");
    const int32_t left = ProfileEdge(profile, section, "Left");
    const int32_t bottom = ProfileEdge(profile, section, "Bottom");
    const int32_t right = ProfileEdge(profile, section, "Right");
    if ((style & Platform::kBarFloating) != 0)
    {
        // Floated at the origin first, because the floating frame is the bar's parent only after
        // that. The frame then moves to the saved corner with its own size: 200 by 60 at left 100,
        // top 50 gives the rectangle 100, 50, 300, 110. The saved right and bottom are not used.
        dock->FloatControlBar(bar, {0, 0});
        Platform::UiRect frame;
        Platform::GetDesktop().GetWindowRect(bar.GetParent(), frame);
        Platform::GetDesktop().MoveWindow(bar.GetParent(), {left, top, left + frame.Width(), top + frame.Height()});
    }
    else
    {
        // Dock bar 0 lets the bar's own side choose; a side the bar may not take falls to its first allowed.
        std::optional<Platform::DockSite> site = Platform::DockSiteOfStyle(style & bar.GetDockingSides());
        // The side is sought in three steps: the saved style limited to the allowed sides, then
        // the alignment the bar has now, then the first site it allows. If none fits, it docks at
        // the top.
        if (!site)
            site = Platform::DockSiteOfStyle(bar.GetBarStyle() & Platform::kBarAlignMask);
        for (int32_t s = 0; !site && s < Platform::kDockSiteCount; ++s)
            if ((bar.GetDockingSides() & Platform::DockSideOf(Platform::DockSite(s))) != 0)
                site = Platform::DockSite(s);
        const Platform::UiRect rect{left, top, right, bottom};
        // Edges that add up to zero, as they do when nothing was saved, are taken as no rectangle,
        // and null leaves the position to the dock manager.
        const bool none = int64_t(top) + left + bottom + right == 0;
        dock->DockControlBar(bar, site.value_or(Platform::DockSite::Top), none ? nullptr : &rect);
    }
    // Done last, after the bar has its place. A bar without a saved value is shown.
    dock->ShowControlBar(bar, profile.GetInt(section, "Visible", 1) != 0);
    return true;
}
