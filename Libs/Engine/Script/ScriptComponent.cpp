/*
 * Ties an entity to a running instance of a script setup. The setup's name comes from the
 * component's override or else its template; OnStart has the game's setup holder make an instance
 * for the owner and starts its script, and Start and Stop are passed on to that instance. The
 * component ends the instance through DestroyInstance when it is replaced or the component goes.
 */
#include "Libs/Engine/Script/ScriptComponent.h"

#include <cstdio>

#include "Libs/Engine/Entities/Entity.h"
#include "Libs/Engine/Script/ScriptSetup.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/Property.h"

cString cScriptSetupNameAttribute::GetEnumText(cObject*)
{
    return GetScriptSetupEnumText();
}

void cCpScriptBase::DescribeClass(cClassDescriptor& descriptor)
{
    descriptor
        .AddProperty(cProperty::InitString<&cCpScriptBase::GetScriptSetupNameValue, &cCpScriptBase::SetScriptSetupName>(
            "ScriptSetupName"))
        ->SetAttribute(kAttributeEnumeration, new cScriptSetupNameAttribute);
}

QV_DEFINE_DESCRIPTOR(cCpScriptBase, cComponentBase, Creatable, &cCpScriptBase::DescribeClass)

void cCpScript::DescribeClass(cClassDescriptor& descriptor)
{
    descriptor
        .AddProperty(cProperty::InitString<&cCpScript::GetOverideScriptSetupNameValue,
                                           &cCpScript::SetOverideScriptSetupName>("OverideScriptSetupName"))
        ->SetAttribute(kAttributeEnumeration, new cScriptSetupNameAttribute);
}

QV_DEFINE_DESCRIPTOR(cCpScript, cComponent, Creatable, &cCpScript::DescribeClass)

cCpScript::~cCpScript()
{
    if (m_ScriptSetup != nullptr)
        m_ScriptSetup->DestroyInstance();
    m_ScriptSetup = nullptr;
}

void cCpScript::SetScriptSetup(cScriptSetupSeam* setup)
{
    // Without this test, setting the current instance again would destroy it and then keep the
    // pointer.
    if (setup == m_ScriptSetup)
        return;
    if (m_ScriptSetup != nullptr)
        m_ScriptSetup->DestroyInstance();
    m_ScriptSetup = setup;
}

cString cCpScript::GetEffectiveSetupName() const
{
    if (!m_OverideScriptSetupName.IsEmpty())
        return m_OverideScriptSetupName;
    // The cast gives null both for a missing base and for one of another class, and the name is
    // then empty.
    const auto* base = dynamic_cast<const cCpScriptBase*>(GetBase());
    return base != nullptr ? base->GetScriptSetupName() : cString();
}

bool cCpScript::HasSetupInHolder(const cString& name)
{
    cScriptSetupHolderSeam* holder = GetGameScriptSetupHolder();
    if (holder != nullptr && holder->HasSetup(name))
        return true;
    // Once per component: a missing setup is met again at every start.
    if (!name.IsEmpty() && !m_ToldSetupMissing)
        std::fprintf(stderr, "Qv: the script setup \"%s\" is not there: its entity runs none\n", name.GetText());
    // An empty name prints nothing and clears the flag, so a named setup found missing later is
    // reported again.
    m_ToldSetupMissing = !name.IsEmpty();
    return false;
}

void cCpScript::OnStart()
{
    if (m_ScriptSetup != nullptr)
        return;
    const cString name = GetEffectiveSetupName();
    if (!HasSetupInHolder(name))
        return;
    // The holder needs no null test here, because HasSetupInHolder answers true only when there is
    // one.
    m_ScriptSetup = GetGameScriptSetupHolder()->MakeInstance(name, GetOwner());
    if (m_ScriptSetup != nullptr)
        m_ScriptSetup->StartScript();
}

void cCpScript::Start()
{
    cComponent::Start();
    // A copy whose setup left the holder (removed in the editor) would run a program no one keeps.
    if (m_ScriptSetup != nullptr && HasSetupInHolder(m_ScriptSetup->GetSetupName()))
        m_ScriptSetup->Start();
}

// The holder is not asked here, so an instance whose setup has been removed can still be stopped.
void cCpScript::Stop()
{
    if (m_ScriptSetup != nullptr)
        m_ScriptSetup->Stop();
}
