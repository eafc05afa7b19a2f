// cSelectionSlot: one of the selection panel's 18 slots on "InGameUI" ("SelectionSlot_Button_<n>",
// "_Image_<n>", "_Frame_<n>" for the slots 12 to 17, "_Group_<n>", n the index + 1). It shows a group of
// entities of one kind: their template's picture, the selection group of the first, five narrow bars (one
// wide bar for a single entity, one bar of the average for more than five) and, on the slots of a carrier's
// units, a driver or crew frame. A click selects the group, Shift takes it out of the selection, a click on
// mounted units orders them out, a right click on a single entity brings the camera to it. The entities are
// held by tracked references: one that dies before the next refresh is skipped. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "Libs/Objects/ObjectRef.h"
#include "Libs/Objects/ReferencedObject.h"
#include "Libs/Runtime/Array.h"
#include "Source/Game/Entities/QVEntity.h"

class cHPBar2d;
class cQVEntity;
class cSelectionPanel;
class cVitrelWidget;

class cSelectionSlot : public cReferencedObject
{
public:
    static constexpr int32_t kBarCount = 5;
    // The first slot that may show a carrier's units and their crew frames.
    static constexpr int32_t kFirstCrewSlot = 12;
    static constexpr float kBarWidth = 2.0f;
    static constexpr float kWideBarWidth = 4.0f;
    static constexpr float kBarHeight = 27.0f;
    static constexpr float kBarLeft = 55.0f;
    static constexpr float kBarStep = 3.0f;
    static constexpr uint32_t kBarColour = 0xFF00C000u;
    // The orders a click on mounted units gives: unmount, parameter 0, queued as the slot bar queues.
    static constexpr int32_t kUnmountCommand = 7;
    static constexpr int32_t kUnmountQueuing = 1;
    static constexpr int32_t kShiftKey = 16;
    enum eCrewRole : int32_t
    {
        kRoleDriver = 0,
        kRoleCrew = 1,
        kRoleNone = 2,
    };
    enum eKind : int32_t
    {
        kKindSelected = 0,
        kKindMounted = 1,
    };

    cSelectionSlot(cSelectionPanel* panel, int32_t index);
    ~cSelectionSlot() override;
    cSelectionSlot(const cSelectionSlot&) = delete;
    cSelectionSlot& operator=(const cSelectionSlot&) = delete;

    virtual void SetVisible(bool visible) { m_Visible = visible; }

    void Clear();
    void AddEntity(cQVEntity* entity);
    // 0 driver frame, 1 crew frame, 2 none; another role changes nothing.
    void SetCrewRole(int32_t role);
    void SetMounted() { m_Kind = kKindMounted; }
    void DrawBars();
    void OnLeftPressed();
    void OnRightPressed();

    bool IsVisible() const { return m_Visible; }
    int32_t GetIndex() const { return m_Index; }
    int32_t GetKind() const { return m_Kind; }
    float GetHitPointSum() const { return m_HitPointSum; }
    // The entities still alive, in list order.
    tArray<cQVEntity*> GetEntities() const;
    // As added, the gone ones counted too.
    int32_t GetAddedCount() const { return int32_t(m_Entities.size()); }
    cHPBar2d* GetBar(int32_t i) const { return m_Bars[size_t(i)]; }
    cVitrelWidget* GetButton() const { return m_Button; }
    cVitrelWidget* GetPicture() const { return m_Picture; }
    cVitrelWidget* GetCrewFrame() const { return m_CrewFrame; }
    cVitrelWidget* GetGroupLabel() const { return m_GroupLabel; }
    // How many bars the last DrawBars drew.
    int32_t GetBarsDrawn() const { return m_BarsDrawn; }

private:
    bool m_Visible = true;
    cSelectionPanel* m_Panel;
    int32_t m_Index;
    cVitrelWidget* m_Button = nullptr;
    cVitrelWidget* m_Picture = nullptr;
    cVitrelWidget* m_CrewFrame = nullptr;
    cVitrelWidget* m_GroupLabel = nullptr;
    std::vector<tObjectRef<cQVEntity>> m_Entities;
    cHPBar2d* m_Bars[kBarCount] = {};
    float m_HitPointSum = 0.0f;
    int32_t m_Kind = kKindSelected;
    int32_t m_BarsDrawn = 0;
};
