// The edit-info window over a running world: the entity fields as the selection gives them, a value
// typed by a person applied to every selected entity when the field loses the focus, and the window's
// listeners and timer coming and going with its visibility.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Libs/Editor/Windows/EditInfoDialog.h"
#include "Libs/Editor/tests/BoxedEntities.h"
#include "Libs/Engine/Entities/Entity.h"
#include "Libs/Objects/Event.h"
#include "Libs/Objects/Scheduler.h"
#include "Libs/Scene/TGroup.h"
#include "Platform/Ui/Desktop.h"
#include "Platform/Ui/Framework.h"

namespace EditorTest
{
namespace
{
// Counts the calls an editor event makes, as a tool's listener would hear them.
class cEditInfoToolStandIn : public cObject
{
public:
    // Bound to two events in the hiding test, so the count is the sum of both.
    void Heard() { ++heard; }
    int32_t heard = 0;
};

class EditInfoDialogTest : public BoxedWorldFixture
{
protected:
    void SetUp() override
    {
        BoxedWorldFixture::SetUp();
        m_Ctrl = std::make_unique<cEditorCtrl>();
        ASSERT_TRUE(frame.CreateFrame("Editor", Platform::kStyleVisible, {0, 0, 1024, 768}));
        // The dialog gets the frame's handle and a plain pointer to the controller, so both are
        // made before it.
        dialog = std::make_unique<cEditInfoDialog>(frame.GetHandle(), m_Ctrl.get());
        ASSERT_NE(dialog->GetHandle(), Platform::kNoWindow);
    }
    void TearDown() override
    {
        // The reverse of SetUp: the dialog goes while the controller it points to and its parent
        // frame still exist, and the world goes last.
        dialog.reset();
        m_Ctrl.reset();
        frame.DestroyWindow();
        BoxedWorldFixture::TearDown();
    }
    void Select(std::initializer_list<cEntity*> entities)
    {
        m_Ctrl->ClearSelection();
        for (cEntity* entity : entities)
            ASSERT_TRUE(m_Ctrl->Select(tRefPtr<cTNode>(entity->GetModel().Get())));
        // Fired by hand, once, after the whole selection is made, so the dialog refreshes from the
        // complete set and not after each entity.
        m_Ctrl->FireEditorEvent(kEditorEventSelectionChanged);
    }
    std::string Text(int32_t id) { return dialog->GetField(id).GetWindowText(); }
    bool Enabled(int32_t id) { return Platform::GetDesktop().IsEnabled(dialog->GetField(id).GetHandle()); }
    void Pump() { PumpDesktop(); }
    void ClickField(int32_t id) { ClickInClient(dialog->GetField(id).GetHandle(), {3, 3}); }
    // As a person: into the field, the old text selected and typed over, then a click into another.
    void TypeInto(int32_t id, const std::string& text)
    {
        ClickField(id);
        dialog->GetField(id).SelectAll();
        Platform::Desktop& desktop = Platform::GetDesktop();
        // An empty text has no character that would replace the selected one, so the Backspace key
        // deletes it.
        if (text.empty())
            desktop.PressKey(0x08), desktop.ReleaseKey(0x08);
        for (const char c : text)
            desktop.TypeCharacter(uint8_t(c));
        Pump();
        // The value is applied when the field loses the focus, so the click must land in a
        // different field: 2013 is left for 2014, and all others for 2013.
        ClickField(id == 2013 ? 2014 : 2013);
    }
    int32_t OwnListeners(int32_t event)
    {
        int32_t count = 0;
        cEventListenerList& list = m_Ctrl->GetEditorListeners();
        // The list can still hold listeners marked as removed, so those are passed over. The
        // comparison of targets leaves out listeners that others added for the same event. Each
        // comparison adds 0 or 1.
        for (int32_t i = 0; i < list.GetCount(); ++i)
            count += list.GetAt(i)->GetEventId() == event && !list.GetAt(i)->IsRemoved() &&
                     list.GetAt(i)->GetCallback()->GetTarget() == &dialog->GetCallback();
        return count;
    }

    std::unique_ptr<cEditorCtrl> m_Ctrl;
    Platform::FrameWindow frame;
    std::unique_ptr<cEditInfoDialog> dialog;
};

TEST_F(EditInfoDialogTest, TheEntityFieldsShowWhatEverySelectedEntityAgreesOn)
{
    cEntity* tank = MakeWith("tank", "rod1.boxmod", tVec3(10, 20, 0));
    tank->SetName(cString("tank"));
    cEntity* twin = MakeWith("twin", "rod1.boxmod", tVec3(10, 20, 0));
    twin->SetName(cString("twin"));
    twin->SetScale(tVec3(1, 2, 1));
    cEntity* far = MakeWith("far", "rod1.boxmod", tVec3(-5, 20, 0));
    dialog->ShowWindow(Platform::kShowNormal);
    struct Case
    {
        // The twin shares the tank's place but has a y scale of 2, so with both selected the
        // seventh field after 2013, which is 2020, is blank and the rest agree. Adding the third
        // entity, at x -5, blanks 2013 as well. Names that differ show as "*" and not as a blank.
        std::vector<cEntity*> selected;
        std::vector<std::string> fields; // 2013 to 2021: position, degrees about x, y, z, scale
        std::string name;
    };
    const std::string zero = "0.000000", one = "1.000000";
    const Case cases[] = {
        {{}, {"", "", "", "", "", "", "", "", ""}, ""},
        {{tank}, {"10.000000", "20.000000", zero, zero, zero, zero, one, one, one}, "tank"},
        {{tank, twin}, {"10.000000", "20.000000", zero, zero, zero, zero, one, "", one}, "*"},
        {{tank, twin, far}, {"", "20.000000", zero, zero, zero, zero, one, "", one}, "*"},
    };
    for (const Case& c : cases)
    {
        m_Ctrl->ClearSelection();
        for (cEntity* entity : c.selected)
            ASSERT_TRUE(m_Ctrl->Select(tRefPtr<cTNode>(entity->GetModel().Get())));
        m_Ctrl->FireEditorEvent(kEditorEventSelectionChanged);
        for (int32_t id = 2013; id <= 2021; ++id)
        {
            EXPECT_EQ(Text(id), c.fields[size_t(id - 2013)]) << c.selected.size() << " selected, field " << id;
            // With nothing selected the fields are both blank and disabled, so there is no place
            // to type a value that no entity would take.
            EXPECT_EQ(Enabled(id), !c.selected.empty()) << c.selected.size() << " selected, field " << id;
        }
        EXPECT_EQ(Text(kEditInfoEntityName), c.name) << c.selected.size();
    }
    // A move's end refreshes as the selection's change does.
    Select({tank});
    // The new place reaches the field through the event on the next line, without a new selection.
    tank->SetPos(tVec3(7, 20, 0));
    m_Ctrl->FireEditorEvent(kEditorEventMoveEnd);
    EXPECT_EQ(Text(2013), "7.000000");
}

TEST_F(EditInfoDialogTest, ATypedValueGoesIntoThatOneComponentOfEverySelectedEntity)
{
    cEntity* a = MakeWith("a", "rod1.boxmod", tVec3(1, 2, 3));
    cEntity* b = MakeWith("b", "rod1.boxmod", tVec3(4, 5, 6));
    b->SetScale(tVec3(2, 2, 2));
    dialog->ShowWindow(Platform::kShowNormal);
    Select({a, b});
    ASSERT_EQ(Text(2019), "") << "the scales differ";
    struct Case
    {
        int32_t field;
        const char* typed;
        tVec3 aPosition, bPosition, aScale, bScale;
    };
    // The cases build on each other: each row lists the whole state after it, so a refused value
    // repeats the row before. The first turns scale x into 3 for both, giving (3, 1, 1) and (3, 2,
    // 2), and leaves y and z as each entity had them. 1e39 is refused because a float ends near
    // 3.4e38.
    const Case cases[] = {
        {2019, "3", {1, 2, 3}, {4, 5, 6}, {3, 1, 1}, {3, 2, 2}},
        {2014, "-8.5", {1, -8.5f, 3}, {4, -8.5f, 6}, {3, 1, 1}, {3, 2, 2}},
        {2015, "", {1, -8.5f, 3}, {4, -8.5f, 6}, {3, 1, 1}, {3, 2, 2}},     // empty: nothing
        {2021, "abc", {1, -8.5f, 3}, {4, -8.5f, 6}, {3, 1, 0}, {3, 2, 0}},  // no number reads as 0
        {2019, "nan", {1, -8.5f, 3}, {4, -8.5f, 6}, {3, 1, 0}, {3, 2, 0}},  // no NaN scale
        {2013, "inf", {1, -8.5f, 3}, {4, -8.5f, 6}, {3, 1, 0}, {3, 2, 0}},  // no infinite place
        {2020, "-INF", {1, -8.5f, 3}, {4, -8.5f, 6}, {3, 1, 0}, {3, 2, 0}},
        {2013, "1e39", {1, -8.5f, 3}, {4, -8.5f, 6}, {3, 1, 0}, {3, 2, 0}}, // past a float
    };
    for (const Case& c : cases)
    {
        TypeInto(c.field, c.typed);
        EXPECT_EQ(a->GetPosition(), c.aPosition) << c.field << " " << c.typed;
        EXPECT_EQ(b->GetPosition(), c.bPosition) << c.field << " " << c.typed;
        EXPECT_EQ(a->GetScale(), c.aScale) << c.field << " " << c.typed;
        EXPECT_EQ(b->GetScale(), c.bScale) << c.field << " " << c.typed;
    }
    // Degrees about z: both turn a quarter, each keeping its own place.
    TypeInto(2018, "90");
    for (cEntity* entity : {a, b})
    {
        const tVec3 angles = EditInfoAnglesOf(entity->GetRot());
        EXPECT_NEAR(angles.z, 1.5707963f, 1e-5f);
        EXPECT_NEAR(angles.x, 0.0f, 1e-6f);
    }
    // The turn leaves the position alone: entities selected together are not swung round a common
    // centre.
    EXPECT_EQ(b->GetPosition(), tVec3(4, -8.5f, 6));
}

TEST_F(EditInfoDialogTest, AnglesGoToARotationAndBackAboutEachAxis)
{
    // (x, y, z) in degrees; beyond a quarter turn about y the same rotation reads back differently.
    const tVec3 cases[] = {{0, 0, 0}, {90, 0, 0}, {0, 45, 0}, {0, 0, -120}, {30, -60, 170}, {-179, 10, 5}};
    for (const tVec3& degrees : cases)
    {
        // The factor is pi / 180, so 90 degrees becomes about 1.5708.
        const tVec3 radians = degrees * 0.017453292519943295f;
        const tQuat rotation = EditInfoRotationOf(radians);
        // The squares of the four parts must add up to 1, as only a unit quaternion is a pure
        // rotation.
        EXPECT_NEAR(rotation.x * rotation.x + rotation.y * rotation.y + rotation.z * rotation.z + rotation.w * rotation.w,
                    1.0f, 1e-5f);
        const tVec3 back = EditInfoAnglesOf(rotation);
        EXPECT_NEAR(back.x, radians.x, 1e-4f) << degrees.x << " " << degrees.y << " " << degrees.z;
        EXPECT_NEAR(back.y, radians.y, 1e-4f) << degrees.x << " " << degrees.y << " " << degrees.z;
        EXPECT_NEAR(back.z, radians.z, 1e-4f) << degrees.x << " " << degrees.y << " " << degrees.z;
    }
    // A quarter turn about z as a quaternion of its own.
    const tQuat quarter = EditInfoRotationOf(tVec3(0, 0, 1.5707963f));
    // A quaternion holds the sine and cosine of half the angle; half of 90 degrees is 45, where
    // both are the square root of a half, about 0.7071.
    EXPECT_NEAR(quarter.z, std::sqrt(0.5f), 1e-6f);
    EXPECT_NEAR(quarter.w, std::sqrt(0.5f), 1e-6f);
    // A sine carried past 1 by rounding reads as a quarter turn, not as no number.
    EXPECT_NEAR(EditInfoAnglesOf(tQuat(0, 0.70710683f, 0, 0.70710683f)).y, 1.5707963f, 1e-3f);
}

TEST_F(EditInfoDialogTest, HidingStopsTheWorkAndShowingAgainKeepsOneListenerAndTheToolsOwn)
{
    cEntity* tank = MakeWith("tank", "rod1.boxmod", tVec3(1, 0, 0));
    cEditInfoToolStandIn tool;
    // The tool listens to events that the dialog watches too. If hiding the dialog cleared an
    // event's listeners rather than its own, the tool's count would stop growing.
    m_Ctrl->AddEditorListener(kEditorEventSelectionChanged,
                              new cEvent::cCallBackVoid(&tool, cEvent::Function<&cEditInfoToolStandIn::Heard>()));
    m_Ctrl->AddEditorListener(kEditorEventMoveEnd,
                              new cEvent::cCallBackVoid(&tool, cEvent::Function<&cEditInfoToolStandIn::Heard>()));
    struct Step
    {
        bool show;
        int32_t ownListeners; // for each of 24, 28, 31 and 34
    };
    // Showing and hiding alternate so that a listener left behind by a hide would make 2 at the
    // next show. The last step leaves the window shown, which the checks after the loop need.
    const Step steps[] = {{true, 1}, {false, 0}, {true, 1}, {false, 0}, {true, 1}};
    int32_t heard = 0;
    for (const Step& step : steps)
    {
        dialog->ShowWindow(step.show ? Platform::kShowNormal : Platform::kShowHide);
        for (const int32_t event : cEditInfoDialog::kWatchedEvents)
            EXPECT_EQ(OwnListeners(event), step.ownListeners) << step.show << " " << event;
        Select({tank});
        m_Ctrl->FireEditorEvent(kEditorEventMoveEnd);
        // Select fires the selection event and the line after it the move's end, so the tool hears
        // two more in each step, hidden or shown: 10 after the five steps.
        heard += 2;
        EXPECT_EQ(tool.heard, heard) << "the tool still hears both events";
    }
    // A second show of a shown window adds nothing.
    dialog->SendMessage(Platform::kMessageShowWindow, 1, 0);
    for (const int32_t event : cEditInfoDialog::kWatchedEvents)
        EXPECT_EQ(OwnListeners(event), 1) << event;

    // Shown: the frame's tick fills the camera; hidden, the fields stay as they were.
    cScheduler* scheduler = GetTimeManager();
    // The view changes without an editor event, so the field can only follow through the
    // scheduler's update. Camera fields show "250", without the six decimals of the entity fields.
    m_Ctrl->GetCurrentView().SetPosition(tVec3(250, 0, 0));
    scheduler->Update();
    EXPECT_EQ(Text(kEditInfoCameraX), "250");
    // Moved with no event before the window is hidden, so field 2013 still holds 1.000000 from the
    // last refresh. The event fired while hidden must not bring in the 9.
    tank->SetPos(tVec3(9, 0, 0));
    dialog->ShowWindow(Platform::kShowHide);
    EXPECT_FALSE(dialog->IsListening());
    m_Ctrl->GetCurrentView().SetPosition(tVec3(-40, 0, 0));
    scheduler->Update();
    m_Ctrl->FireEditorEvent(kEditorEventMoveEnd);
    EXPECT_EQ(Text(kEditInfoCameraX), "250");
    EXPECT_EQ(Text(2013), "1.000000");
    dialog->ShowWindow(Platform::kShowNormal);
    // Neither the scheduler nor an event has run since the show, so both new values come from the
    // show itself.
    EXPECT_EQ(Text(kEditInfoCameraX), "-40") << "a show refreshes at once";
    EXPECT_EQ(Text(2013), "9.000000");
}

TEST_F(EditInfoDialogTest, TheWindowIsMadeHiddenWithItsReadOnlyFieldsAndKeepsItsPlaceUnderItsName)
{
    EXPECT_FALSE(dialog->IsWindowVisible());
    EXPECT_EQ(dialog->GetProfileName(), cString("EditInfoDialog"));
    for (const int32_t id : {kEditInfoCameraX, kEditInfoCameraYaw, kEditInfoCameraZoom, kEditInfoCursorZ,
                             kEditInfoUnderMouse, kEditInfoEntityName})
    {
        // Nothing is selected here, but these fields are read-only as well as disabled, unlike the
        // entity value fields that a selection enables.
        EXPECT_FALSE(Enabled(id)) << id;
        EXPECT_TRUE(dialog->GetField(id).IsReadOnly()) << id;
    }
    const Platform::UiPoint size = Platform::DialogSizeInPixels(MakeEditInfoDialogTemplate());
    Platform::UiRect client;
    dialog->GetClientRect(client);
    // The client area is compared and not the window's outer rectangle, which would also count the
    // frame and caption.
    EXPECT_EQ(client.Width(), size.x) << "the template's size is the client area's";
    EXPECT_EQ(client.Height(), size.y);
    // Enter's OK leaves the window open.
    dialog->ShowWindow(Platform::kShowNormal);
    dialog->SendMessage(Platform::kMessageCommand, Platform::MakeWParam(1, Platform::kButtonClicked), 0);
    EXPECT_TRUE(dialog->IsWindowVisible());
}
} // namespace
} // namespace EditorTest
