#include "Libs/Engine/Script/ScriptComponent.h"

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

void cCpScript::OnStart()
{
    if (m_ScriptSetup == nullptr)
    {
        const cString name = GetEffectiveSetupName();
        cScriptSetup* setup = FindScriptSetup(name);
        if (setup == nullptr)
            return;
        auto* copy = dynamic_cast<cScriptSetup*>(setup->Clone(0));
        if (copy == nullptr)
            return;
        copy->SetStringID(name);
        copy->SetOwner(GetOwner());
        m_ScriptSetup = copy;
    }
    m_ScriptSetup->PrepareScript();
}

void cCpScript::Start()
{
    cComponent::Start();
    if (m_ScriptSetup != nullptr)
        m_ScriptSetup->Activate();
}

void cCpScript::Stop()
{
    if (m_ScriptSetup != nullptr)
        m_ScriptSetup->Deactivate();
}
