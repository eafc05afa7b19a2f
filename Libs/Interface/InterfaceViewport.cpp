/*
 * Draws the texts and flat quads of an interface screen as a scene of their own. SetSceneRoot puts
 * the draw batch under the current root and passes that root to the text renderer. Render runs
 * Frame first, which hides leftover text nodes and empty models, so texts and quads must be in
 * place before it.
 */
#include "Libs/Interface/InterfaceViewport.h"

#include "Libs/Scene/Engine.h"
#include "Libs/Scene/TRender.h"

cInterfaceDrawBatch::cInterfaceDrawBatch()
{
    m_Node = new cTNode();
    m_Node->Register();
    for (tRefPtr<cTModel>& model : m_Models)
    {
        model = new cTModel();
        model->Register();
        model->SetHidden(true);
        m_Node->AddChild(model);
    }
}

void cInterfaceDrawBatch::Refresh()
{
    for (tRefPtr<cTModel>& model : m_Models)
        model->SetHidden(model->GetVertexCount() == 0);
}

cInterfaceViewport::cInterfaceViewport(const cString& fontsFile)
    : m_TextRenderer(std::make_unique<cTextRenderer>(fontsFile)), m_DrawBatch(std::make_unique<cInterfaceDrawBatch>())
{
    m_SecondRenderValue = kKeepColour;
    cTViewport::SetScene(&m_Scene);
    tRefPtr<cTNode> root = new cTNode();
    root->Register();
    SetSceneRoot(root);
}

cInterfaceViewport::~cInterfaceViewport()
{
    // The scene lets go of its roots before the text renderer is destroyed.
    m_Scene.Clear();
    m_TextRenderer.reset();
}

void cInterfaceViewport::SetSceneRoot(const tRefPtr<cTNode>& root)
{
    if (m_Root)
        m_Scene.RemoveRoot(m_Root);
    m_Root = root;
    if (!m_Root)
        return;
    m_Scene.AddRoot(m_Root);
    m_Root->AddChild(m_DrawBatch->GetNode());
    m_TextRenderer->SetSceneRoot(m_Root);
}

void cInterfaceViewport::Frame()
{
    m_TextRenderer->HideUnusedNodes();
    m_DrawBatch->Refresh();
}

void cInterfaceViewport::Render()
{
    Frame();
    // Without a renderer or a root nothing is drawn, but Frame has already done its hiding.
    cTRender* renderer = g_Engine != nullptr ? g_Engine->GetRenderer() : nullptr;
    if (renderer == nullptr || !m_Root)
        return;
    renderer->BeginView(this);
    m_Scene.Render(nullptr);
    renderer->EndView();
}
