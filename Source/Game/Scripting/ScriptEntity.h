// The level script entity: a game entity placed in a level only to be a sender that level scripts listen to
// (entity events on its messages). It announces its first activation (Init), each activation and
// deactivation and two test messages, each from itself with the float 666.666, and carries name and value
// pairs edited with the level. Its flags are no properties: a loaded entity starts again uninitialised and
// inactive. Its template holds the clean-up of the scripts' iterators ("ScriptGC", five times a second):
// one timer however many templates live, gone with the last of them. Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Runtime/String.h"
#include "Source/Game/Entities/OwnedObjectList.h"
#include "Source/Game/Entities/QVEntity.h"
#include "Source/Game/World/LevelScriptEntity.h"

enum eQVScriptMessage : int32_t
{
    kQVScriptMsgInit = 0,
    kQVScriptMsgDeInit = 1, // declared for the editor; nothing sends it
    kQVScriptMsgActivate = 2,
    kQVScriptMsgDeActivate = 3,
    kQVScriptMsgTest = kScriptEntityMsgTest,
    kQVScriptMsgTest2 = kScriptEntityMsgTest2,
};

class cQVScriptGlobal : public cReferencedObject
{
public:
    QV_DECLARE_DESCRIPTOR(cQVScriptGlobal)

    virtual void SetName(cString name) { m_Name = name; }
    virtual void SetValue(cString value) { m_Value = value; }
    cString GetName() const { return m_Name; }
    cString GetValue() const { return m_Value; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    cString m_Name;
    cString m_Value;
};

class cQVScriptBase : public cQVEntityBase
{
public:
    QV_DECLARE_DESCRIPTOR(cQVScriptBase)

    cQVScriptBase();
    ~cQVScriptBase() override;
    cQVScriptBase(const cQVScriptBase&) = delete;
    cQVScriptBase& operator=(const cQVScriptBase&) = delete;

    // Templates alive, each holding the one clean-up timer.
    static int32_t GetLiveCount();
};

class cQVScript : public cQVEntity, public ILevelScriptEntity
{
public:
    QV_DECLARE_DESCRIPTOR(cQVScript)

    cQVScript() = default;
    cQVScript(const cQVScript&) = delete;
    cQVScript& operator=(const cQVScript&) = delete;

    // The script entity's own activation, apart from the entity's (cEntity::Activate). When inactive:
    // active, Init first the first time, then Activate. Nothing when active.
    void ActivateScript() override;
    // When active: inactive, then DeActivate. Nothing otherwise.
    void DeActivateScript() override;
    bool IsScriptActive() const override { return m_Active; }
    void SendTest() { Send(kQVScriptMsgTest); }
    void SendTest2() { Send(kQVScriptMsgTest2); }

    // Globals: -1 (or past the end) appends; removing deletes the element.
    virtual void InsertGlobal(cQVScriptGlobal* global, int32_t index) { m_Globals.Insert(global, index); }
    virtual void RemoveGlobalAt(int32_t index) { m_Globals.RemoveAt(index); }
    int32_t GetGlobalCount() const { return m_Globals.Count(); }
    cQVScriptGlobal* GetGlobal(int32_t index) const { return m_Globals.At(index); }
    void SwapGlobals(int32_t i, int32_t j) { m_Globals.Swap(i, j); }

    bool IsInitialised() const { return m_Initialised; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    void Send(int32_t message);

    tOwnedObjectList<cQVScriptGlobal> m_Globals;
    bool m_Initialised = false;
    bool m_Active = false;
};
