/*
 * Loads a fixed list of model files and draws those that could be read through one viewport. The
 * constructor does all the loading and sets up camera and lights only if something was loaded;
 * Render tests the same list, so an empty showcase never draws a viewport that has no camera.
 */
#include "Source/Game/Game/SampleShowcase.h"

#include "Libs/Runtime/Exception.h"
#include "Libs/Scene/Engine.h"
#include "Libs/Scene/FileLoader.h"
#include "Libs/Scene/TGroup.h"

namespace
{
// The figure stands between the boxes: the halo's largest box would hide half of it.
constexpr const char* kSampleFiles[] = {"Models/Box.bmod", "Models/Figure.bmod", "Models/Tower.bmod",
                                        "Models/Halo.bmod"};
constexpr float kSpacing = 3.0f;
// The renderer's request that also binds a model's vertex animation.
constexpr uint32_t kLayoutWithVertexAnimation = 16384;

// A loaded tree is handed out as a copy, whose models ask for their device layouts here.
void RequestLayouts(cTGroup& group)
{
    for (const tNodeRef<cTModel>& model : group.GetModels())
        if (model)
        {
            model->RequestLoad(kRequestModelBuilt);
            model->RequestLoad(kLayoutWithVertexAnimation);
        }
    // Models can sit at any depth, so child groups are walked as well; empty references are
    // skipped.
    for (const tNodeRef<cTGroup>& child : group.GetGroups())
        if (child)
            RequestLayouts(*child.Get());
}
} // namespace

cSampleShowcase::cSampleShowcase()
{
    if (g_FileLoader == nullptr)
        return;
    for (const char* file : kSampleFiles)
    {
        tRefPtr<cTObject> loaded;
        try
        {
            loaded = g_FileLoader->LoadFile(cString(file), 0);
        }
        catch (cException* error)
        {
            // The exception arrives as an owned pointer and is freed here; the remaining files are
            // still tried.
            delete error;
            continue;
        }
        auto* node = dynamic_cast<cTNode*>(loaded.Get());
        if (node == nullptr)
            continue;
        if (auto* group = dynamic_cast<cTGroup*>(node))
            RequestLayouts(*group);
        tMatrix4 place = tMatrix4::Identity;
        // The place follows from the models loaded so far, not from the file's index, so a missing
        // file leaves no gap: without the second file the others stand at 0, 3 and 6.
        place.m[12] = kSpacing * float(m_Roots.GetCount());
        node->SetLocalMatrix(place);
        m_Roots.Add(tRefPtr<cTNode>(node));
        m_Scene.AddRoot(m_Roots[m_Roots.GetCount() - 1]);
    }
    if (m_Roots.IsEmpty())
        return;
    // Half the row's length: four models span 9 units, so the camera stands at x = 4.5 and looks
    // straight along y at the centre.
    const float middle = kSpacing * float(m_Roots.GetCount() - 1) * 0.5f;
    m_View.SetUp(m_Scene, m_Viewport, tVec3(middle, -10.0f, 4.0f), tVec3(middle, 0.0f, 0.5f), 0xFF203040u);
}

void tShowcaseView::SetUp(cTScene& scene, cTViewport& viewport, const tVec3& eye, const tVec3& target,
                          uint32_t background)
{
    // Each call adds another sun and ambient light to the scene without taking earlier ones out,
    // so a scene should be set up once.
    camera = new cTCamera();
    camera->Register();
    const tVec3 forward = (target - eye).Normalized();
    // The eye must not be straight above or below the target, where this cross product is zero.
    // Looking along (0, 1, 0) gives right = (1, 0, 0) and up = (0, 0, 1).
    const tVec3 right = forward.Cross(tVec3::UnitZ).Normalized();
    const tVec3 up = right.Cross(forward).Normalized();
    camera->SetLocalMatrix(tMatrix4(right.x, right.y, right.z, 0.0f, up.x, up.y, up.z, 0.0f, forward.x, forward.y,
                                    forward.z, 0.0f, eye.x, eye.y, eye.z, 1.0f));
    viewport.SetCamera(camera);
    viewport.SetScene(&scene);
    viewport.m_BackgroundColor = background;

    sun = new cTLight();
    sun->Register();
    sun->m_LightMode = 0; // the main light
    sun->SetLocalMatrix(tMatrix4::LookAt(tVec3(0.0f, 0.0f, 0.0f), tVec3(0.3f, 0.6f, -1.0f)));
    scene.AddRoot(tRefPtr<cTNode>(sun.Get()));
    ambient = new cTLight();
    ambient->Register();
    ambient->m_LightType = 4;
    ambient->m_Color = 0xFF404040u;
    scene.AddRoot(tRefPtr<cTNode>(ambient.Get()));
}

cSampleShowcase::~cSampleShowcase()
{
    // The viewport is parted from the scene before the scene is emptied; the members themselves
    // are destroyed only after this body.
    m_Viewport.SetScene(nullptr);
    m_Scene.Clear();
}

void cSampleShowcase::Render()
{
    if (!m_Roots.IsEmpty())
        m_Viewport.Render();
}
