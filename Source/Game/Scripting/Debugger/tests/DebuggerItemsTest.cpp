#include <bit>

#include "DebuggerTestSupport.h"
#include "Libs/Engine/Script/ScriptObjectHandles.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/Property.h"

using namespace DebuggerTest;

namespace
{
// A world object with a name, as scripts hold them: by handle.
class cNamedThing : public cReferencedObject
{
public:
    QV_DECLARE_DESCRIPTOR(cNamedThing)

    cString GetName() const { return m_Name; }
    virtual void SetName(cString name) { m_Name = name; }

private:
    static void DescribeClass(cClassDescriptor& descriptor)
    {
        descriptor.AddProperty(cProperty::InitString<&cNamedThing::GetName, &cNamedThing::SetName>("Name"));
    }
    cString m_Name;
};
QV_DEFINE_DESCRIPTOR(cNamedThing, cReferencedObject, NotCreatable, &cNamedThing::DescribeClass)

// A reference to the global "tank", a block run three times, a 3 x 2 array and a packed text.
constexpr const char* kSymbols = R"(
.public main
.file 0 "level.p"
.symbol "tank" tank 0 1
.symbol "count" count 0 1
.symbol "grid" grid 0 3
.srange 1 3
.srange 2 2
.symbol "name" name 0 3
.srange 1 2
.symbol "main" main 0 9
.symbol "show" show 0 9
main:
    proc
    .line 1
    push.c tank
    push.c 4
    call show
    .line 2
    zero count
loop:
    .line 3
    push.c 7
    .symbol "x" -4 1 1
    .line 4
    stack 4
    inc count
    load.pri count
    const.alt 3
    jsless loop
    .line 5
    zero.pri
    retn
show:
    proc
    .symbol "r" 12 1 2
    .line 8
    zero.pri
    retn
.data
tank: .cell 0
count: .cell 0
grid: .space 9
name: .packed "Tank"
)";
constexpr Cell kTank = 0;
constexpr Cell kCount = 4;
constexpr Cell kGrid = 8;

std::vector<std::string> Names(cZmScriptDebuggerItem& item, int32_t (cZmScriptDebuggerItem::*count)() const,
                               cObject* (cZmScriptDebuggerItem::*at)(int32_t) const)
{
    std::vector<std::string> names;
    for (int32_t i = 0; i < (item.*count)(); ++i)
        names.push_back(Text(static_cast<cZMScriptDebuggerVariable*>((item.*at)(i))->GetDisplayText()));
    return names;
}

cZMScriptDebuggerVariable* Global(cZmScriptDebuggerItem& item, const char* name)
{
    for (int32_t i = 0; i < item.GetGlobalCount(); ++i)
    {
        auto* entry = static_cast<cZMScriptDebuggerVariable*>(item.GetGlobal(i));
        if (Text(entry->GetRawName()) == name)
            return entry;
    }
    return nullptr;
}

class DebuggerItems : public cDebuggerTest
{
};

TEST_F(DebuggerItems, TheBrowsePassGivesOneEntryPerGlobalAndTheArraysTheirElementsAfterTheIndexCells)
{
    cDebuggedScript script(kSymbols);
    cZmScriptDebuggerItem& item = *script.Item();
    EXPECT_EQ(Names(item, &cZmScriptDebuggerItem::GetGlobalCount, &cZmScriptDebuggerItem::GetGlobal),
              (std::vector<std::string>{"tank", "count", "grid \"\"", "name \"Tank\""}));
    EXPECT_EQ(Names(item, &cZmScriptDebuggerItem::GetFunctionCount, &cZmScriptDebuggerItem::GetFunction),
              (std::vector<std::string>{"main", "show"}));
    EXPECT_EQ(item.GetLocalCount(), 0);

    auto* grid = static_cast<cZMScriptDebuggerCellArrayVariable*>(Global(item, "grid"));
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->GetDimensions(), (std::vector<int32_t>{3, 2}));
    const char* const expected[] = {"0 : 0", "0 : 1", "1 : 0", "1 : 1", "2 : 0", "2 : 1"};
    ASSERT_EQ(grid->GetElementCount(), 6);
    for (int32_t i = 0; i < 6; ++i)
    {
        auto* element = static_cast<cZMScriptDebuggerVariable*>(grid->GetElement(i));
        EXPECT_EQ(Text(element->GetDisplayText()), expected[i]);
        // Past the three index cells, one cell each.
        EXPECT_EQ(element->GetOwnAddress(), kGrid + (3 + i) * 4);
        EXPECT_EQ(element->GetDbPointer(), element->GetOwnAddress());
    }

    // The browse pass of a second initialisation reports the globals again: still one entry per cell.
    const Platform::Amx::AssemblyResult again = Platform::Amx::Assemble(kSymbols);
    ASSERT_EQ(script.GetMachine().Init(again.image), Error::None);
    EXPECT_EQ(item.GetGlobalCount(), 4);
    EXPECT_EQ(item.GetSourceCount(), 1);
}

TEST_F(DebuggerItems, LocalsComeAndGoWithTheStackAndAReferenceIsNamedByTheGlobalItBindsTo)
{
    cDebuggedScript script(kSymbols);
    cNamedThing* tank = new cNamedThing;
    tank->SetName("Tank01");
    ASSERT_EQ(script.GetMachine().WriteCell(kTank, cScriptObjectHandles::GetInstance()->GetHandle(tank)), Error::None);
    for (int32_t i = 0; i < 12; ++i)
        m_Driver.actions.push_back(Command(kDebuggerStepInto));
    EXPECT_EQ(script.Run(), Error::None);

    EXPECT_EQ(m_Driver.Lines(), (std::vector<int32_t>{1, 8, 2, 3, 4, 3, 4, 3, 4, 5}));
    const std::vector<std::string> none;
    const std::vector<std::string> block{"x"};
    const std::vector<std::string> reference{"r - RefG: tank (Tank01)"};
    const std::vector<std::vector<std::string>> locals{none,  reference, none,  none, block,
                                                       none,  block,     none,  block, none};
    ASSERT_EQ(m_Driver.stops.size(), locals.size());
    for (size_t i = 0; i < locals.size(); ++i)
        EXPECT_EQ(m_Driver.stops[i].locals, locals[i]) << "stop " << i;
    EXPECT_EQ(m_Driver.stops[0].callStack, (std::vector<std::string>{"main"}));
    EXPECT_EQ(m_Driver.stops[1].callStack, (std::vector<std::string>{"show", "main"}));
    EXPECT_EQ(m_Driver.stops[2].callStack, (std::vector<std::string>{"main"}));
    EXPECT_EQ(script.Item()->GetLocalCount(), 0);
    EXPECT_EQ(Text(Global(*script.Item(), "tank")->GetDisplayText()), "tank (Tank01)");

    // A dead object's handle names nothing.
    tank->Delete();
    EXPECT_EQ(Text(Global(*script.Item(), "tank")->GetDisplayText()), "tank");
}

// main's locals sit below its frame; peek takes x, the local array a and the global array grid by reference.
constexpr const char* kReferences = R"(
.public main
.file 0 "level.p"
.symbol "grid" grid 0 3
.srange 1 2
.symbol "main" main 0 9
.symbol "peek" peek 0 9
main:
    proc
    push.c 7
    .symbol "x" -4 1 1
    push.c 0
    push.c 65
    .symbol "a" -12 1 3
    .srange 1 2
    .line 1
    push.c grid
    push.adr -12
    push.adr -4
    push.c 12
    call peek
    .line 2
    stack 12
    zero.pri
    retn
peek:
    proc
    .symbol "rx" 12 1 2
    .symbol "ra" 16 1 4
    .srange 1 2
    .symbol "rg" 20 1 4
    .srange 1 2
    .line 8
    zero.pri
    retn
.data
grid: .cell 66, 0
)";

TEST_F(DebuggerItems, LocalsReadTheirFramesCellsAndReferencesTheCellsTheyReferTo)
{
    cDebuggedScript script(kReferences);
    for (int32_t i = 0; i < 4; ++i)
        m_Driver.actions.push_back(Command(kDebuggerStepInto));
    EXPECT_EQ(script.Run(), Error::None);

    ASSERT_EQ(m_Driver.Lines(), (std::vector<int32_t>{1, 8, 2}));
    const struct
    {
        std::vector<std::string> locals;
        std::vector<std::string> values;
    } stops[] = {
        {{"x", "a \"A\""}, {"7", "65 0"}},
        {{"x", "a \"A\"", "rx - RefL: x", "ra - RefL: a \"A\"", "rg - RefG: grid \"B\""},
         {"7", "65 0", "7", "65 0", "66 0"}},
        {{"x", "a \"A\""}, {"7", "65 0"}},
    };
    for (size_t i = 0; i < std::size(stops); ++i)
    {
        EXPECT_EQ(m_Driver.stops[i].locals, stops[i].locals) << "stop " << i;
        EXPECT_EQ(m_Driver.stops[i].localValues, stops[i].values) << "stop " << i;
    }
}

TEST_F(DebuggerItems, ACellHoldingTheBitsOfOneReadsAsThatIntegerAndAsOne)
{
    cDebuggedScript script(kSymbols);
    auto* count = static_cast<cZMScriptDebuggerFloatVariable*>(Global(*script.Item(), "count"));
    ASSERT_NE(count, nullptr);
    ASSERT_EQ(script.GetMachine().WriteCell(kCount, std::bit_cast<Cell>(1.0f)), Error::None);
    EXPECT_EQ(count->GetCellValue(), 1065353216);
    EXPECT_EQ(count->GetFloatValue(), 1.0f);
    // Through the properties the variables window edits: into the script's memory at once.
    cProperty* floatValue = count->GetDescriptor()->FindProperty("FloatValue");
    ASSERT_NE(floatValue, nullptr);
    EXPECT_EQ(floatValue->GetFloat(count), 1.0f);
    floatValue->SetFloat(count, 2.5f);
    Cell cell = 0;
    ASSERT_EQ(script.GetMachine().ReadCell(kCount, cell), Error::None);
    EXPECT_EQ(cell, std::bit_cast<Cell>(2.5f));
    count->GetDescriptor()->FindProperty("CellValue")->SetInt(count, 9);
    ASSERT_EQ(script.GetMachine().ReadCell(kCount, cell), Error::None);
    EXPECT_EQ(cell, 9);
}

TEST_F(DebuggerItems, AnEntryWhoseCellIsNoLongerScriptMemoryReadsZeroAndWritesNothing)
{
    cDebuggedScript script(kSymbols);
    Machine& machine = script.GetMachine();
    const Cell released = machine.GetStackPointer() - 64; // below the stack pointer: released stack
    for (const Cell address : {Cell(1 << 24), released, Cell(-4), Cell(kCount + 1)})
    {
        cZMScriptDebuggerFloatVariable entry;
        entry.Bind(&machine, address, address);
        EXPECT_EQ(entry.GetCellValue(), 0) << address;
        entry.SetCellValue(77);
        entry.SetFloatValue(3.0f);
        EXPECT_EQ(entry.GetCellValue(), 0) << address;
    }
    // A program loaded anew with no data leaves the old globals pointing at nothing.
    cZMScriptDebuggerVariable* count = Global(*script.Item(), "count");
    const Platform::Amx::AssemblyResult tiny = Platform::Amx::Assemble("main:\n halt 0\n");
    ASSERT_EQ(machine.Init(tiny.image), Error::None);
    auto* cellEntry = static_cast<cZMScriptDebuggerCellVariable*>(count);
    EXPECT_EQ(cellEntry->GetCellValue(), 0);
    cellEntry->SetCellValue(5);
    EXPECT_EQ(cellEntry->GetCellValue(), 0);
}

TEST_F(DebuggerItems, SymbolKindsBeyondTheTableAndARangeWithoutAnArrayMakeNothing)
{
    cDebuggedScript script(kSymbols);
    cZmScriptDebuggerItem& item = *script.Item();
    item.GetLastArray() = nullptr;
    item.OnSymbolRange(4);
    item.OnSymbol("odd", 0, 0, 5);
    item.OnSymbol("odd", 0, 0, 9);
    EXPECT_EQ(item.GetGlobalCount(), 4);
    EXPECT_EQ(item.GetLocalCount(), 0);
    EXPECT_EQ(item.GetFunctionCount(), 2);
    // A range far beyond the machine's memory lists nothing rather than millions of entries.
    item.OnSymbol("big", kGrid, kGrid, kSymbolGlobalArray + 0);
    item.OnSymbol("huge", 400, 400, kSymbolLocalArray);
    item.OnSymbolRange(0x7FFFFFFF);
    EXPECT_EQ(static_cast<cZMScriptDebuggerCellArrayVariable*>(item.GetLocal(0))->GetElementCount(), 0);
}
} // namespace
