// The script component: ties an entity to one of the level's script setups (ScriptSetup.h). The template
// cCpScriptBase names the setup; each entity's cCpScript may name another, and at its first start makes its
// own clone of that setup, bound to the entity, with the setup's compiled script loaded. The setup's
// elements are on while the entity runs and off while it is stopped. A name the holder does not know
// leaves the component without a setup: it then does nothing. Main thread only.
#pragma once

#include "Libs/Engine/Entities/Component.h"
#include "Libs/Objects/Attribute.h"
#include "Libs/Runtime/String.h"

class cScriptSetupSeam;

// The enumeration of a setup-name property: the setups of the game mode's holder, in its order.
class cScriptSetupNameAttribute : public cEnumAttribute
{
public:
    cString GetEnumText(cObject* object) override;
};

class cCpScriptBase : public cComponentBase
{
public:
    QV_DECLARE_DESCRIPTOR(cCpScriptBase)

    void OnComponentBasesChanged() override {}
    bool DependsOn(cComponentBase*) override { return false; }
    virtual void SetScriptSetupName(cString name) { m_ScriptSetupName = name; }

    const cString& GetScriptSetupName() const { return m_ScriptSetupName; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    cString GetScriptSetupNameValue() const { return m_ScriptSetupName; }

    cString m_ScriptSetupName;
};

class cCpScript : public cComponent
{
public:
    QV_DECLARE_DESCRIPTOR(cCpScript)

    cCpScript() = default;
    // Deletes the setup copy.
    ~cCpScript() override;

    void SetBase(cComponentBase* base) override { cComponent::SetBase(base); }
    // Makes the setup copy (once) and starts its script.
    void OnStart() override;
    // The component's start, then the copy's elements on.
    void Start() override;
    // The copy's elements off.
    void Stop() override;
    // Spelled as the level files have it.
    virtual void SetOverideScriptSetupName(cString name) { m_OverideScriptSetupName = name; }
    // Takes ownership; a different copy held before is deleted.
    virtual void SetScriptSetup(cScriptSetupSeam* setup);
    virtual cScriptSetupSeam* GetScriptSetup() const { return m_ScriptSetup; }

    const cString& GetOverideScriptSetupName() const { return m_OverideScriptSetupName; }
    // The override when set, else the template's name.
    cString GetEffectiveSetupName() const;

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    cString GetOverideScriptSetupNameValue() const { return m_OverideScriptSetupName; }
    // Whether the holder has the setup; tells once when a named one is not there.
    bool HasSetupInHolder(const cString& name);

    cString m_OverideScriptSetupName;
    cScriptSetupSeam* m_ScriptSetup = nullptr;
    bool m_ToldSetupMissing = false;
};
