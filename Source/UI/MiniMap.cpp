#include "Source/UI/MiniMap.h"

#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Runtime/InputState.h"

QV_DEFINE_DESCRIPTOR(cMiniMap, cHUDPanel, Creatable)

bool cMiniMapMouseListener::IsCtrlHeld() const
{
    const IInputQuery* query = GetInputQuery();
    return query != nullptr && query->IsKeyHeld(kMiniMapCtrlKey);
}

bool cMiniMapMouseListener::IsShiftHeld() const
{
    const IInputQuery* query = GetInputQuery();
    return query != nullptr && query->IsKeyHeld(kMiniMapShiftKey);
}

void cMiniMap::Redraw()
{
    if (m_SetUp)
        ++m_Redraws;
}
