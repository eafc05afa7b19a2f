/*
 * Passes a scene to the viewport and remembers it for text.
 */
#include "Libs/Engine/World/WorldViews.h"

void cTextView::SetScene(cTScene* scene)
{
    cTViewport::SetScene(scene);
    m_TextScene = scene;
}
