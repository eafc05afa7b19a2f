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
        m_ScriptSetup->Delete();
    m_ScriptSetup = nullptr;
}

void cCpScript::SetScriptSetup(cScriptSetup* setup)
{
    if (setup == m_ScriptSetup)
        return;
    if (m_ScriptSetup != nullptr)
        m_ScriptSetup->Delete();
    m_ScriptSetup = setup;
}

cString cCpScript::GetEffectiveSetupName() const
{
    if (!m_OverideScriptSetupName.IsEmpty())
        return m_OverideScriptSetupName;
    const auto* base = dynamic_cast<const cCpScriptBase*>(GetBase());
    return base != nullptr ? base->GetScriptSetupName() : cString();
}

bool cCpScript::HasSetupInHolder(const cString& name)
{
    if (FindScriptSetup(name) != nullptr)
        return true;
    // Once per component: a missing setup is met again at every start.
    if (!name.IsEmpty() && !m_ToldSetupMissing)
        std::fprintf(stderr, "Qv: the script setup \"%s\" is not there: its entity runs none\n", name.GetText());
    m_ToldSetupMissing = !name.IsEmpty();
    return false;
}

void cCpScript::OnStart()
{
    if (m_ScriptSetup == nullptr)
    {
        const cString name = GetEffectiveSetupName();
        if (!HasSetupInHolder(name))
            return;
        cScriptSetup* setup = FindScriptSetup(name);
        auto* copy = dynamic_cast<cScriptSetup*>(setup->Clone(0));
        if (copy == nullptr)
            return;
        copy->SetStringID(name);
        copy->SetOwner(GetOwner());
        m_ScriptSetup = copy;
    }
    else if (!HasSetupInHolder(m_ScriptSetup->GetStringID()))
        return;
    m_ScriptSetup->PrepareScript();
}

void cCpScript::Start()
{
    cComponent::Start();
    // A copy whose setup left the holder (removed in the editor) would run a program no one keeps.
    if (m_ScriptSetup != nullptr && HasSetupInHolder(m_ScriptSetup->GetStringID()))
        m_ScriptSetup->Activate();
}

void cCpScript::Stop()
{
    if (m_ScriptSetup != nullptr)
        m_ScriptSetup->Deactivate();
}
