#include "Source/Game/Commands/CommandSeams.h"

#include "Libs/Engine/Entities/Component.h"
#include "Libs/Engine/Entities/Entity.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/ClassRegistry.h"
#include "Libs/Objects/Property.h"
#include "Source/Game/Commands/Messages.h"

void cFlags::DescribeClass(cClassDescriptor& descriptor)
{
    descriptor.AddProperty(cProperty::InitInt<&cFlags::GetFlags, &cFlags::SetFlags>("Flags"));
}

QV_DEFINE_DESCRIPTOR(cFlags, cReferencedObject, Creatable, &cFlags::DescribeClass)

void cCommandOwnerSeam::ReceiveCommand(cEntity*, tQMessageBase* command, int32_t) { delete command; }

cUnitAISeam* cCommandOwnerSeam::GetUnitAI(cEntity* entity)
{
    if (entity == nullptr)
        return nullptr;
    for (int32_t i = 0; i < entity->GetComponentCount(); ++i)
        if (auto* ai = dynamic_cast<cUnitAISeam*>(entity->GetComponentAt(i)))
            return ai;
    return nullptr;
}

int32_t cCommandOwnerSeam::GetUnitAIClassId()
{
    const cClassDescriptor* descriptor = cClassRegistry::FindClass(cString("cUnitAI"));
    return descriptor != nullptr ? int32_t(descriptor->GetClassId()) : -1;
}

namespace
{
cCommandOwnerSeam g_DefaultOwnerSeam;
cCommandOwnerSeam* g_OwnerSeam = nullptr;
} // namespace

cCommandOwnerSeam& GetCommandOwnerSeam() { return g_OwnerSeam != nullptr ? *g_OwnerSeam : g_DefaultOwnerSeam; }

void SetCommandOwnerSeam(cCommandOwnerSeam* seam) { g_OwnerSeam = seam; }

namespace
{
cUnitOrderSeam g_DefaultUnitOrderSeam;
cUnitOrderSeam* g_UnitOrderSeam = nullptr;
} // namespace

cUnitOrderSeam& GetUnitOrderSeam() { return g_UnitOrderSeam != nullptr ? *g_UnitOrderSeam : g_DefaultUnitOrderSeam; }

void SetUnitOrderSeam(cUnitOrderSeam* seam) { g_UnitOrderSeam = seam; }
