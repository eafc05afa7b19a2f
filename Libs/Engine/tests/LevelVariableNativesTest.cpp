/*
 * Checks the functions through which a script reads the variables of a level object, by calling
 * them on a script machine with real memory. For each test the fixture creates a component with
 * its template, takes a handle for the component and reserves heap cells as a destination. A test
 * adds variables, puts their names into the data section, makes the call and then looks at the
 * result and at the cells written. The handles and the function tables are shared by the whole
 * process, so these tests compare handles but assume no fixed number; the last test uses a handle
 * table of its own.
 */
#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

#include "Libs/Engine/Script/LevelVariable.h"
#include "Libs/Engine/Script/LevelVariableNatives.h"
#include "Libs/Engine/Script/ScriptNatives.h"
#include "Libs/Engine/Script/ScriptObjectHandles.h"

using Platform::Amx::Cell;
using Platform::Amx::Machine;

namespace
{
// Marks cells and results that nobody has written. It differs from 0, the answer for a missing
// variable, so an answered 0 can be told from no answer.
constexpr Cell kUntouched = 0x5a5a5a5a;

// Works for the component and the template alike. The variable belongs to the holder after
// insertion; the returned pointer only serves to set its value.
template <typename T, typename THolder>
T* Add(THolder& holder, const char* name)
{
    T* variable = new T;
    variable->SetName(name);
    holder.InsertVariable(variable, -1);
    return variable;
}

// A component with its template, handed to the script by handle, and a machine whose data section
// holds the names the test asks for.
class LevelVariableNatives : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterLevelScriptNatives();
        base = new cCpScriptVariableBase;
        component = static_cast<cCpScriptVariable*>(CreateComponent(base));
        ASSERT_NE(component, nullptr);
        handle = cScriptObjectHandles::GetInstance()->GetHandle(component);
        ASSERT_NE(handle, 0);
        machine.Allot(64, heap); // the rest of the heap, for destinations
    }

    // A test may delete the component itself and must then set the pointer to null. The component
    // goes before the template it was created from.
    void TearDown() override
    {
        if (component != nullptr)
            component->Delete();
        base->Delete();
    }


    // The name in the data section, packed or not; its script address.
    Cell Name(const char* text, bool packed = false)
    {
        const Cell address = m_NextName;
        EXPECT_LT(address, machine.GetHeapLow()) << "the names must stay in the data section";
        EXPECT_EQ(machine.SetString(address, text, packed, 16), Platform::Amx::WriteResult::Written);
        // Each name gets its own slot of 16 cells, packed or not, so addresses handed out earlier
        // in a test stay valid.
        m_NextName += 16 * Platform::Amx::kCellBytes;
        return address;
    }

    // Passes exactly the arguments given, which lets a test make a call that is too short. A
    // script error fails the test here, so bad input must be answered with a value and not with an
    // abort.
    Cell Call(const char* native, std::vector<Cell> arguments)
    {
        Platform::Amx::NativeFunction function = NativeTableList::GetInstance()->Find(native);
        EXPECT_NE(function, nullptr) << native;
        Cell result = kUntouched;
        EXPECT_EQ(machine.CallNative(function, arguments, result), Platform::Amx::Error::None);
        return result;
    }

    void FillHeap()
    {
        // Covers the whole reserved block, so a write beyond the end of a text is noticed and not
        // only a wrong text.
        for (int32_t i = 0; i < 64; ++i)
            machine.WriteCell(heap + i * 4, kUntouched);
    }
    std::string HeapText(Cell address)
    {
        std::string text;
        EXPECT_TRUE(machine.GetString(address, text));
        return text;
    }
    Cell HeapCell(int32_t index)
    {
        // If the cell cannot be read the answer stays 0, which differs from the marker and so
        // fails a check for an untouched cell.
        Cell value = 0;
        machine.ReadCell(heap + index * 4, value);
        return value;
    }

    Machine machine{1024, 96};
    Cell heap = 0;
    cCpScriptVariableBase* base = nullptr;
    cCpScriptVariable* component = nullptr;
    Cell handle = 0;

private:
    Cell m_NextName = 0;
};

TEST_F(LevelVariableNatives, TableListsTheFiveFunctionsInOrder)
{
    const char* const names[] = {"GetVar", "GetVarString", "GetArrayLength", "GetArrayVar", "GetArrayVarString"};
    const Platform::Amx::NativeEntry* table = GetLevelVariableNatives();
    for (int32_t i = 0; i < 5; ++i)
        EXPECT_STREQ(table[i].name, names[i]);
    // The entry behind the last function has a null name and a null function and ends the table.
    EXPECT_EQ(table[5].name, nullptr);
    EXPECT_EQ(table[5].function, nullptr);
    // SetUp has already registered the table. Doing it again must not add a second one.
    RegisterLevelScriptNatives();
    EXPECT_EQ(NativeTableList::GetInstance()->GetTables().GetCount(), 1);
    // "GetVarS" is the beginning of "GetVarString"; the search must compare whole names.
    EXPECT_EQ(NativeTableList::GetInstance()->Find("GetVarS"), nullptr);
}

TEST_F(LevelVariableNatives, GetVarAnswersTheComponentsValueBeforeTheTemplatesAndTheBitsOfFloats)
{
    Add<cVariableInt>(*base, "Shared")->SetValue(1);
    // The name exists in both places, and the component's -42 must hide the template's 1.
    // "Template" exists only in the template and is still found through the component.
    Add<cVariableInt>(*component, "Shared")->SetValue(-42);
    Add<cVariableInt>(*base, "Template")->SetValue(8);
    Add<cVariableFloat>(*component, "Speed")->SetValue(1.5f);
    Add<cVariableString>(*component, "Text")->SetValue("5");
    Add<cVariableInt>(*component, "speed")->SetValue(3);

    struct Case
    {
        const char* name;
        bool packed;
        Cell expected;
    };
    // A float is answered as its bit pattern, not converted: 1.5 comes back as 0x3FC00000, not as
    // 1. A string variable answers 0 even when its text is a number, just as a missing name does.
    const Case cases[] = {
        {"Shared", false, -42},
        {"Shared", true, -42},
        {"Template", true, 8},
        {"Speed", false, std::bit_cast<Cell>(1.5f)},
        {"speed", false, 3}, // another variable: names keep their case
        {"SPEED", false, 0},
        {"Text", false, 0},
        {"Missing", false, 0},
        {"", false, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Call("GetVar", {handle, Name(c.name, c.packed)}), c.expected) << c.name;
}

TEST_F(LevelVariableNatives, ArrayFunctionsCheckKindAndIndex)
{
    auto* integers = Add<cVariableIntArray>(*component, "Ints");
    integers->InsertElement(new cInt(4), -1);
    integers->InsertElement(new cInt(5), -1);
    // An empty slot counts towards the length, which is 3, but reads as 0.
    integers->InsertElement(nullptr, -1);
    auto* reals = Add<cVariableFloatArray>(*base, "Reals");
    reals->InsertElement(new cFloato(-0.25f), -1);
    Add<cVariableInt>(*component, "Single")->SetValue(9);

    EXPECT_EQ(Call("GetArrayLength", {handle, Name("Ints")}), 3);
    EXPECT_EQ(Call("GetArrayLength", {handle, Name("Reals")}), 1);
    EXPECT_EQ(Call("GetArrayLength", {handle, Name("Single")}), 0);
    EXPECT_EQ(Call("GetArrayLength", {handle, Name("None")}), 0);

    const Cell ints = Name("Ints");
    struct Case
    {
        Cell name;
        Cell index;
        Cell expected;
    };
    // Indexes run from 0 to 2 here; 3 and -1 lie outside and answer 0. A single variable is not
    // treated as an array of one, so "Single" gives 0 and not 9.
    const Case cases[] = {
        {ints, 0, 4}, {ints, 1, 5}, {ints, 2, 0}, {ints, 3, 0}, {ints, -1, 0},
        {Name("Reals"), 0, std::bit_cast<Cell>(-0.25f)}, {Name("Single"), 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Call("GetArrayVar", {handle, c.name, c.index}), c.expected) << c.index;
}

TEST_F(LevelVariableNatives, StringsAreWrittenInTheAskedForm)
{
    Add<cVariableString>(*component, "Title")->SetValue("Hello world");
    Add<cVariableInt>(*component, "Number")->SetValue(3);
    auto* texts = Add<cVariableStringArray>(*base, "Texts");
    texts->InsertElement(new cStringo("First"), -1);
    texts->InsertElement(new cStringo("Second"), -1);

    struct Case
    {
        const char* native;
        const char* name;
        Cell index;
        Cell form;         // 1: one character per cell; anything else: packed
        const char* text;  // null: nothing written
        int32_t usedCells; // the cells the text took
    };
    // The cell counts include the terminator. "Hello world" has 11 characters, so it takes 12
    // cells unpacked and 12 bytes, or 3 cells, packed; "Second" takes 7 cells or 2. The index is
    // ignored in the GetVarString rows.
    const Case cases[] = {
        {"GetVarString", "Title", -1, 1, "Hello world", 12},
        {"GetVarString", "Title", -1, 0, "Hello world", 3},
        {"GetVarString", "Title", -1, 2, "Hello world", 3},
        {"GetVarString", "Title", -1, -7, "Hello world", 3},
        {"GetVarString", "Number", -1, 1, nullptr, 0}, // another kind
        {"GetVarString", "title", -1, 1, nullptr, 0},
        {"GetArrayVarString", "Texts", 1, 1, "Second", 7},
        {"GetArrayVarString", "Texts", 1, 8, "Second", 2},
        {"GetArrayVarString", "Texts", 2, 8, nullptr, 0},
        {"GetArrayVarString", "Texts", -1, 8, nullptr, 0},
        {"GetArrayVarString", "Title", 0, 8, nullptr, 0},
    };
    for (const Case& c : cases)
    {
        FillHeap();
        const Cell name = Name(c.name);
        const std::string native = c.native;
        const Cell result = native == "GetVarString" ? Call(c.native, {handle, name, c.form, heap})
                                                     : Call(c.native, {handle, name, c.index, c.form, heap});
        // The result is 0 whether or not a text was written, so only the heap shows what happened.
        EXPECT_EQ(result, 0);
        if (c.text != nullptr)
        {
            EXPECT_EQ(HeapText(heap), c.text) << c.name << " form " << c.form;
            // Unpacked, the first cell holds the first character alone.
            EXPECT_EQ(HeapCell(0) == Cell(c.text[0]), c.form == 1) << c.name << " form " << c.form;
        }
        // Starts behind the text, or at the first cell when nothing was to be written, so it
        // covers both overruns and unwanted writes.
        for (int32_t i = c.usedCells; i < 64; ++i)
            ASSERT_EQ(HeapCell(i), kUntouched) << c.name << " form " << c.form << ": cell " << i << " written";
    }
}

TEST_F(LevelVariableNatives, StringsStayInsideTheScriptMemory)
{
    Add<cVariableString>(*component, "Title")->SetValue("Hello world");
    const Cell title = Name("Title");
    FillHeap();

    // The last heap cell: the text is cut at the heap top, packed or one character per cell.
    const Cell lastHeapCell = machine.GetHeapTop() - 4;
    EXPECT_EQ(Call("GetVarString", {handle, title, 100, lastHeapCell}), 0);
    // One cell has four bytes: three characters and the terminator. Below, five unpacked cells
    // hold four characters and the terminator.
    EXPECT_EQ(HeapText(lastHeapCell), "Hel");
    const Cell fiveBelowTop = machine.GetHeapTop() - 5 * 4;
    EXPECT_EQ(Call("GetVarString", {handle, title, 1, fiveBelowTop}), 0);
    EXPECT_EQ(HeapText(fiveBelowTop), "Hell");
    // Clears the two cut texts, so the later checks for untouched cells start from a clean block.
    FillHeap();

    // Two cells of the script's stack, under the arguments of the call.
    ASSERT_TRUE(machine.Push(kUntouched));
    ASSERT_TRUE(machine.Push(kUntouched));
    const Cell onStack = machine.GetStackPointer();
    EXPECT_EQ(Call("GetVarString", {handle, title, 100, onStack}), 0);
    std::string text;
    EXPECT_TRUE(machine.GetString(onStack, text));
    // Two cells are eight bytes, room for seven characters and the terminator. The text must not
    // run on into what lies above.
    EXPECT_EQ(text, "Hello w");
    machine.Pop(2);

    // The gap between heap and stack, the stack top, negative and odd addresses: nothing written.
    for (const Cell destination : {machine.GetHeapTop(), machine.GetStackTop(), Cell(-4), Cell(heap + 2)})
    {
        EXPECT_EQ(Call("GetVarString", {handle, title, 8, destination}), 0) << destination;
        for (int32_t i = 0; i < 63; ++i)
            ASSERT_EQ(HeapCell(i), kUntouched) << destination;
    }

    // A bad name address reads as the empty name: no variable.
    EXPECT_EQ(Call("GetVarString", {handle, machine.GetHeapTop() + 8, 8, heap}), 0);
    EXPECT_EQ(HeapCell(0), kUntouched);
}

TEST_F(LevelVariableNatives, BadHandlesAndShortCallsAnswerAsNoVariable)
{
    Add<cVariableInt>(*component, "Value")->SetValue(77);
    const Cell value = Name("Value");
    ASSERT_EQ(Call("GetVar", {handle, value}), 77);

    // A valid handle, but it names the template and not a component. The answer must be 0 although
    // the template has a "Value" of 5.
    const Cell templateHandle = cScriptObjectHandles::GetInstance()->GetHandle(base);
    Add<cVariableInt>(*base, "Value")->SetValue(5);
    for (const Cell bad : {Cell(0), Cell(handle + 1000), Cell(-1), templateHandle})
        EXPECT_EQ(Call("GetVar", {bad, value}), 0) << bad;
    // The name is missing in this call and the index in the next; both answer 0 without reading an
    // argument that was not passed.
    EXPECT_EQ(Call("GetVar", {handle}), 0);
    EXPECT_EQ(Call("GetArrayVar", {handle, value}), 0);

    // A handle kept after its component died names nothing, and is not given to a newer object.
    component->Delete();
    component = nullptr;
    EXPECT_EQ(Call("GetVar", {handle, value}), 0);
    // The new object may be given the memory of the deleted one, so a handle must not be tied to
    // the address alone.
    auto* newer = new cCpScriptVariable;
    Add<cVariableInt>(*newer, "Value")->SetValue(6);
    const Cell newerHandle = cScriptObjectHandles::GetInstance()->GetHandle(newer);
    EXPECT_NE(newerHandle, handle);
    EXPECT_EQ(Call("GetVar", {handle, value}), 0);
    EXPECT_EQ(Call("GetVar", {newerHandle, value}), 6);
    newer->Delete();
}

TEST(ScriptObjectHandles, SameObjectSameHandleUntilItDies)
{
    // A table of its own, so the numbers start at the first handle whatever other tests have
    // handed out.
    cScriptObjectHandles handles;
    auto* first = new cCpScriptVariable;
    auto* second = new cCpScriptVariable;
    const Cell a = handles.GetHandle(first);
    const Cell b = handles.GetHandle(second);
    EXPECT_EQ(a, 512); // below 512 a handle names no object
    EXPECT_EQ(b, 513);
    EXPECT_EQ(handles.GetHandle(first), a);
    EXPECT_EQ(handles.GetHandle(nullptr), 0);
    EXPECT_EQ(handles.Resolve(a), first);
    // Resolving also checks the class: a component is not a template, so the answer is null, while
    // asking for its base class cComponent succeeds.
    EXPECT_EQ(handles.ResolveAs<cCpScriptVariableBase>(a), nullptr);
    EXPECT_EQ(handles.ResolveAs<cComponent>(b), second);
    first->Delete();
    // The test only deletes the object; the table must notice the death by itself and drop it from
    // the live count.
    EXPECT_EQ(handles.Resolve(a), nullptr);
    EXPECT_EQ(handles.GetLiveCount(), 1);
    auto* third = new cCpScriptVariable;
    // The new handle is 514, not the freed 512. Numbers are not reused, so an old handle kept by a
    // script cannot come to name another object.
    EXPECT_EQ(handles.GetHandle(third), 514);
    EXPECT_EQ(handles.Resolve(a), nullptr);
    second->Delete();
    third->Delete();
    EXPECT_EQ(handles.GetLiveCount(), 0);
}
} // namespace
