/*
 * Stores menus, accelerators, strings, tool bars and dialogs in maps keyed by number, and turns
 * dialog units and marked menu texts into what a window draws. Registration copies or moves the
 * data into the set, so the caller's spans need not outlive the call. Lookups share one helper and
 * hand out pointers or views into the maps, which hold until that entry is replaced or the set is
 * cleared.
 */
#include "Platform/Ui/Resources.h"

#include <utility>

namespace Platform
{
namespace
{
// Rounded to the nearest pixel, halves away from zero.
int32_t ScaleDialogUnits(int32_t value, int32_t base, int32_t per)
{
    // The product is taken in 64 bits so that a large coordinate cannot overflow before the
    // division.
    const int64_t scaled = int64_t(value) * base;
    // Division truncates toward zero, so a negative value is rounded as its positive mirror: 3
    // horizontal units give 18/4 = 4.5, hence 5 pixels, and -3 gives -5.
    return int32_t(scaled >= 0 ? (scaled + per / 2) / per : -((-scaled + per / 2) / per));
}
} // namespace

UiRect DialogUnitsToPixels(const UiRect& units)
{
    // The edges are converted, not the width and height, so two controls that share an edge in
    // dialog units still share it in pixels.
    auto x = [](int32_t value) { return ScaleDialogUnits(value, kDialogBaseUnitX, 4); };
    auto y = [](int32_t value) { return ScaleDialogUnits(value, kDialogBaseUnitY, 8); };
    return {x(units.left), y(units.top), x(units.right), y(units.bottom)};
}

void AddDialogControl(DialogTemplate& dialog, std::string_view className, int32_t id, std::string_view text,
                      int32_t left, int32_t top, int32_t width, int32_t height, uint32_t style)
{
    DialogControlTemplate control;
    control.className = className;
    control.id = id;
    control.text = text;
    control.rect = {left, top, left + width, top + height};
    control.style = kStyleVisible | style;
    dialog.controls.push_back(std::move(control));
}

void ResourceSet::AddMenu(uint32_t id, std::span<const MenuTemplateItem> items)
{
    m_Menus[id].assign(items.begin(), items.end());
}

void ResourceSet::AddAccelerators(uint32_t id, std::span<const AcceleratorEntry> entries)
{
    m_Accelerators[id].assign(entries.begin(), entries.end());
}

void ResourceSet::AddStrings(std::span<const StringEntry> entries)
{
    for (const StringEntry& entry : entries)
        m_Strings[entry.id] = entry.text;
}

void ResourceSet::AddToolBar(uint32_t id, ToolBarTemplate layout)
{
    m_ToolBars[id] = std::move(layout);
}

void ResourceSet::AddDialog(uint32_t id, DialogTemplate layout)
{
    m_Dialogs[id] = std::move(layout);
}

template <class Map>
static const typename Map::mapped_type* FindResource(const Map& map, uint32_t id)
{
    const auto found = map.find(id);
    return found == map.end() ? nullptr : &found->second;
}

const std::vector<MenuTemplateItem>* ResourceSet::FindMenu(uint32_t id) const
{
    return FindResource(m_Menus, id);
}

const std::vector<AcceleratorEntry>* ResourceSet::FindAccelerators(uint32_t id) const
{
    return FindResource(m_Accelerators, id);
}

const ToolBarTemplate* ResourceSet::FindToolBar(uint32_t id) const
{
    return FindResource(m_ToolBars, id);
}

const DialogTemplate* ResourceSet::FindDialog(uint32_t id) const
{
    return FindResource(m_Dialogs, id);
}

std::string_view ResourceSet::FindString(uint32_t id) const
{
    // The view points into the stored string and is not a copy.
    const std::string* text = FindResource(m_Strings, id);
    return text ? std::string_view(*text) : std::string_view();
}

void ResourceSet::Clear()
{
    m_Menus.clear();
    m_Accelerators.clear();
    m_Strings.clear();
    m_ToolBars.clear();
    m_Dialogs.clear();
}

ResourceSet& GetResources()
{
    static ResourceSet resources;
    return resources;
}

std::string PlainMenuText(std::string_view text)
{
    std::string plain;
    for (size_t i = 0; i < text.size() && text[i] != '\t'; ++i)
    {
        // The character after a mark is taken as it is, which is how "&&" leaves one '&'; a mark
        // at the very end is dropped. "&Open\tCtrl+O" gives "Open".
        if (text[i] == '&' && i + 1 < text.size())
            ++i;
        else if (text[i] == '&')
            continue;
        plain += text[i];
    }
    return plain;
}
} // namespace Platform
