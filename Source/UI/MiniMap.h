// cMiniMap: the in-game interface's map of the level, a panel of its own. It keeps the objects it marks
// (not owned), the three axis flags the world's minimap settings write (flip, negative x, negative y) and
// the listener through which the mouse acts on it, whose modifier queries ask the input query whether Ctrl
// (key 17) and Shift (key 16) are held. Drawing it comes with the in-game interface; a redraw is counted
// and skipped while the map is not set up. Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Runtime/Array.h"
#include "Source/Game/Game/HudPanels.h"

constexpr int32_t kMiniMapCtrlKey = 17;
constexpr int32_t kMiniMapShiftKey = 16;

// The mouse's listener on the minimap.
class cMiniMapMouseListener
{
public:
    virtual ~cMiniMapMouseListener() = default;
    // False without an input query.
    virtual bool IsCtrlHeld() const;
    virtual bool IsShiftHeld() const;
};

class cMiniMap : public cHUDPanel
{
public:
    QV_DECLARE_DESCRIPTOR(cMiniMap)

    cMiniMap() = default;

    void OnFrame() override {}
    void SetVisible(bool visible) override { cHUDPanel::SetVisible(visible); }

    virtual void SetFlipAxes(bool flip) { m_FlipAxes = flip; }
    virtual void SetNegativeX(bool negative) { m_NegativeX = negative; }
    virtual void SetNegativeY(bool negative) { m_NegativeY = negative; }
    // Redraws the map at once; nothing while it is not set up.
    virtual void Redraw();
    bool GetFlipAxes() const { return m_FlipAxes; }
    bool GetNegativeX() const { return m_NegativeX; }
    bool GetNegativeY() const { return m_NegativeY; }
    void SetSetUp(bool setUp) { m_SetUp = setUp; }
    int32_t GetRedrawCount() const { return m_Redraws; }

    // The objects marked on the map; not owned.
    const tPtrArray<cReferencedObject*>& GetObjects() const { return m_Objects; }
    const cMiniMapMouseListener& GetMouseListener() const { return m_MouseListener; }

private:
    tPtrArray<cReferencedObject*> m_Objects{1};
    cMiniMapMouseListener m_MouseListener;
    bool m_FlipAxes = false;
    bool m_NegativeX = false;
    bool m_NegativeY = false;
    bool m_SetUp = false;
    int32_t m_Redraws = 0;
};
