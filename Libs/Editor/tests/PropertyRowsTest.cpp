// The property rows' values: the cell forms of each kind, typed texts read back with their limits, the
// choices an enumeration offers, the button of a property's own value editor, and commits as undoable
// "Property change" steps that find a deleted and re-made entity again by its StringID.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Libs/Editor/Frame/UndoHistory.h"
#include "Libs/Editor/Properties/PropertyEditor.h"
#include "Libs/Editor/Properties/PropertyGrid.h"
#include "Libs/Editor/Properties/PropertyWindow.h"
#include "Libs/Editor/Properties/PropertyWindowManager.h"
#include "Libs/Editor/PropertyEditors/PropertyChangeStep.h"
#include "Libs/Editor/PropertyEditors/PropertyValues.h"
#include "Libs/Editor/tests/EditorTestSupport.h"
#include "Libs/Editor/tests/PropertyGridSamples.h"
#include "Libs/Editor/tests/PropertyRowsFixture.h"
#include "Libs/Engine/Entities/RowColorsAttribute.h"
#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/EditorAttributes.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/ValueConversion.h"
#include "Platform/Ui/Grid.h"
#include "Platform/Ui/tests/ControlTestSupport.h"

namespace EditorTest
{
// Choices given as the enumeration's raw text, so the test sets exactly what the row gets.
class cRowSampleChoices : public cEnumAttribute
{
public:
    // The text is copied into a cString, so a temporary's buffer can be passed, as DescribeClass
    // does with modes.GetText().
    explicit cRowSampleChoices(const char* text) : m_Text(text) {}
    // Ignores the object, so the choices are the same whichever sample is shown.
    cString GetEnumText(cObject*) override { return m_Text; }

private:
    cString m_Text;
};

// A value editor whose action counts its runs, and may press the button again while it runs or clear
// the grid (a dialog that refills the window).
class cRowSampleAction : public cEditorAttribute
{
public:
    // Counts the run before calling the hook and writes the value after it. A nested press that
    // got through would therefore show in the count, and a hook that clears the grid is followed
    // by a write to the object, which the test owns and not the grid.
    bool Edit(cObject* object, const cProperty* property) override
    {
        ++runs;
        // Calling an empty std::function throws, and most tests leave the hook unset.
        if (during)
            during();
        property->SetString(object, "picked.inf");
        return true;
    }
    // The action hangs on the class's descriptor, not on one sample, so the count carries over
    // between tests. A test that checks it sets it to 0 first.
    int32_t runs = 0;
    // Tests store lambdas here that capture their locals by reference. They must set it back to
    // nullptr before they return, or a later press would call into a dead stack frame.
    std::function<void()> during;
};

// One property for each kind of row the tests need: limited numbers, enumerations over an int and
// over a text, a read-only row, and texts with a value editor. It derives from cReferencedObject
// so that commits on it go through undo steps; cRowSamplePlain is the counterpart without them.
class cRowSample : public cReferencedObject
{
public:
    QV_DECLARE_DESCRIPTOR(cRowSample)
    static void DescribeClass(cClassDescriptor& d);

    int32_t GetCount() const { return m_Count; }
    // Stores what it is given, like the other setters here. The clamping the tests see therefore
    // comes from the property code that reads the limits attribute, not from the object.
    virtual void SetCount(int32_t value) { m_Count = value; }
    float GetScale() const { return m_Scale; }
    virtual void SetScale(float value) { m_Scale = value; }
    tVec2 GetOffset() const { return m_Offset; }
    virtual void SetOffset(tVec2 value) { m_Offset = value; }
    int32_t GetMode() const { return m_Mode; }
    virtual void SetMode(int32_t value) { m_Mode = value; }
    int32_t GetLocked() const { return m_Locked; }
    virtual void SetLocked(int32_t value) { m_Locked = value; }
    int32_t GetBare() const { return m_Bare; }
    virtual void SetBare(int32_t value) { m_Bare = value; }
    cString GetFile() const { return m_File; }
    virtual void SetFile(cString value) { m_File = value; }
    cString GetFixedFile() const { return m_FixedFile; }
    virtual void SetFixedFile(cString value) { m_FixedFile = value; }
    cString GetTarget() const { return m_Target; }
    virtual void SetTarget(cString value) { m_Target = value; }

    // The tests count on these starting values: a typed text that is refused must leave 5, 1 and
    // 0.5,0.5 behind, and undoing the commits on Count must end at 5 again. Changing one means
    // changing the expected texts as well.
    int32_t m_Count = 5;
    float m_Scale = 1.0f;
    tVec2 m_Offset{0.5f, 0.5f};
    int32_t m_Mode = 2;
    int32_t m_Locked = 1;
    int32_t m_Bare = 0;
    cString m_File = "a.inf";
    cString m_FixedFile = "b.inf";
    cString m_Target;
};
QV_DEFINE_DESCRIPTOR(cRowSample, cReferencedObject, Creatable, &cRowSample::DescribeClass)

cRowSampleAction* g_RowSampleAction = nullptr;
// Both pointers are null until DescribeClass has run. The tests use them after Show has put a
// cRowSample in the grid, which needs its descriptor.
cRowSampleAction* g_RowSampleFixedAction = nullptr;

// Attaches the attributes that decide how each row behaves. The two editor actions are also kept
// in globals, because the tests have to reach the very objects the rows will call.
void cRowSample::DescribeClass(cClassDescriptor& d)
{
    using T = cRowSample;
    // Typing 12 ends as 10 and -3 as 0; both still count as texts that were read.
    d.AddProperty(cProperty::InitInt<&T::GetCount, &T::SetCount>("Count"))
        ->SetAttribute(kAttributeLimits, new cMinMaxAttribute(0.0f, 10.0f));
    d.AddProperty(cProperty::InitFloat<&T::GetScale, &T::SetScale>("Scale"))
        ->SetAttribute(kAttributeLimits, new cMinMaxAttribute(0.5f, 1.5f));
    // One pair of limits holds for both components: "2,-1" becomes 1,0.
    d.AddProperty(cProperty::InitVec2<&T::GetOffset, &T::SetOffset>("Offset"))
        ->SetAttribute(kAttributeLimits, new cMinMaxAttribute(0.0f, 1.0f));
    // Each item is built as "#value;value - label", for example "#10;10 - Fly". The values 1, 2
    // and 10 are picked so that sorting by bytes gives another order than sorting by number.
    cString modes;
    AppendEnumItem(modes, 1, "Walk");
    AppendEnumItem(modes, 2, "Run");
    AppendEnumItem(modes, 10, "Fly");
    d.AddProperty(cProperty::InitInt<&T::GetMode, &T::SetMode>("Mode"))
        ->SetAttribute(kAttributeEnumeration, new cRowSampleChoices(modes.GetText()));
    cProperty* locked = d.AddProperty(cProperty::InitInt<&T::GetLocked, &T::SetLocked>("Locked"));
    // Outer blanks, an empty item and an unsorted order in one text; the row has to offer a, b, c.
    // Together with the read-only attribute below, it shows that the choices are prepared even
    // where the edit is refused.
    locked->SetAttribute(kAttributeEnumeration, new cRowSampleChoices(" c|a||b "));
    locked->SetAttribute(kAttributeReadOnly, new cAttribute);
    // Nothing but white space, which leads to the single entry "Empty list".
    d.AddProperty(cProperty::InitInt<&T::GetBare, &T::SetBare>("Bare"))
        ->SetAttribute(kAttributeEnumeration, new cRowSampleChoices(" \t "));
    // File and FixedFile get separate action objects, so a run on one does not count for the
    // other. FixedFile is also read-only, to show that this does not take its button away.
    cProperty* file = d.AddProperty(cProperty::InitString<&T::GetFile, &T::SetFile>("File"));
    g_RowSampleAction = new cRowSampleAction;
    file->SetAttribute(kAttributeEditor, g_RowSampleAction);
    file->SetAttribute(kAttributeDescription, new cNameAttribute("The file\nit loads"));
    cProperty* fixed = d.AddProperty(cProperty::InitString<&T::GetFixedFile, &T::SetFixedFile>("FixedFile"));
    g_RowSampleFixedAction = new cRowSampleAction;
    fixed->SetAttribute(kAttributeEditor, g_RowSampleFixedAction);
    fixed->SetAttribute(kAttributeReadOnly, new cAttribute);
    // The second entry's label differs from its value, so a test can tell whether the property
    // received "tank2" or some other part of "#tank2;Second tank".
    d.AddProperty(cProperty::InitString<&T::GetTarget, &T::SetTarget>("Target"))
        ->SetAttribute(kAttributeEnumeration, new cRowSampleChoices("#tank1;tank1|#tank2;Second tank|"));
}

// The same int without being a referenced object: no undo step.
class cRowSamplePlain : public cObject
{
public:
    QV_DECLARE_DESCRIPTOR(cRowSamplePlain)
    static void DescribeClass(cClassDescriptor& d)
    {
        // The same name as in cRowSample, so the same typing works on both, but without limits: 8
        // is stored as typed.
        d.AddProperty(cProperty::InitInt<&cRowSamplePlain::GetCount, &cRowSamplePlain::SetCount>("Count"));
    }
    int32_t GetCount() const { return m_Count; }
    virtual void SetCount(int32_t value) { m_Count = value; }
    int32_t m_Count = 5;
};
QV_DEFINE_DESCRIPTOR(cRowSamplePlain, cObject, Creatable, &cRowSamplePlain::DescribeClass)

// Rows coloured by their attribute: the label by the bool "Lit" (a pair while lit, another while not), the
// count by a fixed pair whose back has alpha 255.
class cRowColorSample : public cObject
{
public:
    QV_DECLARE_DESCRIPTOR(cRowColorSample)
    static void DescribeClass(cClassDescriptor& d)
    {
        using T = cRowColorSample;
        // The switch the Label row's colours follow. It has no colour attribute itself, so its own
        // name cell serves as the uncoloured case.
        d.AddProperty(cProperty::InitBool<&T::GetLit, &T::SetLit>("Lit"));
        // The arguments are text and back while lit, then text and back while not. MakeArgb takes
        // alpha first, and alpha 0 is what lets a colour through here: the lit text 123,0,0
        // reaches the cell as 0x00007B.
        d.AddProperty(cProperty::InitString<&T::GetLabel, &T::SetLabel>("Label"))
            ->SetAttribute(kAttributeEditorInfo, new cSwitchRowColorsAttribute("Lit", MakeArgb(0, 123, 0, 0),
                                                                            MakeArgb(0, 1, 2, 3), MakeArgb(0, 0, 123, 130),
                                                                            MakeArgb(0, 4, 5, 6)));
        // Text first, then back. The back's alpha of 255 means no colour of its own, so the cell
        // setting stays empty rather than turning black.
        d.AddProperty(cProperty::InitInt<&T::GetCount, &T::SetCount>("Count"))
            ->SetAttribute(kAttributeEditorInfo, new cRowColorsAttribute(MakeArgb(0, 10, 20, 30), MakeArgb(255, 0, 0, 0)));
    }
    bool GetLit() const { return m_Lit; }
    virtual void SetLit(bool value) { m_Lit = value; }
    cString GetLabel() const { return m_Label; }
    virtual void SetLabel(cString value) { m_Label = value; }
    int32_t GetCount() const { return m_Count; }
    virtual void SetCount(int32_t value) { m_Count = value; }
    bool m_Lit = true;
    cString m_Label = "lamp";
    int32_t m_Count = 1;
};
QV_DEFINE_DESCRIPTOR(cRowColorSample, cObject, Creatable, &cRowColorSample::DescribeClass)

namespace
{
using namespace Platform;

// Properties belong to the class, so one lookup serves whichever sample a case creates.
const cProperty* RowSampleProperty(const char* name)
{
    return cRowSample::GetClassDescriptor()->FindProperty(name);
}

// Reads properties through GetPropertyAsVariant without a grid, so a failure here points at the
// conversion and not at the rows.
TEST(PropertyValues, EachKindShowsItsCellForm)
{
    struct Case
    {
        std::function<void(cGridSampleTank&)> set;
        const char* property;
        const char* shown;
    };
    // Floats lose trailing zeros and, when as small as 0.00000001, show as plain 0 with no
    // exponent. Paint is stored as ARGB but shown with red first and alpha last: 0xFFFF8000 has
    // alpha FF, red FF, green 80 and blue 00, hence 255,128,0,255.
    const Case cases[] = {
        {[](cGridSampleTank& t) { t.m_Speed = 2.5f; }, "Speed", "2.5"},
        {[](cGridSampleTank& t) { t.m_Speed = 3.0f; }, "Speed", "3"},
        {[](cGridSampleTank& t) { t.m_Speed = 0.0f; }, "Speed", "0"},
        {[](cGridSampleTank& t) { t.m_Speed = -0.25f; }, "Speed", "-0.25"},
        {[](cGridSampleTank& t) { t.m_Speed = 0.00000001f; }, "Speed", "0"},
        {[](cGridSampleTank& t) { t.m_Speed = 100.0f; }, "Speed", "100"},
        {[](cGridSampleTank& t) { t.m_Position = {1.0f, 0.5f, 0.0f}; }, "Position", "1,0.5,0"},
        {[](cGridSampleTank& t) { t.m_Paint = 0xFFFF8000u; }, "Paint", "255,128,0,255"},
        {[](cGridSampleTank& t) { t.m_Facing = tQuat(); }, "Facing", "0,0,0,0"},
        {[](cGridSampleTank& t) { t.m_Health = -7; }, "Health", "-7"},
        {[](cGridSampleTank& t) { t.m_StringID = "tank1"; }, "StringID", "tank1"},
        // No cell form: the variant stays empty.
        {[](cGridSampleTank& t) { t.m_Visible = true; }, "Visible", ""},
        {[](cGridSampleTank&) {}, "Turret", ""},
        {[](cGridSampleTank&) {}, "Wheels", ""},
    };
    for (const Case& c : cases)
    {
        // A new tank for each case, so no case sees a field set by an earlier one.
        cGridSampleTank tank;
        c.set(tank);
        Variant value;
        GetPropertyAsVariant(&tank, tank.GetDescriptor()->FindProperty(c.property), value);
        EXPECT_EQ(value.Text(), c.shown) << c.property;
        // An empty variant also gives an empty text, so the text comparison alone would not show
        // that the kinds without a cell form leave the variant unset.
        EXPECT_EQ(value.IsEmpty(), std::strlen(c.shown) == 0) << c.property;
    }
    // An int's cell holds the number itself.
    cGridSampleTank tank;
    Variant health;
    GetPropertyAsVariant(&tank, tank.GetDescriptor()->FindProperty("Health"), health);
    // Number and text would look alike through Text(), so the kind is checked separately.
    EXPECT_EQ(health.GetKind(), Variant::Kind::Int);
}

// Each case checks two things: whether the text was accepted, and what the property holds
// afterwards. A refused text must leave the starting value, so the expected text in those rows is
// the sample's default.
TEST(PropertyValues, TypedTextsAreReadByTheGridsRulesAndHeldWithinTheLimits)
{
    struct Case
    {
        const char* property;
        Variant typed;
        bool reads;
        const char* shown; // afterwards
    };
    // Out of limits and out of the type's range are different outcomes. "12" fits an int and is
    // clamped to 10, while "99999999999" does not fit 32 bits and is refused, leaving 5. In the
    // same way "2" for Scale becomes 1.5, but "1e39" exceeds the largest float, about 3.4e38, and
    // is refused. For Offset, one such component refuses the whole text, so the valid 0 is not
    // stored either.
    const Case cases[] = {
        {"Count", Variant("12"), true, "10"},
        {"Count", Variant("-3"), true, "0"},
        {"Count", Variant("7"), true, "7"},
        {"Count", Variant(" 7 "), true, "7"},
        {"Count", Variant("2.5"), true, "2"}, // half to even
        {"Count", Variant("3.5"), true, "4"},
        {"Count", Variant(int32_t(9)), true, "9"},
        {"Count", Variant("abc"), false, "5"},
        {"Count", Variant("7x"), false, "5"},
        {"Count", Variant("99999999999"), false, "5"},
        {"Count", Variant("0x10"), false, "5"},
        {"Count", Variant(""), false, "5"},
        {"Scale", Variant("2"), true, "1.5"},
        {"Scale", Variant("0.1"), true, "0.5"},
        {"Scale", Variant("1.25"), true, "1.25"},
        {"Scale", Variant("1,25"), true, "1.25"},   // the comma is the decimal point
        {"Scale", Variant("1,2,5"), false, "1"},    // which the whole text must read with
        {"Scale", Variant("1.25abc"), true, "1.25"}, // atof stops at the junk
        {"Scale", Variant("abc"), false, "1"},       // no number at all
        {"Scale", Variant("inf"), false, "1"},
        {"Scale", Variant("1e39"), false, "1"},
        {"Offset", Variant("2,-1"), true, "1,0"},
        {"Offset", Variant("0.25"), true, "0.25,0"}, // a missing component is 0
        {"Offset", Variant("1e39,0"), false, "0.5,0.5"},
    };
    for (const Case& c : cases)
    {
        // Fresh for each case, so the defaults are in place when a text is refused.
        cRowSample sample;
        SCOPED_TRACE(std::string(c.property) + " " + c.typed.Text());
        EXPECT_EQ(SetPropertyFromVariant(&sample, RowSampleProperty(c.property), c.typed), c.reads);
        Variant shown;
        GetPropertyAsVariant(&sample, RowSampleProperty(c.property), shown);
        EXPECT_EQ(shown.Text(), c.shown);
    }
    // Colours are not clamped, and missing channels are 255.
    cGridSampleTank tank;
    const cProperty* paint = tank.GetDescriptor()->FindProperty("Paint");
    // Accepted although 300 does not fit a channel and two channels are missing.
    EXPECT_TRUE(SetPropertyFromVariant(&tank, paint, Variant("300,1")));
    EXPECT_EQ(tank.m_Paint, ParseColor("300,1"));
    // Bits 16 to 23 hold red, which keeps the low byte of what was typed: 300 - 256 = 44, not 255.
    EXPECT_EQ((tank.m_Paint >> 16) & 0xFFu, 300u & 0xFFu);
}

// The result ends each entry with a bar. Sorting compares bytes, so "B" (0x42) comes before "a"
// (0x61), "a" before the longer "ab", and "#10" before "#2" because '1' is below '2'. A text that
// is blank as a whole gives the "Empty list" entry, but "||" is not blank: its items are dropped
// one by one and nothing is left.
TEST(PropertyValues, ChoicesAreSortedByBytesWithEmptyItemsDropped)
{
    struct Case
    {
        const char* text;
        const char* choices;
    };
    const Case cases[] = {
        {"c|a||b", "a|b|c|"},
        {" c|a||b \t", "a|b|c|"},
        {"#2;2 - Run|#10;10 - Fly|", "#10;10 - Fly|#2;2 - Run|"},
        {"ab|a|B", "B|a|ab|"},
        {"", "Empty list|"},
        {" \r\n", "Empty list|"},
        {"||", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MakeChoiceList(c.text), cString(c.choices)) << c.text;
}

// Adds an undo stack of its own to the grid fixture. Commits in the grid reach it through the
// pointer set with SetPropertyUndoStack, so the tests can count and undo the steps they cause.
class PropertyRowsTest : public PropertyRowsFixture
{
protected:
    void SetUp() override
    {
        PropertyRowsFixture::SetUp();
        // The stack that was set before is kept, to be put back in TearDown.
        m_PreviousStack = SetPropertyUndoStack(&history);
    }
    void TearDown() override
    {
        // Has to happen before the fixture is destroyed: history is a member, and the shared
        // pointer would otherwise outlive it.
        SetPropertyUndoStack(m_PreviousStack);
        // Comes before the base TearDown, so windows opened through the manager are dealt with
        // ahead of the fixture's own grid and control.
        ResetPropertyWindowManager();
        PropertyRowsFixture::TearDown();
    }

    // Google Test builds a new fixture object for each test, so the step counts start at 0.
    cUndoStack history;

private:
    cUndoStack* m_PreviousStack = nullptr;
};

// Count goes from 5 to 10 (12 clamped), then 10 to 10, then stays at 10 for "many". That is three
// steps, so three undos are needed to get back to 5, and a single redo brings 10 again.
TEST_F(PropertyRowsTest, EveryCommitIsOneStepAndUndoBringsBackTheValueReadWhenItWasMade)
{
    cRowSample sample;
    Show(&sample);
    ASSERT_TRUE(Type("Count", "12"));
    // The cell must show the clamped value and not the 12 that was typed, so it has to be written
    // again after the commit.
    EXPECT_EQ(sample.m_Count, 10);
    EXPECT_EQ(control->GetText(Row("Count"), kPropertyColumnValue), "10");
    // The same text again is a step too.
    ASSERT_TRUE(Type("Count", "10"));
    ASSERT_EQ(history.GetCount(), 2);
    EXPECT_EQ(history.GetStep(0)->GetName(), cString("Property change"));
    // A text that does not read is a step that changes nothing.
    ASSERT_TRUE(Type("Count", "many"));
    // The commit itself succeeds even though the text does not read, so the step is counted.
    EXPECT_EQ(history.GetCount(), 3);
    EXPECT_EQ(sample.m_Count, 10);

    history.Undo();
    history.Undo();
    history.Undo();
    EXPECT_EQ(sample.m_Count, 5);
    history.Redo();
    EXPECT_EQ(sample.m_Count, 10);
    EXPECT_EQ(control->GetText(Row("Count"), kPropertyColumnValue), "10");

    // An object that is not a referenced object is set directly.
    cRowSamplePlain plain;
    // Replaces the grid and its control; the steps made for the first sample stay in history.
    Show(&plain);
    ASSERT_TRUE(Type("Count", "8"));
    EXPECT_EQ(plain.m_Count, 8);
    EXPECT_EQ(history.GetCount(), 3) << "the plain object added no step";
    // Three undos and one redo leave the cursor after the first step. The plain object's commit
    // must not have moved it or cut off the two steps that can still be redone.
    EXPECT_EQ(history.GetCursor(), 1);
}

// Uses two real property windows rather than the fixture's grid, because the refresh after an undo
// has to choose between windows by the object they show.
TEST_F(PropertyRowsTest, AnUndoRefreshesTheWindowsShowingTheObjectOnly)
{
    cRowSample shown;
    cRowSample other;
    cPropertyWindow* window = GetPropertyWindowManager().OpenNewWindow("Rows", &shown);
    cPropertyWindow* otherWindow = GetPropertyWindowManager().OpenNewWindow("Other", &other);
    ASSERT_NE(window, nullptr);
    ASSERT_NE(otherWindow, nullptr);
    GridControl& shownGrid = window->GetGridControl();
    GridControl& otherGrid = otherWindow->GetGridControl();
    // The fixture's Row searches its own control, so the windows' grids need this one. It starts
    // at row 1 as Row does, and gives -1 when the name is not there.
    auto rowOf = [](GridControl& g, const char* name) {
        for (int32_t row = 1; row < g.GetRowCount(); ++row)
            if (g.GetText(row, 0) == name)
                return row;
        return -1;
    };
    ASSERT_TRUE(shownGrid.SetCurrentCell(rowOf(shownGrid, "Count"), kPropertyColumnValue));
    ASSERT_TRUE(shownGrid.StartEdit());
    shownGrid.SetEditText("3");
    ASSERT_TRUE(shownGrid.CommitEdit());
    EXPECT_EQ(shownGrid.GetText(rowOf(shownGrid, "Count"), kPropertyColumnValue), "3");
    // Changed behind the other window's back: only a refresh of that window would show it.
    other.m_Count = 9;
    // Takes the 3 back to 5 in the object and must bring the first window's cell along.
    history.Undo();
    EXPECT_EQ(shown.m_Count, 5);
    EXPECT_EQ(shownGrid.GetText(rowOf(shownGrid, "Count"), kPropertyColumnValue), "5");
    // The object holds 9 by now, so a 5 in this cell is the old text and shows that this window
    // was left alone.
    EXPECT_EQ(otherGrid.GetText(rowOf(otherGrid, "Count"), kPropertyColumnValue), "5");
}

// Follows one enumeration row from its list to the stored value, then covers the odd cases: an
// unknown value, an empty enumeration and a read-only row.
TEST_F(PropertyRowsTest, AnEnumerationOffersItsSortedChoicesAndTakesTheChosenEntry)
{
    cRowSample sample;
    Show(&sample);
    ASSERT_TRUE(control->SetCurrentCell(Row("Mode"), kPropertyColumnValue));
    ASSERT_TRUE(control->StartEdit());
    // "#10;" comes before "#1;" because the third bytes are compared: '0' (0x30) is below ';'
    // (0x3B).
    EXPECT_EQ(control->GetEditChoices().entries,
              (std::vector<std::string>{"#10;10 - Fly", "#1;1 - Walk", "#2;2 - Run"}));
    // Entry 0 is "#10;10 - Fly". The property gets the 10 written in the entry, not the entry's
    // index.
    ASSERT_TRUE(control->ChooseEntry(0));
    EXPECT_EQ(sample.m_Mode, 10);
    EXPECT_EQ(history.GetCount(), 1);
    // The cell shows the value's label; a value the enumeration lacks shows "<unknown>".
    EXPECT_EQ(Value("Mode"), "10 - Fly");
    // Set past the grid, so the cell keeps its old label until RefreshAll reads the object again.
    sample.m_Mode = 3;
    grid->RefreshAll();
    EXPECT_EQ(Value("Mode"), "<unknown>");

    // No choices at all: one entry, which sets nothing.
    ASSERT_TRUE(control->SetCurrentCell(Row("Bare"), kPropertyColumnValue));
    ASSERT_TRUE(control->StartEdit());
    EXPECT_EQ(control->GetEditChoices().entries, (std::vector<std::string>{"Empty list"}));
    // Closes the editor without a commit, so Bare keeps its value.
    control->CancelEdit();

    // A read-only row gets its choices all the same, and its edit refused.
    control->SetCurrentCell(Row("Locked"), kPropertyColumnValue);
    EXPECT_FALSE(control->StartEdit());
    cPropertyEditor* locked = grid->GetRowEditor(Row("Locked"));
    ASSERT_NE(locked, nullptr);
    bool cancel = false;
    // Called directly because the control has already refused the edit. The editor must both set
    // cancel and install its choices.
    locked->BeforeEdit(cancel);
    EXPECT_TRUE(cancel);
    // The list it installed is the one the next edit opens with.
    control->Events().beforeEdit = nullptr;
    ASSERT_TRUE(control->SetCurrentCell(Row("Count"), kPropertyColumnValue));
    ASSERT_TRUE(control->StartEdit());
    EXPECT_EQ(control->GetEditChoices().entries, (std::vector<std::string>{"a", "b", "c"}));
    control->CancelEdit();
    EXPECT_EQ(sample.m_Locked, 1);
}

// A text row's entry gives the property its value, not the entry's whole text; a text the list does not
// hold is taken as it stands.
TEST_F(PropertyRowsTest, ATextRowsChoiceTakesTheEntrysValue)
{
    // Target starts empty, so the first choice is a real change.
    cRowSample sample;
    Show(&sample);
    const struct
    {
        size_t entry;
        // The second entry comes first, and then the first one replaces it, so both picks change
        // the stored text.
        const char* value;
    } cases[] = {{1, "tank2"}, {0, "tank1"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.value);
        ASSERT_TRUE(control->SetCurrentCell(Row("Target"), kPropertyColumnValue));
        ASSERT_TRUE(control->StartEdit());
        ASSERT_TRUE(control->ChooseEntry(c.entry));
        EXPECT_STREQ(sample.m_Target.GetText(), c.value);
        // Unlike the Mode row, the cell shows the value and not the label: "tank2", not "Second
        // tank".
        EXPECT_EQ(Value("Target"), c.value);
    }
    // Puts the text in the cell without an editor, and ApplyEdit below then takes it from there.
    // It has the form of an entry but is not in the list, so it must not be cut down to "tank3".
    control->SetText(Row("Target"), kPropertyColumnValue, "#tank3;tank3");
    cPropertyEditor* target = grid->GetRowEditor(Row("Target"));
    ASSERT_NE(target, nullptr);
    target->ApplyEdit(Row("Target"), *control);
    EXPECT_STREQ(sample.m_Target.GetText(), "#tank3;tank3");
}

// Records the numbers of the property messages in the order they arrive, so a test can compare
// both which were sent and in what sequence.
class cRowMessageListener : public cReferencedObject
{
public:
    cRowMessageListener()
    {
        // One registration for each number, filtered by the class id of cReferencedObject.
        for (int32_t number : {kPropertyMsgValueChanged, kPropertyMsgRowSelected, kPropertyMsgRowDeselected})
            GetMessageManager()->AddListener(cMessageListener::Make<&cRowMessageListener::OnMessage>(
                this, cMessageListener::kFilterType, nullptr, int32_t(cReferencedObject::GetClassDescriptor()->GetClassId()),
                number));
    }
    ~cRowMessageListener() override
    {
        // The router holds callbacks bound to this object, so they must go before it does.
        GetMessageManager()->RemoveListeners(this, MessageCallback<&cRowMessageListener::OnMessage>());
    }
    void OnMessage(cRoutedMessage* message) { numbers.push_back(message->GetMessageNumber()); }
    std::vector<int32_t> numbers;
};

// Covers the button from both sides: through the double click of a person and through OnCellButton
// directly. The hook presses again from inside the action; without the busy check that would call
// the action over and over.
TEST_F(PropertyRowsTest, TheButtonRunsTheValueEditorOnceEvenOnAReadOnlyRow)
{
    cRowSample sample;
    Show(&sample);
    const int32_t file = Row("File");
    // The picture is kept as a cell setting, whose text form is the picture's number.
    EXPECT_EQ(control->GetCell(GridCellSetting::Picture, file, kPropertyColumnEditor).Text(),
              std::to_string(kPropertyButtonPicture));
    EXPECT_EQ(grid->GetRowEditor(file)->GetDescription(), cString("The file\nit loads"));
    EXPECT_TRUE(grid->GetRowEditor(Row("Count"))->GetDescription().IsEmpty());

    cRowMessageListener listener;
    // Earlier tests may have run the same action, since it belongs to the class.
    g_RowSampleAction->runs = 0;
    // A second press while the action runs (its dialog keeps messages flowing) does nothing.
    g_RowSampleAction->during = [&] { grid->OnCellButton(Row("File")); };
    // A person's double click on the button cell.
    ASSERT_TRUE(control->SetCurrentCell(file, kPropertyColumnEditor));
    // Works on the current cell, so the button column has to be made current first.
    grid->OnDoubleClick();
    g_RowSampleAction->during = nullptr;
    EXPECT_EQ(g_RowSampleAction->runs, 1);
    // The busy mark must be gone after the run, or the button would stay dead from then on.
    EXPECT_FALSE(g_RowSampleAction->IsBusy());
    EXPECT_EQ(sample.m_File, cString("picked.inf"));
    EXPECT_EQ(control->GetText(Row("File"), kPropertyColumnValue), "picked.inf");
    // One message in spite of two presses: the press that was held back announces nothing.
    EXPECT_EQ(listener.numbers, (std::vector<int32_t>{kPropertyMsgValueChanged}));

    g_RowSampleFixedAction->runs = 0;
    grid->OnCellButton(Row("FixedFile"));
    EXPECT_EQ(g_RowSampleFixedAction->runs, 1) << "read-only rows keep their button";
    // Read-only stops typing into the cell, not what the property's own editor writes.
    EXPECT_EQ(sample.m_FixedFile, cString("picked.inf"));
}

// The action clears the grid while one of its row editors is still on the call stack. The grid
// sets such editors aside as retired and drops them once the button event is over.
TEST_F(PropertyRowsTest, AButtonActionThatClearsTheGridLeavesItsEditorAliveUntilTheEventReturns)
{
    cRowSample sample;
    Show(&sample);
    // Taken with the full set of rows, to compare with what is left after the clear.
    const size_t before = grid->GetEditorCount();
    g_RowSampleAction->during = [&] {
        grid->Clear();
        // Checked inside the hook, since the retired editors are gone again when OnCellButton
        // returns.
        EXPECT_GT(grid->GetRetiredEditorCount(), 0u);
    };
    // Without the grid keeping them, the running editor's rebuild would read freed memory.
    grid->OnCellButton(Row("File"));
    g_RowSampleAction->during = nullptr;
    EXPECT_EQ(grid->GetRetiredEditorCount(), 0u);
    // The clear has really taken effect: the full set of row editors has not come back.
    EXPECT_LT(grid->GetEditorCount(), before);
    EXPECT_EQ(sample.m_File, cString("picked.inf"));
}

// Calls the editor's row events by hand, so the messages come from these calls in a known order.
TEST_F(PropertyRowsTest, EnteringAndLeavingARowTellsTheRouterAndEmptiesTheChoices)
{
    cRowSample sample;
    Show(&sample);
    // Created after Show, so it records nothing from building the grid.
    cRowMessageListener listener;
    cPropertyEditor* mode = grid->GetRowEditor(Row("Mode"));
    mode->OnEnterRow();
    bool cancel = false;
    // Installs the Mode choices, so that leaving the row has something to empty.
    mode->BeforeEdit(cancel);
    mode->OnLeaveRow();
    EXPECT_EQ(listener.numbers, (std::vector<int32_t>{kPropertyMsgRowSelected, kPropertyMsgRowDeselected}));
    ASSERT_TRUE(control->SetCurrentCell(Row("Count"), kPropertyColumnValue));
    // The grid's next edit opens without the enumeration's choices.
    control->Events().beforeEdit = nullptr;
    ASSERT_TRUE(control->StartEdit());
    // Free text shows that OnLeaveRow removed the list. With beforeEdit unset, a list left behind
    // would have appeared here.
    EXPECT_EQ(control->GetEditChoices().kind, GridChoiceList::Kind::FreeText);
    control->CancelEdit();
}

// The name cell takes the attribute's pair as colour references (red in the low byte), asked again at each
// refresh; a colour with alpha 255 keeps the grid's own.
TEST_F(PropertyRowsTest, ARowColourAttributeColoursTheNameCellByTheObjectsSwitch)
{
    // The lit back 1,2,3 becomes 0x030201 and the unlit text 0,123,130 becomes 0x827B00, as blue
    // 130 is 0x82 and green 123 is 0x7B. An empty variant means the cell has no colour of its own:
    // Count's back has alpha 255, and Lit has no colour attribute.
    const struct
    {
        bool lit;
        const char* row;
        Variant back;
        Variant text;
    } cases[] = {
        {true, "Label", Variant(int32_t(0x030201)), Variant(int32_t(0x00007B))},
        {false, "Label", Variant(int32_t(0x060504)), Variant(int32_t(0x827B00))},
        {true, "Count", Variant(), Variant(int32_t(0x1E140A))},
        {true, "Lit", Variant(), Variant()},
    };
    cRowColorSample sample;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.row);
        sample.m_Lit = c.lit;
        // Builds a new grid for each case, so no colour is left over from the one before.
        Show(&sample);
        EXPECT_EQ(control->GetCell(GridCellSetting::BackColour, Row(c.row), 0), c.back);
        EXPECT_EQ(control->GetCell(GridCellSetting::ForeColour, Row(c.row), 0), c.text);
    }
    // Switched while shown: the next refresh takes the other pair.
    sample.m_Lit = true;
    Show(&sample);
    // Changed past the grid, so the new pair can come only from RefreshAll asking the attribute
    // again.
    sample.m_Lit = false;
    grid->RefreshAll();
    EXPECT_EQ(control->GetCell(GridCellSetting::ForeColour, Row("Label"), 0), Variant(int32_t(0x827B00)));
}

// Pushes steps straight onto a stack in a world with entities; no grid takes part.
class PropertyChangeStepTest : public WorldFixture
{
};

// A step may outlive the object it changed. It finds an entity again by its StringID, so undo and
// redo work on the new entity, while for other objects they do nothing.
TEST_F(PropertyChangeStepTest, AnEntityMadeAgainUnderItsStringIDTakesTheUndoneValue)
{
    cEntity* entity = Make("tank1");
    entity->SetName("Old");
    cUndoStack stack;
    // Pushing also carries the step out, so the name is New at once.
    stack.Push(std::make_unique<cPropertyChangeStep>(entity, "Name", Variant("New")));
    EXPECT_EQ(entity->GetName(), cString("New"));
    entity->Release();
    cEntity* again = Make("tank1");
    // A third name, so that Old after the undo can come only from the step and not from what the
    // new entity held before.
    again->SetName("Other");
    stack.Undo();
    EXPECT_EQ(again->GetName(), cString("Old"));
    stack.Redo();
    EXPECT_EQ(again->GetName(), cString("New"));
    // The stack gives out the base type; the cast holds because step 0 was pushed above as a
    // cPropertyChangeStep.
    const auto* step = static_cast<const cPropertyChangeStep*>(stack.GetStep(0));
    EXPECT_EQ(step->GetIdentifier(), cString("tank1"));
    EXPECT_EQ(step->GetOldValue().Text(), "Old");

    // A referenced object that is no entity has no name to be found by: its step does nothing once it died.
    auto sample = std::make_unique<cRowSample>();
    stack.Push(std::make_unique<cPropertyChangeStep>(sample.get(), "Count", Variant(int32_t(7))));
    EXPECT_EQ(sample->m_Count, 7);
    // The step stays on the stack while its object is gone. Undo and redo below must notice that
    // and not write to the freed memory.
    sample.reset();
    stack.Undo();
    stack.Redo();
    // The step's name does not depend on the object, so it can still be asked for.
    EXPECT_EQ(stack.GetStep(1)->GetName(), cString("Property change"));
    EXPECT_TRUE(static_cast<const cPropertyChangeStep*>(stack.GetStep(1))->GetIdentifier().IsEmpty());

    // A property the entity's class lacks writes nothing.
    stack.Push(std::make_unique<cPropertyChangeStep>(again, "NoSuchProperty", Variant("x")));
    // The step is pushed all the same and must leave the entity's other properties as they were.
    EXPECT_EQ(again->GetName(), cString("New"));
    again->Release();
}
} // namespace
} // namespace EditorTest
