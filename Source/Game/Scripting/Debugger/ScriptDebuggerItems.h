// What the script debugger knows of each debugged script, as reflected objects the property window shows
// and edits: one item per script with its locals, globals, functions and sources, each variable an entry
// that reads and writes one cell of the script's memory. Entries keep the script address of their cell,
// never a pointer into the machine: every read and write goes through the machine's address check, so an
// entry whose cell is gone (a released stack, a program loaded anew) reads 0 and writes nothing.
// Main thread only.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "Libs/Objects/ReferencedObject.h"
#include "Libs/Objects/SchedulerDump.h"
#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/String.h"
#include "Platform/Amx/AbstractMachine.h"
#include "Platform/Ui/TreeModel.h"

class cScript;

// The "Name" text of a reflected object; empty for null or an object without one.
cString GetDebuggerObjectName(cObject* object);
std::string GetDebuggerText(const cString& text);

// A tree node of the debugger window; 0 is none.
using tDebuggerNode = Platform::TreeNodeId;

// One source file of a script.
class cZmScriptDebuggerSourceItem : public cObject
{
public:
    QV_DECLARE_DESCRIPTOR(cZmScriptDebuggerSourceItem)

    virtual void SetFileNumber(int32_t number) { m_FileNumber = number; }
    int32_t& GetFileNumber() { return m_FileNumber; }
    virtual void SetFileName(cString name) { m_FileName = name; }
    cString GetFileName() const { return m_FileName; }

    cString& GetText() { return m_Text; }
    std::vector<int32_t>& GetBreakpoints() { return m_Breakpoints; }
    bool HasBreakpoint(int32_t line) const
    {
        return std::find(m_Breakpoints.begin(), m_Breakpoints.end(), line) != m_Breakpoints.end();
    }
    tDebuggerNode& GetTreeNode() { return m_TreeNode; }
    int32_t& GetStoppedLine() { return m_StoppedLine; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);

    cString m_Text;
    std::vector<int32_t> m_Breakpoints;
    tDebuggerNode m_TreeNode = 0;
    int32_t m_StoppedLine = 0;
    int32_t m_FileNumber = -1;
    cString m_FileName;
};

// The base of every variable entry: a name and the script address of its cells in one machine.
class cZMScriptDebuggerVariable : public cObject
{
public:
    QV_DECLARE_DESCRIPTOR(cZMScriptDebuggerVariable)

    virtual void SetName(cString name) { m_Name = name; }
    // The script address of the entry's own cell (machine addresses are 32-bit script offsets).
    virtual void SetDbPointer(int32_t pointer) { m_DbPointer = pointer; }
    int32_t GetDbPointer() const { return m_DbPointer; }
    const cString& GetRawName() const { return m_Name; }

    // The name as the window shows it (see the classes below).
    virtual cString GetDisplayText() const;

    // The cells: own holds the symbol (for a reference, the referred address), value its value.
    void Bind(Platform::Amx::Machine* machine, Platform::Amx::Cell own, Platform::Amx::Cell value);
    Platform::Amx::Machine* GetMachine() const { return m_Machine; }
    Platform::Amx::Cell GetOwnAddress() const { return m_Own; }
    Platform::Amx::Cell GetValueAddress() const { return m_Value; }
    bool IsArray() const { return m_Array; }

    // The own cell through the machine's check: 0 when it is not valid memory.
    Platform::Amx::Cell ReadOwnCell() const;
    // False, nothing written, when it is not.
    bool WriteOwnCell(Platform::Amx::Cell value) const;

protected:
    bool m_Array = false;

private:
    static void DescribeClass(cClassDescriptor& descriptor);

    int32_t m_DbPointer = 0;
    Platform::Amx::Machine* m_Machine = nullptr;
    Platform::Amx::Cell m_Own = -1;
    Platform::Amx::Cell m_Value = -1;
    cString m_Name;
};

// One cell read as an integer; its display names the world object a handle in it stands for.
class cZMScriptDebuggerCellVariable : public cZMScriptDebuggerVariable
{
public:
    QV_DECLARE_DESCRIPTOR(cZMScriptDebuggerCellVariable)

    virtual void SetCellValue(int32_t value) { WriteOwnCell(value); }
    int32_t GetCellValue() const { return ReadOwnCell(); }
    cString GetDisplayText() const override;

private:
    static void DescribeClass(cClassDescriptor& descriptor);
};

// The same cell also read as the float of its bits.
class cZMScriptDebuggerFloatVariable : public cZMScriptDebuggerCellVariable
{
public:
    QV_DECLARE_DESCRIPTOR(cZMScriptDebuggerFloatVariable)

    virtual void SetFloatValue(float value);
    float GetFloatValue() const;

private:
    static void DescribeClass(cClassDescriptor& descriptor);
};

// An array: its element entries and its dimensions. The display shows a short text held in it.
class cZMScriptDebuggerCellArrayVariable : public cZMScriptDebuggerVariable
{
public:
    QV_DECLARE_DESCRIPTOR(cZMScriptDebuggerCellArrayVariable)

    virtual void AddElement(cObject* element, int32_t index);
    virtual void RemoveElement(int32_t index);
    int32_t GetElementCount() const { return m_Elements.GetCount(); }
    cObject* GetElement(int32_t index) const { return m_Elements.GetAt(index); }
    void SwapElements(int32_t i, int32_t j) { m_Elements.Swap(i, j); }
    std::vector<int32_t>& GetDimensions() { return m_Dimensions; }
    cString GetDisplayText() const override;

private:
    static void DescribeClass(cClassDescriptor& descriptor);

    SchedulerDumpDetail::tOwnedList<cObject> m_Elements;
    std::vector<int32_t> m_Dimensions;
};

// The array entry the debugger makes: its elements are float entries.
class cZMScriptDebuggerFloatArrayVariable : public cZMScriptDebuggerCellArrayVariable
{
public:
    QV_DECLARE_DESCRIPTOR(cZMScriptDebuggerFloatArrayVariable)

    cZMScriptDebuggerFloatArrayVariable() { m_Array = true; }
};

// A function: its code address and name.
class cZMScriptDebuggerFunctionVariable : public cZMScriptDebuggerVariable
{
public:
    QV_DECLARE_DESCRIPTOR(cZMScriptDebuggerFunctionVariable)

private:
    static void DescribeClass(cClassDescriptor& descriptor);
};

// One debugged script.
class cZmScriptDebuggerItem : public cReferencedObject
{
public:
    QV_DECLARE_DESCRIPTOR(cZmScriptDebuggerItem)

    cZmScriptDebuggerItem(const cString& name, cScript* script, Platform::Amx::Machine* machine);

    virtual void AddLocal(cObject* entry, int32_t index) { m_Locals.Insert(entry, ClampIndex(m_Locals, index)); }
    virtual void RemoveLocal(int32_t index) { Release(m_Locals, index); }
    virtual void AddGlobal(cObject* entry, int32_t index) { m_Globals.Insert(entry, ClampIndex(m_Globals, index)); }
    virtual void RemoveGlobal(int32_t index) { Release(m_Globals, index); }
    virtual void AddFunction(cObject* entry, int32_t index)
    {
        m_Functions.Insert(entry, ClampIndex(m_Functions, index));
    }
    virtual void RemoveFunction(int32_t index) { Release(m_Functions, index); }
    virtual void AddSource(cObject* source, int32_t index);
    virtual void RemoveSource(int32_t index);
    cZmScriptDebuggerSourceItem* FindSource(int32_t fileNumber) const;

    int32_t GetLocalCount() const { return m_Locals.GetCount(); }
    cObject* GetLocal(int32_t index) const { return m_Locals.GetAt(index); }
    void SwapLocals(int32_t i, int32_t j) { m_Locals.Swap(i, j); }
    int32_t GetGlobalCount() const { return m_Globals.GetCount(); }
    cObject* GetGlobal(int32_t index) const { return m_Globals.GetAt(index); }
    void SwapGlobals(int32_t i, int32_t j) { m_Globals.Swap(i, j); }
    int32_t GetFunctionCount() const { return m_Functions.GetCount(); }
    cObject* GetFunction(int32_t index) const { return m_Functions.GetAt(index); }
    void SwapFunctions(int32_t i, int32_t j) { m_Functions.Swap(i, j); }
    int32_t GetSourceCount() const { return m_Sources.GetCount(); }
    cObject* GetSource(int32_t index) const { return m_Sources.GetAt(index); }
    cZmScriptDebuggerSourceItem* GetSourceItem(int32_t index) const;
    void SwapSources(int32_t i, int32_t j) { m_Sources.Swap(i, j); }

    void SetName(const cString& name) { m_Name = name; }
    const cString& GetName() const { return m_Name; }
    cScript* GetScript() const { return m_Script; }
    Platform::Amx::Machine* GetMachine() const { return m_Machine; }
    tDebuggerNode& GetTreeNode() { return m_TreeNode; }
    int32_t& GetCallDepth() { return m_CallDepth; }
    int32_t& GetStopDepth() { return m_StopDepth; }
    cZMScriptDebuggerCellArrayVariable*& GetLastArray() { return m_LastArray; }
    // The "Name" of the script's owner object, else "No ID (" + name + ")".
    cString GetLabel() const;
    bool HasBreakpoints() const;

    // The symbol notifications (see the debugger window).
    void OnSymbol(const cString& name, Platform::Amx::Cell address, Platform::Amx::Cell valueAddress, int32_t kind);
    void OnClearSymbols(Platform::Amx::Cell stackPointer);
    void OnSymbolRange(int32_t length);

private:
    using tList = SchedulerDumpDetail::tOwnedList<cObject>;
    static void DescribeClass(cClassDescriptor& descriptor);
    static int32_t ClampIndex(const tList& list, int32_t index)
    {
        return index < 0 || index > list.GetCount() ? list.GetCount() : index;
    }
    static void Release(tList& list, int32_t index);
    // The entry of a global (then of a local) whose value lies at that address; null when none.
    cZMScriptDebuggerVariable* FindByValue(const tList& list, Platform::Amx::Cell valueAddress) const;

    tList m_Locals;
    tList m_Globals;
    tList m_Functions;
    tList m_Sources;
    cString m_Name;
    cScript* m_Script = nullptr;
    Platform::Amx::Machine* m_Machine = nullptr;
    tDebuggerNode m_TreeNode = 0;
    int32_t m_CallDepth = 0;
    int32_t m_StopDepth = -1;
    cZMScriptDebuggerCellArrayVariable* m_LastArray = nullptr;
};

// Symbol kinds the window passes to OnSymbol.
inline constexpr int32_t kSymbolLocal = 0;
inline constexpr int32_t kSymbolLocalArray = 2;
inline constexpr int32_t kSymbolGlobal = 4;
inline constexpr int32_t kSymbolGlobalArray = 6;
inline constexpr int32_t kSymbolFunction = 8;

// The debugger's scripts by machine. Kept in registration order, so the tree lists scripts alike in
// every run; a script's count is small and lookups walk the list. Owns its items.
class cDebuggerScriptMap
{
public:
    cDebuggerScriptMap() = default;
    cDebuggerScriptMap(const cDebuggerScriptMap&) = delete;
    cDebuggerScriptMap& operator=(const cDebuggerScriptMap&) = delete;
    ~cDebuggerScriptMap() { Clear(); }

    cZmScriptDebuggerItem* Find(const Platform::Amx::Machine* machine) const;
    void Insert(cZmScriptDebuggerItem* item) { m_Items.push_back(item); }
    // Takes the item out; the caller deletes it.
    cZmScriptDebuggerItem* Take(const Platform::Amx::Machine* machine);
    void Clear();
    const std::vector<cZmScriptDebuggerItem*>& GetItems() const { return m_Items; }

private:
    std::vector<cZmScriptDebuggerItem*> m_Items;
};
