#include "Source/Win32Sys/App/EffectAppMode.h"

#include "Libs/Effects/EffectPreview.h"
#include "Libs/Effects/EffectSystem.h"
#include "Libs/Runtime/ExitList.h"
#include "Libs/Scene/TCamera.h"
#include "Libs/Scene/TModel.h"
#include "Libs/Scene/Viewport.h"
#include "Source/Game/Game/SampleShowcase.h"

namespace
{
cEffectAppMode* g_EffectAppMode = nullptr;

void DestroyEffectAppMode()
{
    delete g_EffectAppMode;
    g_EffectAppMode = nullptr;
}

// The preview's frame runs inside the view, after the renderer opened it, so that its parts' models are
// submitted to it.
class cPreviewScene : public cTScene
{
public:
    explicit cPreviewScene(const float& time) : m_Time(time) {}
    void Render(const tRefPtr<cTCamera>& camera) override
    {
        cTScene::Render(camera);
        cEffectSystem* system = cEffectSystem::GetSystem();
        if (system == nullptr)
            return;
        system->SetCamera(camera);
        system->Update(m_Time);
        system->Render();
    }

private:
    const float& m_Time;
};
} // namespace

// A camera 16 units out on -y, 5 up, looking at a point 1.5 above the origin, with the showcase's lights
// (a model part needs them).
struct cEffectAppMode::cView
{
    explicit cView(const float& time) : scene(time)
    {
        seen.SetUp(scene, viewport, tVec3(0.0f, -16.0f, 5.0f), tVec3(0.0f, 0.0f, 1.5f), 0xFF202020u);
    }
    ~cView()
    {
        viewport.SetScene(nullptr);
        scene.Clear();
    }

    cPreviewScene scene;
    cTViewport viewport;
    tShowcaseView seen;
};

cEffectAppMode* cEffectAppMode::GetInstance()
{
    if (g_EffectAppMode == nullptr)
    {
        g_EffectAppMode = new cEffectAppMode();
        RegisterAtExit(&DestroyEffectAppMode);
    }
    return g_EffectAppMode;
}

cEffectAppMode::cEffectAppMode() = default;
cEffectAppMode::~cEffectAppMode() = default;

void cEffectAppMode::Enter(const cString& name)
{
    IAppMode::Enter(name);
    ++m_Entered;
    m_Frames = 0;
    m_Time = 0.0f;
    cEffectSystem* system = cEffectSystem::GetSystem();
    if (system == nullptr)
        return;
    m_GameCamera = system->GetCamera();
    system->SetEditorMode(true);
    system->SetEditorFlag(true);
    if (!name.IsEmpty() && system->GetEffectPreview() != nullptr)
        system->GetEffectPreview()->SetName(name);
}

void cEffectAppMode::Leave()
{
    ++m_Left;
    cEffectServer* server = cEffectServer::GetInstance();
    if (cEffectSystem* system = cEffectSystem::GetSystem())
    {
        system->SetEditorMode(false);
        system->SetEditorFlag(false);
        system->SetCamera(m_GameCamera);
    }
    m_GameCamera = tRefPtr<cTCamera>();
    server->RemoveAllEffects();
}

void cEffectAppMode::Render()
{
    if (cEffectSystem::GetSystem() == nullptr)
        return;
    if (!m_View)
        m_View = std::make_unique<cView>(m_Time);
    // Counted in frames, so that frame 25 shows exactly one second.
    ++m_Frames;
    m_Time = float(m_Frames) * kFrameSeconds;
    m_View->viewport.Render();
}
