#include "Source/Game/Controllers/FloatingText.h"

#include "Libs/Objects/ClassDescriptor.h"

QV_DEFINE_DESCRIPTOR(cFloatingTextBase, cComponentBase, Creatable)
QV_DEFINE_DESCRIPTOR(cFloatingText, cComponent, Creatable)

void cFloatingText::Start()
{
    cComponent::Start();
}

void cFloatingText::Stop() {}

void cFloatingText::Draw() {}

void cFloatingText::AddText(const cString& /*text*/) {}
