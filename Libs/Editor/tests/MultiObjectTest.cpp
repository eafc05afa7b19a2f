// Several objects shown as one in the property grid: which properties they share and in which order, what
// a merged row shows where the objects agree or differ, edits reaching every object without undo steps,
// owned objects and list elements merged, and selected objects that die or differ in a property's kind.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Libs/Editor/Frame/UndoHistory.h"
#include "Libs/Editor/Properties/PropertyEditor.h"
#include "Libs/Editor/Properties/PropertyGrid.h"
#include "Libs/Editor/Properties/PropertyWindow.h"
#include "Libs/Editor/Properties/PropertyWindowManager.h"
#include "Libs/Editor/PropertyEditors/MultiObject.h"
#include "Libs/Editor/PropertyEditors/PropertyChangeStep.h"
#include "Libs/Editor/tests/PropertyGridSamples.h"
#include "Libs/Engine/Editor/PropertyWindow.h"
#include "Libs/Editor/tests/PropertyRowsFixture.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/Property.h"
#include "Platform/Ui/Grid.h"
#include "Platform/Ui/tests/ControlTestSupport.h"

namespace EditorTest
{
// P1 .. P4, all ints; the others lack P2, or hold P3 as a float.
class cMultiSampleFour : public cReferencedObject
{
public:
    QV_DECLARE_DESCRIPTOR(cMultiSampleFour)
    static void DescribeClass(cClassDescriptor& d)
    {
        using T = cMultiSampleFour;
        // The four names share one getter and setter, so a single value stands behind them. The
        // merge test looks only at names, kinds and order.
        for (const char* name : {"P1", "P2", "P3", "P4"})
            d.AddProperty(cProperty::InitInt<&T::GetValue, &T::SetValue>(name));
    }
    int32_t GetValue() const { return m_Value; }
    virtual void SetValue(int32_t value) { m_Value = value; }
    int32_t m_Value = 1;
};
QV_DEFINE_DESCRIPTOR(cMultiSampleFour, cReferencedObject, Creatable, &cMultiSampleFour::DescribeClass)

class cMultiSampleNoP2 : public cReferencedObject
{
public:
    QV_DECLARE_DESCRIPTOR(cMultiSampleNoP2)
    static void DescribeClass(cClassDescriptor& d)
    {
        using T = cMultiSampleNoP2;
        // The name left out is from the middle, so the order after its removal shows how the gap
        // is filled.
        for (const char* name : {"P1", "P3", "P4"})
            d.AddProperty(cProperty::InitInt<&T::GetValue, &T::SetValue>(name));
    }
    int32_t GetValue() const { return m_Value; }
    virtual void SetValue(int32_t value) { m_Value = value; }
    int32_t m_Value = 1;
};
QV_DEFINE_DESCRIPTOR(cMultiSampleNoP2, cReferencedObject, Creatable, &cMultiSampleNoP2::DescribeClass)

class cMultiSampleFloatP3 : public cReferencedObject
{
public:
    QV_DECLARE_DESCRIPTOR(cMultiSampleFloatP3)
    static void DescribeClass(cClassDescriptor& d)
    {
        using T = cMultiSampleFloatP3;
        d.AddProperty(cProperty::InitInt<&T::GetValue, &T::SetValue>("P1"));
        d.AddProperty(cProperty::InitInt<&T::GetValue, &T::SetValue>("P2"));
        // Same name as in the other samples but another kind, with a value of its own behind it. A
        // merge that matched by name alone would keep it.
        d.AddProperty(cProperty::InitFloat<&T::GetReal, &T::SetReal>("P3"));
        d.AddProperty(cProperty::InitInt<&T::GetValue, &T::SetValue>("P4"));
    }
    int32_t GetValue() const { return m_Value; }
    virtual void SetValue(int32_t value) { m_Value = value; }
    float GetReal() const { return m_Real; }
    virtual void SetReal(float value) { m_Real = value; }
    int32_t m_Value = 1;
    float m_Real = 1.0f;
};
QV_DEFINE_DESCRIPTOR(cMultiSampleFloatP3, cReferencedObject, Creatable, &cMultiSampleFloatP3::DescribeClass)

namespace
{
using namespace Platform;

// Reads the names from the descriptor the multi-object built for itself, in the order the grid
// would list them.
std::vector<std::string> MultiPropertyNames(cMultiObject& multi)
{
    std::vector<std::string> names;
    const tArray<cString>& all = multi.GetDescriptor()->GetAllPropertyNames();
    for (int32_t i = 0; i < all.GetCount(); ++i)
        names.push_back(all[i].GetText());
    return names;
}

TEST(MultiObject, TheSharedPropertiesOfTheSameKindRemainAndAMissingOneTakesTheLastInItsPlace)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> properties;
    };
    cMultiSampleFour four;
    cMultiSampleNoP2 noP2;
    cMultiSampleFloatP3 floatP3;
    // The first object's properties are the start, and whatever the others lack is removed by
    // moving the last one into the gap. Without P2, the list P1 P2 P3 P4 becomes P1 P4 P3. Without
    // P3, P4 moves up by one place and the order looks untouched.
    const Case cases[] = {
        {"one object", {"P1", "P2", "P3", "P4"}},
        {"P2 missing", {"P1", "P4", "P3"}},
        // Values would go through a property of the wrong kind.
        {"P3 of another kind", {"P1", "P2", "P4"}},
    };
    // Matches the cases above by index. The first object in each selection has all four
    // properties.
    std::vector<std::vector<cObject*>> selections = {{&four}, {&four, &noP2}, {&four, &floatP3}};
    for (size_t i = 0; i < selections.size(); ++i)
    {
        // A new multi-object for each case, so no object is carried over from the selection
        // before.
        cMultiObject multi;
        for (cObject* object : selections[i])
            multi.AddObject(object);
        EXPECT_TRUE(multi.BuildProperties()) << cases[i].name;
        EXPECT_EQ(MultiPropertyNames(multi), cases[i].properties) << cases[i].name;
    }
    // Nothing shared: no multi-object to show.
    cGridSampleEmpty empty;
    cMultiObject none;
    none.AddObject(&four);
    none.AddObject(&empty);
    EXPECT_FALSE(none.BuildProperties());
    // With no objects at all, building fails in the same way, but the descriptor can still be
    // asked.
    cMultiObject nobody;
    EXPECT_FALSE(nobody.BuildProperties());
    // The descriptor is no class's kind, so the rows' commits make no undo steps.
    EXPECT_FALSE(nobody.GetDescriptor()->IsKindOf(cReferencedObject::GetClassDescriptor()));
    EXPECT_FALSE(nobody.GetDescriptor()->IsKindOf(cObject::GetClassDescriptor()));
    EXPECT_EQ(nobody.GetDescriptor()->GetName(), cString("cMultiObject"));
    // The descriptor describes this one selection and can't create an object from nothing.
    EXPECT_EQ(nobody.GetDescriptor()->CreateInstance(), nullptr);
}

// Adds two tanks that differ in chosen values and an undo stack of the test's own, so a test can
// tell whether an edit was recorded.
class MultiObjectGridTest : public PropertyRowsFixture
{
protected:
    void SetUp() override
    {
        PropertyRowsFixture::SetUp();
        // The undo stack is global, so the one found here is kept and put back in TearDown.
        // Otherwise later edits would go to a stack that died with this fixture.
        m_Previous = SetPropertyUndoStack(&history);
        second.m_StringID = "Other";
        second.m_Visible = false;
        second.m_Speed = 3.0f;
        // The second tank is left with no turret, to show that a merged row for an owned object
        // copes with a missing one. The pointer is cleared at once so that nothing reaches the
        // deleted turret.
        delete second.m_Turret;
        second.m_Turret = nullptr;
    }
    void TearDown() override
    {
        SetPropertyUndoStack(m_Previous);
        // Closes any property windows while the tanks they show are still alive.
        ResetPropertyWindowManager();
        PropertyRowsFixture::TearDown();
    }
    // Rows after Root as "level name=value", check boxes as [x] and [ ].
    std::vector<std::string> Rows() const
    {
        std::vector<std::string> rows;
        // Starts at 2 to leave out the rows up to and including Root.
        for (int32_t row = 2; row < control->GetRowCount(); ++row)
        {
            std::string value = control->GetText(row, 2);
            // Stays 0 for a cell that is no check box, and the text is then kept. A value of 1 is
            // a ticked box and any other an unticked one.
            int32_t checked = 0;
            control->GetCell(GridCellSetting::Checked, row, 2).ToInt(checked);
            if (checked != 0)
                value = checked == 1 ? "[x]" : "[ ]";
            rows.push_back(std::to_string(control->GetOutlineLevel(row)) + " " + control->GetText(row, 0) + "=" + value);
        }
        return rows;
    }

    cGridSampleTank first;
    cGridSampleTank second;
    cUndoStack history;

private:
    cUndoStack* m_Previous = nullptr;
};

// Goes from reading to writing and back: the merged values first, then typed edits and a tick,
// then a change made without the grid.
TEST_F(MultiObjectGridTest, MergedRowsShowWhatTheObjectsShareAndEditsReachEveryObject)
{
    cMultiObject multi;
    multi.AddObject(&first);
    multi.AddObject(&second);
    ASSERT_TRUE(multi.BuildProperties());
    // Values that agree are shown and values that differ fall back to an empty one: Speed is 0
    // although the second tank has 3, and StringID is blank although the second is "Other". Ammo
    // still shows 30, because a tank without a turret doesn't count as differing.
    Show(&multi);
    // Vectors, colours, rotations and lists are not merged; the second's turret is empty, the row stays.
    EXPECT_EQ(Rows(), (std::vector<std::string>{"2 Health=100", "2 Serial=4711", "2 Speed=0", "2 StringID=",
                                                "2 Turret=<cMultiObject>", "3 Ammo=30", "3 Angle=45", "2 Visible=[ ]"}));
    ASSERT_TRUE(Type("StringID", "tank1"));
    ASSERT_TRUE(Type("Health", "75"));
    EXPECT_EQ(first.m_StringID, cString("tank1"));
    EXPECT_EQ(second.m_StringID, cString("tank1"));
    EXPECT_EQ(first.m_Health, 75);
    EXPECT_EQ(second.m_Health, 75);
    EXPECT_EQ(history.GetCount(), 0) << "a multi-object's rows are set directly";
    // A box ticked ticks both.
    ASSERT_TRUE(control->SetCurrentCell(Row("Visible"), 2));
    // Starting the edit on a check box cell is the tick itself, with no text to type and commit.
    ASSERT_TRUE(control->StartEdit());
    EXPECT_TRUE(first.m_Visible);
    EXPECT_TRUE(second.m_Visible);
    // Changed behind the window: the refresh shows 0.
    second.m_Health = 5;
    // The first tank still has 75 and the second now has 5. The grid shows the disagreement only
    // once it reads the values again.
    grid->RefreshAll();
    EXPECT_EQ(control->GetText(Row("Health"), 2), "0");
    // The read-only mark comes from the first object's property.
    EXPECT_TRUE(grid->GetRowEditor(Row("Serial"))->IsReadOnly());
}

TEST_F(MultiObjectGridTest, ASelectedObjectThatDiesIsSkipped)
{
    // Held by a pointer and not as a member, so the test can end its life while the grid is
    // showing it.
    auto doomed = std::make_unique<cGridSampleTank>();
    doomed->m_Health = 3;
    cMultiObject multi;
    multi.AddObject(&first);
    multi.AddObject(doomed.get());
    ASSERT_TRUE(multi.BuildProperties());
    Show(&multi);
    EXPECT_EQ(control->GetText(Row("Health"), 2), "0");
    doomed.reset();
    // The dead object's place stays and reads as null, so the indices of the others don't shift.
    EXPECT_EQ(multi.GetObjectAt(1), nullptr);
    grid->RefreshAll();
    // Only the first tank is left to ask, so nothing disagrees any more and its own 100 returns in
    // place of the 0.
    EXPECT_EQ(control->GetText(Row("Health"), 2), "100");
    ASSERT_TRUE(Type("Health", "60"));
    EXPECT_EQ(first.m_Health, 60);
    // The owned turret is reached through its owner, so the dead owner's turret is never read.
    ASSERT_TRUE(Type("Ammo", "12"));
    EXPECT_EQ(first.m_Turret->m_Ammo, 12);
}

TEST_F(MultiObjectGridTest, ListElementsOfOneClassAreEditedTogether)
{
    cMultiObject multi;
    multi.AddObject(&first);
    multi.AddObject(&second);
    // The list is looked for before anything is replaced, so a failed call leaves the selection
    // usable.
    EXPECT_FALSE(multi.SelectListElements("NoSuchList", cGridSampleWheel::GetClassDescriptor()->GetClassId()));
    EXPECT_EQ(multi.GetObjectAt(0), &first) << "the objects are left";
    // Replaces each selected tank by the first wheel of this class in its list. The properties are
    // ready afterwards, so Show follows without a call to BuildProperties.
    ASSERT_TRUE(multi.SelectListElements("Wheels", cGridSampleWheel::GetClassDescriptor()->GetClassId()));
    EXPECT_EQ(multi.GetObjectAt(0), first.m_Wheels[0]);
    EXPECT_EQ(multi.GetObjectAt(1), second.m_Wheels[0]);
    Show(&multi);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"2 Radius=0.5"}));
    ASSERT_TRUE(Type("Radius", "0.25"));
    // 0.25 and 0.75 are exact in binary, so comparing the floats for equality holds.
    EXPECT_EQ(first.m_Wheels[0]->m_Radius, 0.25f);
    EXPECT_EQ(second.m_Wheels[0]->m_Radius, 0.25f);
    // The first tank's other wheel was not selected and keeps its radius.
    EXPECT_EQ(first.m_Wheels[1]->m_Radius, 0.75f);
}

TEST_F(MultiObjectGridTest, TheMultiObjectWindowShowsTheProxyAndDeletesItWhenItCloses)
{
    // Made with new because the window takes it over and deletes it on closing. It must not be a
    // local, nor be deleted here.
    auto* multi = new cMultiObject;
    multi->AddObject(&first);
    multi->AddObject(&second);
    ASSERT_TRUE(multi->BuildProperties());
    // Becomes null when the object dies, which lets the test see the deletion without touching the
    // dead pointer.
    tObjectRef<> watch(multi);
    cPropertyWindow* window = GetPropertyWindowManager().OpenMultiObjectEditor(multi);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->GetObject(), multi);
    ResetPropertyWindowManager();
    EXPECT_EQ(watch.Get(), nullptr);
}
// The game's road: several selected objects handed to the property windows open one window over them all.
TEST_F(MultiObjectGridTest, SeveralObjectsOpenedFromTheGameShowInTheMultiObjectWindow)
{
    // Puts the editor's windows behind the engine's calls, so the call below reaches the property
    // window manager.
    InstallPropertyWindows();
    tArray<cReferencedObject*> objects;
    objects.Add(&first);
    objects.Add(&second);
    // Null means that a window took the objects over. The engine's own record comes back only when
    // no window was opened, as with the unrelated pair below.
    EXPECT_EQ(GetDoubleListSingleton()->OpenMultiObjectEditor(objects, cString(), 0), nullptr);
    cPropertyWindowManager& manager = GetPropertyWindowManager();
    // An ASSERT, because the lines after it read entry 0.
    ASSERT_EQ(manager.GetEntryCount(), 1);
    EXPECT_EQ(manager.GetEntry(0).name, cString(kMultiObjectEditorName));
    auto* shown = dynamic_cast<cMultiObject*>(manager.GetEntry(0).window->GetObject());
    ASSERT_NE(shown, nullptr);
    // The objects keep the order in which they were handed over.
    EXPECT_EQ(shown->GetObjectAt(1), &second);
    // Objects sharing nothing open no window and fall back to the engine's record.
    cMultiSampleFour four;
    tArray<cReferencedObject*> unrelated;
    unrelated.Add(&four);
    unrelated.Add(&first);
    EXPECT_NE(GetDoubleListSingleton()->OpenMultiObjectEditor(unrelated, cString(), 0), nullptr);
    // The openers are global and would otherwise still be in force for later tests. Clear then
    // drops the engine's record, made for objects that end with this test.
    InstallPropertyWindowOpener(nullptr);
    InstallMultiObjectEditorOpener(nullptr);
    GetDoubleListSingleton()->Clear();
}
} // namespace
} // namespace EditorTest
