// A frame of a transform handle under the mouse: Update, then GetPartAt for the mouse's ray, for rays
// from a camera through a grid of screen points around the handle (most pass beside every part, as
// the mouse mostly does). GetPartAt passes over a part whose bounding sphere the ray's line misses; the
// baseline makes the same Update and tests every triangle and line of every part in world space,
// keeping the nearest hit as GetPartAt does. Goal: the frame at most half the baseline's time.
// Counters: rays (one a frame), triangles tested per frame, heap objects a steady Update makes (0).
// Sanitizer build, a shared machine: move 5353 us against 17560 us (0.30), 4.6 triangles a frame
// against 252; rotate 6632 us against 20781 us (0.32); scale 5079 us against 16191 us (0.31).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "Libs/Editor/Views/EditorHandles.h"
#include "Libs/Editor/Views/EditorPick.h"
#include "Libs/Scene/Engine.h"
#include "Libs/Scene/ObjectManager.h"
#include "Libs/Scene/SceneDriverRegistration.h"
#include "Libs/Scene/TModel.h"
#include "Libs/Scene/TRender.h"
#include "Source/ClassLists.h"
#include "TestSupport/BenchHeapCount.h"
#include "TestSupport/BenchWork.h"

namespace
{
constexpr int32_t kHandleRayColumns = 24;
constexpr int32_t kHandleRayRows = 18;
// The rays cover 1.4 of the handle's size either side of its pivot.
constexpr float kHandleRaySpan = 1.4f;

struct tHandleBenchScene
{
    tHandleBenchScene()
    {
        // The pick benchmark's game, when it ran first, has the engine going already.
        if (g_Engine == nullptr)
        {
            QvClassLists::RegisterThrough<QvClassLists::eCut::Everything>();
            RegisterSceneDrivers();
            StartEngine("");
            g_Engine->GetObjectManager()->SetEngineClasses(tEngineClasses::FindRegistered());
            g_Engine->SetRenderer(cTRender::kTypeName);
        }
        // A turned frame with scaled axes at a pivot away from the origin, as a selected unit gives.
        frame = tMatrix4::FromTranslationRotationScale(tVec3(40, 25, 3), tQuat(0.1f, 0.2f, 0.3f, 0.9273618f),
                                                       tVec3(1.0f, 1.5f, 0.8f));
        const tVec3 pivot(frame[12], frame[13], frame[14]);
        const tVec3 eye = pivot + tVec3(6, -8, 5);
        const tVec3 forward = (pivot - eye).Normalized();
        const tVec3 right = forward.Cross(tVec3(0, 0, 1)).Normalized();
        const tVec3 up = right.Cross(forward);
        for (int32_t row = 0; row < kHandleRayRows; ++row)
            for (int32_t column = 0; column < kHandleRayColumns; ++column)
            {
                const float x = kHandleRaySpan * (2.0f * (float(column) + 0.5f) / kHandleRayColumns - 1.0f);
                const float y = kHandleRaySpan * (2.0f * (float(row) + 0.5f) / kHandleRayRows - 1.0f);
                const tVec3 target = pivot + right * x + up * y;
                rays.push_back(EditorRay{eye, (target - eye).Normalized()});
            }
    }
    tMatrix4 frame;
    std::vector<EditorRay> rays;
};

tHandleBenchScene& HandleScene()
{
    static auto* scene = new tHandleBenchScene;
    return *scene;
}

template <typename THandle>
THandle& BenchHandle()
{
    static auto* handle = [] {
        auto* made = new THandle;
        made->SetMatrix(HandleScene().frame);
        made->m_Size = 1.2f;
        made->Update();
        return made;
    }();
    return *handle;
}

// Every triangle or line of the model in world space, no sphere or box first; the record keeps only a
// strictly nearer hit, as a pick's does.
bool TestEveryHandlePrimitive(cTModel& model, const EditorRay& ray, EditorHit& hit, int64_t& tested)
{
    cTPositionBuffer* positions = model.m_Streams.GetPositions(0);
    if (positions == nullptr || !model.m_Triangles || !model.m_TriangleSets)
        return false;
    const tVec3* points = positions->GetElements();
    const tTriangleIndices* primitives = model.m_Triangles->GetElements();
    const tTriangleSet* set = model.m_TriangleSets->GetElements();
    if (points == nullptr || primitives == nullptr || set == nullptr)
        return false;
    const tMatrix4& world = model.GetWorldMatrix();
    const bool lines = model.m_PrimitiveKind == 1;
    const int32_t vertices = positions->GetCount();
    const int32_t end = std::min(int32_t(set->firstTriangle + set->triangleCount), model.m_Triangles->GetCount());
    bool improved = false;
    for (int32_t i = int32_t(set->firstTriangle); i < end; ++i)
    {
        const tTriangleIndices& t = primitives[i];
        const int32_t corners = lines ? 2 : 3;
        bool inside = true;
        for (int32_t k = 0; k < corners; ++k)
            inside = inside && t.vertex[k] < vertices;
        if (!inside)
            continue;
        ++tested;
        tVec3 point;
        tVec3 normal;
        const tVec3 a = world.TransformPoint(points[t.vertex[0]]);
        const tVec3 b = world.TransformPoint(points[t.vertex[1]]);
        const bool met = lines ? IntersectRayThickLine(point, normal, ray, a, b)
                               : IntersectRayTriangle(point, normal, ray, a, b, world.TransformPoint(points[t.vertex[2]]));
        if (!met)
            continue;
        if (!hit.HasHit || (point - ray.Origin).LengthSquared() < (hit.Point - ray.Origin).LengthSquared())
        {
            hit = EditorHit{true, point, normal};
            improved = true;
        }
    }
    return improved;
}

// The parts' models in GetPartAt's order, with the part each answers for.
struct tHandlePart
{
    cTModel* model;
    int32_t part;
};

std::vector<tHandlePart> HandleParts(EditorScaleHandle& handle)
{
    std::vector<tHandlePart> parts;
    for (int32_t axis = 0; axis < 3; ++axis)
    {
        parts.push_back({handle.GetHead(axis).GetModel().Get(), axis + 1});
        parts.push_back({handle.GetShaft(axis).GetModel().Get(), axis + 1});
    }
    for (int32_t i = 0; i < 4; ++i)
        parts.push_back({handle.GetPatch(i).Get(), i + 4});
    return parts;
}

std::vector<tHandlePart> HandleParts(EditorMoveHandle& handle)
{
    std::vector<tHandlePart> parts;
    for (int32_t axis = 0; axis < 3; ++axis)
    {
        parts.push_back({handle.GetHead(axis).GetModel().Get(), axis + 1});
        parts.push_back({handle.GetShaft(axis).GetModel().Get(), axis + 1});
    }
    for (int32_t i = 0; i < 3; ++i)
        parts.push_back({handle.GetBox(i).GetModel().Get(), i + 4});
    return parts;
}

std::vector<tHandlePart> HandleParts(EditorRotateHandle& handle)
{
    std::vector<tHandlePart> parts;
    for (int32_t i = 0; i < 4; ++i)
        parts.push_back({handle.GetRing(i).GetModel().Get(), i + 1});
    return parts;
}

template <typename THandle>
void HandleFrames(benchmark::State& state)
{
    THandle& handle = BenchHandle<THandle>();
    const std::vector<EditorRay>& rays = HandleScene().rays;
    const int64_t testedBefore = EditorPickPrimitivesTested();
    int64_t frames = 0;
    int64_t found = 0;
    int64_t heapObjects = 0;
    for (auto _ : state)
        for (const EditorRay& ray : rays)
        {
            const int64_t heapBefore = GetBenchHeapObjects();
            handle.Update();
            heapObjects += GetBenchHeapObjects() - heapBefore;
            found += handle.GetPartAt(ray) != 0 ? 1 : 0;
            ++frames;
        }
    ReportWork(state, "rays", double(frames));
    state.counters["triangles_per_frame"] = double(EditorPickPrimitivesTested() - testedBefore) / double(frames);
    state.counters["parts_per_frame"] = double(found) / double(frames);
    state.counters["heap_objects_per_update"] = double(heapObjects) / double(frames);
    // The benchmarks' check at test size fails on it.
    if (heapObjects != 0)
        state.SkipWithError("a steady Update made heap objects");
}

template <typename THandle>
void HandleFramesBaseline(benchmark::State& state)
{
    THandle& handle = BenchHandle<THandle>();
    const std::vector<tHandlePart> parts = HandleParts(handle);
    const std::vector<EditorRay>& rays = HandleScene().rays;
    int64_t frames = 0;
    int64_t found = 0;
    int64_t tested = 0;
    for (auto _ : state)
        for (const EditorRay& ray : rays)
        {
            handle.Update();
            EditorHit hit;
            int32_t part = 0;
            for (const tHandlePart& p : parts)
                if (TestEveryHandlePrimitive(*p.model, ray, hit, tested))
                    part = p.part;
            found += part != 0 ? 1 : 0;
            ++frames;
        }
    ReportWork(state, "rays", double(frames));
    state.counters["triangles_per_frame"] = double(tested) / double(frames);
    state.counters["parts_per_frame"] = double(found) / double(frames);
}
} // namespace

BENCHMARK_TEMPLATE(HandleFrames, EditorMoveHandle)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(HandleFramesBaseline, EditorMoveHandle)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(HandleFrames, EditorRotateHandle)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(HandleFramesBaseline, EditorRotateHandle)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(HandleFrames, EditorScaleHandle)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(HandleFramesBaseline, EditorScaleHandle)->Unit(benchmark::kMicrosecond);
