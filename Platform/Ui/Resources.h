// The editors' resources as C++ data: menus, accelerator tables, string tables, tool-bar layouts and
// dialog layouts, kept by number in one resource set as the program's resources are looked up by
// number. Dialog layouts are in dialog units; the desktop converts them with fixed base units (no font
// is measured), so a layout has the same pixel size on every machine.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Ui/WindowTypes.h"

namespace Platform
{
// Menu item flags.
constexpr uint32_t kMenuItemSeparator = 0x0800;
constexpr uint32_t kMenuItemGrayed = 0x0001;
constexpr uint32_t kMenuItemChecked = 0x0008;
// Opens a popup: the items that follow one level deeper are its own.
constexpr uint32_t kMenuItemPopup = 0x0010;

// One item of a menu layout. Level 0 is the menu bar; the items after a popup with a level one
// greater belong to it. Texts mark the mnemonic with '&' and put an accelerator's name after a tab.
struct MenuTemplateItem
{
    uint8_t level = 0;
    uint32_t id = 0;
    const char* text = "";
    uint32_t flags = 0;
};

// Accelerator flags: the key is a virtual-key code (else a character code, matched as typed).
constexpr uint8_t kAcceleratorVirtualKey = 0x01;
constexpr uint8_t kAcceleratorShift = 0x04;
constexpr uint8_t kAcceleratorControl = 0x08;
constexpr uint8_t kAcceleratorAlt = 0x10;

struct AcceleratorEntry
{
    uint8_t flags = 0;
    uint16_t key = 0;
    uint16_t command = 0;
};

struct StringEntry
{
    uint32_t id = 0;
    const char* text = "";
};

// A tool bar's buttons left to right; command 0 is a separator.
struct ToolBarTemplate
{
    int32_t buttonWidth = 16;
    int32_t buttonHeight = 15;
    std::vector<uint32_t> commands;
};

struct DialogControlTemplate
{
    std::string className;
    std::string text;
    int32_t id = 0;
    UiRect rect; // dialog units, in the dialog's client area
    uint32_t style = 0;
};

struct DialogTemplate
{
    uint32_t style = 0;
    UiRect rect; // dialog units
    std::string caption;
    std::string fontName;
    int32_t fontPoints = 8;
    std::vector<DialogControlTemplate> controls;
};

// Appends a visible control: its class, id and text at (left, top), width by height dialog units, with
// the style bits given besides kStyleVisible.
void AddDialogControl(DialogTemplate& dialog, std::string_view className, int32_t id, std::string_view text,
                      int32_t left, int32_t top, int32_t width, int32_t height, uint32_t style = 0);

// The fixed dialog base units: a horizontal unit is a quarter of kDialogBaseUnitX pixels, a vertical
// unit an eighth of kDialogBaseUnitY; pixels are rounded to the nearest, halves away from zero.
constexpr int32_t kDialogBaseUnitX = 6;
constexpr int32_t kDialogBaseUnitY = 13;
UiRect DialogUnitsToPixels(const UiRect& units);

class ResourceSet
{
  public:
    // An identifier given twice replaces the earlier resource of its kind.
    void AddMenu(uint32_t id, std::span<const MenuTemplateItem> items);
    void AddAccelerators(uint32_t id, std::span<const AcceleratorEntry> entries);
    void AddStrings(std::span<const StringEntry> entries);
    void AddToolBar(uint32_t id, ToolBarTemplate layout);
    void AddDialog(uint32_t id, DialogTemplate layout);

    // Null (empty) when the set has no such resource.
    const std::vector<MenuTemplateItem>* FindMenu(uint32_t id) const;
    const std::vector<AcceleratorEntry>* FindAccelerators(uint32_t id) const;
    const ToolBarTemplate* FindToolBar(uint32_t id) const;
    const DialogTemplate* FindDialog(uint32_t id) const;
    // The empty text for an unknown identifier.
    std::string_view FindString(uint32_t id) const;

    void Clear();

  private:
    std::map<uint32_t, std::vector<MenuTemplateItem>> m_Menus;
    std::map<uint32_t, std::vector<AcceleratorEntry>> m_Accelerators;
    std::map<uint32_t, std::string> m_Strings;
    std::map<uint32_t, ToolBarTemplate> m_ToolBars;
    std::map<uint32_t, DialogTemplate> m_Dialogs;
};

// The program's resources; the editors add theirs when they are first made.
ResourceSet& GetResources();

// Menu and button texts without their '&' marks ("&&" stays one '&') and without an accelerator's
// name after the tab.
std::string PlainMenuText(std::string_view text);
} // namespace Platform
