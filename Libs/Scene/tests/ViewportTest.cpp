// The viewport's projection, its conversions between world and screen, its rendering through the
// renderer, and the scene's roots and segment test.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "Libs/Scene/Engine.h"
#include "Libs/Scene/TCamera.h"
#include "Libs/Scene/TGroup.h"
#include "Libs/Scene/TLight.h"
#include "Libs/Scene/TLodExtension.h"
#include "Libs/Scene/TModel.h"
#include "Libs/Scene/TRender.h"
#include "Libs/Scene/Viewport.h"
#include "Libs/Scene/tests/RecordingRender.h"
#include "Libs/Scene/tests/SceneTestSupport.h"

using namespace SceneTest;
using ::testing::ElementsAre;

namespace
{
void ExpectNear(const tVec3& actual, const tVec3& expected, float tolerance = 1e-4f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

bool AllFinite(const tMatrix4& m)
{
    for (float value : m.m)
    {
        if (!std::isfinite(value))
            return false;
    }
    return true;
}

// A viewport over an open 800 x 600 window, its camera at (10, -20, 5) looking at (10, 30, 0).
class ViewportTest : public EngineTest
{
protected:
    const tVec3 kEye{10.0f, -20.0f, 5.0f};
    const tVec3 kTarget{10.0f, 30.0f, 0.0f};

    void SetUp() override
    {
        EngineTest::SetUp();
        ASSERT_EQ(g_Engine->SetRenderer(cRecordingRender::kDefaultTypeName), 1);
        m_Render.ResizeWindow(800, 600);
        m_Render.OpenWindow(0, 0);
        m_Camera = MakeNamed<cTCamera>("Camera");
        tMatrix4 world = tMatrix4::LookAt(kEye, kTarget);
        ASSERT_TRUE(world.Invert());
        m_Camera->SetLocalMatrix(world);
        m_Viewport.SetCamera(m_Camera);
        m_Render.ClearCalls();
    }

    cRecordingRender m_Render;
    tRefPtr<cTCamera> m_Camera;
    cTViewport m_Viewport;
};

TEST_F(ViewportTest, PerspectiveProjectionCentresTheLookAtPointAndPicksAlongTheView)
{
    const tMatrix4& p = m_Viewport.GetProjection();
    const float c = m_Camera->GetCotHalfFov();
    const float n = 1.0f;
    const float f = 1000000.0f;
    EXPECT_FLOAT_EQ(m_Viewport.GetAspect(), 800.0f / 600.0f);
    EXPECT_FLOAT_EQ(p[0], c * 600.0f / 800.0f);
    EXPECT_FLOAT_EQ(p[5], c);
    EXPECT_FLOAT_EQ(p[10], f / (f - n));
    EXPECT_EQ(p[11], 1.0f);
    EXPECT_FLOAT_EQ(p[14], -n * f / (f - n));
    EXPECT_EQ(p[15], 0.0f);

    const tVec2 centre = m_Viewport.ProjectToScreen(kTarget);
    EXPECT_NEAR(centre.x, 0.5f, 1e-5f);
    EXPECT_NEAR(centre.y, 0.5f, 1e-5f);
    // Above the target appears above the centre: y grows upwards.
    EXPECT_GT(m_Viewport.ProjectToScreen(kTarget + tVec3(0.0f, 0.0f, 5.0f)).y, 0.5f);

    ExpectNear(m_Viewport.GetPickRay(0.5f, 0.5f), (kTarget - kEye).Normalized());
    ExpectNear(m_Viewport.GetRayOrigin(), kEye);
    // The ray through the top-right corner leans along the camera's right and up axes.
    const tVec3 corner = m_Viewport.GetPickRay(1.0f, 1.0f);
    const tMatrix4& world = m_Camera->GetWorldMatrix();
    EXPECT_GT(corner.Dot(tVec3(world[0], world[1], world[2])), 0.0f);
    EXPECT_GT(corner.Dot(tVec3(world[4], world[5], world[6])), 0.0f);
    EXPECT_NEAR(corner.Length(), 1.0f, 1e-5f);
    // Screen to ray and back.
    const tVec2 projected = m_Viewport.ProjectToScreen(kEye + m_Viewport.GetPickRay(0.25f, 0.8f) * 50.0f);
    EXPECT_NEAR(projected.x, 0.25f, 1e-4f);
    EXPECT_NEAR(projected.y, 0.8f, 1e-4f);
    EXPECT_FLOAT_EQ(m_Viewport.GetScaleAtDistance(4.0f), c / 4.0f);
}

TEST_F(ViewportTest, OrthographicCameraHasNoRayOriginAndScalesByItsViewHeight)
{
    m_Camera->SetFieldOfView(-10.0f); // a view 10 units high
    const tMatrix4& p = m_Viewport.GetProjection();
    EXPECT_FLOAT_EQ(p[0], 0.2f * 600.0f / 800.0f);
    EXPECT_FLOAT_EQ(p[5], 0.2f);
    EXPECT_EQ(p[11], 0.0f);
    EXPECT_EQ(p[15], 1.0f);

    ExpectNear(m_Viewport.GetRayOrigin(), tVec3::Zero);
    EXPECT_EQ(m_Viewport.GetScaleAtDistance(100.0f), 10.0f);
    const tVec2 centre = m_Viewport.ProjectToScreen(kTarget);
    EXPECT_NEAR(centre.x, 0.5f, 1e-5f);
    EXPECT_NEAR(centre.y, 0.5f, 1e-5f);
    // Half the view height above the view axis is the top edge, at any distance.
    const tVec3 up = m_Camera->GetWorldMatrix().TransformVector(tVec3(0.0f, 5.0f, 0.0f));
    EXPECT_NEAR(m_Viewport.ProjectToScreen(kEye + up + (kTarget - kEye) * 0.5f).y, 1.0f, 1e-4f);
}

TEST_F(ViewportTest, ProjectionIsRebuiltOnlyWhenTheCameraOrTheDeviceChanged)
{
    const tMatrix4 first = m_Viewport.GetProjection();
    // A new size alone, without a device reset, is not seen.
    m_Render.ResizeWindow(400, 600);
    m_Camera->SetFieldOfView(m_Camera->GetFieldOfView());
    m_Camera->SetPlanes(1.0f, 1000000.0f);
    EXPECT_EQ(m_Viewport.GetProjection(), first);
    EXPECT_FLOAT_EQ(m_Viewport.GetAspect(), 800.0f / 600.0f);

    m_Render.SetGeneration(m_Render.GetGeneration() + 1); // the device was reset
    EXPECT_FLOAT_EQ(m_Viewport.GetAspect(), 800.0f / 600.0f);
    m_Viewport.GetProjection();
    EXPECT_FLOAT_EQ(m_Viewport.GetAspect(), 400.0f / 600.0f);

    m_Camera->SetPlanes(2.0f, 100.0f);
    EXPECT_FLOAT_EQ(m_Viewport.GetProjection()[10], 100.0f / 98.0f);

    // Another camera is another input, even with the same change count.
    tRefPtr<cTCamera> other = new cTCamera();
    m_Viewport.SetCamera(other);
    EXPECT_FLOAT_EQ(m_Viewport.GetProjection()[10], 1000000.0f / 999999.0f);
}

TEST_F(ViewportTest, DegenerateSizesAndFieldsOfViewGiveFiniteResults)
{
    struct Case
    {
        const char* what;
        bool windowOpen;
        float widthFraction;
        float fieldOfView;
        float nearPlane;
        float farPlane;
    };
    const Case kCases[] = {
        {"0 by 0 before the window opens", false, 1.0f, 1.2566371f, 1.0f, 1000000.0f},
        {"zero client width", true, 0.0f, 1.2566371f, 1.0f, 1000000.0f},
        {"field of view 0", true, 1.0f, 0.0f, 1.0f, 1000000.0f},
        {"equal planes", true, 1.0f, 1.2566371f, 5.0f, 5.0f},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.what);
        if (c.windowOpen)
            m_Render.OpenWindow(0, 0);
        else
            m_Render.CloseWindow();
        tRefPtr<cTCamera> camera = new cTCamera();
        camera->SetLocalMatrix(m_Camera->GetLocalMatrix());
        camera->SetFieldOfView(c.fieldOfView);
        camera->SetPlanes(c.nearPlane, c.farPlane);
        cTViewport viewport;
        viewport.m_WidthFraction = c.widthFraction;
        viewport.SetCamera(camera);

        EXPECT_TRUE(std::isfinite(viewport.GetAspect()) && viewport.GetAspect() > 0.0f);
        EXPECT_TRUE(AllFinite(viewport.GetProjection()));
        EXPECT_TRUE(AllFinite(viewport.GetInverseProjection()));
        const tVec2 screen = viewport.ProjectToScreen(kTarget);
        EXPECT_TRUE(std::isfinite(screen.x) && std::isfinite(screen.y));
        const tVec2 atEye = viewport.ProjectToScreen(kEye);
        EXPECT_TRUE(std::isfinite(atEye.x) && std::isfinite(atEye.y));
        const tVec3 ray = viewport.GetPickRay(0.5f, 0.5f);
        EXPECT_TRUE(std::isfinite(ray.x) && std::isfinite(ray.y) && std::isfinite(ray.z));
        EXPECT_TRUE(std::isfinite(viewport.GetScaleAtDistance(0.0f)));
    }
}

TEST_F(ViewportTest, RendersTheSceneBetweenBeginAndEndViewOnlyWithCameraAndScene)
{
    cTScene scene;
    tRefPtr<cTLight> light = MakeNamed<cTLight>("Lamp");
    scene.AddRoot(light);
    m_Render.ClearCalls();

    m_Viewport.Render(); // no scene yet
    EXPECT_TRUE(m_Render.GetCalls().empty());

    m_Viewport.SetScene(&scene);
    m_Viewport.Render();
    EXPECT_THAT(m_Render.GetCallNames(), ElementsAre("BeginView", "SubmitLight", "EndView"));
    EXPECT_EQ(m_Render.GetCalls()[0].target, &m_Viewport);

    // A camera that dies leaves the viewport without one: nothing drawn, nothing projected.
    m_Camera = nullptr;
    EXPECT_FALSE(m_Viewport.GetCamera());
    m_Render.ClearCalls();
    m_Viewport.Render();
    EXPECT_TRUE(m_Render.GetCalls().empty());
    EXPECT_EQ(m_Viewport.ProjectToScreen(kTarget), tVec2::Zero);
    EXPECT_EQ(m_Viewport.GetPickRay(0.5f, 0.5f), tVec3::Zero);
    EXPECT_EQ(m_Viewport.GetProjection(), tMatrix4::Identity);
    EXPECT_EQ(m_Viewport.GetScaleAtDistance(3.0f), 1.0f);
}

TEST_F(ViewportTest, SceneReusesTheSlotsOfDeadAndRemovedRoots)
{
    cTScene scene;
    tRefPtr<cTNode> first = new cTNode();
    tRefPtr<cTNode> second = new cTNode();
    scene.AddRoot(first);
    scene.AddRoot(second);
    first = nullptr; // dies: its slot reads null
    ASSERT_EQ(scene.GetRoots().GetCount(), 2);
    EXPECT_FALSE(scene.GetRoots()[0]);

    tRefPtr<cTNode> third = new cTNode();
    scene.AddRoot(third);
    EXPECT_EQ(scene.GetRoots()[0].Get(), third.Get());
    scene.RemoveRoot(second);
    EXPECT_FALSE(scene.GetRoots()[1]);
    EXPECT_EQ(second->GetReferrerCount(), 0);
    EXPECT_EQ(scene.GetRoots().GetCount(), 2);
    scene.Clear();
    EXPECT_EQ(scene.GetRoots().GetCount(), 0);
    EXPECT_EQ(third->GetReferrerCount(), 0);
}

// Models placed along the x axis, each a unit box about its own origin.
class PickTest : public ViewportTest
{
protected:
    void SetUp() override
    {
        ViewportTest::SetUp();
        m_Group = MakeNamed<cTGroup>("Level");
        m_Scene.AddRoot(m_Group);
    }

    // Without triangles the bounding sphere is the shape. With a triangle, one in the plane x = 0
    // covering the box's cross-section. The box can be put elsewhere to show it is tested first.
    tRefPtr<cTModel> AddModel(float x, bool withTriangle, const tVec3& boxOffset = tVec3::Zero)
    {
        tRefPtr<cTModel> model = MakeNamed<cTModel>("Box");
        const uint32_t mask = kBufferPositions | (withTriangle ? kBufferTriangles | kBufferTriangleSets : 0);
        model->CreateBuffers(3, 0, 1, 1, mask);
        cTPositionBuffer* positions = model->m_Streams.GetPositions(0);
        tVec3* vertex = positions->Lock();
        vertex[0] = tVec3(0.0f, -2.0f, -2.0f);
        vertex[1] = tVec3(0.0f, 2.0f, -2.0f);
        vertex[2] = tVec3(0.0f, 0.0f, 2.0f);
        positions->Unlock();
        tBoundingBox box;
        box.AddPoint(tVec3(-1.0f, -1.0f, -1.0f) + boxOffset);
        box.AddPoint(tVec3(1.0f, 1.0f, 1.0f) + boxOffset);
        positions->SetBounds(&box);
        if (withTriangle)
        {
            tTriangleIndices* triangle = model->m_Triangles->Lock();
            triangle[0] = tTriangleIndices{{0, 1, 2}};
            model->m_Triangles->Unlock();
        }
        tMatrix4 placed = tMatrix4::Identity;
        placed[12] = x;
        model->SetLocalMatrix(placed);
        m_Group->AddChild(model);
        return model;
    }

    tRefPtr<cTGroup> m_Group;
    cTScene m_Scene;
};

TEST_F(PickTest, SegmentHitsEveryModelOnItsWayAndKeepsTheNearestWhenAsked)
{
    tRefPtr<cTModel> sphere = AddModel(20.0f, false);
    tRefPtr<cTModel> triangle = AddModel(10.0f, true);
    AddModel(10.0f, false, tVec3(0.0f, 30.0f, 0.0f)); // off the segment

    const tVec3 start(0.0f, 0.0f, 0.0f);
    const tVec3 end(40.0f, 0.0f, 0.0f);
    ASSERT_EQ(m_Scene.Pick(start, end, nullptr, 0, 0), 2);
    const tSceneHit& sphereHit = m_Scene.GetHits()[0];
    EXPECT_EQ(sphereHit.model.Get(), sphere.Get());
    const float radius = std::sqrt(3.0f);
    ExpectNear(sphereHit.modelPoint, tVec3(-radius, 0.0f, 0.0f));
    ExpectNear(sphereHit.worldPoint, tVec3(20.0f - radius, 0.0f, 0.0f));
    ExpectNear(sphereHit.normal, tVec3(-1.0f, 0.0f, 0.0f));
    EXPECT_NEAR(sphereHit.distance, 20.0f - radius, 1e-4f);
    const tSceneHit& triangleHit = m_Scene.GetHits()[1];
    EXPECT_EQ(triangleHit.model.Get(), triangle.Get());
    ExpectNear(triangleHit.worldPoint, tVec3(10.0f, 0.0f, 0.0f));
    EXPECT_NEAR(std::fabs(triangleHit.normal.x), 1.0f, 1e-5f);

    ASSERT_EQ(m_Scene.Pick(start, end, nullptr, 0, 1), 1);
    EXPECT_EQ(m_Scene.GetHits()[0].model.Get(), triangle.Get());
    // The skipped root's models are not tested.
    EXPECT_EQ(m_Scene.Pick(start, end, m_Group, 0, 0), 0);
}

TEST_F(PickTest, TrianglesAreTestedOnlyWhenTheBoundingSphereIsMet)
{
    // The triangle lies across the segment but its box is elsewhere: the sphere test rejects it.
    AddModel(10.0f, true, tVec3(0.0f, 0.0f, 50.0f));
    EXPECT_EQ(m_Scene.Pick(tVec3(0.0f, 0.0f, 0.0f), tVec3(40.0f, 0.0f, 0.0f), nullptr, 0, 0), 0);
}

TEST_F(PickTest, BothEndsInsideTheSphereStillTestTheTriangles)
{
    tRefPtr<cTModel> model = AddModel(10.0f, true);
    // A segment from x = 9.5 to 9.8: its closest approach to the centre lies beyond its end, but the
    // start is inside the sphere and the triangle's plane x = 10 lies ahead of it.
    ASSERT_EQ(m_Scene.Pick(tVec3(9.5f, 0.0f, 0.0f), tVec3(9.8f, 0.0f, 0.0f), nullptr, 0, 0), 1);
    ExpectNear(m_Scene.GetHits()[0].worldPoint, tVec3(10.0f, 0.0f, 0.0f));
    // Looking away from the triangle finds nothing behind the start.
    EXPECT_EQ(m_Scene.Pick(tVec3(9.8f, 0.0f, 0.0f), tVec3(9.5f, 0.0f, 0.0f), nullptr, 0, 0), 0);
}

TEST_F(PickTest, DetailModesAboveOneTestACoarserLevelOfDetail)
{
    // Three triangles across the segment at model x = 0, -0.5 and 0.5; the model's own sections and
    // level 0 hold the first, level 1 the second, level 2 the third.
    tRefPtr<cTModel> model = AddModel(10.0f, true);
    model->m_Triangles = MakeNamed<cTTriBuffer>("triangles");
    model->m_Triangles->AllocateElements(3);
    tTriangleIndices* triangle = model->m_Triangles->Lock();
    for (uint16_t i = 0; i < 3; ++i)
        triangle[i] = tTriangleIndices{{uint16_t(3 * i), uint16_t(3 * i + 1), uint16_t(3 * i + 2)}};
    model->m_Triangles->Unlock();
    const tBoundingBox box = *model->m_Streams.GetPositions(0)->GetBounds();
    tRefPtr<cTPositionBuffer> positions = MakeNamed<cTPositionBuffer>("positions");
    positions->AllocateElements(9);
    tVec3* vertex = positions->Lock();
    const float planes[3] = {0.0f, -0.5f, 0.5f};
    for (int i = 0; i < 3; ++i)
    {
        vertex[3 * i] = tVec3(planes[i], -2.0f, -2.0f);
        vertex[3 * i + 1] = tVec3(planes[i], 2.0f, -2.0f);
        vertex[3 * i + 2] = tVec3(planes[i], 0.0f, 2.0f);
    }
    positions->Unlock();
    positions->SetBounds(&box);
    model->m_Streams.positions.SetAt(0, positions.Get());

    tRefPtr<cTLODExtension> lod = MakeNamed<cTLODExtension>("lod");
    for (uint32_t level = 0; level < 3; ++level)
    {
        tRefPtr<cTTrisetBuffer> sections = MakeNamed<cTTrisetBuffer>("level");
        sections->AllocateSets(1);
        *sections->Lock() = tTriangleSet{3 * level, 3, level, 1, 0};
        sections->Unlock();
        lod->AddLevel(sections, 100.0f * float(level));
    }
    model->m_TriangleSets = lod->m_Levels[0];
    model->AddExtension(lod);

    struct Case
    {
        int32_t detailMode;
        float hitX;
    };
    // Three levels: mode 2 takes level 2 (two thirds of 3), modes 3 and above level 1 (half of 3).
    for (const Case& c : {Case{0, 10.0f}, Case{1, 10.0f}, Case{2, 10.5f}, Case{3, 9.5f}, Case{7, 9.5f}})
    {
        ASSERT_EQ(m_Scene.Pick(tVec3(0.0f, 0.0f, 0.0f), tVec3(40.0f, 0.0f, 0.0f), nullptr, c.detailMode, 1), 1)
            << c.detailMode;
        ExpectNear(m_Scene.GetHits()[0].worldPoint, tVec3(c.hitX, 0.0f, 0.0f));
    }
    // The model keeps drawing its own level.
    EXPECT_EQ(model->m_TriangleSets.Get(), lod->m_Levels[0]);
}
} // namespace
