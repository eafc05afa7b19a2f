/*
 * Makes live components from their templates and gives them a start that happens once.
 * CreateComponent finds the component class through the template's class name, creates the object
 * and hands it to SetBase, which copies the template's properties into it. Start then runs OnStart
 * the first time only, and destruction takes the component's timers out of the scheduler.
 */
#include "Libs/Engine/Entities/Component.h"

#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/ClassRegistry.h"
#include "Libs/Objects/Property.h"
#include "Libs/Objects/Scheduler.h"
#include "Platform/System/DebugOutput.h"

void cComponentBase::DescribeClass(cClassDescriptor& descriptor)
{
    descriptor.AddProperty(cProperty::InitInt<&cComponentBase::GetSubID, &cComponentBase::SetSubID>("SubID"));
}

QV_DEFINE_DESCRIPTOR(cComponentBase, cReferencedObject, Creatable, &cComponentBase::DescribeClass)

cComponentBase::~cComponentBase() = default;

bool cComponentBase::DependsOn(cComponentBase* /*other*/)
{
    return false;
}

bool cComponentBase::CanAttachTo(cEntityBase* /*entityBase*/)
{
    return true;
}

void cComponent::DescribeClass(cClassDescriptor& descriptor)
{
    // StringID comes from the parent class and is hidden here through an override; the null test
    // covers a parent that has no such property.
    if (cProperty* stringId = descriptor.OverrideProperty("StringID"))
        stringId->SetAttribute(kAttributeHidden, new cAttribute);
    descriptor.AddProperty(cProperty::InitInt<&cComponent::GetSubID, &cComponent::SetSubID>("SubID"))
        ->SetAttribute(kAttributeReadOnly, new cAttribute)
        ->SetAttribute(kAttributeTransient, new cAttribute);
    descriptor.AddProperty(cProperty::InitBool<&cComponent::GetStarted, &cComponent::SetStarted>("Started"))
        ->SetAttribute(kAttributeReadOnly, new cAttribute)
        ->SetAttribute(kAttributeTransient, new cAttribute);
}

QV_DEFINE_DESCRIPTOR(cComponent, cIdentifiedObject, Creatable, &cComponent::DescribeClass)

cComponent::~cComponent()
{
    // A component removed on its own (the editor's list, an empty template name) must not leave a
    // timer that would call into freed memory.
    GetTimeManager()->RemoveTimers(this);
    m_Base.Assign(nullptr);
}

void cComponent::SetBase(cComponentBase* base)
{
    m_Base.Assign(base);
    if (base == nullptr)
        return;
    base->CopyPropertiesTo(0, this);
    // Set after the copy, so that the template's SubID stands whatever the property copy wrote.
    SetSubID(base->GetSubID());
}

void cComponent::Start()
{
    if (m_Started)
        return;
    // The flag is raised only afterwards, so OnStart still sees GetStarted() false and must not
    // call Start itself.
    OnStart();
    m_Started = true;
}

cComponent* CreateComponent(cComponentBase* base)
{
    if (base == nullptr)
        return nullptr;
    const cString templateName = base->GetDescriptor()->GetName();
    // "cTurretControllerBase" has 21 characters, so the first 17 are kept: "cTurretController".
    const cString className = templateName.Left(templateName.GetLength() - 4);
    cClassDescriptor* descriptor = cClassRegistry::FindClass(className);
    cObject* object = descriptor != nullptr ? descriptor->CreateInstance() : nullptr;
    // An unknown class and a class not derived from cComponent both give null here; in the second
    // case an object exists and has to be deleted.
    auto* component = dynamic_cast<cComponent*>(object);
    if (component == nullptr)
    {
        // No component class of that name: the template makes no component.
        if (object != nullptr)
            object->Delete();
        cString text;
        text.Format("CreateComponent: no component class %s for the template class %s\n", className.GetText(),
                    templateName.GetText());
        Platform::DebugOutput(text.GetText());
        return nullptr;
    }
    component->SetBase(base);
    return component;
}
