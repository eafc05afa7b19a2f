// The collision driver "DEFAULTCOLLISION": in the driver list beside the others, but nothing selects
// it. A null driver: its factories make the plain collision objects (registered, counted) and it
// computes nothing with them.
#pragma once

#include "Libs/Scene/CollisionShape.h"
#include "Libs/Scene/Driver.h"
#include "Libs/Scene/TObject.h"

class cTCollisionDriver : public cTDriver
{
public:
    static constexpr const char* kTypeName = "DEFAULTCOLLISION";

    cTCollisionDriver() : cTDriver(kDriverCollision) {}
    ~cTCollisionDriver() override;

    cString GetTypeName() override { return kTypeName; }

    virtual tRefPtr<cTCollisionGeometry> CreateCollisionGeometry();
    virtual tRefPtr<cTDynamicBody> CreateDynamicBody();
    virtual tRefPtr<cTCollisionModel> CreateCollisionModel();
};
