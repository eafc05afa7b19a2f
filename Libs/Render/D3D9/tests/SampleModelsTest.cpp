// The program's own sample data through the whole queue: its render materials and shaders, and every
// sample model, drawn for a hundred frames without a call the device refuses; the skinned figure by the
// skin shaders; the faces of each frame counted for the tools that read them.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "Libs/Render/D3D9/DeviceItems.h"
#include "Libs/Render/D3D9/tests/RenderTestSupport.h"
#include "Libs/Scene/Engine.h"
#include "Libs/Scene/FileLoader.h"
#include "Libs/Scene/TCamera.h"
#include "Libs/Scene/TGroup.h"
#include "Libs/Scene/TLight.h"
#include "Libs/Scene/TModel.h"
#include "Libs/Scene/Viewport.h"

using namespace Platform;
using D3D9Test::RenderTest;

namespace
{
// Counts the draws that reach the back end.
class DrawCounter final : public GfxBackend
{
public:
    GfxResult OpenSwapChain(const GfxPresentParameters&) override { return kGfxOk; }
    void CloseSwapChain() override {}
    void ReadBack(GfxSurface&) override {}
    void ContentsChanged(GfxResource&) override {}
    void ResourceDestroyed(GfxResource&) override {}
    void Draw(const GfxDeviceState&, const GfxDrawCall&) override { ++draws; }
    void Present(GfxSurface&) override {}
    int32_t draws = 0;
};

cTModel* FindModel(cTGroup& group, const char* name)
{
    for (const tNodeRef<cTModel>& model : group.GetModels())
        if (model && model->GetName() == name)
            return model.Get();
    return nullptr;
}
} // namespace

TEST_F(RenderTest, TheSampleModelsAreDrawnForAHundredFramesWithoutADeviceError)
{
    std::filesystem::copy(QV_SAMPLE_DATA "/inf", "inf",
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    std::filesystem::copy(QV_SAMPLE_DATA "/Models", "Models", std::filesystem::copy_options::recursive);
    DrawCounter counter;
    m_Gfx.SetBackend(&counter);
    ASSERT_EQ(g_Engine->SetRenderer(cTD3D9Render::kTypeName), 1);
    g_Engine->SetLoader(cTFileLoader::kTypeName);
    ASSERT_NE(g_FileLoader, nullptr);
    ASSERT_EQ(m_Render->OpenWindow(D3D9Test::kRenderWindow, D3D9Test::kMainWindow), 1);
    {
        cTScene scene;
        std::vector<tRefPtr<cTObject>> roots;
        for (const char* file : {"Models/Box.bmod", "Models/Tower.bmod", "Models/Figure.bmod", "Models/Halo.bmod"})
        {
            roots.push_back(g_FileLoader->LoadFile(file, 0));
            auto* node = dynamic_cast<cTNode*>(roots.back().Get());
            ASSERT_NE(node, nullptr) << file;
            if (auto* group = dynamic_cast<cTGroup*>(node))
                D3D9Test::RequestLayouts(*group);
            tMatrix4 place = tMatrix4::Identity;
            place.m[12] = 3.0f * float(roots.size() - 1);
            node->SetLocalMatrix(place);
            scene.AddRoot(tRefPtr<cTNode>(node));
        }
        tRefPtr<cTLight> sun = new cTLight();
        sun->m_LightMode = 0;
        scene.AddRoot(tRefPtr<cTNode>(sun.Get()));
        tRefPtr<cTCamera> camera = new cTCamera();
        camera->Register();
        tMatrix4 eye = tMatrix4::LookAt(tVec3(4.5f, -10.0f, 4.0f), tVec3(4.5f, 0.0f, 0.5f));
        eye.InvertAffine();
        camera->SetLocalMatrix(eye);
        cTViewport viewport;
        viewport.SetCamera(camera);
        viewport.SetScene(&scene);
        m_Gfx.ClearCalls();
        int32_t models = 0;
        int32_t lastFaces = 0;
        for (int32_t frame = 0; frame < 100; ++frame)
        {
            m_Render->BeginFrame();
            // The last frame's faces hold until this one ends.
            ASSERT_EQ(m_Render->GetFaceCount(), lastFaces) << frame;
            viewport.Render();
            models += m_Render->GetModelCount();
            m_Render->EndFrame();
            lastFaces = m_Render->GetFaceCount();
            ASSERT_EQ(lastFaces, m_Render->GetTriangleCount()) << frame;
            ASSERT_GT(lastFaces, 0) << frame;
        }
        m_Render->BeginFrame();
        m_Render->EndFrame();
        EXPECT_EQ(m_Render->GetFaceCount(), 0); // a frame without views draws no faces
        for (const GfxCall& call : m_Gfx.Calls())
            ASSERT_TRUE(GfxSucceeded(call.result)) << call.name << " " << call.arguments;
        // The figure's two influences a vertex fit the skin shaders: its body is drawn by them.
        cTModel* body = FindModel(*dynamic_cast<cTGroup*>(roots[2].Get()), "BODY");
        ASSERT_NE(body, nullptr);
        auto* item = dynamic_cast<cModelItem*>(body->GetRenderItem());
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->shaderSet, &m_Render->GetSkinShaders());
        EXPECT_NE(m_Render->GetSkinShaders().shaders[0], nullptr);
        EXPECT_GE(models, 100);
        EXPECT_GE(counter.draws, 100);
        EXPECT_EQ(m_Render->GetSkippedItemCount(), 0);
        viewport.SetScene(nullptr);
        scene.Clear();
    }
    m_Render->CloseWindow();
    m_Gfx.SetBackend(nullptr);
}
