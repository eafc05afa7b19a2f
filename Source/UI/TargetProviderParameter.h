// The parameter of an interface command that takes a target: the object reporting where the player
// points (a pointer, the minimap), held by a tracked, pointer-sized reference, so a provider that dies
// while the message travels reads as no target instead of a dangling or cut address.
#pragma once

#include <type_traits>

#include "Libs/Objects/MessageParameter.h"
#include "Libs/Objects/ObjectRef.h"
#include "Source/UI/Pointer.h"

class cTargetProviderParameter : public cMessageParameter
{
public:
    cTargetProviderParameter() = default;

    template <typename T>
    explicit cTargetProviderParameter(T* provider)
    {
        static_assert(std::is_base_of_v<cReferencedObject, T> && std::is_base_of_v<ITargetProvider, T>,
                      "a target provider is a referenced object");
        m_Holder = static_cast<cReferencedObject*>(provider);
    }

    // The provider, or null when none was given or it has died since.
    ITargetProvider* GetProvider() const { return dynamic_cast<ITargetProvider*>(m_Holder.Get()); }

private:
    tObjectRef<cReferencedObject> m_Holder;
};
