// cUIMode: the base of the in-game interface's modes, of which cIngameUI is the one the game runs. Only
// its class is here so far: the interface's modes and their input come with the in-game interface. It is
// not made by class name. Main thread only.
#pragma once

#include "Libs/Objects/ReferencedObject.h"

class cUIMode : public cReferencedObject
{
public:
    QV_DECLARE_DESCRIPTOR(cUIMode)

    cUIMode() = default;
};
