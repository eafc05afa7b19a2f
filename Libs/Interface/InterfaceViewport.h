// The two-dimensional viewport of an interface screen: a cTViewport without a camera (its positions are
// already those of the screen) that keeps the colour of the views drawn before it, with its own scene
// root, the text renderer through which the screen's widgets and the game draw their texts, and a draw
// batch. The screen lays its texts out while it draws and renders the viewport afterwards. Main thread.
#pragma once

#include <memory>

#include "Libs/Interface/TextRenderer.h"
#include "Libs/Scene/TModel.h"
#include "Libs/Scene/Viewport.h"

// Three engine models that interface drawing fills with flat quads; refreshed with its viewport.
class cInterfaceDrawBatch
{
public:
    static constexpr int32_t kModelCount = 3;

    cInterfaceDrawBatch();
    // Hides the models that hold nothing this frame.
    void Refresh();
    cTModel* GetModel(int32_t i) const { return i >= 0 && i < kModelCount ? m_Models[i].Get() : nullptr; }
    const tRefPtr<cTNode>& GetNode() const { return m_Node; }

private:
    tRefPtr<cTNode> m_Node;
    tRefPtr<cTModel> m_Models[kModelCount];
};

class cInterfaceViewport : public cTViewport
{
public:
    // The renderer keeps the colour drawn before (it clears depth only).
    static constexpr uint32_t kKeepColour = 1;

    explicit cInterfaceViewport(const cString& fontsFile = cTextRenderer::kFontsFile);
    ~cInterfaceViewport() override;

    // Per frame: hides the text nodes no text used, refreshes the batch.
    void Frame();
    // Frame, then the view of the scene root through the renderer in charge.
    void Render() override;
    // The root joins the scene and becomes the text renderer's.
    void SetSceneRoot(const tRefPtr<cTNode>& root);

    cTextRenderer& GetTextRenderer() { return *m_TextRenderer; }
    cInterfaceDrawBatch& GetDrawBatch() { return *m_DrawBatch; }
    const tRefPtr<cTNode>& GetSceneRoot() const { return m_Root; }

private:
    std::unique_ptr<cTextRenderer> m_TextRenderer;
    std::unique_ptr<cInterfaceDrawBatch> m_DrawBatch;
    cTScene m_Scene;
    tRefPtr<cTNode> m_Root;
};
