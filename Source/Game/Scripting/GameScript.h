// cGameScript: the level script host. One compiled program (".amx") in a script machine of its own, given
// the machine's time, float and core natives, the general table and then every table of the native table
// list; its "main" runs when the level starts, its publics when its events fire. It takes the engine's
// cScript's place through SetScriptFactory (InstallGameScripts). Natives find their script in the
// machine's user data 1 and "self" in user data 2. Every run is bounded by an instruction budget, so a
// script that loops for ever ends with the machine's budget error. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <span>
#include <utility>
#include <vector>

#include "Libs/Engine/Script/LevelScript.h"
#include "Libs/Objects/ObjectRef.h"
#include "Libs/Objects/ObjectRefArray.h"
#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/StringHashMap.h"
#include "Platform/Amx/AbstractMachine.h"

class cRoutedMessage;
class cScriptEvent;

inline constexpr int32_t kScriptUserDataScript = 1;
inline constexpr int32_t kScriptUserDataSelf = 2;
// Instructions one outermost run may take (with everything it runs inside it).
inline constexpr uint64_t kScriptInstructionBudget = 50'000'000;
// The memory size a program may ask for; the machine refuses more.
inline constexpr int32_t kMaxScriptMemory = 64 * 1024 * 1024;

class cGameScript : public cScript
{
public:
    QV_DECLARE_DESCRIPTOR(cGameScript)

    cGameScript();
    // Destroys its events, last first.
    ~cGameScript() override;

    // 0 for success or for a file that is no program (bad magic: nothing loaded); else the machine's error.
    // A file that cannot be opened throws the file service's cFileException.
    int32_t Load(const cString& fileName) override;
    void SetSelf(cReferencedObject* self) override;
    // "main" without a lookup for an empty name; one parameter only when it is not 0.
    int32_t Run(const cString& name, int32_t parameter) override;
    // Runs a public by index with two cells while the record is the current event; an inner run puts the
    // outer record back when it ends.
    int32_t ExecPublic(int32_t index, int32_t first, int32_t second, cRoutedMessage* record) override;
    void BuildPublicTable();
    void BuildPublicMap() override { BuildPublicTable(); }
    // In the program's order.
    tArray<cString> GetPublicNames() const override;
    // By the publics' names: an event whose public the new program lacks is destroyed, since its old
    // index would run another function.
    void SaveEventBindings() override;
    void RestoreEventBindings() override;
    void SnapshotPublicVariables();
    void RestorePublicVariables();
    tArray<cString> GetUnboundNatives() const override;
    // Writing: the machine image file beside the archive's file (a loaded script only; a file that cannot
    // be written throws cFileException), then the properties. Reading: the properties, then the program
    // loaded again and its data section replaced by the image's, found beside the file being read under
    // SaveName's file name. A compiled file, image or load that fails leaves the script uninitialised and
    // says why (GetRestoreFailure); "main" does not run again.
    void Serialize(cInfArchiveContext& context) override;
    // Empty unless the last restore left the script uninitialised for a fault.
    const cString& GetRestoreFailure() const { return m_RestoreFailure; }

    // User events of the number: every script's and game code's listeners of that key hear them at once,
    // from this script's self object.
    void PostUserEvent(int32_t number, int32_t value);
    void PostUserEventFloat(int32_t number, float value);
    // Destroys the events bound to the public (and, for the second, sent by the entity); the list keeps its
    // elements, whose references read none.
    void RemoveEvents(int32_t index);
    void RemoveEntityEvents(int32_t index, cReferencedObject* entity);
    // Events join the list and never leave it.
    void AddEvent(cScriptEvent* event);

    Platform::Amx::Machine* GetMachine() const { return m_Machine.get(); }
    cRoutedMessage* GetCurrentEvent() const { return m_CurrentEvent; }
    void SetCurrentEvent(cRoutedMessage* record) { m_CurrentEvent = record; }
    Platform::Amx::Cell& ReturnCell() { return m_ReturnCell; }
    // The public's index in the public table, or -1.
    int32_t FindPublicIndex(const cString& name) const override;
    // The host of the machine (its user data 1), or null.
    static cGameScript* FromMachine(Platform::Amx::Machine& machine);

    // Properties, setters in slot order.
    virtual void SetLoadName(cString name) { m_LoadName = name; }
    virtual void SetSaveName(cString name) { m_SaveName = name; }
    virtual void SetSelfptr(cReferencedObject* self) { m_Selfptr = self; }
    virtual void SetAmxError(int32_t error) { m_AmxError = error; }
    virtual void SetModulSize(int32_t size) { m_ModulSize = size; }
    virtual void SetAbortFlagged(int32_t flagged) { m_AbortFlagged = flagged; }
    virtual void SetVoltInit(bool initialised) { m_VoltInit = initialised; }
    virtual void SetDebugMode(bool on) { m_DebugMode = on; }
    virtual void InsertScriptListener(cReferencedObject* event, int32_t index);
    virtual void RemoveScriptListenerAt(int32_t index);

    cString GetSaveName() const { return m_SaveName; }
    cString GetLoadName() const { return m_LoadName; }
    tObjectRef<>& GetSelfptrRef() { return m_Selfptr; }
    int32_t GetAmxError() const { return m_AmxError; }
    int32_t GetModulSize() const { return m_ModulSize; }
    int32_t GetAbortFlagged() const { return m_AbortFlagged; }
    bool GetVoltInit() const { return m_VoltInit; }
    bool GetDebugMode() const { return m_DebugMode; }
    int32_t GetScriptListenerCount() const { return m_Listeners.GetCount(); }
    tObjectRef<>& GetScriptListener(int32_t index) { return m_Listeners[index]; }
    void SwapScriptListeners(int32_t i, int32_t j) { m_Listeners.Swap(i, j); }

private:
    struct sPublicVariable
    {
        int32_t kind = 1;
        Platform::Amx::Cell value = 0;
    };

    static void DescribeClass(cClassDescriptor& descriptor);
    void WriteImage(const cString& fileName);
    void RestoreFrom(const cString& imageName);
    // After reading: each event once, in the order read, owned by the script.
    void TakeReadEvents(cInfArchiveContext& context);
    // Frees the program and its machine: the script reads as never loaded.
    void Unload();
    int32_t Exec(int32_t index, std::span<const Platform::Amx::Cell> arguments);
    void SetUserData();

    cString m_SaveName;
    cString m_LoadName;
    // The publics (main as kExecMain) whose fault was reported.
    std::set<int32_t> m_ReportedFaults;
    tObjectRef<> m_Selfptr;
    int32_t m_AmxError = 0;
    int32_t m_ModulSize = 0;
    int32_t m_AbortFlagged = 0;
    bool m_VoltInit = false;
    bool m_DebugMode = false;
    tObjectRefArray<> m_Listeners;

    std::unique_ptr<Platform::Amx::Machine> m_Machine;
    std::vector<uint8_t> m_Image;
    Platform::Amx::Cell m_ReturnCell = 0;
    cRoutedMessage* m_CurrentEvent = nullptr;
    cString m_RestoreFailure;
    // SaveEventBindings' record: each event with its public's name.
    std::vector<std::pair<tObjectRef<>, cString>> m_SavedBindings;
    // Name to index + 1 (a zero value reads as absent).
    tStringHashMap<int32_t> m_PublicTable{31};
    tStringHashMap<sPublicVariable> m_PublicVariables{31};
};

// The machine image file of a script saved into the file at path: the path without its extension, ".",
// the identifier, ".", then "SCVM." and the path's extension ("SCVM.sav" without one).
cString MakeScriptImageName(const cString& path, uint32_t id);
// The image file's bytes: the data section's size N (4 bytes, little-endian), then its N bytes.
std::vector<uint8_t> EncodeScriptImage(std::span<const Platform::Amx::Cell> data);
// Puts an image's bytes into the data section; false, with nothing written, unless they are exactly
// 4 + N bytes with N the section's size.
bool DecodeScriptImage(std::span<const uint8_t> bytes, std::span<Platform::Amx::Cell> data);

// The message key of user events: the class id of the engine's cScript and the number.
int32_t GetUserEventClassId();

// The native tables every script gets after the machine's own, in their order: the general table (65
// entries) is first; then the native table list. The general table's entries of later work answer 0 and
// report their name once.
const Platform::Amx::NativeEntry* GetGeneralNatives();

// The world's and the script setups' scripts become game scripts; the game table joins the native table
// list before the engine's own.
void InstallGameScripts();
