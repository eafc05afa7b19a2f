// The grid's handles for the level designer: cGridWrapper shows the editor control's grid under shorter
// names in a property window (each property reads and writes the control of the editor frame base, so
// every wrapper and the control agree), and the grid tool bar (12051, buttons 40601-40603) switches the
// grid, switches snapping and shows the wrapper in the property window "Grid". Main thread only.
#pragma once

#include <cstdint>
#include <functional>

#include "Libs/Objects/ReferencedObject.h"
#include "Libs/Runtime/Vector.h"
#include "Platform/Ui/ControlBars.h"
#include "Platform/Ui/MessageMap.h"

class cEditorCtrl;

constexpr int32_t kGridToolBarId = 12051;
constexpr uint32_t kGridToolBarResource = 601;
constexpr uint32_t kCommandSwitchGrid = 40601;
constexpr uint32_t kCommandSnapToGrid = 40602;
constexpr uint32_t kCommandGridProperties = 40603;
inline constexpr const char* kGridPropertyWindowName = "Grid";

class cGridWrapper : public cReferencedObject
{
public:
    QV_DECLARE_DESCRIPTOR(cGridWrapper)
    static void DescribeClass(cClassDescriptor& descriptor);

    // The control of the editor frame base; null without one (every property then reads its zero).
    static cEditorCtrl* FindCtrl();
    // The control of the frame that owns the bar (null: the frame base's).
    void SetCtrl(cEditorCtrl* ctrl) { m_Ctrl = ctrl; }
    cEditorCtrl* GetCtrl() const { return m_Ctrl != nullptr ? m_Ctrl : FindCtrl(); }

    virtual void SetSegmentX(const int32_t& count);
    virtual int32_t GetSegmentX() const;
    virtual void SetSegmentY(const int32_t& count);
    virtual int32_t GetSegmentY() const;
    virtual void SetSegmentZ(const int32_t& count);
    virtual int32_t GetSegmentZ() const;
    virtual void SetSize(const tVec3& size);
    virtual tVec3 GetSize() const;
    virtual void SetPosition(const tVec3& position);
    virtual tVec3 GetPosition() const;
    virtual void SetColor(const uint32_t& colour);
    virtual uint32_t GetColor() const;
    virtual void SetColorAxis(const uint32_t& colour);
    virtual uint32_t GetColorAxis() const;

private:
    cEditorCtrl* m_Ctrl = nullptr;
};

class cGridToolBar : public Platform::ToolBar
{
public:
    // ctrl: the owning frame's control (null: the frame base's).
    explicit cGridToolBar(cEditorCtrl* ctrl = nullptr);
    ~cGridToolBar() override;

    // The bar in parent with resource 601's buttons, docking at the top and bottom; the first two
    // buttons check buttons, checked from the control's flags now (and only now). False when the window
    // is refused.
    bool Create(Platform::WindowObject& parent);
    // The bar is a command target of its frame's route: the commands reach these handlers there.
    static const Platform::MessageMapBase* ThisMessageMap();
    const Platform::MessageMapBase* GetMessageMap() const override { return ThisMessageMap(); }
    void OnSwitchGrid();
    void OnSnapToGrid();
    void OnGridProperties();
    cGridWrapper& GetWrapper() { return *m_Wrapper; }

private:
    cGridWrapper* m_Wrapper = nullptr; // destroyed first, so tracked references to it clear
};
