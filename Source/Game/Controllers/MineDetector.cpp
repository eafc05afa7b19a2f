#include "Source/Game/Controllers/MineDetector.h"

#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/EditorAttributes.h"
#include "Libs/Objects/Property.h"
#include "Libs/Objects/Scheduler.h"
#include "Libs/Objects/Settings.h"

void cMineDetectorBase::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cMineDetectorBase;
    descriptor.AddProperty(cProperty::InitFloat<&C::GetDetectionDistance, &C::SetDetectionDistance>("DetectionDistance"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetDefuseTime, &C::SetDefuseTime>("DefuseTime"));
    descriptor.AddProperty(cProperty::InitString<&C::GetDefuseIcon, &C::SetDefuseIcon>("DefuseIcon"))
        ->SetAttribute(kAttributeEditor, new cFileNameAttribute("All Files (*.*)|*.*||"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetDefuseIconSpeed, &C::SetDefuseIconSpeed>("DefuseIconSpeed"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetMaxDefuseDistance, &C::SetMaxDefuseDistance>("MaxDefuseDistance"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetOptDefuseDistance, &C::SetOptDefuseDistance>("OptDefuseDistance"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetAutoDefuseDistance, &C::SetAutoDefuseDistance>("AutoDefuseDistance"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetMaxDirDistance, &C::SetMaxDirDistance>("MaxDirDistance"));
}

QV_DEFINE_DESCRIPTOR(cMineDetectorBase, cComponentBase, Creatable, &cMineDetectorBase::DescribeClass)

void cMineDetectorBase::SetMaxDefuseDistance(float value)
{
    m_MaxDefuseDistance = value;
    m_MaxDefuseDistanceSquared = value * value;
}

void cMineDetector::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cMineDetector;
    descriptor.AddProperty(cProperty::InitBool<&C::GetAutoDefuse, &C::SetAutoDefuse>("AutoDefuse"));
    descriptor.AddProperty(cProperty::InitObjectRef<&C::GetDesignatedTargetRef, &C::SetDesignatedTarget>("DesignatedTarget"));
    descriptor.AddProperty(cProperty::InitObjectRef<&C::GetTargetRef, &C::SetTarget>("Target"));
    descriptor.AddProperty(cProperty::InitObjectRef<&C::GetTargetWithTurnRef, &C::SetTargetWithTurn>("TargetWithTurn"));
    descriptor.AddProperty(cProperty::InitObjectRef<&C::GetTargetWithMoveRef, &C::SetTargetWithMove>("TargetWithMove"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetDefuseTime, &C::SetDefuseTime>("DefuseTime"));
}

QV_DEFINE_DESCRIPTOR(cMineDetector, cComponent, Creatable, &cMineDetector::DescribeClass)

cMineDetector::cMineDetector()
{
    // A missing or non-positive setting keeps the interval: a count of 0 ticks would never come round.
    cSettings* settings = GetSettings();
    if (settings == nullptr || settings->FindSetting("gamelogic/", "minedetectioninterval") == nullptr)
        return;
    const int32_t interval = int32_t(settings->GetNumber("gamelogic/", "minedetectioninterval"));
    if (interval > 0)
        s_DetectionInterval = interval;
}

void cMineDetector::Start()
{
    cComponent::Start();
    m_DetectionCounter = 0;
}

void cMineDetector::Stop()
{
    GetTimeManager()->RemoveTimers(this);
}

void cMineDetector::SetTarget(cEntity* mine)
{
    m_Target = mine;
}

void cMineDetector::DetectionTick(float /*elapsed*/) {}

void cMineDetector::DefuseStep(float /*elapsed*/) {}
