// The state icons over units: cUnitStateIconManager keeps the icon set of the level, cUnitStateIcons the
// icons of one unit. Only their classes are here so far; what they show comes with the in-game
// interface. Both are made by class name. Main thread only.
#pragma once

#include "Libs/Objects/ReferencedObject.h"

class cUnitStateIconManager : public cReferencedObject
{
public:
    QV_DECLARE_DESCRIPTOR(cUnitStateIconManager)

    cUnitStateIconManager() = default;
};

class cUnitStateIcons : public cReferencedObject
{
public:
    QV_DECLARE_DESCRIPTOR(cUnitStateIcons)

    cUnitStateIcons() = default;
};
