/*
 * Builds menus as trees of items, keeps their state current and runs popups through the modal
 * host. Each popup is a menu owned by its item, so searches, state changes, the update pass and
 * the dump all recurse through the same structure. Commands are found by identifier, and popup
 * items and separators never count as commands. A separate map ties windows to menu bars without
 * owning them.
 */
#include "Platform/Ui/Menu.h"

#include <map>

#include "Platform/Ui/Desktop.h"
#include "Platform/Ui/MessageMap.h"
#include "Platform/Ui/ModalHost.h"

namespace Platform
{
std::unique_ptr<Menu> Menu::FromTemplate(std::span<const MenuTemplateItem> items)
{
    auto root = std::make_unique<Menu>();
    // The menus open at each level; the deepest last.
    std::vector<Menu*> open{root.get()};
    for (size_t i = 0; i < items.size(); ++i)
    {
        const MenuTemplateItem& item = items[i];
        if (item.level >= open.size())
            break;
        // Going back to a shallower level closes the deeper popups. After a popup at level 0 and
        // another at level 1, three menus are open; an item at level 0 then cuts the list to the
        // root alone.
        open.resize(item.level + 1u);
        Menu& into = *open.back();
        if ((item.flags & kMenuItemPopup) != 0)
            open.push_back(&into.AppendPopup(item.text ? item.text : ""));
        else if ((item.flags & kMenuItemSeparator) != 0)
            into.AppendSeparator();
        else
            into.AppendItem(item.id, item.text ? item.text : "", item.flags);
    }
    return root;
}

void Menu::AppendItem(uint32_t id, std::string_view text, uint32_t flags)
{
    Item item;
    item.id = id;
    item.text = text;
    item.enabled = (flags & kMenuItemGrayed) == 0;
    // The flags can give only unchecked or checked; the indeterminate state comes later, from
    // CheckItem or the update pass.
    item.check = (flags & kMenuItemChecked) != 0 ? 1 : 0;
    m_Items.push_back(std::move(item));
}

void Menu::AppendSeparator()
{
    Item item;
    item.separator = true;
    m_Items.push_back(std::move(item));
}

Menu& Menu::AppendPopup(std::string_view text)
{
    Item item;
    item.text = text;
    item.popup = std::make_unique<Menu>();
    m_Items.push_back(std::move(item));
    // The popup lives on the heap, so this reference stays valid when more items make the vector
    // move its storage. FromTemplate relies on that for its open menus.
    return *m_Items.back().popup;
}

const Menu::Item* Menu::FindItem(uint32_t id) const
{
    for (const Item& item : m_Items)
    {
        if (item.popup)
        {
            if (const Item* found = item.popup->FindItem(id))
                return found;
        }
        else if (!item.separator && item.id == id)
            return &item;
    }
    return nullptr;
}

const Menu::Item* Menu::FindItemByPath(std::string_view path) const
{
    const size_t slash = path.find('/');
    // Without a slash the whole path is the name; with "File/Save" this is "File" and the
    // recursion below gets "Save".
    const std::string_view first = path.substr(0, slash);
    for (const Item& item : m_Items)
    {
        if (item.separator || PlainMenuText(item.text) != first)
            continue;
        if (slash == std::string_view::npos)
            return &item;
        // The first popup with a matching text decides the result, even if the rest of the path
        // isn't in it. A plain command of that name is passed over, since nothing can lie below
        // it.
        if (item.popup)
            return item.popup->FindItemByPath(path.substr(slash + 1));
    }
    return nullptr;
}

template <class Visit>
bool Menu::ForEachWithId(uint32_t id, Visit visit)
{
    bool any = false;
    for (Item& item : m_Items)
    {
        // The recursive call stands before the "or" so that it runs even after an earlier match;
        // the other way round, later popups would be skipped.
        if (item.popup)
            any = item.popup->ForEachWithId(id, visit) || any;
        else if (!item.separator && item.id == id)
        {
            visit(item);
            any = true;
        }
    }
    return any;
}

bool Menu::EnableItem(uint32_t id, bool enable)
{
    return ForEachWithId(id, [enable](Item& item) { item.enabled = enable; });
}

bool Menu::CheckItem(uint32_t id, int32_t check)
{
    return ForEachWithId(id, [check](Item& item) { item.check = check; });
}

bool Menu::SetItemText(uint32_t id, std::string_view text)
{
    return ForEachWithId(id, [text](Item& item) { item.text = text; });
}

size_t Menu::UpdateCommands(CommandTarget& route, CommandRouteCache* cache)
{
    size_t updated = 0;
    // One state serves all items of this menu, so its text buffer can be reused between them.
    CommandState state;
    for (Item& item : m_Items)
    {
        if (item.popup)
            updated += item.popup->UpdateCommands(route, cache);
        else if (!item.separator && item.id != 0)
        {
            // The hint belongs to the item, so each item keeps its own place in the cache from one
            // pass to the next.
            UpdateCommand(route, item.id, cache, state, &item.routeHint);
            item.enabled = state.enabled;
            item.check = state.check;
            // Assigned, not moved: the item's text keeps its storage from frame to frame.
            if (!state.text.empty() && state.text != item.text)
                item.text = state.text;
            ++updated;
        }
    }
    return updated;
}

size_t Menu::GetCommandCount() const
{
    // Counts the same items that UpdateCommands visits: commands at any depth with an identifier
    // other than 0.
    size_t count = 0;
    for (const Item& item : m_Items)
        count += item.popup ? item.popup->GetCommandCount() : (!item.separator && item.id != 0 ? 1 : 0);
    return count;
}

namespace
{
// One item a line: the tab before an accelerator's name is shown as "\t".
std::string DumpText(const std::string& text)
{
    std::string shown;
    for (char c : text)
        shown += c == '\t' ? std::string("\\t") : c == '\n' ? std::string("\\n") : std::string(1, c);
    return "\"" + shown + "\"";
}
} // namespace

void Menu::Dump(std::string& out, int32_t depth) const
{
    for (const Item& item : m_Items)
    {
        out.append(size_t(depth) * 2, ' ');
        if (item.separator)
            out += "----\n";
        else if (item.popup)
        {
            out += DumpText(item.text) + "\n";
            item.popup->Dump(out, depth + 1);
        }
        else
        {
            out += item.check == 1 ? "[x] " : item.check == 2 ? "[?] " : "[ ] ";
            out += DumpText(item.text) + " " + std::to_string(item.id) + (item.enabled ? "" : " greyed") + "\n";
        }
    }
}

namespace
{
// The map is made on first use and holds plain pointers, so a menu must outlive its entry or be
// taken out with a null SetWindowMenu first.
std::map<WindowId, Menu*>& WindowMenus()
{
    static std::map<WindowId, Menu*> menus;
    return menus;
}
} // namespace

void SetWindowMenu(WindowId window, Menu* menu)
{
    if (menu)
        WindowMenus()[window] = menu;
    else
        WindowMenus().erase(window);
}

Menu* GetWindowMenu(WindowId window)
{
    // Handles are never reused, so a stale entry can only belong to a window that is gone.
    const auto found = WindowMenus().find(window);
    if (found == WindowMenus().end())
        return nullptr;
    // Entries of closed windows are dropped only when somebody asks for them.
    if (!GetDesktop().IsWindow(window))
    {
        WindowMenus().erase(found);
        return nullptr;
    }
    return found->second;
}

// Updates the items, lets the host choose, then checks the answer against the menu before anything
// is sent. The owner handles the command before this returns, because the message is sent rather
// than queued.
int32_t TrackPopupMenu(Menu& menu, uint32_t flags, UiPoint screen, WindowId owner, CommandTarget* route)
{
    // This must come before the request, since both the host and the check on the answer below
    // read the items' enabled state.
    if (route)
        menu.UpdateCommands(*route);
    ModalRequest request;
    request.kind = ModalKind::Menu;
    request.owner = owner;
    request.menu = &menu;
    request.point = screen;
    const int32_t chosen = GetModalHost().Answer(request).result;
    // Zero and negative answers are sorted out before the cast, which would turn -1 into a huge
    // identifier.
    const Menu::Item* item = chosen > 0 ? menu.FindItem(uint32_t(chosen)) : nullptr;
    // A host may answer anything: only an enabled item of this menu counts.
    if (!item || !item->enabled)
        return 0;
    if ((flags & kTrackReturnCommand) == 0 && owner != kNoWindow)
        GetDesktop().SendMessage(owner, kMessageCommand, MakeWParam(uint32_t(chosen), 0), 0);
    return chosen;
}
} // namespace Platform
