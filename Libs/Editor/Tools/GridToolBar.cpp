/*
 * Lets the level designer change the editor control's grid, through reflected properties and
 * through a docking tool bar with three buttons. The wrapper keeps no grid values of its own: each
 * getter and setter goes to the control that GetCtrl finds at that moment. The bar makes one
 * wrapper, keeps it until its own end, reaches the control's grid flags through it and hands it to
 * the property window manager. The two switch buttons invert flags on the control, while their
 * check marks belong to the bar and are matched to those flags in Create.
 */
#include "Libs/Editor/Tools/GridToolBar.h"

#include "Libs/Editor/Frame/EditorCtrl.h"
#include "Libs/Editor/Frame/EditorFrame.h"
#include "Libs/Editor/Properties/PropertyWindow.h"
#include "Libs/Editor/Properties/PropertyWindowManager.h"
#include "Libs/Engine/Editor/EditorFrame.h"
#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/EditorAttributes.h"
#include "Libs/Objects/Property.h"
#include "Platform/Ui/Resources.h"

QV_DEFINE_DESCRIPTOR(cGridWrapper, cReferencedObject, NotCreatable, &cGridWrapper::DescribeClass)

void cGridWrapper::DescribeClass(cClassDescriptor& descriptor)
{
    using T = cGridWrapper;
    descriptor.AddProperty(cProperty::InitVec3<&T::GetSize, &T::SetSize>("Size"));
    // Looser than the control's own 1 to 15000: a count of 0 gets through, and the control's snap
    // leaves such an axis alone.
    descriptor.AddProperty(cProperty::InitInt<&T::GetSegmentX, &T::SetSegmentX>("SegmentX"))
        ->SetAttribute(kAttributeLimits, new cMinMaxAttribute(0.0f, 10000.0f));
    descriptor.AddProperty(cProperty::InitInt<&T::GetSegmentY, &T::SetSegmentY>("SegmentY"))
        ->SetAttribute(kAttributeLimits, new cMinMaxAttribute(0.0f, 10000.0f));
    descriptor.AddProperty(cProperty::InitInt<&T::GetSegmentZ, &T::SetSegmentZ>("SegmentZ"))
        ->SetAttribute(kAttributeLimits, new cMinMaxAttribute(0.0f, 10000.0f));
    descriptor.AddProperty(cProperty::InitColor<&T::GetColor, &T::SetColor>("Color"))
        ->SetAttribute(kAttributeEditor, new cColorEditAttribute);
    descriptor.AddProperty(cProperty::InitColor<&T::GetColorAxis, &T::SetColorAxis>("ColorAxis"))
        ->SetAttribute(kAttributeEditor, new cColorEditAttribute);
    descriptor.AddProperty(cProperty::InitVec3<&T::GetPosition, &T::SetPosition>("Position"));
}

cEditorCtrl* cGridWrapper::FindCtrl()
{
    // The cast gives null both without a frame base and for a frame base of another class, so
    // callers have a single case to test.
    auto* frame = dynamic_cast<cEditorFrame*>(GetEditorFrameBase());
    return frame != nullptr ? &frame->GetEditorCtrl() : nullptr;
}

// Makes one setter and getter pair that passes to the control's own accessor, so Size goes to
// SetGridSize and GetGridSize. The control is asked for on every call, so a wrapper without a set
// control follows whatever frame base exists then. Without any control a setter drops its value
// and a getter returns Zero.
#define QV_GRID_WRAPPER_PROPERTY(Name, Type, CtrlName, Zero)                                                 \
    void cGridWrapper::Set##Name(const Type& value)                                                         \
    {                                                                                                       \
        if (cEditorCtrl* ctrl = GetCtrl())                                                                  \
            ctrl->Set##CtrlName(value);                                                                     \
    }                                                                                                       \
    Type cGridWrapper::Get##Name() const                                                                    \
    {                                                                                                       \
        const cEditorCtrl* ctrl = GetCtrl();                                                                \
        return ctrl != nullptr ? ctrl->Get##CtrlName() : Zero;                                              \
    }

QV_GRID_WRAPPER_PROPERTY(SegmentX, int32_t, GridSegmentX, 0)
QV_GRID_WRAPPER_PROPERTY(SegmentY, int32_t, GridSegmentY, 0)
QV_GRID_WRAPPER_PROPERTY(SegmentZ, int32_t, GridSegmentZ, 0)
QV_GRID_WRAPPER_PROPERTY(Size, tVec3, GridSize, tVec3())
QV_GRID_WRAPPER_PROPERTY(Position, tVec3, GridPosition, tVec3())
QV_GRID_WRAPPER_PROPERTY(Color, uint32_t, GridColor, 0u)
QV_GRID_WRAPPER_PROPERTY(ColorAxis, uint32_t, GridColorAxis, 0u)
#undef QV_GRID_WRAPPER_PROPERTY

cGridToolBar::cGridToolBar(cEditorCtrl* ctrl) : m_Wrapper(new cGridWrapper)
{
    // Null is a valid value here: GetCtrl then searches for the frame base's control at each use.
    m_Wrapper->SetCtrl(ctrl);
}

cGridToolBar::~cGridToolBar()
{
    // The member is a raw pointer, so the wrapper must be ended here by hand; it lives exactly as
    // long as the bar.
    m_Wrapper->Destroy();
    m_Wrapper = nullptr;
}

bool cGridToolBar::Create(Platform::WindowObject& parent)
{
    Platform::ResourceSet& resources = Platform::GetResources();
    // A template already registered under this number is kept, so making the bar a second time
    // does not add it again. The order of the commands fixes the button indices used below and in
    // the message map: 0 grid, 1 snapping, 2 properties.
    if (resources.FindToolBar(kGridToolBarResource) == nullptr)
        resources.AddToolBar(kGridToolBarResource, Platform::ToolBarTemplate{16, 15, {kCommandSwitchGrid, kCommandSnapToGrid, kCommandGridProperties}});
    if (!CreateBar(parent.GetHandle(), "Grid", Platform::kBarTooltips | Platform::kBarFlyBy, kGridToolBarId))
        return false;
    const Platform::ToolBarTemplate* layout = resources.FindToolBar(kGridToolBarResource);
    if (layout != nullptr)
        LoadToolBar(*layout, resources);
    const char* texts[] = {"Switch Grid\nSwitch Grid", "Snap to Grid\nSnap to Grid", "Grid Properties\nGrid Properties"};
    // Only buttons without a tip get these texts, so a tip that came with the resource wins. The
    // bound of 3 keeps the index inside texts when the template holds more buttons.
    for (size_t i = 0; i < GetButtonCount() && i < 3; ++i)
        if (GetButton(i).tip.empty())
            SetButtonText(i, texts[i]);
    EnableDocking(Platform::kDockTop | Platform::kDockBottom);
    SetButtonStyle(0, Platform::kButtonCheck);
    SetButtonStyle(1, Platform::kButtonCheck);
    // Without a control there are no flags to copy, and both marks stay as the bar made them.
    if (const cEditorCtrl* ctrl = m_Wrapper->GetCtrl())
    {
        SetButtonCheck(0, ctrl->m_GridVisible ? 1 : 0);
        SetButtonCheck(1, ctrl->m_SnapToGrid ? 1 : 0);
    }
    return true;
}

const Platform::MessageMapBase* cGridToolBar::ThisMessageMap()
{
    using Platform::CommandUpdate;
    using Map = Platform::MessageMap<cGridToolBar>;
    // The update pass keeps the marks the bar has: set at creation, turned over by the clicks, never
    // read back from the control's flags.
    static const Map map(
        Platform::ToolBar::ThisMessageMap(),
        {
            Map::Command(kCommandSwitchGrid, [](cGridToolBar& self, uint32_t) { self.OnSwitchGrid(); }),
            Map::Update(kCommandSwitchGrid, [](cGridToolBar& self, CommandUpdate& u) { u.SetCheck(self.GetButton(0).check); }),
            Map::Command(kCommandSnapToGrid, [](cGridToolBar& self, uint32_t) { self.OnSnapToGrid(); }),
            Map::Update(kCommandSnapToGrid, [](cGridToolBar& self, CommandUpdate& u) { u.SetCheck(self.GetButton(1).check); }),
            Map::Command(kCommandGridProperties, [](cGridToolBar& self, uint32_t) { self.OnGridProperties(); }),
        });
    // The map is a function-local static, so its address stays good after the return and all bars
    // share it. The handlers capture nothing and receive their bar as self.
    return &map;
}

void cGridToolBar::OnSwitchGrid()
{
    // The flag is inverted, not copied from the button's mark. Without a control the command
    // changes nothing.
    if (cEditorCtrl* ctrl = m_Wrapper->GetCtrl())
        ctrl->m_GridVisible = !ctrl->m_GridVisible;
}

void cGridToolBar::OnSnapToGrid()
{
    if (cEditorCtrl* ctrl = m_Wrapper->GetCtrl())
        ctrl->m_SnapToGrid = !ctrl->m_SnapToGrid;
}

void cGridToolBar::OnGridProperties()
{
    // The window gets the bar's own wrapper, so edits there go to the same control that the two
    // switch buttons use.
    GetPropertyWindowManager().OpenWindow(cString(kGridPropertyWindowName), m_Wrapper);
}
