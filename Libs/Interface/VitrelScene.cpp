#include "Libs/Interface/VitrelScene.h"

#include "Libs/Interface/InterfaceViewport.h"
#include "Libs/Interface/VitrelLayout.h"
#include "Libs/Interface/VitrelScreen.h"
#include "Libs/Interface/VitrelWidget.h"
#include "Libs/Objects/InfFile.h"
#include "Libs/Scene/Engine.h"
#include "Libs/Scene/TRender.h"
#include "Libs/Scene/Viewport.h"

namespace
{
constexpr uint32_t kKeepColourBit = 1;
constexpr uint32_t kKeepDepthBit = 2;

bool ReadOn(cInfSection& section, const char* key)
{
    const cInfEntry* entry = section.FindEntry(key);
    return entry != nullptr && entry->GetValueAsInt(0) != 0;
}

// The viewport's rectangle as fractions of the interface's 1024 x 768; its two further values off.
void PlaceViewport(cTViewport& viewport, const tVitrelRect& rect)
{
    viewport.m_Left = rect.x / kVitrelInterfaceWidth;
    viewport.m_Top = rect.y / kVitrelInterfaceHeight;
    viewport.m_WidthFraction = rect.w / kVitrelInterfaceWidth;
    viewport.m_HeightFraction = rect.h / kVitrelInterfaceHeight;
    viewport.m_FurtherValues[0] = -1.0f;
    viewport.m_FurtherValues[1] = -1.0f;
}
} // namespace

cVitrelScene::cVitrelScene(cInfSection& section, cVitrelScreen* screen, int32_t index)
    : cVitrelWidget(section, screen, index)
{
    m_DeleteZBuffer = ReadOn(section, "DeleteZBuffer");
    m_DeleteBackground = ReadOn(section, "DeleteBackground");
    if (section.FindEntry("Render_Screen_Viewport") != nullptr)
        m_Viewport = screen != nullptr ? screen->GetViewport() : nullptr;
    else if (ReadOn(section, "Create") && g_Engine != nullptr && g_Engine->GetObjectManager() != nullptr)
    {
        m_OwnViewport = std::make_unique<cInterfaceViewport>();
        m_Viewport = m_OwnViewport.get();
    }
    const tVitrelRect* rect = GetLayout().GetMainRect();
    if (m_Viewport != nullptr && rect != nullptr)
        PlaceViewport(*m_Viewport, *rect);
}

// The viewport made for "Create" goes with the widget; a handed-in one stays its owner's.
cVitrelScene::~cVitrelScene() = default;

void cVitrelScene::SetViewport(cTViewport* viewport)
{
    m_Viewport = viewport;
    const tVitrelRect* rect = GetLayout().GetMainRect();
    if (m_Viewport != nullptr && rect != nullptr)
        PlaceViewport(*m_Viewport, *rect);
}

void cVitrelScene::Draw()
{
    cVitrelWidget::Draw();
    // The view that begins is the one that ends, whatever the listeners hand the widget meanwhile.
    cTViewport* viewport = m_Viewport;
    if (viewport != nullptr)
    {
        uint32_t flags = viewport->m_SecondRenderValue | kKeepColourBit | kKeepDepthBit;
        if (m_DeleteBackground)
            flags &= ~kKeepColourBit;
        if (m_DeleteZBuffer)
            flags &= ~kKeepDepthBit;
        viewport->m_SecondRenderValue = flags;
        cTRender* renderer = g_Engine != nullptr ? g_Engine->GetRenderer() : nullptr;
        FireEvent(kVitrelSceneEventPrepare);
        cVitrelScreen* screen = GetScreen();
        const bool screenViewWasOpen = screen != nullptr && screen->SuspendRendererView();
        if (renderer != nullptr)
            renderer->BeginView(viewport);
        if (viewport->GetScene() != nullptr)
        {
            FireEvent(kVitrelSceneEventViewBegun);
            FireEvent(kVitrelSceneEventSceneBegins);
            // An interface viewport's overlay (its texts and quads) is its scene, drawn without a camera.
            auto* overlay = dynamic_cast<cInterfaceViewport*>(viewport);
            if (overlay != nullptr)
                overlay->Frame();
            // The listeners may have changed the view (the world's frame update).
            cTScene* scene = viewport->GetScene();
            const tRefPtr<cTCamera> camera = viewport->GetCamera();
            if (scene != nullptr && (camera || overlay != nullptr))
                scene->Render(camera);
            FireEvent(kVitrelSceneEventSceneDrawn);
        }
        if (renderer != nullptr)
            renderer->EndView();
        if (screenViewWasOpen)
            screen->ResumeRendererView();
    }
    FireEvent(kVitrelEventAfterDraw);
}
