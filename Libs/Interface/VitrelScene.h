// The scene widget, kind "Scene" (VitrelScene.cpp).
#pragma once

#include <cstdint>
#include <memory>

#include "Libs/Interface/VitrelWidget.h"

class cInfSection;
class cTViewport;
class cVitrelScreen;

enum eVitrelSceneEvent : int32_t
{
    kVitrelSceneEventSceneBegins = 256,
    kVitrelSceneEventPrepare = 257,
    kVitrelSceneEventViewBegun = 258,
    kVitrelSceneEventSceneDrawn = 259,
};

// The scene kind ("Scene"): a viewport drawn in the middle of its screen's drawing. Its view is cleared
// as "DeleteBackground" and "DeleteZBuffer" ask; 257 before the view begins, 258 and 256 before the
// scene, 259 after it; without a viewport it draws no view and fires none of them. "Render_Screen_Viewport"
// takes the screen's own viewport, "Create" makes one the widget keeps and deletes with itself.
class cVitrelScene : public cVitrelWidget
{
public:
    cVitrelScene(cInfSection& section, cVitrelScreen* screen, int32_t index);
    ~cVitrelScene() override;
    void Draw() override;

    virtual void SetDeleteZBuffer(bool clear) { m_DeleteZBuffer = clear; }
    virtual bool* GetDeleteZBuffer() { return &m_DeleteZBuffer; }
    virtual void SetDeleteBackground(bool clear) { m_DeleteBackground = clear; }
    virtual bool* GetDeleteBackground() { return &m_DeleteBackground; }

    // Not owned; null detaches. With a rectangle, the viewport takes it as fractions of 1024 x 768.
    void SetViewport(cTViewport* viewport);
    cTViewport* GetViewport() const { return m_Viewport; }
    // The viewport made for "Create", null when none.
    cTViewport* GetOwnViewport() const { return m_OwnViewport.get(); }

private:
    cTViewport* m_Viewport = nullptr;
    bool m_DeleteZBuffer = false;
    bool m_DeleteBackground = false;
    std::unique_ptr<cTViewport> m_OwnViewport;
};
