/*
 * Gives the command executors two replaceable seams and finds an entity's unit AI for them. Each
 * getter answers the installed seam, or a built-in default while its pointer is null, so a change
 * of seam shows at the getter's next call. The default owner seam walks an entity's components
 * until one proves to be a unit AI, asking a class cache first. That cache is shared by all
 * entities and never drops a class.
 */
#include "Source/Game/Commands/CommandSeams.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <typeinfo>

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

namespace
{
// Whether a component is a unit AI, and where the AI lies in it, follows from its class alone (no class
// derives virtually): the cross-cast, which compares type names along the class tree, is made once a class.
struct tUnitAIClass
{
    const std::type_info* Type = nullptr;
    bool IsUnitAI = false;
    std::ptrdiff_t Offset = 0;
};
// Open-addressed, with a null Type marking a free place. The size must stay a power of two,
// because the probe wraps with size - 1 as its mask.
std::array<tUnitAIClass, 64> g_UnitAIClasses;

cUnitAISeam* UnitAIOf(cComponent* component)
{
    if (component == nullptr)
        return nullptr;
    const std::type_info* type = &typeid(*component);
    const size_t mask = g_UnitAIClasses.size() - 1;
    // The low four bits say little, as addresses are aligned: 0x1230 gives 0x123 & 63 = 35.
    const size_t start = (reinterpret_cast<uintptr_t>(type) >> 4) & mask;
    for (size_t n = 0; n <= mask; ++n)
    {
        tUnitAIClass& known = g_UnitAIClasses[(start + n) & mask];
        if (known.Type == type)
            return known.IsUnitAI ? reinterpret_cast<cUnitAISeam*>(reinterpret_cast<char*>(component) + known.Offset)
                                  : nullptr;
        if (known.Type != nullptr)
            continue;
        // Places are never freed, so an empty one on the probe path proves the class is new. A
        // class that is no unit AI is stored too, which spares it the next cast.
        auto* ai = dynamic_cast<cUnitAISeam*>(component);
        known.Type = type;
        known.IsUnitAI = ai != nullptr;
        known.Offset = ai != nullptr ? reinterpret_cast<char*>(ai) - reinterpret_cast<char*>(component) : 0;
        return ai;
    }
    // More classes than places: cast every time.
    return dynamic_cast<cUnitAISeam*>(component);
}
} // namespace

cUnitAISeam* cCommandOwnerSeam::GetUnitAI(cEntity* entity)
{
    if (entity == nullptr)
        return nullptr;
    for (int32_t i = 0; i < entity->GetComponentCount(); ++i)
        if (cUnitAISeam* ai = UnitAIOf(entity->GetComponentAt(i)))
            return ai;
    return nullptr;
}

int32_t cCommandOwnerSeam::GetUnitAIClassId()
{
    // Looked up anew on each call, so a class registered later is still found.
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
