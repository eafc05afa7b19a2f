// The level-variable editor over a template's declarations and an entity's own variables, driven by the
// messages the property grid posts after its edits: what the list shows and what reaches the component.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Libs/Editor/Properties/PropertyEditor.h"
#include "Libs/Editor/Properties/PropertyGrid.h"
#include "Libs/Editor/Properties/PropertyWindow.h"
#include "Libs/Editor/Properties/PropertyWindowManager.h"
#include "Libs/Engine/Entities/Entity.h"
#include "Libs/Engine/Entities/EntityBase.h"
#include "Libs/Engine/Script/LevelVariable.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/Property.h"
#include "Platform/Ui/Grid.h"
#include "Platform/Ui/Menu.h"
#include "Platform/Ui/tests/ControlTestSupport.h"
#include "Source/Editor/Frame/QVEditorFunc.h"
#include "Source/Editor/Frame/VariableEditor.h"
#include "Source/Editor/tests/LevelEditorHostStub.h"

namespace
{
// A variable of a class the editor does not know.
class cOddVariable : public cVariableBase
{
public:
    // Its own descriptor keeps it apart from the editable classes: GetVariableKind gives
    // kNoEditableKind and the list has no line for it, while the entity still holds it.
    QV_DECLARE_DESCRIPTOR(cOddVariable)
};
} // namespace

QV_DEFINE_DESCRIPTOR(cOddVariable, cVariableBase, Creatable)

namespace
{
using cEditorInt = cVariableEditor::cVariableInt;

template <typename T>
T* Runtime(const char* name, const char* note = "")
{
    T* variable = new T;
    variable->SetName(name);
    variable->SetNote(note);
    return variable;
}

::cVariableInt* RuntimeInt(const char* name, int32_t value, const char* note = "")
{
    // The leading :: picks the runtime class; cVariableEditor nests a class of the same name,
    // which is called cEditorInt here.
    auto* variable = Runtime<::cVariableInt>(name, note);
    variable->SetValue(value);
    return variable;
}

// The grid's message after an edit of the object's property.
void Tell(int32_t number, cObject* object, const char* property)
{
    // The message names the object and the property but not the new value, so a test changes the
    // object first and tells afterwards, and the editor takes the new state from the object.
    tPropertyMessageRecord record;
    record.object = object;
    record.property = object->GetDescriptor()->FindProperty(property);
    cPropertyMessage parameter(record);
    GetMessageManager()->Dispatch(nullptr, int32_t(cReferencedObject::GetClassDescriptor()->GetClassId()), number,
                                  cString(), &parameter);
}

// "name kind inherit default=value" for each variable of the list.
std::vector<std::string> Shown(const cVariableEditor& editor)
{
    std::vector<std::string> lines;
    for (int32_t i = 0; i < editor.GetVariableCount(); ++i)
    {
        const cVariableEditor::cVariable* v = editor.GetVariableAt(i);
        // The number is the kind, 0 for integers and 1 for floats. The word after it is the line's
        // flag, which can differ from what the entity holds at that moment.
        std::string line = std::string(v->GetName().GetText()) + " " + std::to_string(v->GetKind()) +
                           (v->GetInheritDefaultValue() ? " inherits" : " own");
        if (const auto* integer = dynamic_cast<const cEditorInt*>(v))
            line += " " + std::to_string(integer->GetDefaultValue()) + "=" + std::to_string(integer->GetValue());
        lines.push_back(line);
    }
    return lines;
}

// "name=value" for each variable the entity sets itself ("name" alone for the other kinds).
std::vector<std::string> Own(const cCpScriptVariable& component)
{
    // Reads the component alone, so a declared variable that the entity does not override is
    // missing here, and an empty result means that it sets nothing itself.
    std::vector<std::string> lines;
    for (int32_t i = 0; i < component.GetVariableCount(); ++i)
    {
        const cVariableBase* v = component.GetVariableAt(i);
        std::string line = v->GetName().GetText();
        if (const auto* integer = dynamic_cast<const ::cVariableInt*>(v))
            line += "=" + std::to_string(integer->GetValue());
        lines.push_back(line);
    }
    return lines;
}

// Gives each test an empty template and a component based on it. The template is declared first,
// so it is destroyed after the component that refers to it. Tests insert the variables they need
// before they make an editor, whose list starts with the template's declarations and goes on with
// the entity's own variables.
class VariableEditor : public ::testing::Test
{
protected:
    void SetUp() override { m_Component.SetBase(&m_Template); }
    // The template's Speed, an integer of 5.
    void DeclareSpeed() { m_Template.InsertVariable(RuntimeInt("Speed", 5, "how fast"), -1); }
    cEditorInt& IntAt(cVariableEditor& editor, int32_t i)
    {
        auto* v = dynamic_cast<cEditorInt*>(editor.GetVariableAt(i));
        EXPECT_NE(v, nullptr) << i;
        return *v;
    }
    // What the grid does when the person adds a variable of that class.
    template <typename T>
    void Add(cVariableEditor& editor)
    {
        // The new variable has no name yet. On the message the editor names it and makes the
        // matching runtime variable in the component, so the message has to follow the insertion.
        editor.InsertVariable(new T, -1);
        Tell(kPropertyMsgElementsInserted, &editor, "Variables");
    }

    cCpScriptVariableBase m_Template;
    cCpScriptVariable m_Component;
};
} // namespace

TEST_F(VariableEditor, ADeclaredVariableInheritsUntilItsValueIsEditedThenTheEntitySetsIt)
{
    // Follows one value from the declaration to the entity. Opening the editor writes nothing; the
    // first edit gives the component its own Speed with 7, and the second finds that variable and
    // writes 8 into it. The open editor's flag is left as it was, while a newly made editor sees
    // the override and says own.
    DeclareSpeed();
    cVariableEditor editor(&m_Component, nullptr);
    EXPECT_EQ(Shown(editor), (std::vector<std::string>{"Speed 0 inherits 5=5"}));
    EXPECT_STREQ(editor.GetVariableAt(0)->GetNote().GetText(), "how fast");
    EXPECT_EQ(m_Component.GetVariableCount(), 0) << "nothing changes before an edit";
    IntAt(editor, 0).SetValue(7);
    Tell(kPropertyMsgValueChanged, editor.GetVariableAt(0), "Value");
    EXPECT_EQ(Own(m_Component), (std::vector<std::string>{"Speed=7"}));
    EXPECT_EQ(Shown(editor), (std::vector<std::string>{"Speed 0 inherits 5=7"})) << "the flag stays while open";
    EXPECT_EQ(dynamic_cast<::cVariableInt*>(m_Component.FindLevelVariable("Speed"))->GetValue(), 7);
    IntAt(editor, 0).SetValue(8);
    Tell(kPropertyMsgValueChanged, editor.GetVariableAt(0), "Value");
    EXPECT_EQ(Own(m_Component), (std::vector<std::string>{"Speed=8"})) << "written into the same variable";
    // Opened again, the entity's Speed is its own.
    cVariableEditor again(&m_Component, nullptr);
    EXPECT_EQ(Shown(again), (std::vector<std::string>{"Speed 0 own 5=8"}));
}

TEST_F(VariableEditor, TheListMatchesOwnVariablesByNameAndKindAndLeavesUnknownClassesOut)
{
    DeclareSpeed();
    // Same name as the declared integer but another kind, so it does not override it: the
    // declaration goes on inheriting and the float gets a line of its own.
    auto* speed = Runtime<::cVariableFloat>("Speed");
    speed->SetValue(2.5f);
    m_Component.InsertVariable(speed, -1);
    m_Component.InsertVariable(RuntimeInt("speed", 3), -1);
    m_Component.InsertVariable(Runtime<cOddVariable>("Odd"), -1);
    m_Component.InsertVariable(RuntimeInt("Twice", 1), -1);
    m_Component.InsertVariable(RuntimeInt("Twice", 2), -1);
    cVariableEditor editor(&m_Component, nullptr);
    // Names count their letter case; a second own variable of one name keeps its own line.
    EXPECT_EQ(Shown(editor), (std::vector<std::string>{"Speed 0 inherits 5=5", "Speed 1 own", "speed 0 own 3=3",
                                                       "Twice 0 own 1=1", "Twice 0 own 2=2"}));
    const auto* own = dynamic_cast<const cVariableEditor::cVariableFloat*>(editor.GetVariableAt(1));
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->GetDefaultValue(), 2.5f) << "no declaration: the default is the entity's value";
    EXPECT_EQ(own->GetValue(), 2.5f);
    // Deleting one variable drops only its own runtime variable: the unknown one and the second Twice stay.
    editor.RemoveVariable(2);
    Tell(kPropertyMsgElementsRemoved, &editor, "Variables");
    EXPECT_EQ(Own(m_Component), (std::vector<std::string>{"Speed", "Odd", "Twice=1", "Twice=2"}));
}

TEST_F(VariableEditor, InheritanceOnDropsTheOverrideAndOffMakesItWithTheCurrentValue)
{
    DeclareSpeed();
    m_Component.InsertVariable(RuntimeInt("Speed", 9), -1);
    cVariableEditor editor(&m_Component, nullptr);
    EXPECT_EQ(Shown(editor), (std::vector<std::string>{"Speed 0 own 5=9"}));
    // Turning the flag on deletes the entity's 9 and shows the default 5; turning it off inserts a
    // copy of the declaration with the value shown at that moment. An own value equal to the
    // default is still an override, hence "own 5=5".
    editor.GetVariableAt(0)->SetInheritDefaultValue(true);
    Tell(kPropertyMsgValueChanged, editor.GetVariableAt(0), "InheritDefaultValue");
    EXPECT_EQ(Own(m_Component), std::vector<std::string>{});
    EXPECT_EQ(Shown(editor), (std::vector<std::string>{"Speed 0 inherits 5=5"}));
    editor.GetVariableAt(0)->SetInheritDefaultValue(false);
    Tell(kPropertyMsgValueChanged, editor.GetVariableAt(0), "InheritDefaultValue");
    EXPECT_EQ(Own(m_Component), (std::vector<std::string>{"Speed=5"}));
    EXPECT_EQ(Shown(editor), (std::vector<std::string>{"Speed 0 own 5=5"}));
    EXPECT_STREQ(m_Component.GetVariableAt(0)->GetNote().GetText(), "how fast") << "a copy of the declaration";
}

TEST_F(VariableEditor, AddedVariablesTakeTheFirstFreeNameOfTheirKind)
{
    // Each kind counts for itself from 1 and takes the lowest free number, so once Integer1 is
    // removed the next integer is Integer1 again, not Integer3. It still goes to the end of the
    // list, and its flag reads inherits although no declaration stands behind it.
    cVariableEditor editor(&m_Component, nullptr);
    Add<cEditorInt>(editor);
    Add<cEditorInt>(editor);
    Add<cVariableEditor::cVariableFloatArray>(editor);
    EXPECT_EQ(Own(m_Component), (std::vector<std::string>{"Integer1=0", "Integer2=0", "FloatArray1"}));
    EXPECT_NE(dynamic_cast<::cVariableFloatArray*>(m_Component.GetVariableAt(2)), nullptr);
    editor.RemoveVariable(0);
    Tell(kPropertyMsgElementsRemoved, &editor, "Variables");
    EXPECT_EQ(Own(m_Component), (std::vector<std::string>{"Integer2=0", "FloatArray1"}));
    Add<cEditorInt>(editor);
    EXPECT_EQ(Shown(editor).back(), "Integer1 0 inherits 0=0");
    EXPECT_EQ(Own(m_Component).back(), "Integer1=0");
}

TEST_F(VariableEditor, RenamingMakesAnOwnVariableAndAClashingNameReverts)
{
    DeclareSpeed();
    m_Component.InsertVariable(RuntimeInt("Other", 1), -1);
    cVariableEditor editor(&m_Component, nullptr);
    // The declaration must keep its name, so the renamed line lets go of it: it loses template and
    // note, keeps the value 5 and enters the component as Speed2. The declaration, now without a
    // line, gets a new one at the end of the list.
    editor.GetVariableAt(0)->SetName("Speed2");
    Tell(kPropertyMsgValueChanged, editor.GetVariableAt(0), "Name");
    EXPECT_EQ(Shown(editor), (std::vector<std::string>{"Speed2 0 inherits 5=5", "Other 0 own 1=1", "Speed 0 inherits 5=5"}));
    EXPECT_EQ(editor.GetVariableAt(0)->GetTemplateVariable(), nullptr);
    EXPECT_STREQ(editor.GetVariableAt(0)->GetNote().GetText(), "");
    EXPECT_EQ(Own(m_Component), (std::vector<std::string>{"Other=1", "Speed2=5"}));
    EXPECT_STREQ(m_Template.GetVariableAt(0)->GetName().GetText(), "Speed") << "the declaration keeps its name";
    // An own variable is renamed in place; to a name the list has, it goes back.
    const struct
    {
        const char* wanted;
        const char* kept;
    } cases[] = {{"Speed", "Other"}, {"Speed2", "Other"}, {"Other", "Other"}, {"Fast", "Fast"}};
    cVariableEditor::cVariable* other = editor.GetVariableAt(1);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.wanted);
        other->SetName(c.wanted);
        Tell(kPropertyMsgValueChanged, other, "Name");
        EXPECT_STREQ(other->GetName().GetText(), c.kept);
        EXPECT_STREQ(m_Component.GetVariableAt(0)->GetName().GetText(), c.kept);
    }
    EXPECT_NE(m_Component.FindVariable("Fast"), nullptr) << "the holder's index follows the rename";
}

TEST_F(VariableEditor, ArrayValueEditsRewriteTheOwnArrayInOrder)
{
    auto* counts = Runtime<::cVariableIntArray>("Counts");
    for (int32_t value : {1, 2, 3, 4})
        counts->InsertElement(new cInt(value), -1);
    m_Component.InsertVariable(counts, -1);
    cVariableEditor editor(&m_Component, nullptr);
    auto* list = dynamic_cast<cVariableEditor::cVariableIntArray*>(editor.GetVariableAt(0));
    ASSERT_NE(list, nullptr);
    // From the higher index down, so that the first removal does not shift the second: 1 2 3 4
    // becomes 1 2 4 and then 1 4. One message covers both removals, and the entity's array is
    // rewritten in place, so the pointer from the start still reads it.
    list->RemoveValueAt(2);
    list->RemoveValueAt(1);
    Tell(kPropertyMsgElementsRemoved, list, "Value");
    std::vector<int32_t> stored;
    for (int32_t i = 0; i < counts->GetElementCount(); ++i)
        stored.push_back(counts->GetElementAt(i)->GetValue());
    EXPECT_EQ(stored, (std::vector<int32_t>{1, 4}));
    list->InsertValue(new cInt(9), -1);
    Tell(kPropertyMsgElementsInserted, list, "Value");
    EXPECT_EQ(counts->GetElementCount(), 3);
    EXPECT_EQ(counts->GetElementAt(2)->GetValue(), 9);
    // A declared array is copied into the entity at its first change.
    auto* names = Runtime<::cVariableStringArray>("Names");
    names->InsertElement(new cStringo("a"), -1);
    m_Template.InsertVariable(names, -1);
    cVariableEditor declared(&m_Component, nullptr);
    auto* texts = dynamic_cast<cVariableEditor::cVariableStringArray*>(declared.GetVariableAt(0));
    ASSERT_NE(texts, nullptr);
    EXPECT_EQ(texts->GetDefaultCount(), 1);
    texts->InsertValue(new cStringo("b"), -1);
    Tell(kPropertyMsgElementsInserted, texts, "Value");
    const auto* copy = dynamic_cast<const ::cVariableStringArray*>(m_Component.FindVariable("Names"));
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->GetElementCount(), 2);
    EXPECT_STREQ(copy->GetElementAt(1)->GetValue().GetText(), "b");
    EXPECT_EQ(names->GetElementCount(), 1) << "the declaration keeps its elements";
}

TEST_F(VariableEditor, ADeletedDeclarationComesBackWithItsDefault)
{
    DeclareSpeed();
    m_Component.InsertVariable(RuntimeInt("Speed", 9), -1);
    cVariableEditor editor(&m_Component, nullptr);
    // Removing the line of a declared variable removes only the entity's 9. The declaration
    // belongs to the template, so its line returns with the default 5.
    editor.RemoveVariable(0);
    Tell(kPropertyMsgElementsRemoved, &editor, "Variables");
    EXPECT_EQ(Shown(editor), (std::vector<std::string>{"Speed 0 inherits 5=5"}));
    EXPECT_EQ(Own(m_Component), std::vector<std::string>{});
}

TEST_F(VariableEditor, MessagesAboutOtherObjectsOrAfterTheComponentWentChangeNothing)
{
    DeclareSpeed();
    // An editor variable of the right class and with the right property, but in no list, so only
    // the object itself tells the editor to ignore its message.
    cEditorInt stranger;
    stranger.SetValue(3);
    {
        cVariableEditor editor(&m_Component, nullptr);
        Tell(kPropertyMsgValueChanged, &stranger, "Value");
        EXPECT_EQ(m_Component.GetVariableCount(), 0);
    }
    // The editor is gone: its handlers with it.
    Tell(kPropertyMsgValueChanged, &stranger, "Value");
    // On the heap, because Delete destroys it while the editor is still open. The editor then
    // gives null as its component, and the later edits change only its list.
    auto* component = new cCpScriptVariable;
    component->SetBase(&m_Template);
    cVariableEditor editor(component, nullptr);
    component->Delete();
    EXPECT_EQ(editor.GetComponent(), nullptr);
    IntAt(editor, 0).SetValue(7);
    Tell(kPropertyMsgValueChanged, editor.GetVariableAt(0), "Value");
    Add<cEditorInt>(editor);
    editor.RemoveVariable(0);
    Tell(kPropertyMsgElementsRemoved, &editor, "Variables");
    // One declared line, one added, one removed. With the component gone the removed declaration
    // is not put back, unlike in the test before.
    EXPECT_EQ(editor.GetVariableCount(), 1);
}

TEST(VariableEditorKinds, RuntimeClassesMapToKindsAndDisplayNamesNameTheAddedVariables)
{
    EXPECT_EQ(cVariableEditor::GetVariableKind(nullptr), cVariableEditor::kNoEditableKind);
    cOddVariable odd;
    EXPECT_EQ(cVariableEditor::GetVariableKind(&odd), cVariableEditor::kNoEditableKind);
    // The rows stand in the order of the kind numbers 0 to 5, which the loop below uses as its
    // index, so a new kind needs a row here and a higher bound there.
    const struct
    {
        cVariableBase* runtime;
        const char* shown;
    } cases[] = {{new ::cVariableInt, "Integer"},           {new ::cVariableFloat, "Float"},
                 {new ::cVariableString, "String"},         {new ::cVariableIntArray, "IntegerArray"},
                 {new ::cVariableFloatArray, "FloatArray"}, {new ::cVariableStringArray, "StringArray"}};
    cCpScriptVariable component;
    cVariableEditor editor(&component, nullptr);
    for (int32_t kind = 0; kind < 6; ++kind)
    {
        SCOPED_TRACE(cases[kind].shown);
        cVariableBase* runtime = cases[kind].runtime;
        EXPECT_EQ(cVariableEditor::GetVariableKind(runtime), kind);
        cVariableEditor::cVariable* v = editor.AddVariableFor(runtime);
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->GetKind(), kind);
        const auto* name = dynamic_cast<const cNameAttribute*>(v->GetDescriptor()->GetClassData(kClassDataDisplayName));
        ASSERT_NE(name, nullptr);
        EXPECT_STREQ(name->GetText().GetText(), cases[kind].shown);
        // The way back from the editor's variable to the runtime class. No holder has the result,
        // so the test deletes it, as it does the one from the table.
        cVariableBase* made = v->CreateRuntimeVariable();
        EXPECT_EQ(made->GetDescriptor(), runtime->GetDescriptor());
        made->Delete();
        runtime->Delete();
    }
    EXPECT_EQ(editor.AddVariableFor(&odd), nullptr);
}

namespace
{
// Stands for a level with exactly one entity selected; the pointer has to be set before a command
// asks for the selection.
class cOneEntityHost final : public cStubLevelEditorHost
{
public:
    std::vector<cEntity*> GetSelectedEntities() override { return {entity}; }
    cEntity* entity = nullptr;
};

class VariableEditorWindow : public UiTest::ControlTest
{
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        RegisterPropertyEditorColors();
    }
    void TearDown() override
    {
        // The window manager is reset while the UI of the base fixture is still up, the reverse of
        // the order in SetUp.
        ResetPropertyWindowManager();
        ControlTest::TearDown();
    }
};
} // namespace

TEST_F(VariableEditorWindow, AValueTypedIntoTheWindowReachesTheEntity)
{
    // The entity base is declared ahead of the entity, and the entity ahead of the host and the
    // commands, so each outlives what refers to it.
    cEntityBase scripted;
    auto* declared = new cCpScriptVariableBase;
    declared->InsertVariable(RuntimeInt("Speed", 5), -1);
    scripted.AddComponentBase(declared);
    cEntity entity;
    entity.SetEntityBase(&scripted);
    cOneEntityHost host;
    host.entity = &entity;
    cQVEditorFunc commands(host);
    commands.OnCommandMessage(kLevelCommandEditVariables, Platform::kCommandNotify, nullptr);
    cPropertyWindow* window = commands.GetVariableWindow();
    ASSERT_NE(window, nullptr);
    Platform::UiRect placed;
    ASSERT_TRUE(window->GetWindowRect(placed));
    // The corners of a window 300 wide and 300 high. The call below takes a width and a height
    // instead, so its 600 doubles the height.
    EXPECT_EQ(placed, (Platform::UiRect{100, 100, 400, 400}));
    // Tall enough for every row of the one variable.
    window->SetWindowPosition(Platform::kNoWindow, 100, 100, 300, 600, Platform::kPlaceNoZOrder);
    Pump();
    // The loop below reads the row count again on every pass, so rows that an expanded node adds
    // are visited and opened too.
    Platform::GridControl& control = window->GetGridControl();
    // The person opens every node.
    for (int32_t row = 1; row < control.GetRowCount(); ++row)
        if (control.HasChildren(row))
            control.SetNodeState(row, Platform::kGridNodeExpanded);
    Pump();
    // Compares the whole text, so Value does not find DefaultValue. A missing row is recorded with
    // ADD_FAILURE because the lambda has to return a number.
    const auto rowNamed = [&](const std::string& name) {
        for (int32_t row = 1; row < control.GetRowCount(); ++row)
            if (control.GetText(row, 0) == name)
                return row;
        ADD_FAILURE() << "no row " << name;
        return -1;
    };
    // Edits a cell as a person does: a click in the middle of column 2, the text, then Enter
    // (0x0D). The row is looked up by name at each call, since an edit shows the grid again.
    const auto typeInto = [&](const std::string& name, const std::string& text) {
        Platform::UiRect cell;
        ASSERT_TRUE(control.GetCellRect(rowNamed(name), 2, cell));
        Click(control.GetHandle(), {(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2});
        Type(text);
        Key(0x0D);
    };
    EXPECT_EQ(control.GetText(rowNamed("DefaultValue"), 2), "5");
    typeInto("Value", "7");
    const auto* speed = dynamic_cast<const ::cVariableInt*>(entity.GetComponent<cCpScriptVariable>()->FindVariable("Speed"));
    ASSERT_NE(speed, nullptr) << "the typed value made the entity's own Speed";
    EXPECT_EQ(speed->GetValue(), 7);
    EXPECT_EQ(control.GetText(rowNamed("Value"), 2), "7") << "shown again, the node still open";
    EXPECT_EQ(dynamic_cast<const ::cVariableInt*>(declared->GetVariableAt(0))->GetValue(), 5);
}
