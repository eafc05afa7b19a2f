/*
 * Detaches a renderer from the engine after its derived part is destroyed.
 */
#include "Libs/Scene/TRender.h"

#include "Libs/Scene/Engine.h"

cTRender::~cTRender()
{
    DetachFromEngine(this);
}
