// The dock bar of an object-list pane: a dialog bar (template 130) whose tree control (1000) mirrors a
// cObjectListTree and turns a person's gestures into the tree's and the commands' operations: selection,
// context menu, keys, double click, and drag and drop between folders. It owns no objects. Which folders
// are open is kept in the settings store, section "Editor\ObjectListDialogs\<title>", one number 1.0 per
// open folder keyed by its path ("/Root/Units"). Main thread only.
//
// The window-state helpers keep a window's rectangle and visibility, and a control bar's placement, in the
// application profile; the profile is outside input, so every value read is bounded before use.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "Libs/Editor/ObjectLists/ObjectListTree.h"
#include "Libs/Objects/ObjectRef.h"
#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/String.h"
#include "Platform/Ui/Cursor.h"
#include "Platform/Ui/Dialogs.h"
#include "Platform/Ui/Profile.h"
#include "Platform/Ui/TreeControl.h"

constexpr int32_t kObjectListDialogId = 130;
constexpr int32_t kObjectListTreeId = 1000;
constexpr int32_t kObjectListImagesId = 24000;
// CBRS_ALIGN_RIGHT | CBRS_BORDER_LEFT.
constexpr uint32_t kObjectListBarStyle = 0x4100;
inline constexpr const char* kObjectListSettingsSection = "Editor\\ObjectListDialogs\\";

enum eObjectListImage : int32_t
{
    kObjectListImageOpenFolder = 0,
    kObjectListImageClosedFolder = 1,
    kObjectListImageItem = 2,
};

// Template 130: 186 x 207 units, the tree 1000 at 7, 7, 172 x 193.
Platform::DialogTemplate MakeObjectListDialogTemplate();
// Bitmap 24000: 48 x 13 pixels (0x00RRGGBB), three pictures on the mask colour 0x180000.
std::vector<uint32_t> MakeObjectListImageStrip();

class cObjectListBar : public Platform::DialogBar, public cObjectListBarSeam, public Platform::TreeControlListener
{
public:
    cObjectListBar(Platform::WindowObject* owner, const cString& title, const cString& settingsKey = cString());
    ~cObjectListBar() override;

    static const Platform::MessageMapBase* ThisMessageMap();
    const Platform::MessageMapBase* GetMessageMap() const override { return ThisMessageMap(); }

    // The bar in parent from the dialog template (130 is ours), docked at the owner frame's right when
    // it docks, hidden. False when a window is refused.
    bool Create(Platform::WindowObject* parent, int32_t templateId, uint32_t barStyle, int32_t controlId) override;
    void AttachTree(cObjectListTree* model) override;
    // The first show opens the saved folders, or the root when none was saved.
    void Show() override;
    void Hide() override;
    Platform::WindowObject& GetWindow() override { return *this; }
    std::vector<std::string> GetLines() const override;
    using cObjectListBarSeam::GetHandle;
    using cObjectListBarSeam::GetParent;
    using cObjectListBarSeam::IsWindowVisible;

    virtual bool RestoreExpandState();
    virtual void SaveExpandState();
    virtual void SetCommandKey(const cString& key) { m_CommandKey = key; }
    // A pane's text for its bar is its key: the owner its menu and keys offer commands for.
    void SetBarText(const cString& text) override
    {
        cObjectListBarSeam::SetBarText(text);
        SetCommandKey(text);
    }
    virtual const cString& GetCommandKey() const { return m_CommandKey; }

    static bool SetItemNode(Platform::TreeControl& control, Platform::TreeItem item, cOLTNode* node);
    // Exactly the items showing these objects end selected; the model hears once.
    void SelectObjects(const tPtrArray<cObject*>& objects);
    // Appends the objects of the selected items, a selected folder giving every item below it.
    void GetSelectedObjects(tPtrArray<cObject*>& objects) const;
    // The objects the last gesture handed to the commands.
    const tPtrArray<cObject*>& GetCommandObjects() const { return m_Selected; }

    // Told what a person sees change: "Speech Actors shown: Root at 560,240 button 548,240" (the top row's
    // text and button in the top-level window's client area), "Speech Actors: /Root closed". Null: none.
    static void SetTreeReport(std::function<void(const std::string&)> report);

    Platform::TreeControl& GetTree() { return m_Tree; }
    const Platform::ImageList& GetImages() const { return m_Images; }
    cObjectListTree* GetModel() const { return m_Model.Get(); }
    bool IsDragging() const { return m_Dragging; }
    cString GetSettingsSection() const;

protected:
    void DoDataExchange(Platform::DataExchange& exchange) override;
    void OnSizedOrDocked(int32_t width, int32_t height, bool floating) override;
    bool PreTranslateMessage(Platform::QueuedMessage& message) override;
    void OnLeftUp(Platform::UiPoint point) override;
    void OnMouseMove(Platform::UiPoint point) override;

    void OnTreeBeginDrag(Platform::TreeControl&, Platform::TreeItem item) override;
    void OnTreeKeyDown(Platform::TreeControl&, uint32_t key) override;
    void OnTreeItemChanged(Platform::TreeControl&, Platform::TreeItem, bool wasSelected, bool selected) override;
    void OnTreeItemExpanded(Platform::TreeControl&, Platform::TreeItem item, bool expanded) override;
    void OnTreeRightClick(Platform::TreeControl&, Platform::UiPoint) override;
    void OnTreeDoubleClick(Platform::TreeControl&, Platform::UiPoint) override;

private:
    enum class eCollect
    {
        Selection,
        Commands,
        Drag,
    };
    // The selected items (and, as the use asks, the items below selected ones), in tree order.
    std::vector<Platform::TreeItem> Collect(eCollect use) const;
    void CollectForCommands();
    std::vector<cOLTNode*> DraggedNodes() const;
    bool MayDrop(const std::vector<cOLTNode*>& nodes, cOLTNode* target) const;
    // The tree item under a point of the bar's client area, 0 for none; outside tells a point off the tree.
    Platform::TreeItem ItemAt(Platform::UiPoint barPoint, bool& outside) const;
    void EndDrag();
    // Every folder item below the top, depth first, with its path ("/Root/Units").
    void ForEachFolder(const std::function<void(Platform::TreeItem, const std::string&)>& visit) const;
    void ShowThroughOwner(bool show);
    void OnDestroyBar();

    Platform::TreeControl m_Tree;
    cString m_CommandKey;
    bool m_Creating = false;
    bool m_Dragging = false;
    Platform::CursorId m_SavedCursor = Platform::kNoCursor;
    tObjectRef<cObjectListTree> m_Model;
    tPtrArray<cObject*> m_Selected{1};
    Platform::WindowObject* m_Owner = nullptr;
    Platform::ImageList m_Images;
    bool m_FirstShow = true;
    bool m_NotifySelection = true;
};

// Installs the bar's maker for the panes (MakeObjectListBar).
void InstallObjectListBar();

// "Top", "Left", "Bottom", "Right" of the window's screen rectangle in the section.
void SaveWindowRect(Platform::Profile& profile, std::string_view section, const Platform::WindowObject& window);
// Applied only when Right + Bottom > 0; a width or height below 0 becomes 0.
void LoadWindowRect(const Platform::Profile& profile, std::string_view section, Platform::WindowObject& window);
void SaveWindowVisible(Platform::Profile& profile, std::string_view section, const Platform::WindowObject& window);
// "Visible" (default 0) shows or hides the window.
void LoadWindowVisible(const Platform::Profile& profile, std::string_view section, Platform::WindowObject& window);
// Section "Toolbars\<name>": "Style", the rectangle of the floating frame (floating) or of the dock site
// holding the bar, "Visible".
void SaveToolbarState(Platform::Profile& profile, std::string_view name, const Platform::ControlBar& bar);
// A floating style floats the bar with its frame's corner at Left, Top; else the bar docks at its style's
// side (at the saved rectangle unless all four edges are 0). "Visible" defaults to 1. False when the bar
// has no dock manager.
bool LoadToolbarState(const Platform::Profile& profile, std::string_view name, Platform::ControlBar& bar);
