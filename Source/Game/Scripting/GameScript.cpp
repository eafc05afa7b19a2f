/*
 * Runs a level's compiled script on an abstract machine and ties it to the engine. Load checks the
 * file's header, starts the machine, binds the natives and then sets m_VoltInit, which Run,
 * ExecPublic and the table methods test before they touch the program. Run starts a public by name
 * and ExecPublic by index; both end in Exec, which reports faults. Variables and event bindings
 * can be kept by name while a program is loaded anew. Serialize writes the machine's data to an
 * image beside the save, and RestoreFrom lays that image over a freshly loaded program.
 */
#include "Source/Game/Scripting/GameScript.h"

#include <array>
#include <cstring>
#include <set>
#include <string>

#include "Libs/Engine/Script/ScriptNatives.h"
#include "Libs/Engine/Script/ScriptObjectHandles.h"
#include "Libs/Objects/ArchiveFilePath.h"
#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/InfArchive.h"
#include "Libs/Objects/InfProblems.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/MessageParameter.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/Property.h"
#include "Libs/Objects/Random.h"
#include "Libs/Runtime/File.h"
#include "Platform/Amx/CoreNatives.h"
#include "Platform/Amx/FloatNatives.h"
#include "Platform/Amx/TimeNatives.h"
#include "Platform/Ui/Process.h"
#include "Source/Game/Scripting/Debugger/ScriptDebugger.h"
#include "Platform/System/DebugOutput.h"
#include "Source/Game/Scripting/GameNatives.h"
#include "Source/Game/Scripting/ScriptDebugHook.h"
#include "Source/Game/Scripting/ScriptEvents.h"

using Platform::Amx::Cell;
using Platform::Amx::Error;
using Platform::Amx::Machine;
using Platform::Amx::NativeEntry;

namespace
{
// What a machine error means, for the designer's report.
const char* DescribeMachineError(int32_t error)
{
    switch (Error(error))
    {
    case Error::Exit: return "the script ended the run";
    case Error::Stack: return "the stack met the heap";
    case Error::Bounds: return "an array index out of bounds";
    case Error::MemoryAccess: return "an address outside the script's memory";
    case Error::InvalidInstruction: return "an invalid instruction";
    case Error::StackLow: return "the stack popped past its top";
    case Error::HeapLow: return "the heap released below its bottom";
    case Error::Native: return "a native failed";
    case Error::Divide: return "a division by zero";
    case Error::NotFound: return "a native is not bound";
    case Error::Init: return "no program is loaded";
    case Error::Budget: return "the run took too many instructions";
    default: return "a fault of the machine";
    }
}

// The header fields Load reads, as byte offsets: the file's size at 0, the magic at 4 and the size
// of the program's memory at 24. The numbers are stored low byte first, so the magic stands in the
// file as E0 F1.
constexpr int32_t kHeaderBytes = 52;
constexpr uint16_t kMagic = 0xF1E0;
constexpr int32_t kMagicOffset = 4;
constexpr int32_t kMemorySizeOffset = 24;

int32_t ReadLittle32(const uint8_t* bytes)
{
    // Each byte is widened to unsigned before its shift, because a high byte of 128 or more
    // shifted by 24 would not fit a signed int. The bytes 34 00 00 00, in hexadecimal, give 52.
    return int32_t(uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24);
}

// The game's decisions stream, so scripts draw in step on every peer. The high half is drawn first, in a
// statement of its own: the operands of one expression are drawn in whatever order the compiler picks.
uint32_t DrawDecision(void*)
{
    const uint32_t high = uint32_t(GetRandomInt(1, 0, 32766));
    const uint32_t low = uint32_t(GetRandomInt(1, 0, 32766));
    // Neither half exceeds 32766, so bits 15 and 31 of the result stay clear. A high half of 1 and
    // a low half of 2 give 65538.
    return high << 16 | low;
}

// The tables a program is bound against, in their order.
std::vector<const NativeEntry*> BindingTables()
{
    // Load registers these tables and GetUnboundNatives searches them, so both must take the list
    // from here to agree. The native table list is read afresh at each call: a table added later
    // counts from the next load on.
    std::vector<const NativeEntry*> tables{Platform::Amx::GetTimeNatives(), Platform::Amx::GetFloatNatives(),
                                           Platform::Amx::GetCoreNatives(), GetGeneralNatives()};
    for (const NativeEntry* table : NativeTableList::GetInstance()->GetTables())
        tables.push_back(table);
    return tables;
}

bool TableHas(const NativeEntry* table, const std::string& name)
{
    // The walk ends at the entry with both members null; an entry that lacks just its name is
    // passed over. The comparison minds upper and lower case.
    for (const NativeEntry* entry = table; entry->name != nullptr || entry->function != nullptr; ++entry)
        if (entry->name != nullptr && name == entry->name)
            return true;
    return false;
}

cScript* MakeGameScript()
{
    return new cGameScript();
}
} // namespace

void cGameScript::DescribeClass(cClassDescriptor& descriptor)
{
    using S = cGameScript;
    descriptor.AddProperty(cProperty::InitString<&S::GetSaveName, &S::SetSaveName>("SaveName"));
    descriptor.AddProperty(cProperty::InitString<&S::GetLoadName, &S::SetLoadName>("LoadName"));
    descriptor.AddProperty(cProperty::InitObjectRef<&S::GetSelfptrRef, &S::SetSelfptr>("Selfptr"));
    descriptor.AddProperty(cProperty::InitInt<&S::GetAmxError, &S::SetAmxError>("AMX_Error"));
    descriptor.AddProperty(cProperty::InitInt<&S::GetModulSize, &S::SetModulSize>("ModulSize"));
    descriptor.AddProperty(cProperty::InitInt<&S::GetAbortFlagged, &S::SetAbortFlagged>("abortflagged"));
    descriptor.AddProperty(cProperty::InitBool<&S::GetVoltInit, &S::SetVoltInit>("VoltInit"));
    descriptor.AddProperty(cProperty::InitBool<&S::GetDebugMode, &S::SetDebugMode>("DebugMode"));
    // The list is edited through the insert and remove methods below, so their handling of an
    // index out of range holds for edits made through the property as well.
    descriptor
        .AddProperty(cProperty::InitObjectRefList<&S::GetScriptListenerCount, &S::GetScriptListener,
                                                  &S::InsertScriptListener, &S::RemoveScriptListenerAt,
                                                  &S::SwapScriptListeners>("ScriptListeners"))
        ->SetAttribute(kAttributeHidden, new cAttribute);
}

QV_DEFINE_DESCRIPTOR(cGameScript, cScript, NotCreatable, &cGameScript::DescribeClass)

cGameScript::cGameScript() : m_Machine(std::make_unique<Machine>())
{
    // The flag has to be read before it is tested. The script is registered here under an empty
    // name, and Load registers the same machine again with the file's name.
    ReadScriptDebuggerFlag();
    SetUserData();
    if (GetScriptDebuggerFlag() != 0)
        GetScriptDebugger()->RegisterScript(cString(), *this, *m_Machine);
}

cGameScript::~cGameScript()
{
    // Whatever the flag says now: the debugger may hold an item of this script.
    if (cZmScriptDebugger* debugger = FindScriptDebugger())
        debugger->UnregisterScript(*m_Machine);
    // With the flag down, Run and ExecPublic refuse to start the program while the events are
    // being deleted. The walk goes from the end, so the indices still to come hold even if a
    // deletion takes its own entry out of the list.
    m_VoltInit = false;
    m_Image.clear();
    for (int32_t i = m_Listeners.GetCount() - 1; i >= 0; --i)
        if (cReferencedObject* event = m_Listeners[i].Get())
            event->Delete();
}

void cGameScript::SetUserData()
{
    m_Machine->SetUserData(kScriptUserDataScript, this);
    // The machine learns of the script's object only while a program is loaded. Load calls this
    // with the flag down and sets the object itself once the natives are bound.
    m_Machine->SetUserData(kScriptUserDataSelf, m_VoltInit ? m_Selfptr.Get() : nullptr);
}

cGameScript* cGameScript::FromMachine(Machine& machine)
{
    void* data = nullptr;
    machine.GetUserData(kScriptUserDataScript, data);
    // The cast is right because the slot is filled with a cGameScript pointer; storing a pointer
    // to a base class there would break it.
    return static_cast<cGameScript*>(data);
}

int32_t cGameScript::Load(const cString& fileName)
{
    m_AmxError = 0;
    // The name is kept before the file is opened, so it is known even when opening throws.
    // RestoreFrom catches that exception and names the script in its message.
    m_LoadName = fileName;
    cFile file(fileName, cFile::kAccessRead);
    m_VoltInit = false;
    uint8_t header[kHeaderBytes] = {};
    const int32_t headerBytes = file.Read(header, kHeaderBytes);
    // The length is tested along with the magic, since the bytes a short read did not deliver are
    // still zero. E0 and F1 combine as 0xE0 + 0xF1 * 256 = 0xF1E0.
    const bool magic = headerBytes == kHeaderBytes && (header[kMagicOffset] | header[kMagicOffset + 1] << 8) == kMagic;
    m_ModulSize = magic ? ReadLittle32(header + kMemorySizeOffset) : 0;
    // An empty file, a cut header or another kind of file is no program: the level would play without one.
    if (m_ModulSize == 0)
        return m_AmxError = int32_t(Error::Format);
    const int32_t fileSize = ReadLittle32(header);
    // A program larger than its memory, or a memory beyond what the machine takes, is refused before
    // anything is allocated for it.
    if (fileSize < kHeaderBytes || m_ModulSize < 0 || fileSize > m_ModulSize)
        return m_AmxError = int32_t(Error::Format);
    if (m_ModulSize > kMaxScriptMemory)
        return m_AmxError = int32_t(Error::Memory);
    // The buffer has the size of the program's whole memory, with zeros behind the file's bytes,
    // but Init below is given just the part that came from the file. For a file of 1000 bytes and
    // a memory of 5000, that is the first 1000.
    m_Image.assign(size_t(m_ModulSize), 0);
    file.Seek(0, cFile::kSeekStart);
    // A file shorter than its header says would run zeros in place of its lost bytes: another battle.
    if (file.Read(m_Image.data(), fileSize) != fileSize)
        return m_AmxError = int32_t(Error::Format);
    // The machine stays (Init starts it afresh): the debugger knows the script by it, and a native that
    // loads while the machine runs is refused instead of deleting the running machine.
    m_Machine->SetDebugHook(GetScriptDebuggerFlag() != 0 ? &ScriptDebugHook : nullptr);
    m_Machine->SetInstructionBudget(kScriptInstructionBudget);
    SetUserData();
    m_AmxError = int32_t(m_Machine->Init(std::span<const uint8_t>(m_Image.data(), size_t(fileSize))));
    if (m_AmxError != 0)
        return m_AmxError;
    Platform::Amx::SetCoreRandomSource(&DrawDecision, nullptr);
    // The -1 stands for no count: a table ends at its null entry. Each result replaces the one
    // before, and SetUserData's replaces the last, so the answer of Load does not tell whether
    // natives stayed unbound; GetUnboundNatives does.
    for (const NativeEntry* table : BindingTables())
        m_AmxError = int32_t(m_Machine->Register(table, -1));
    if (GetScriptDebuggerFlag() != 0)
        GetScriptDebugger()->RegisterScript(fileName, *this, *m_Machine);
    // The flag goes up after Init and the binding, so a load that returned early leaves the script
    // refusing to run.
    m_VoltInit = true;
    m_AmxError = int32_t(m_Machine->SetUserData(kScriptUserDataScript, this));
    m_AmxError = int32_t(m_Machine->SetUserData(kScriptUserDataSelf, m_Selfptr.Get()));
    // The engine's view of the script.
    cScript::SetSelf(m_Selfptr.Get());
    return m_AmxError;
}

// Looks the program's native names up in the binding tables instead of asking the machine. An
// empty list also comes back when no program is loaded, so it does not prove that one is fully
// bound.
tArray<cString> cGameScript::GetUnboundNatives() const
{
    tArray<cString> names(1);
    if (!m_VoltInit)
        return names;
    const std::vector<const NativeEntry*> tables = BindingTables();
    for (int32_t i = 0; i < m_Machine->NumNatives(); ++i)
    {
        std::string name;
        m_Machine->GetNative(i, name);
        bool bound = false;
        for (const NativeEntry* table : tables)
            bound = bound || TableHas(table, name);
        if (!bound)
            names.Add(cString(name.c_str()));
    }
    return names;
}

void cGameScript::SetSelf(cReferencedObject* self)
{
    // The object is kept even without a program; Load passes it to the machine later.
    m_Selfptr = self;
    cScript::SetSelf(self);
    if (m_VoltInit)
    {
        m_AmxError = int32_t(m_Machine->SetUserData(kScriptUserDataScript, this));
        m_AmxError = int32_t(m_Machine->SetUserData(kScriptUserDataSelf, self));
    }
}

int32_t cGameScript::Exec(int32_t index, std::span<const Cell> arguments)
{
    m_AmxError = int32_t(m_Machine->Exec(m_ReturnCell, index, arguments));
    // The designer learns of a fault once for each public: a timer's public may fail every frame.
    if (m_AmxError != 0 && m_ReportedFaults.insert(index).second)
    {
        std::string name = "main";
        if (index != Machine::kExecMain)
            m_Machine->GetPublic(index, name);
        Platform::ReportToUser(std::string(m_LoadName.GetText()) + ": the public " + name + " stopped with error " +
                               std::to_string(m_AmxError) + " (" + DescribeMachineError(m_AmxError) + ")");
    }
    return m_AmxError;
}

int32_t cGameScript::Run(const cString& name, int32_t parameter)
{
    if (!m_VoltInit)
        return m_AmxError = int32_t(Error::Init);
    m_Machine->SetUserData(kScriptUserDataScript, this);
    m_Machine->SetUserData(kScriptUserDataSelf, m_Selfptr.Get());
    m_AmxError = 0;
    if (name.IsEmpty())
        return Exec(Machine::kExecMain, {});
    int32_t index = 0;
    const Error found = m_Machine->FindPublic(std::string_view(name.GetText(), size_t(name.GetLength())), index);
    if (found != Error::None)
        return m_AmxError = int32_t(found);
    const Cell argument = parameter;
    // A parameter of 0 means no argument: with 5 the public receives one cell holding 5, with 0 it
    // receives none. ExecPublic differs, as it passes two cells even when both are 0.
    return parameter != 0 ? Exec(index, std::span<const Cell>(&argument, 1)) : Exec(index, {});
}

int32_t cGameScript::ExecPublic(int32_t index, int32_t first, int32_t second, cRoutedMessage* record)
{
    if (!m_VoltInit)
        return m_AmxError = int32_t(Error::Init);
    // A public run from inside another (a posted message, a user event) gives the outer one its record
    // back when it ends.
    cRoutedMessage* outer = m_CurrentEvent;
    m_CurrentEvent = record;
    m_AmxError = 0;
    const std::array<Cell, 2> arguments{first, second};
    Exec(index, arguments);
    m_CurrentEvent = outer;
    return m_AmxError;
}

void cGameScript::BuildPublicTable()
{
    if (!m_VoltInit)
    {
        m_AmxError = int32_t(Error::Init);
        return;
    }
    m_PublicTable.Clear();
    for (int32_t i = m_Machine->NumPublics() - 1; i >= 0; --i)
    {
        std::string name;
        m_Machine->GetPublic(i, name);
        // Stored one higher than the index, so that a lookup yielding 0 becomes -1 in
        // FindPublicIndex: public 0 is kept as 1 and public 4 as 5. Load does not fill this table,
        // so it must be rebuilt after a load and before names are looked up.
        m_PublicTable.Insert(cString(name.c_str()), i + 1);
    }
}

int32_t cGameScript::FindPublicIndex(const cString& name) const
{
    return m_PublicTable.Find(name) - 1;
}

void cGameScript::SnapshotPublicVariables()
{
    if (!m_VoltInit)
    {
        m_AmxError = int32_t(Error::Init);
        return;
    }
    m_PublicVariables.Clear();
    for (int32_t i = m_Machine->NumPubVars() - 1; i >= 0; --i)
    {
        std::string name;
        Cell address = 0;
        Cell* cell = nullptr;
        if (m_Machine->GetPubVar(i, name, address) != Error::None || m_Machine->GetAddr(address, cell) != Error::None)
            continue;
        // One cell is kept for each variable, the one at its address. A variable whose address the
        // machine cannot resolve is left out.
        m_PublicVariables.Insert(cString(name.c_str()), sPublicVariable{1, *cell});
    }
}

void cGameScript::RestorePublicVariables()
{
    if (!m_VoltInit)
    {
        m_AmxError = int32_t(Error::Init);
        return;
    }
    // Goes through the variables of the program now loaded and finds their kept values by name, so
    // a variable may have moved to another address. One without a kept value stays as the program
    // set it, and a kept value whose variable is gone is ignored.
    for (int32_t i = m_Machine->NumPubVars() - 1; i >= 0; --i)
    {
        std::string name;
        Cell address = 0;
        Cell* cell = nullptr;
        if (m_Machine->GetPubVar(i, name, address) != Error::None)
            continue;
        int32_t bucket = 0;
        const int32_t entry = m_PublicVariables.FindInBucket(cString(name.c_str()), bucket);
        if (entry >= 0 && m_Machine->GetAddr(address, cell) == Error::None)
            *cell = m_PublicVariables.GetEntry(bucket, entry).value.value;
    }
}

tArray<cString> cGameScript::GetPublicNames() const
{
    tArray<cString> names(1);
    if (!m_VoltInit)
        return names;
    for (int32_t i = 0; i < m_Machine->NumPublics(); ++i)
    {
        std::string name;
        m_Machine->GetPublic(i, name);
        names.Add(cString(name.c_str()));
    }
    return names;
}

// An event holds the index of its public, which may change when the script is compiled again; the
// name is noted instead. This has to run while the old program is still loaded. The tracked
// reference lets the restore pass over an event that died in between.
void cGameScript::SaveEventBindings()
{
    m_SavedBindings.clear();
    if (!m_VoltInit)
        return;
    for (int32_t i = 0; i < m_Listeners.GetCount(); ++i)
    {
        auto* event = static_cast<cScriptEvent*>(m_Listeners[i].Get());
        std::string name;
        if (event != nullptr && event->GetFunctionID() >= 0 &&
            m_Machine->GetPublic(event->GetFunctionID(), name) == Error::None)
            m_SavedBindings.emplace_back(tObjectRef<>(event), cString(name.c_str()));
    }
}

void cGameScript::RestoreEventBindings()
{
    BuildPublicTable();
    for (auto& [reference, name] : m_SavedBindings)
    {
        auto* event = static_cast<cScriptEvent*>(reference.Get());
        if (event == nullptr)
            continue;
        // Without a program BuildPublicTable leaves the old table standing, so it is not consulted
        // and the event is deleted. An event bound to index 2 whose public now stands at 5 gets 5;
        // one whose public is gone is deleted as well.
        const int32_t index = m_VoltInit ? FindPublicIndex(name) : -1;
        if (index >= 0)
            event->SetFunctionID(index);
        else
            event->Delete();
    }
    m_SavedBindings.clear();
}

void cGameScript::PostUserEvent(int32_t number, int32_t value)
{
    // The parameter is a local object, so the pointer given to Dispatch is good only until this
    // method returns.
    tMessageParameter<int32_t> parameter(value);
    GetMessageManager()->Dispatch(m_Selfptr.Get(), GetUserEventClassId(), number, cString(), &parameter);
}

void cGameScript::PostUserEventFloat(int32_t number, float value)
{
    tMessageParameter<float> parameter(value);
    GetMessageManager()->Dispatch(m_Selfptr.Get(), GetUserEventClassId(), number, cString(), &parameter);
}

void cGameScript::RemoveEvents(int32_t index)
{
    for (int32_t i = 0; i < m_Listeners.GetCount(); ++i)
    {
        auto* event = static_cast<cScriptEvent*>(m_Listeners[i].Get());
        if (event != nullptr && event->GetFunctionID() == index)
            event->Delete();
    }
}

void cGameScript::RemoveEntityEvents(int32_t index, cReferencedObject* entity)
{
    for (int32_t i = 0; i < m_Listeners.GetCount(); ++i)
    {
        auto* event = static_cast<cScriptEvent*>(m_Listeners[i].Get());
        // A null entity matches the events that have no sender.
        if (event != nullptr && event->GetFunctionID() == index && event->GetSender() == entity)
            event->Delete();
    }
}

void cGameScript::AddEvent(cScriptEvent* event)
{
    InsertScriptListener(event, -1);
}

void cGameScript::InsertScriptListener(cReferencedObject* event, int32_t index)
{
    // In a list of three, an index of -1, 3 or 7 adds at the end, and 1 puts the event before the
    // second entry.
    if (index < 0 || index >= m_Listeners.GetCount())
        m_Listeners.Add(tObjectRef<>(event));
    else
        m_Listeners.Insert(tObjectRef<>(event), index);
}

void cGameScript::RemoveScriptListenerAt(int32_t index)
{
    if (index >= 0 && index < m_Listeners.GetCount())
        m_Listeners.RemoveAt(index);
}

cString MakeScriptImageName(const cString& path, uint32_t id)
{
    const cString extension = GetExtension(path);
    cString name = RemoveExtension(path);
    // The dot is added only behind a real name, so an empty path with the number 3 gives
    // "3.SCVM.sav". The number keeps the images of several scripts in one archive apart.
    if (!name.IsEmpty())
        name += ".";
    cString number;
    number.Format("%u.", id);
    return name + number + (extension.IsEmpty() ? cString("SCVM.sav") : "SCVM." + extension);
}

std::vector<uint8_t> EncodeScriptImage(std::span<const Cell> data)
{
    std::vector<uint8_t> bytes;
    bytes.reserve(4 + data.size() * 4);
    const auto put = [&bytes](uint32_t value) {
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(uint8_t(value >> shift));
    };
    // The length in bytes comes first, then the cells, low byte first. The cells 1 and -1 make 12
    // bytes: 08 00 00 00, 01 00 00 00, FF FF FF FF.
    put(uint32_t(data.size() * 4));
    for (const Cell cell : data)
        put(uint32_t(cell));
    return bytes;
}

bool DecodeScriptImage(std::span<const uint8_t> bytes, std::span<Cell> data)
{
    // The first test keeps the read of the length within the buffer. Both the stated and the real
    // length must match the data exactly: two cells need 12 bytes that begin with an 8. Nothing is
    // written to the cells unless all of this holds.
    if (bytes.size() < 4 || uint32_t(ReadLittle32(bytes.data())) != data.size() * 4 ||
        bytes.size() - 4 != data.size() * 4)
        return false;
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = ReadLittle32(bytes.data() + 4 + i * 4);
    return true;
}

void cGameScript::WriteImage(const cString& fileName)
{
    const std::vector<uint8_t> bytes = EncodeScriptImage(m_Machine->DataCells());
    // A short write or a failed close (a full disk) fails the save that writes the image.
    if (!WriteWholeFile(fileName, bytes.data(), int32_t(bytes.size())))
        throw new cFileException(fileName, "the script's machine image could not be written whole");
}

void cGameScript::Unload()
{
    m_VoltInit = false;
    m_Image.clear();
    // Unlike Load, this destroys the machine, so it must not be reached from a native that the
    // machine is running. The flag is already down, so SetUserData gives the new machine the
    // script but no object.
    m_Machine = std::make_unique<Machine>();
    SetUserData();
    m_PublicTable.Clear();
    m_PublicVariables.Clear();
}

void cGameScript::RestoreFrom(const cString& imageName)
{
    // Each failure ends the same way: the script is left without a program, and the reason is kept
    // in m_RestoreFailure and sent to the debugger output and the problem log.
    const auto refuse = [this](const cString& why) {
        Unload();
        m_RestoreFailure = "Level script " + m_LoadName + " not restored: " + why;
        Platform::DebugOutput((m_RestoreFailure + "\n").GetText());
        cInfProblemLog::Report(cString(), 0, m_RestoreFailure);
    };
    std::vector<uint8_t> bytes;
    try
    {
        cFile file(imageName, cFile::kAccessRead);
        bytes.resize(size_t(file.GetSize()));
        if (file.Read(bytes.data(), int32_t(bytes.size())) != int32_t(bytes.size()))
            return refuse("the machine image " + imageName + " could not be read");
    }
    catch (cFileException* error)
    {
        delete error;
        return refuse("the machine image " + imageName + " is missing");
    }
    int32_t result = 0;
    try
    {
        result = Load(m_LoadName);
    }
    catch (cFileException* error)
    {
        delete error;
        return refuse("the compiled program cannot be opened");
    }
    if (result != 0 || !m_VoltInit)
        return refuse("the compiled program does not load");
    // The image must be laid over the data after Load, whose Init starts the machine afresh. A
    // program whose data section has another size is refused. The snapshot below comes last so
    // that it holds the restored values.
    if (!DecodeScriptImage(bytes, m_Machine->DataCells()))
        return refuse("the machine image " + imageName + " does not fit the program's data section");
    BuildPublicTable();
    SnapshotPublicVariables();
}

void cGameScript::Serialize(cInfArchiveContext& context)
{
    const cString archivePath = cArchiveFilePath::Of(context.Archive);
    if (context.Direction == cInfArchiveContext::kWriting)
    {
        if (m_VoltInit)
        {
            // The script host is no identified object; its number in the archive stands for its identifier.
            const int32_t number = context.Archive != nullptr ? context.Archive->GetRefTable().Find(this) + 1 : 0;
            // The image is written and m_SaveName set before the archive takes the script's
            // properties, so the name saved there belongs to this image.
            WriteImage(MakeScriptImageName(archivePath, uint32_t(number)));
            // The name the image has once the save's files move into their slot.
            m_SaveName = MakeScriptImageName(cArchiveFolderMove::Final(archivePath), uint32_t(number));
        }
        cInfArchive::Serialize(context, this);
        return;
    }
    m_RestoreFailure = cString();
    cInfArchive::Serialize(context, this);
    TakeReadEvents(context);
    // The flag has just been read and tells whether a program was loaded when the save was made;
    // the machine itself has not been given one yet. Unload or RestoreFrom below brings the two
    // back into step.
    const bool saved = m_VoltInit;
    if (m_LoadName.IsEmpty() || !FileExists(m_LoadName))
    {
        Unload();
        return;
    }
    if (!saved)
        return;
    // Saves are written in a folder of their own and moved: the image is the one beside the file read.
    const cString folder = archivePath.Left(archivePath.GetLength() - ::GetFileName(archivePath).GetLength());
    // Only the file name of m_SaveName is used. Reading "New/a.inf" with the saved name
    // "Slot/a.3.SCVM.inf" keeps the first 9 - 5 = 4 characters, "New/", and opens
    // "New/a.3.SCVM.inf".
    RestoreFrom(archivePath.IsEmpty() ? m_SaveName : folder + ::GetFileName(m_SaveName));
}

void cGameScript::TakeReadEvents(cInfArchiveContext& context)
{
    // An event read joins its script itself (its listener or timer is registered then) and the list read
    // names it once more: each is kept once, in the order read, and the script owns it, so the archive's
    // clean-up leaves it.
    std::set<const cReferencedObject*> kept;
    // The index moves on only past an entry that is kept, since a removal brings the next entry to
    // the same place. The list A, null, A, B becomes A, B.
    for (int32_t i = 0; i < m_Listeners.GetCount();)
    {
        cReferencedObject* event = m_Listeners[i].Get();
        if (event == nullptr || !kept.insert(event).second)
        {
            m_Listeners.RemoveAt(i);
            continue;
        }
        if (context.Archive != nullptr)
            context.Archive->MarkClaimed(event);
        ++i;
    }
}

int32_t GetUserEventClassId()
{
    // This is the class number of cScript, not of cGameScript. The posting methods dispatch under
    // it, so a listener for user events has to use the same number.
    return int32_t(cScript::GetClassDescriptor()->GetClassId());
}

void InstallGameScripts()
{
    // This has to run before the first script loads, because Load binds against the tables that
    // are in the list at that moment.
    SetScriptFactory(&MakeGameScript);
    RegisterGameNatives();
    InstallScriptDebugger();
}
