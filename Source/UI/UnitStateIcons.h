// The state icons over units: cUnitStateIconManager keeps the icon definitions of "Inf/StateIcons.inf"
// (texture corners in the one icon texture, priority, row and group, whether the icon may flash),
// cUnitStateIcons the icons one actor shows, laid out in two rows of left, centred and right groups, each
// icon a bar gadget that the level's gadget manager draws, out of the texture that "Options" "Image" names
// (given to the gadget manager when it has none). Both are made by class name. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Libs/Objects/ReferencedObject.h"
#include "Libs/Runtime/String.h"
#include "Libs/Runtime/Vector.h"
#include "Source/UI/BarGadget.h"

class cInfSection;

struct tStateIconDefinition
{
    tVec2 UV1;
    tVec2 UV2;
    float Priority = 0.0f;
    int32_t VerticalAlignment = 0;
    int32_t HorizontalAlignment = 1;
    bool CanFlash = false;
};

class cUnitStateIconManager : public cReferencedObject
{
public:
    QV_DECLARE_DESCRIPTOR(cUnitStateIconManager)

    cUnitStateIconManager() = default;

    // The one manager, reading "Inf/StateIcons.inf" on the first call; gone with the exit list.
    static cUnitStateIconManager* GetInstance();

    // The definitions of a file's top-level sections, "Options" aside, after those held. A section without
    // its "UV1", "UV2" or "Priority" defines nothing; rows and groups out of range are clamped.
    void Read(cInfSection& root);
    // The level's gadget manager takes the "Image" when it has no texture yet; nothing without an "Image".
    void GiveImageToGadgets() const;
    // The first definition of that name, or null.
    virtual const tStateIconDefinition* Find(const cString& name) const;
    const cString& GetImageName() const { return m_ImageName; }
    int32_t GetDefinitionCount() const { return int32_t(m_Definitions.size()); }

private:
    struct tNamedDefinition
    {
        cString Name;
        tStateIconDefinition Definition;
    };
    cString m_ImageName;
    std::vector<tNamedDefinition> m_Definitions;
};

class cUnitStateIcons : public cReferencedObject
{
public:
    QV_DECLARE_DESCRIPTOR(cUnitStateIcons)

    struct tIcon
    {
        explicit tIcon(const cString& name);
        cString Name;
        // 20 x 3, white on half-transparent grey, full.
        cBarGadget Gadget;
    };

    // The set takes its definitions from the process's manager unless given one (which must outlive it).
    cUnitStateIcons() = default;
    explicit cUnitStateIcons(const cUnitStateIconManager* definitions) : m_Definitions(definitions) {}

    virtual void SetIconWidth(float value) { m_IconWidth = value; }
    virtual void SetIconHeight(float value) { m_IconHeight = value; }
    virtual void SetIconSpacing(float value) { m_IconSpacing = value; }
    // Lays the icons out again at the new anchor.
    virtual void SetPosition(const tVec3& position);
    virtual void SetPanelWidth(float value) { m_PanelWidth = value; }
    void SetRowOffset(int32_t row, float offset);

    // Before the first icon of lower priority; nothing for a name without a definition.
    void AddIcon(const cString& name);
    // Every icon whose name begins with the prefix, the last icon taking each freed place; "" removes all.
    void RemoveIcons(const cString& prefix);
    // The icon of exactly that name, or null.
    tIcon* FindIcon(const cString& name);
    // The icon of selection group 0..9 ("SelectionGroup0".."SelectionGroup9") in place of the group icon shown
    // before; any other group removes it. The selection manager shows a unit's group through it.
    void SetSelectionGroupIcon(int32_t group);
    void ClearSelectionGroupIcon() { SetSelectionGroupIcon(-1); }
    // The group whose icon is shown, -1 for none.
    int32_t GetSelectionGroupIcon() const;
    static cString SelectionGroupIconName(int32_t group);
    // A disabled part under repair: its icon's filled part shows and hides while on. Nothing without the icon.
    void SetRepairBlink(const cString& name, bool on);
    void SetAlpha(int32_t alpha);
    // On: every icon that may flash pulses towards white, at alpha 96. Off leaves them as they are.
    void SetFlashing(bool flashing);
    void SetFlashRate(float rate);
    void SetVisible(bool visible);
    void Relayout();

    int32_t GetIconCount() const { return int32_t(m_Icons.size()); }
    tIcon* GetIcon(int32_t i) { return i >= 0 && i < GetIconCount() ? m_Icons[size_t(i)].get() : nullptr; }
    bool GetFlashing() const { return m_Flashing; }
    float GetFlashRate() const { return m_FlashRate; }
    bool GetVisible() const { return m_Visible; }
    int32_t GetAlpha() const { return m_BaseAlpha; }

private:
    const tStateIconDefinition* Definition(const cString& name) const;
    const cUnitStateIconManager& Definitions() const;

    const cUnitStateIconManager* m_Definitions = nullptr;
    float m_IconWidth = 0.5f;
    float m_IconHeight = 0.5f;
    float m_IconSpacing = 0.2f;
    tVec3 m_Position;
    float m_PanelWidth = 0.0f;
    float m_RowOffsets[2] = {0.0f, 0.0f};
    std::vector<std::unique_ptr<tIcon>> m_Icons;
    int32_t m_BaseAlpha = 255;
    bool m_Flashing = false;
    float m_FlashRate = 2.0f;
    bool m_Visible = true;
};
