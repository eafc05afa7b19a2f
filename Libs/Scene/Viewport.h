// cTViewport: one view drawn in a frame - a camera, a scene and the rectangle of the screen it covers.
// Render brackets the scene's drawing with the renderer's BeginView and EndView. The viewport owns
// its camera's projection, rebuilt only when the camera's ChangeCount or the renderer's generation
// (a device reset, a resized window) moved, and converts between the world and the screen: world
// points to screen fractions ((0, 0) bottom-left, y up) and screen fractions to pick rays.
// cTScene: the root nodes a viewport draws, with a segment test against their models. Neither is an
// engine object: their owners (world, editor, interface) create and delete them. Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/Matrix.h"
#include "Libs/Runtime/Vector.h"
#include "Libs/Scene/TCamera.h"
#include "Libs/Scene/TNode.h"
#include "Libs/Scene/TObject.h"

class cTModel;

// One model met by cTScene::Pick.
struct tSceneHit
{
    tNodeRef<cTModel> model;
    float distance = 0.0f; // from the segment's start, in world space
    tVec3 modelPoint;
    tVec3 worldPoint;
    tVec3 normal; // unit, in the model's space
};

class cTScene
{
public:
    // Pick's detail modes above this test a coarser level of detail of each model.
    static constexpr int32_t kFullDetail = 1;

    cTScene() = default;
    cTScene(const cTScene&) = delete;
    cTScene& operator=(const cTScene&) = delete;
    virtual ~cTScene() = default;

    // Takes the first slot whose root has died, else appends. The root is not counted.
    virtual void AddRoot(const tRefPtr<cTNode>& node);
    // Empties the node's slot, which stays for reuse.
    virtual void RemoveRoot(const tRefPtr<cTNode>& node);
    // Every live root, in order, with render flags 0; the camera is not used.
    virtual void Render(const tRefPtr<cTCamera>& camera);
    virtual void Clear();
    // Tests the world-space segment against the models listed by every live root group but the one
    // skipped; answers the number of hits (GetHits). With nearestOnly 1 the nearest hit alone is kept.
    virtual int32_t Pick(const tVec3& start, const tVec3& end, const tRefPtr<cTNode>& skip, int32_t detailMode,
                         int32_t nearestOnly);

    const tArray<tNodeRef<cTNode>>& GetRoots() const { return m_Roots; }
    const tArray<tSceneHit>& GetHits() const { return m_Hits; }

private:
    tArray<tNodeRef<cTNode>> m_Roots;
    tArray<tSceneHit> m_Hits;
};

class cTViewport
{
public:
    cTViewport() = default;
    cTViewport(const cTViewport&) = delete;
    cTViewport& operator=(const cTViewport&) = delete;
    // Virtual, so that views deriving from it (the interface's text view) are deleted whole.
    virtual ~cTViewport() = default;

    // The scene drawn by Render; not owned. Views that draw more extend it.
    virtual void SetScene(cTScene* scene) { m_Scene = scene; }
    // Nothing without both a camera and a scene.
    virtual void Render();

    // The camera is tracked, not counted: it dies on its own and leaves the viewport without one.
    void SetCamera(const tRefPtr<cTCamera>& camera);
    tRefPtr<cTCamera> GetCamera() const { return m_Camera.Get(); }
    cTScene* GetScene() const { return m_Scene; }

    // Camera space to clip space, brought up to date first.
    const tMatrix4& GetProjection();
    const tMatrix4& GetInverseProjection();
    // (0, 0) without a camera.
    tVec2 ProjectToScreen(const tVec3& worldPoint);
    // The unit direction through the screen position (fractions 0..1, y up); zero without a camera.
    tVec3 GetPickRay(float x, float y);
    // The camera's world position for a perspective camera; (0, 0, 0) for an orthographic one or
    // without a camera.
    tVec3 GetRayOrigin();
    // How much larger than its world size a thing at that distance appears (1.0 without a camera).
    float GetScaleAtDistance(float distance);
    // The aspect of the last projection.
    float GetAspect() const { return m_Aspect; }
    // The next projection is built anew: a changed rectangle is not seen otherwise (only the camera's and
    // the renderer's changes are).
    void InvalidateProjection()
    {
        m_CameraTag = -1;
        m_RendererTag = -1;
    }

    uint32_t m_BackgroundColor = 0xFF000000u;
    uint32_t m_SecondRenderValue = 0;
    // The rectangle as fractions of the screen.
    float m_WidthFraction = 1.0f;
    float m_HeightFraction = 1.0f;
    float m_Left = 0.0f;
    float m_Top = 0.0f;
    float m_FurtherValues[2] = {0.0f, 0.0f}; // the renderer's

private:
    void UpdateProjection();
    void RebuildProjection();

    cTScene* m_Scene = nullptr;
    tNodeRef<cTCamera> m_Camera;
    tMatrix4 m_Projection = tMatrix4::Identity;
    tMatrix4 m_InverseProjection = tMatrix4::Identity;
    float m_Aspect = 1.0f;
    int64_t m_CameraTag = -1;   // the camera's ChangeCount at the last projection
    int32_t m_RendererTag = -1; // the renderer's generation at the last projection
};
