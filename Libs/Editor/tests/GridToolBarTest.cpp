// The grid's handles: the wrapper's shorter names over the editor control's grid (a segment count of 0
// gets through and snapping then leaves that axis alone), and the grid bar's three commands as a person
// clicks them, its marks set from the control only when the bar is made.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Libs/Editor/Frame/EditorCtrl.h"
#include "Libs/Editor/Properties/PropertyWindowManager.h"
#include "Libs/Editor/Tools/GridToolBar.h"
#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/Property.h"
#include "Platform/Ui/Desktop.h"
#include "Platform/Ui/Framework.h"

namespace
{
// A frame whose route holds the bar, as the editor frame enters it.
class cGridHostFrame final : public Platform::FrameWindow
{
public:
    bool OnCommandMessage(uint32_t id, int32_t code, Platform::CommandUpdate* update) override
    {
        if (bar != nullptr && bar->OnCommandMessage(id, code, update))
            return true;
        return Platform::FrameWindow::OnCommandMessage(id, code, update);
    }
    cGridToolBar* bar = nullptr;
};

class GridToolBarTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Platform::GetDesktop().Reset();
        ASSERT_TRUE(frame.CreateFrame("Editor", Platform::kStyleVisible, {0, 0, 1024, 768}));
    }
    void TearDown() override
    {
        frame.DestroyWindow();
        Platform::GetDesktop().Reset();
    }
    cEditorCtrl ctrl;
    cGridHostFrame frame;
};

TEST_F(GridToolBarTest, TheWrapperReadsAndWritesTheControlsGridUnderItsOwnNamesAndLimits)
{
    cGridToolBar bar(&ctrl);
    cGridWrapper& wrapper = bar.GetWrapper();
    const cClassDescriptor* descriptor = cGridWrapper::GetClassDescriptor();
    struct Case
    {
        const char* name;
        const char* text;
        std::string shown; // the control's own property afterwards
        const char* controlProperty;
    };
    const Case cases[] = {
        {"SegmentX", "0", "0", "GridSegmentX"}, // the wrapper's limit, under the control's own 1
        {"SegmentY", "10000", "10000", "GridSegmentY"},
        {"SegmentZ", "7", "7", "GridSegmentZ"},
        {"Size", "10, 20, 30", "10,20,30", "GridSize"},
        {"Position", "1, 2, 3", "1,2,3", "GridPosition"},
    };
    for (const Case& c : cases)
    {
        const cProperty* property = descriptor->FindProperty(c.name);
        ASSERT_NE(property, nullptr) << c.name;
        EXPECT_TRUE(property->SetFromText(&wrapper, c.text)) << c.name;
        const cProperty* own = cEditorCtrl::GetClassDescriptor()->FindProperty(c.controlProperty);
        ASSERT_NE(own, nullptr);
        EXPECT_EQ(std::string(own->GetValueAsText(&ctrl).GetText()), c.shown) << c.name;
        EXPECT_EQ(std::string(property->GetValueAsText(&wrapper).GetText()), c.shown) << c.name;
    }
    for (const char* name : {"SegmentX", "SegmentY", "SegmentZ"})
    {
        const auto* limits = dynamic_cast<const cMinMaxAttribute*>(descriptor->FindProperty(name)->GetAttribute(kAttributeLimits));
        ASSERT_NE(limits, nullptr) << name;
        EXPECT_EQ(limits->GetMin(), 0.0f);
        EXPECT_EQ(limits->GetMax(), 10000.0f);
    }
    wrapper.SetColor(0x11223344u);
    wrapper.SetColorAxis(0x55667788u);
    EXPECT_EQ(ctrl.GetGridColor(), 0x11223344u);
    EXPECT_EQ(ctrl.GetGridColorAxis(), 0x55667788u);
    // With no cell along x the snap keeps the point's x, never not-a-number.
    tVec3 point(123.4f, 0.0f, 0.0f);
    ctrl.SnapToGrid(point);
    EXPECT_TRUE(std::isfinite(point.x) && std::isfinite(point.y) && std::isfinite(point.z));
    EXPECT_FLOAT_EQ(point.x, 123.4f);
}

TEST_F(GridToolBarTest, TheBarsCommandsSwitchTheControlsFlagsAndItsMarksComeFromThemOnlyAtCreation)
{
    struct Case
    {
        bool visible;
        bool snap;
    };
    for (const Case c : {Case{true, false}, Case{false, true}})
    {
        ctrl.m_GridVisible = c.visible;
        ctrl.m_SnapToGrid = c.snap;
        cGridToolBar bar(&ctrl);
        frame.bar = &bar;
        ASSERT_TRUE(bar.Create(frame));
        EXPECT_EQ(Platform::GetDesktop().GetChildId(bar.GetHandle()), kGridToolBarId);
        EXPECT_EQ(bar.GetName(), "Grid");
        EXPECT_EQ(bar.GetDockingSides(), uint32_t(Platform::kDockTop | Platform::kDockBottom));
        ASSERT_EQ(bar.GetButtonCount(), 3u);
        EXPECT_EQ(bar.GetButton(0).tip, "Switch Grid");
        EXPECT_EQ(bar.GetButton(2).tip, "Grid Properties");
        EXPECT_EQ(bar.GetButton(0).check, c.visible ? 1 : 0);
        EXPECT_EQ(bar.GetButton(1).check, c.snap ? 1 : 0);
        // Changed elsewhere: the marks stay as they were through the update pass.
        ctrl.m_GridVisible = !c.visible;
        bar.UpdateCommandStates(frame);
        EXPECT_EQ(bar.GetButton(0).check, c.visible ? 1 : 0);
        ctrl.m_GridVisible = c.visible;
        // Clicked: the flag turns over, and so does the mark.
        EXPECT_TRUE(bar.ClickButton(0));
        EXPECT_EQ(ctrl.m_GridVisible, !c.visible);
        EXPECT_TRUE(bar.ClickButton(1));
        EXPECT_TRUE(bar.ClickButton(1));
        EXPECT_EQ(ctrl.m_SnapToGrid, c.snap);
        bar.UpdateCommandStates(frame);
        EXPECT_EQ(bar.GetButton(0).check, c.visible ? 0 : 1);
        EXPECT_TRUE(bar.GetButton(2).enabled);
        // "Grid Properties" twice: the wrapper in the one property window named "Grid".
        EXPECT_TRUE(bar.ClickButton(2));
        EXPECT_TRUE(bar.ClickButton(2));
        cPropertyWindowManager& windows = GetPropertyWindowManager();
        ASSERT_EQ(windows.GetEntryCount(), 1);
        EXPECT_EQ(windows.GetEntry(0).name, cString("Grid"));
        EXPECT_TRUE(windows.IsShowing(&bar.GetWrapper()));
        ResetPropertyWindowManager();
        frame.bar = nullptr;
        bar.DestroyWindow();
    }
}
} // namespace
