// Menus: the menu bar of a frame and the popups below it, as items with a command, a text and the
// state the command-update pass gives them (enabled, checked, text). A window's menu bar is held by
// pointer (the owner keeps the menu); the menu loop (F10, Alt) and popups shown at a point go through
// the modal host as requests of kind Menu that carry the menu, and a command chosen from a greyed
// item is refused. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Ui/Resources.h"
#include "Platform/Ui/WindowTypes.h"

namespace Platform
{
class CommandRouteCache;
class CommandTarget;

class Menu
{
  public:
    struct Item
    {
        uint32_t id = 0;
        std::string text;
        bool separator = false;
        bool enabled = true;
        // 0 unchecked, 1 checked, 2 indeterminate.
        int32_t check = 0;
        std::unique_ptr<Menu> popup;
        // Where the update pass's route cache keeps the command.
        uint32_t routeHint = 0;
    };

    // Items of a layout that break its levels (a first item deeper than 0, a jump of more than one
    // level) are refused: the menu then holds what came before.
    static std::unique_ptr<Menu> FromTemplate(std::span<const MenuTemplateItem> items);

    void AppendItem(uint32_t id, std::string_view text, uint32_t flags = 0);
    void AppendSeparator();
    Menu& AppendPopup(std::string_view text);
    void Clear() { m_Items.clear(); }

    size_t GetItemCount() const { return m_Items.size(); }
    const Item& GetItem(size_t index) const { return m_Items[index]; }
    Menu* GetPopup(size_t index) const { return index < m_Items.size() ? m_Items[index].popup.get() : nullptr; }
    // The first command item with the identifier, popups searched depth first; null when none.
    const Item* FindItem(uint32_t id) const;
    // A path of plain texts (see PlainMenuText) separated by '/', as "File/Save"; null when none.
    const Item* FindItemByPath(std::string_view path) const;

    // Every item with the identifier; false when none has it.
    bool EnableItem(uint32_t id, bool enable);
    bool CheckItem(uint32_t id, int32_t check);
    bool SetItemText(uint32_t id, std::string_view text);

    // The update pass: each command item takes the state the route's update handlers give it (a
    // command no handler updates is enabled when a target would run it). A new text replaces the
    // item's only when a handler gave one. Answers the number of items updated.
    size_t UpdateCommands(CommandTarget& route, CommandRouteCache* cache = nullptr);
    size_t GetCommandCount() const;

    // One line per item, indented by depth: "[x]" checked, "[-]" greyed.
    void Dump(std::string& out, int32_t depth) const;

  private:
    template <class Visit>
    bool ForEachWithId(uint32_t id, Visit visit);
    std::vector<Item> m_Items;
};

// The menu bar of a window, null for none. The window's menu loop hands it to the modal host.
void SetWindowMenu(WindowId window, Menu* menu);
Menu* GetWindowMenu(WindowId window);

// Shows a popup at a screen point through the modal host (kind Menu). With route, the update pass
// runs first. The chosen command is sent to owner as kMessageCommand, unless kTrackReturnCommand;
// answers the chosen command (0 when none or greyed).
constexpr uint32_t kTrackReturnCommand = 0x0100;
int32_t TrackPopupMenu(Menu& menu, uint32_t flags, UiPoint screen, WindowId owner, CommandTarget* route = nullptr);
} // namespace Platform
