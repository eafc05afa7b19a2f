/*
 * Do-nothing defaults with priority 0, so a system must override only GetName.
 */
#include "Libs/Runtime/System.h"

cSystem::~cSystem() = default;

void cSystem::Init() {}

void cSystem::Shutdown() {}

void cSystem::Update() {}

float cSystem::GetPriority() const
{
    return 0.0f;
}
