// The property rows' pop-up menus as resource data: each menu is one pop-up whose items the row shows.
#include <span>

#include "Libs/Editor/Properties/PropertyEditor.h"
#include "Platform/Ui/Menu.h"
#include "Platform/Ui/Resources.h"

namespace
{
using Platform::MenuTemplateItem;
using Platform::kMenuItemPopup;
using Platform::kMenuItemSeparator;

// The first entry is the pop-up that MakePropertyMenu takes out with GetPopup(0); the entries
// after it become the row's menu. A new item must therefore go below it.
constexpr MenuTemplateItem kPropertyObjectMenu[] = {
    {0, 0, "Object", kMenuItemPopup},
    {1, kPropertyCommandSet, "&Set", 0},
    {1, kPropertyCommandClear, "&Clear", 0},
    {1, 0, "", kMenuItemSeparator},
    {1, kPropertyCommandCut, "&Cut", 0},
    {1, kPropertyCommandCopy, "&Copy", 0},
    {1, kPropertyCommandPaste, "&Paste", 0},
    {1, 0, "", kMenuItemSeparator},
    {1, kPropertyCommandLoad, "&Load", 0},
    {1, kPropertyCommandSave, "&Save", 0},
    {1, 0, "", kMenuItemSeparator},
    {1, kPropertyCommandBrowse, "&Browse", 0},
};
// Holds none of the commands that GreyPropertyMenuItems spares, so a read-only list shows this
// menu with all its commands greyed.
constexpr MenuTemplateItem kPropertyListMenu[] = {
    {0, 0, "List", kMenuItemPopup},
    {1, kPropertyCommandAdd, "&Add", 0},
    {1, 0, "", kMenuItemSeparator},
    {1, kPropertyCommandPasteFirst, "&Paste First", 0},
    {1, kPropertyCommandPasteLast, "&Paste Last", 0},
    {1, 0, "", kMenuItemSeparator},
    {1, kPropertyCommandLoad, "&Load", 0},
};
constexpr MenuTemplateItem kPropertyElementMenu[] = {
    {0, 0, "Element", kMenuItemPopup},
    {1, kPropertyCommandDelete, "&Delete", 0},
    {1, 0, "", kMenuItemSeparator},
    {1, kPropertyCommandCut, "&Cut", 0},
    {1, kPropertyCommandCopy, "&Copy", 0},
    {1, kPropertyCommandPaste, "&Paste", 0},
    {1, 0, "", kMenuItemSeparator},
    {1, kPropertyCommandMoveUp, "&Move Up", 0},
    {1, kPropertyCommandMoveDown, "&Move Down", 0},
    {1, 0, "", kMenuItemSeparator},
    {1, kPropertyCommandSave, "&Save", 0},
    {1, 0, "", kMenuItemSeparator},
    {1, kPropertyCommandBrowse, "&Browse", 0},
};

// Works by command id. Id 0 is passed over because the templates give it to separators, which have
// no command to switch off.
void GreyPropertyMenuItems(Platform::Menu& menu)
{
    for (size_t i = 0; i < menu.GetItemCount(); ++i)
    {
        const uint32_t id = menu.GetItem(i).id;
        // Saving and opening change nothing.
        if (id != 0 && id != kPropertyCommandSave && id != kPropertyCommandBrowse)
            menu.EnableItem(id, false);
    }
}
} // namespace

void AddPropertyEditorMenus()
{
    Platform::ResourceSet& resources = Platform::GetResources();
    // One lookup answers for all three menus, since they are added together below; calling this
    // again is harmless.
    if (resources.FindMenu(kPropertyMenuList) != nullptr)
        return;
    resources.AddMenu(kPropertyMenuObject, kPropertyObjectMenu);
    resources.AddMenu(kPropertyMenuList, kPropertyListMenu);
    resources.AddMenu(kPropertyMenuElement, kPropertyElementMenu);
}

// The caller owns the menu it gets. Null means that the id has no template or that the template
// does not begin with a pop-up.
std::unique_ptr<Platform::Menu> MakePropertyMenu(uint32_t menu, bool readOnly)
{
    // Registering here frees callers from having to call AddPropertyEditorMenus first.
    AddPropertyEditorMenus();
    const std::vector<MenuTemplateItem>* items = Platform::GetResources().FindMenu(menu);
    if (items == nullptr)
        return nullptr;
    std::unique_ptr<Platform::Menu> bar = Platform::Menu::FromTemplate(*items);
    if (bar == nullptr || bar->GetItemCount() == 0 || bar->GetPopup(0) == nullptr)
        return nullptr;
    // The pop-up itself is the row's menu.
    auto popup = std::make_unique<Platform::Menu>();
    // The bar goes away when this function returns, so the items are copied into a menu of their
    // own. Just separators, ids and texts are carried over; a nested pop-up in a template would
    // lose its items here.
    const Platform::Menu& source = *bar->GetPopup(0);
    for (size_t i = 0; i < source.GetItemCount(); ++i)
    {
        const Platform::Menu::Item& item = source.GetItem(i);
        if (item.separator)
            popup->AppendSeparator();
        else
            popup->AppendItem(item.id, item.text);
    }
    // Must follow the copying, because the greying acts on the items already in the new menu.
    if (readOnly)
        GreyPropertyMenuItems(*popup);
    return popup;
}
