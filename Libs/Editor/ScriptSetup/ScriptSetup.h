// Script setups: a setup is a named list of elements; each element names a Small source, one public
// function of it, and when that function runs: when the messages its events describe arrive (all of them,
// AND, or any, OR), or every few ticks of a timer. The game's one cScriptSetupHolder keeps every setup
// under its StringID; a setup becomes one program (StringID + "_SETUP.amx", ScriptSetupBuild.h) and an
// entity whose script component names the setup runs a copy of it with a script of its own. The holder's
// setup keeps its program loaded and never runs it. The event, element and setup classes are reflected
// as the setup files and the property grid see them; what an element decides on each message is the
// event table's (ScriptSetupEvents.h). Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "Libs/Editor/ScriptSetup/ScriptSetupEvents.h"
#include "Libs/Engine/Script/ScriptSetup.h"
#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/IdentifiedObject.h"
#include "Libs/Objects/ObjectRef.h"
#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/String.h"
#include "Libs/Runtime/StringHashMap.h"

class cLogChannel;
class cRoutedMessage;
class cScript;

// Both halves of an event's resolved type before its element starts.
inline constexpr int32_t kScriptSetupUnresolved = -666;
// An element's function index while FunctionName names no public of its program.
inline constexpr int32_t kScriptSetupNoFunction = -1;

// One condition of an element: a message of a class and number, from a sender or any, with a text.
class cScriptSetupEventBase : public cReferencedObject
{
public:
    QV_DECLARE_DESCRIPTOR(cScriptSetupEventBase)

    virtual void SetClassName(cString name) { m_ClassName = name; }
    virtual void SetClassMessageType(int32_t type) { m_ClassMessageType = type; }
    virtual void SetSenderStringID(cString sender) { m_SenderStringID = sender; }
    virtual void SetFilterString(cString filter) { m_FilterString = filter; }
    virtual void SetNote(cString note) { m_Note = note; }
    // Computed: nothing to set.
    virtual void SetDisplayString(cString) {}
    virtual void SetResolvedType(int32_t classId, int32_t messageType);
    virtual void SetFired(bool fired) { m_Fired = fired; }

    cString GetClassName() const { return m_ClassName; }
    int32_t GetClassMessageType() const { return m_ClassMessageType; }
    cString GetSenderStringID() const { return m_SenderStringID; }
    cString GetFilterString() const { return m_FilterString; }
    cString GetNote() const { return m_Note; }
    // Class " , " the message number's shown name " , " sender " , " filter, then the note.
    cString GetDisplayString() const;
    int32_t GetResolvedClassId() const { return m_ResolvedClassId; }
    int32_t GetResolvedMessageType() const { return m_ResolvedMessageType; }
    bool IsFired() const { return m_Fired; }

protected:
    static void DescribeClass(cClassDescriptor& descriptor);

private:
    cString m_ClassName;
    int32_t m_ClassMessageType = 0;
    cString m_SenderStringID;
    cString m_FilterString;
    cString m_Note;
    int32_t m_ResolvedClassId = kScriptSetupUnresolved;
    int32_t m_ResolvedMessageType = kScriptSetupUnresolved;
    bool m_Fired = false;
};

// A message that game code sends.
class cScriptSetupCodeEvent : public cScriptSetupEventBase
{
public:
    QV_DECLARE_DESCRIPTOR(cScriptSetupCodeEvent)
};

// A user event that a script posts: the class stays "cScript" and the number is one of "userevent.inc".
class cScriptSetupUserEvent : public cScriptSetupEventBase
{
public:
    QV_DECLARE_DESCRIPTOR(cScriptSetupUserEvent)

    cScriptSetupUserEvent();

private:
    static void DescribeClass(cClassDescriptor& descriptor);
};

// One element of a setup: the public FunctionName of the script ScriptName, called with the object the
// world names SenderName.
class cScriptSetupElementBase : public cReferencedObject
{
public:
    QV_DECLARE_DESCRIPTOR(cScriptSetupElementBase)

    // Finds FunctionName among the script's publics; an unknown name keeps the index it had.
    virtual void Start();
    virtual void Stop() {}
    virtual void SetScriptName(cString name) { m_ScriptName = name; }
    virtual void SetFunctionName(cString name) { m_FunctionName = name; }
    virtual void SetSenderName(cString name) { m_SenderName = name; }
    virtual void SetCondition(int32_t condition) { m_Condition = condition; }
    // Borrowed from the running setup copy.
    virtual void SetScript(cScript* script) { m_Script = script; }

    cString GetScriptName() const { return m_ScriptName; }
    cString GetFunctionName() const { return m_FunctionName; }
    cString GetSenderName() const { return m_SenderName; }
    int32_t GetCondition() const { return m_Condition; }
    cScript* GetScript() const { return m_Script; }
    int32_t GetFunctionIndex() const { return m_FunctionIndex; }

protected:
    static void DescribeClass(cClassDescriptor& descriptor);
    // The function with the argument's handle and -1, the message current meanwhile; nothing while the
    // function is unresolved.
    void CallFunction(cReferencedObject* argument, cRoutedMessage* message);

private:
    cString m_ScriptName;
    cString m_FunctionName;
    cString m_SenderName;
    int32_t m_Condition = kScriptSetupAnd;
    cScript* m_Script = nullptr;
    int32_t m_FunctionIndex = kScriptSetupNoFunction;
};

// Calls its function when its events' condition holds: listens to the router for each event's class and
// number (from the event's sender when the world names it, else from any).
class cScriptSetupElement : public cScriptSetupElementBase
{
public:
    QV_DECLARE_DESCRIPTOR(cScriptSetupElement)

    ~cScriptSetupElement() override;

    // A RunOnce element that has run stays inert.
    void Start() override;
    // The listeners go; fired flags and the done flag stay.
    void Stop() override;
    void OnMessage(cRoutedMessage* message);

    virtual void SetRunOnce(bool once) { m_RunOnce = once; }
    virtual void SetDone(bool done) { m_Done = done; }
    virtual void InsertEvent(cScriptSetupEventBase* event, int32_t index);
    virtual void RemoveEvent(int32_t index);

    bool GetRunOnce() const { return m_RunOnce; }
    bool IsDone() const { return m_Done; }
    int32_t GetEventCount() const { return m_Events.GetCount(); }
    cScriptSetupEventBase* GetEventAt(int32_t index) const;

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    void SwapEvents(int32_t i, int32_t j);
    void ClearFired();

    bool m_RunOnce = false;
    bool m_Done = false;
    tPtrArray<cScriptSetupEventBase*> m_Events{1};
    cScriptSetupEventTable m_Table;
};

// Calls its function from the "GameLogic" timer on every (CallingTime + 1)-th tick after its start.
class cScriptSetupElementTimer : public cScriptSetupElementBase
{
public:
    QV_DECLARE_DESCRIPTOR(cScriptSetupElementTimer)

    ~cScriptSetupElementTimer() override;

    void Start() override;
    void Stop() override;
    void OnTimer(float elapsed);

    virtual void SetCallingTime(int32_t ticks) { m_CallingTime = ticks; }
    int32_t GetCallingTime() const { return m_CallingTime; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);

    int32_t m_CallingTime = 1;
    cScriptSetupTickCounter m_Ticks;
};

// A setup (the holder's) or a running copy of one (an entity's, through cScriptSetupSeam).
class cScriptSetup : public cIdentifiedObject, public cScriptSetupSeam
{
public:
    QV_DECLARE_DESCRIPTOR(cScriptSetup)

    cScriptSetup() = default;
    // Stops the elements, then destroys them and the script.
    ~cScriptSetup() override;

    virtual void InsertElement(cScriptSetupElementBase* element, int32_t index);
    virtual void RemoveElement(int32_t index);
    // Takes ownership; a different script held before is destroyed.
    virtual void SetScript(cScript* script);
    virtual void SetOwner(cReferencedObject* owner) { m_Owner = owner; }

    int32_t GetElementCount() const { return m_Elements.GetCount(); }
    cScriptSetupElementBase* GetElementAt(int32_t index) const;
    cScript* GetScript() const { return m_Script; }
    // Gives up the script without destroying it.
    cScript* TakeScript();
    cReferencedObject* GetOwner() const { return m_Owner.Get(); }
    // Between Start and Stop.
    bool IsStarted() const { return m_Started; }
    // BinPath + StringID + "_SETUP.amx".
    cString GetProgramPath() const;

    // Checks the setup, writes its source and compiles it; false after telling why.
    bool Build();
    // On a holder's setup: builds a missing program and loads it; a setup with a script already is
    // reloaded, and every entity running it gets a new copy on the new program, started when the old
    // one was (a copy left unstarted would run nothing until its entity starts again).
    void Load();

    void StartScript() override;
    void Start() override;
    void Stop() override;
    cString GetSetupName() const override { return GetStringID(); }
    void DestroyInstance() override { Delete(); }

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    void SwapElements(int32_t i, int32_t j);
    // The program into the script (made when missing); false when it could not be read.
    bool LoadProgram(const cString& path);

    tPtrArray<cScriptSetupElementBase*> m_Elements{1};
    cScript* m_Script = nullptr;
    tObjectRef<> m_Owner;
    bool m_Started = false;
};

// The game's setups, in order and by name (any letter case); owns them, and the channel "ProgLog\ScriptLog"
// where the setups tell their failures.
class cScriptSetupHolder : public cObject, public cScriptSetupHolderSeam
{
public:
    QV_DECLARE_DESCRIPTOR(cScriptSetupHolder)

    // Makes the log channel and, when it does not exist yet, the script debugger.
    cScriptSetupHolder();
    cScriptSetupHolder(const cScriptSetupHolder&) = delete;
    cScriptSetupHolder& operator=(const cScriptSetupHolder&) = delete;
    ~cScriptSetupHolder() override;

    // Takes the setup at the index (-1 appends). One whose StringID is empty or taken already is
    // reported and destroyed: the holder finds setups by name.
    virtual void InsertSetup(cScriptSetup* setup, int32_t index);
    // Deletes the setup at the list position; a position outside the list, or one holding none, changes nothing.
    virtual void RemoveSetupAt(int32_t index);
    // Takes the setup under its StringID; false (and the caller keeps it) for an empty or taken name.
    bool AddSetup(cScriptSetup* setup);
    // Deletes the setup of the name; false when there is none.
    bool RemoveSetup(const cString& name);
    void Clear();
    cScriptSetup* FindSetup(const cString& name) const;
    int32_t GetSetupCount() const { return m_Setups.GetCount(); }
    cScriptSetup* GetSetupAt(int32_t index) const;

    cScriptSetupSeam* MakeInstance(const cString& name, cReferencedObject* owner) override;
    bool HasSetup(const cString& name) const override { return FindSetup(name) != nullptr; }
    cString GetEnumText() const override;
    void LoadAll() override;
    cScriptSetupHolder* GetHolder() override { return this; }
    // Null when the log manager's property file could not be read.
    cLogChannel* GetLogChannel() const { return m_Log.get(); }

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    void SwapSetups(int32_t i, int32_t j);
    void RebuildIndex();

    tPtrArray<cScriptSetup*> m_Setups{1};
    tStringHashMap<cScriptSetup*> m_Index{31};
    std::unique_ptr<cLogChannel> m_Log;
};

// Games get a cScriptSetupHolder, filled from the setup files before each level.
void InstallScriptSetups();

// The choice lists of the setup properties (ScriptSetupLists.h), for the edited event or element: each
// attribute answers its list function's text.
template <cString (*List)(cObject* edited)>
class tScriptSetupListAttribute : public cEnumAttribute
{
public:
    cString GetEnumText(cObject* object) override { return List(object); }
};
namespace ScriptSetupListText
{
cString MessageClasses(cObject*);
cString MessageTypes(cObject* event);
cString Senders(cObject*);
cString UserEvents(cObject*);
cString Conditions(cObject*);
cString ScriptFiles(cObject*);
cString PublicFunctions(cObject* element);
} // namespace ScriptSetupListText
using cMessageClassEnumAttribute = tScriptSetupListAttribute<&ScriptSetupListText::MessageClasses>;
using cMessageTypeEnumAttribute = tScriptSetupListAttribute<&ScriptSetupListText::MessageTypes>;
using cSenderEnumAttribute = tScriptSetupListAttribute<&ScriptSetupListText::Senders>;
using cUserEventEnumAttribute = tScriptSetupListAttribute<&ScriptSetupListText::UserEvents>;
using cConditionEnumAttribute = tScriptSetupListAttribute<&ScriptSetupListText::Conditions>;
using cScriptFileEnumAttribute = tScriptSetupListAttribute<&ScriptSetupListText::ScriptFiles>;
using cPublicFunctionEnumAttribute = tScriptSetupListAttribute<&ScriptSetupListText::PublicFunctions>;
