/*
 * Creates collision objects through one shared helper that registers each before returning it; the
 * destructor detaches the driver from the engine.
 */
#include "Libs/Scene/CollisionDriver.h"

#include "Libs/Scene/Engine.h"

cTCollisionDriver::~cTCollisionDriver()
{
    DetachFromEngine(this);
}

namespace
{
template <typename T>
tRefPtr<T> CreateRegistered()
{
    // The counted reference is taken before Register runs, so the object already has an owner
    // during that call.
    tRefPtr<T> object = new T();
    object->Register();
    return object;
}
} // namespace

tRefPtr<cTCollisionGeometry> cTCollisionDriver::CreateCollisionGeometry()
{
    return CreateRegistered<cTCollisionGeometry>();
}

tRefPtr<cTDynamicBody> cTCollisionDriver::CreateDynamicBody()
{
    return CreateRegistered<cTDynamicBody>();
}

tRefPtr<cTCollisionModel> cTCollisionDriver::CreateCollisionModel()
{
    return CreateRegistered<cTCollisionModel>();
}
