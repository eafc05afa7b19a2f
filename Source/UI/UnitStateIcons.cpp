/*
 * Reads icon definitions from an INF file and keeps, for one actor, a priority-ordered set of bar
 * gadgets showing the icons that apply. Adding an icon looks its definition up by name, inserts it
 * by priority, then lays the whole set out again and reapplies the flashing state. Layout runs in
 * two passes over the icons, since a centred group's width must be known before its first icon can
 * be placed. Icons hold only their name, so each step fetches the definition again from the
 * manager given to the set or, without one, from the shared instance.
 */
#include "Source/UI/UnitStateIcons.h"

#include <algorithm>

#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/InfFile.h"
#include "Libs/Runtime/Exception.h"
#include "Libs/Runtime/ExitList.h"
#include "Platform/System/DebugOutput.h"
#include "Source/UI/GadgetManager.h"

QV_DEFINE_DESCRIPTOR(cUnitStateIconManager, cReferencedObject, Creatable)
QV_DEFINE_DESCRIPTOR(cUnitStateIcons, cReferencedObject, Creatable)

namespace
{
constexpr const char* kStateIconsFile = "Inf/StateIcons.inf";
constexpr uint8_t kFlashingAlpha = 96;
constexpr int32_t kGroupIconCount = 10;
constexpr const char* kGroupIconPrefix = "SelectionGroup";

cUnitStateIconManager* g_StateIconManager = nullptr;

void DestroyStateIconManager()
{
    // Clearing the pointer matters: a later GetInstance would otherwise return the deleted manager
    // instead of making a new one.
    delete g_StateIconManager;
    g_StateIconManager = nullptr;
}

// The first two values of an entry that has them.
bool ReadCorner(cInfSection& section, const char* key, tVec2& corner)
{
    // The corner is written only on success, so a missing or one-value entry leaves the caller's
    // value as it was.
    const cInfEntry* entry = section.FindEntry(cString(key));
    if (entry == nullptr || entry->GetValueCount() < 2)
        return false;
    corner = tVec2{entry->GetNumber(0), entry->GetNumber(1)};
    return true;
}

int32_t ReadAlignment(cInfSection& section, const char* key, int32_t fallback, int32_t highest)
{
    const cInfEntry* entry = section.FindEntry(cString(key));
    if (entry == nullptr)
        return fallback;
    // Relayout uses these values directly as array indices, so the clamp is what keeps it inside
    // its 2 by 3 tables. With highest 2, an entry of 7 becomes 2 and -1 becomes 0.
    return std::clamp(entry->GetValueAsInt(0), 0, highest);
}

bool BeginsWith(const cString& name, const cString& prefix)
{
    // An empty prefix has length 0 and so matches every name.
    const int32_t length = prefix.GetLength();
    if (name.GetLength() < length)
        return false;
    for (int32_t i = 0; i < length; ++i)
        if (name[i] != prefix[i])
            return false;
    return true;
}
} // namespace

cUnitStateIconManager* cUnitStateIconManager::GetInstance()
{
    if (g_StateIconManager != nullptr)
        return g_StateIconManager;
    // The pointer is set before the file is read, so definitions read before an exception are
    // kept, and later calls return this instance without trying the file again.
    g_StateIconManager = new cUnitStateIconManager;
    RegisterAtExit(&DestroyStateIconManager);
    try
    {
        cInfFile file{cString(kStateIconsFile)};
        g_StateIconManager->Read(file.GetRoot());
    }
    catch (cException* error)
    {
        // A missing or unreadable file defines no icon; units then show none.
        Platform::DebugOutput(error->GetText().GetText());
        delete error;
    }
    g_StateIconManager->GiveImageToGadgets();
    return g_StateIconManager;
}

void cUnitStateIconManager::GiveImageToGadgets() const
{
    if (m_ImageName.IsEmpty())
        return;
    // There may be no level manager yet when the definitions are first read; AddIcon calls this
    // again for that reason. A texture already set is left alone.
    cGadgetManager* gadgets = cGadgetManager::GetLevelManager();
    if (gadgets != nullptr && gadgets->GetGadgetTexture().IsEmpty())
        gadgets->SetGadgetTexture(m_ImageName);
}

void cUnitStateIconManager::Read(cInfSection& root)
{
    for (int32_t i = 0; i < root.GetSectionCount(); ++i)
    {
        cInfSection* section = root.GetSection(i);
        if (section == nullptr)
            continue;
        if (section->Name == "Options")
        {
            if (const cInfEntry* image = section->FindEntry(cString("Image")))
                m_ImageName = image->GetValue(0).Text;
            continue;
        }
        tNamedDefinition named{section->Name, {}};
        tStateIconDefinition& definition = named.Definition;
        // Priority has no default, unlike the alignments and CanFlash: without it the section is
        // dropped along with any corners already read.
        const cInfEntry* priority = section->FindEntry(cString("Priority"));
        if (!ReadCorner(*section, "UV1", definition.UV1) || !ReadCorner(*section, "UV2", definition.UV2) ||
            priority == nullptr || priority->GetValueCount() < 1)
            continue;
        definition.Priority = priority->GetNumber(0);
        definition.VerticalAlignment = ReadAlignment(*section, "VerticalAlignment", 0, 1);
        definition.HorizontalAlignment = ReadAlignment(*section, "HorizontalAlignment", 1, 2);
        if (const cInfEntry* flash = section->FindEntry(cString("CanFlash")))
            definition.CanFlash = flash->GetValueAsInt(0) == 1;
        // Definitions are appended without a check for duplicates, and Find searches from the
        // front, so the earliest of two equal names wins. Growing the vector can move its
        // elements, so a pointer got from Find must not be kept across a Read.
        m_Definitions.push_back(named);
    }
}

const tStateIconDefinition* cUnitStateIconManager::Find(const cString& name) const
{
    for (const tNamedDefinition& named : m_Definitions)
        if (named.Name == name)
            return &named.Definition;
    return nullptr;
}

cUnitStateIcons::tIcon::tIcon(const cString& name)
    : Name(name), Gadget(20.0f, 3.0f, 0xFFFFFFFFu, 0x80808080u, 100.0f, -1.0f)
{
}

const cUnitStateIconManager& cUnitStateIcons::Definitions() const
{
    // For a set without its own manager, the first lookup in the process creates the shared one
    // and reads the file.
    return m_Definitions != nullptr ? *m_Definitions : *cUnitStateIconManager::GetInstance();
}

const tStateIconDefinition* cUnitStateIcons::Definition(const cString& name) const { return Definitions().Find(name); }

void cUnitStateIcons::SetPosition(const tVec3& position)
{
    m_Position = position;
    Relayout();
}

void cUnitStateIcons::SetRowOffset(int32_t row, float offset)
{
    // Other rows are ignored, as there are just two offsets. A new offset shows only at the next
    // Relayout, which this does not call.
    if (row == 0 || row == 1)
        m_RowOffsets[row] = offset;
}

void cUnitStateIcons::AddIcon(const cString& name)
{
    const tStateIconDefinition* adding = Definition(name);
    if (adding == nullptr)
        return;
    // The new icon goes before the first one of strictly lower priority, so equal priorities keep
    // their order of adding. With 5, 3, 3, 1 held, another 3 goes to index 3, before the 1; with
    // nothing lower it goes to the end.
    size_t at = m_Icons.size();
    for (size_t i = 0; i < m_Icons.size(); ++i)
        if (const tStateIconDefinition* held = Definition(m_Icons[i]->Name); held != nullptr && held->Priority < adding->Priority)
        {
            at = i;
            break;
        }
    auto icon = std::make_unique<tIcon>(name);
    // Taken before the move below, which leaves the local pointer null. The reference stays valid
    // because the icon lives on the heap and the vector moves only the pointer to it.
    cBarGadget& gadget = icon->Gadget;
    m_Icons.insert(m_Icons.begin() + std::ptrdiff_t(at), std::move(icon));
    Relayout();
    // Passing the stored state back brings the new icon into a flash already running; when
    // flashing is off the call changes nothing.
    SetFlashing(m_Flashing);
    // A level started after the first icon was read still gets the icons' texture.
    Definitions().GiveImageToGadgets();
    gadget.SetEnabled(m_Visible);
}

void cUnitStateIcons::RemoveIcons(const cString& prefix)
{
    for (size_t i = 0; i < m_Icons.size();)
    {
        if (!BeginsWith(m_Icons[i]->Name, prefix))
        {
            ++i;
            continue;
        }
        // The last takes the freed place and is looked at next.
        m_Icons[i] = std::move(m_Icons.back());
        // Removing the first of A, B, C, D leaves D, B, C, so the order of the rest can change. If
        // the match is itself the last, the move above is onto itself and this call destroys the
        // icon.
        m_Icons.pop_back();
    }
    Relayout();
    SetFlashing(m_Flashing);
}

cUnitStateIcons::tIcon* cUnitStateIcons::FindIcon(const cString& name)
{
    for (const std::unique_ptr<tIcon>& icon : m_Icons)
        if (icon->Name == name)
            return icon.get();
    return nullptr;
}

cString cUnitStateIcons::SelectionGroupIconName(int32_t group)
{
    cString name;
    name.Format("%s%d", kGroupIconPrefix, int(group));
    return name;
}

void cUnitStateIcons::SetSelectionGroupIcon(int32_t group)
{
    // Removal comes first and for any argument, so at most one group icon remains and an
    // out-of-range group such as -1 only clears.
    RemoveIcons(cString(kGroupIconPrefix));
    if (group >= 0 && group < kGroupIconCount)
        AddIcon(SelectionGroupIconName(group));
}

int32_t cUnitStateIcons::GetSelectionGroupIcon() const
{
    // The group is not stored: it is found by building each group's name and comparing it with the
    // icons held.
    for (int32_t group = 0; group < kGroupIconCount; ++group)
    {
        const cString name = SelectionGroupIconName(group);
        for (const std::unique_ptr<tIcon>& icon : m_Icons)
            if (icon->Name == name)
                return group;
    }
    return -1;
}

void cUnitStateIcons::SetRepairBlink(const cString& name, bool on)
{
    if (tIcon* icon = FindIcon(name))
    {
        icon->Gadget.AlphaBlinking = on;
        // The gadget manager rewrites a bar's look only when it is marked as changed, so without
        // this the new blink state might not be drawn.
        icon->Gadget.SetUpToDate(false);
    }
}

void cUnitStateIcons::SetAlpha(int32_t alpha)
{
    // Only the low eight bits count: 256 becomes 0 and -1 becomes 255.
    m_BaseAlpha = alpha & 0xFF;
    for (const std::unique_ptr<tIcon>& icon : m_Icons)
        icon->Gadget.SetAlpha(uint8_t(m_BaseAlpha));
}

void cUnitStateIcons::SetFlashing(bool flashing)
{
    // Stored before the early return, because AddIcon and RemoveIcons pass it back in to reapply
    // the state.
    m_Flashing = flashing;
    if (!flashing)
        return;
    for (const std::unique_ptr<tIcon>& icon : m_Icons)
    {
        const tStateIconDefinition* definition = Definition(icon->Name);
        if (definition == nullptr || !definition->CanFlash)
            continue;
        cBarGadget& gadget = icon->Gadget;
        gadget.ColourBlinking = true;
        gadget.SetUpToDate(false);
        gadget.FillBlinkColour = 0xFFFFFFFFu;
        gadget.BackBlinkColour = 0xFFFFFFFFu;
        gadget.SetAlpha(kFlashingAlpha);
    }
}

void cUnitStateIcons::SetFlashRate(float rate)
{
    m_FlashRate = rate;
    for (const std::unique_ptr<tIcon>& icon : m_Icons)
        icon->Gadget.BlinkFrequency = rate;
}

void cUnitStateIcons::SetVisible(bool visible)
{
    // Kept so that AddIcon can give an icon added later the same visibility.
    m_Visible = visible;
    for (const std::unique_ptr<tIcon>& icon : m_Icons)
        icon->Gadget.SetEnabled(visible);
}

void cUnitStateIcons::Relayout()
{
    const float w = m_IconWidth;
    const float s = m_IconSpacing;
    const float b = m_PanelWidth;
    // Looked up twice rather than kept: a unit's move lays its icons out, and makes no heap object for it.
    int32_t counts[2][3] = {};
    for (const std::unique_ptr<tIcon>& icon : m_Icons)
        if (const tStateIconDefinition* definition = Definition(icon->Name))
            ++counts[definition->VerticalAlignment][definition->HorizontalAlignment];
    float centredWidth[2];
    // Icon widths plus the gaps between them: three icons of 0.5 with spacing 0.2 take 1.5 + 0.4 =
    // 1.9. An empty group gives a negative width, which is never used because no icon is placed
    // from it.
    for (int32_t row = 0; row < 2; ++row)
        centredWidth[row] = float(counts[row][1]) * w + float(counts[row][1] - 1) * s;
    int32_t placed[2][3] = {};
    for (size_t i = 0; i < m_Icons.size(); ++i)
    {
        const tStateIconDefinition* definition = Definition(m_Icons[i]->Name);
        if (definition == nullptr)
            continue;
        const int32_t row = definition->VerticalAlignment;
        const int32_t group = definition->HorizontalAlignment;
        // The number of icons already placed in this row and group, which makes it this icon's
        // slot. Three centred icons of width 0.5 and spacing 0.2 get x = -0.95 + 0.25 = -0.7, then
        // 0 and 0.7. The left group starts at the panel's left edge and runs inwards; the right
        // group starts at the right edge, so its first icon is the outermost.
        const float n = float(placed[row][group]);
        float x = 0.0f;
        if (group == 0)
            x = n * (s + w) - 0.5f * b + 0.5f * w;
        else if (group == 1)
            x = n * (s + w) - 0.5f * centredWidth[row] + 0.5f * w;
        else
            x = 0.5f * b - 0.5f * w - n * (s + w);
        // An icon that may flash keeps its current alpha here, as layout also runs on every
        // SetPosition and would otherwise undo the flashing alpha.
        cBarGadget& gadget = m_Icons[i]->Gadget;
        gadget.SetOffset(tVec2{x, m_RowOffsets[row]});
        gadget.SetPosition(m_Position);
        gadget.SetSize(w, m_IconHeight);
        // The corners exchange their vertical coordinates: A takes UV1's x with UV2's y, and B the
        // other two.
        gadget.SetTexCornerA(tVec2{definition->UV1.x, definition->UV2.y});
        gadget.SetTexCornerB(tVec2{definition->UV2.x, definition->UV1.y});
        if (!definition->CanFlash)
            gadget.SetAlpha(uint8_t(m_BaseAlpha));
        ++placed[row][group];
    }
}
