// A frame of the move mode while 500 selected nodes are dragged on the XY plane (the mouse going to and
// fro between two places before the perspective view's camera): the mode's whole Update, with its two
// plane hits, the offset of every node and the handle's placement, pick and rebuild, against a plain
// loop that finds the same way from the same two hits and adds it to each node. Goal: at most 1.5 times
// the loop. Counters: nodes moved; the way the first node covered (world units), alike in both. Sanitizer
// build, a shared machine: 44.9 us against 45.9 us (0.98). The handle is built once and put in place by
// its root's matrix, and the frame after the step is the one before moved along: rebuilt every frame and
// read twice, the same frame took 1.65 times the loop.
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

#include "Libs/Editor/Frame/EditorCtrl.h"
#include "Libs/Editor/Viewport/EditorModeMove.h"
#include "Libs/Runtime/Clock.h"
#include "Libs/Runtime/InputSystem.h"
#include "Libs/Scene/BoundingBox.h"
#include "Libs/Scene/TModel.h"
#include "Libs/Scene/Viewport.h"
#include "Source/ClassLists.h"
#include "TestSupport/BenchWork.h"

namespace
{
constexpr int32_t kMoveSelected = 500;
// Two places of the mouse, in pixels of the control's screen, that the drag goes between.
constexpr int32_t kMoveFromX = 0;
constexpr int32_t kMoveToX = 1;
constexpr int32_t kMoveY = 1;

struct tMoveField
{
    tMoveField()
    {
        TimeSystem::Get()->Init();
        QvClassLists::RegisterThrough<QvClassLists::eCut::Everything>();
        mouse = new cMouseDevice();
        InputSystem::Get()->SetMouse(mouse);
        ctrl = std::make_unique<cEditorCtrl>();
        ctrl->SetGameViewport(&viewport);
        viewport.SetScene(&scene);
        for (int32_t i = 0; i < kMoveSelected; ++i)
        {
            tRefPtr<cTModel> model = new cTModel();
            model->Register();
            model->CreateBuffers(2, 0, 0, 1, kBufferPositions | kBufferTriangleSets);
            tBoundingBox box;
            box.AddPoint(tVec3(-1, -1, 0));
            box.AddPoint(tVec3(1, 1, 2));
            box.UpdateCentre();
            model->m_Streams.GetPositions(0)->SetBounds(&box);
            const tVec3 at(float(i % 25) * 8.0f - 100.0f, float(i / 25) * 8.0f - 80.0f, 0.0f);
            model->SetLocalMatrix(tMatrix4::FromTranslationRotationScale(at, tQuat::Identity, tVec3::One));
            scene.AddRoot(model);
            ctrl->Select(tRefPtr<cTNode>(model.Get()));
            nodes.push_back(model);
        }
        ctrl->SetRCS(3);
        ctrl->Activate();
        ctrl->GetCurrentView().Update();
        ctrl->SetMode(kEditorModeMove);
        mouse->Move(kMoveFromX, kMoveY);
        mode().Update();
        // Pressed away from the handle: the XY plane.
        mouse->Button(kMouseLeftDown);
    }
    ~tMoveField()
    {
        mouse->Button(kMouseLeftUp);
        ctrl->Deactivate();
        InputSystem::Get()->SetMouse(nullptr);
    }
    cEditorModeMove& mode() { return static_cast<cEditorModeMove&>(ctrl->GetMode(kEditorModeMove)); }
    // The mouse goes to the other place: a segment for the next frame.
    void Step()
    {
        toward = !toward;
        mouse->Move(toward ? kMoveToX : kMoveFromX, kMoveY);
    }

    cMouseDevice* mouse = nullptr;
    cTViewport viewport;
    cTScene scene;
    std::vector<tRefPtr<cTModel>> nodes;
    std::unique_ptr<cEditorCtrl> ctrl;
    bool toward = false;
};

tMoveField& Field()
{
    static auto* field = new tMoveField;
    return *field;
}

void MoveFrameWithFiveHundredSelected(benchmark::State& state)
{
    tMoveField& field = Field();
    cEditorModeMove& mode = field.mode();
    int64_t moved = 0;
    double way = 0.0;
    for (auto _ : state)
    {
        field.Step();
        const tVec3 before = field.nodes[0]->GetLocalMatrix().TransformPoint(tVec3());
        mode.Update();
        way += double((field.nodes[0]->GetLocalMatrix().TransformPoint(tVec3()) - before).Length());
        moved += int64_t(field.ctrl->GetSelection().size());
    }
    ReportWork(state, "nodes_moved", double(moved));
    state.counters["way"] = way;
}

void MoveFramePlainOffsetBaseline(benchmark::State& state)
{
    tMoveField& field = Field();
    cEditorCtrl& ctrl = *field.ctrl;
    const tVec2 start = ctrl.GetMousePosition();
    tVec3 applied;
    int64_t moved = 0;
    double way = 0.0;
    for (auto _ : state)
    {
        field.Step();
        const tMatrix4 frame = cEditorModeMove::CurrentFrame(ctrl);
        const tVec3 normal(frame[8], frame[9], frame[10]);
        const float offset = normal.Dot(tVec3(frame[12], frame[13], frame[14]));
        tVec3 from;
        tVec3 to;
        tVec3 displacement;
        if (cEditorModeMove::PlaneHit(ctrl, start, normal, offset, from) &&
            cEditorModeMove::PlaneHit(ctrl, ctrl.GetMousePosition(), normal, offset, to))
            displacement = to - from;
        displacement.z = 0.0f;
        const tVec3 change = displacement - applied;
        for (const tRefPtr<cTNode>& node : ctrl.GetSelection())
        {
            tMatrix4& local = node->GetLocalMatrixForWriting();
            local[12] += change.x;
            local[13] += change.y;
            local[14] += change.z;
            node->InvalidateTransforms();
        }
        applied = displacement;
        way += double(change.Length());
        moved += int64_t(ctrl.GetSelection().size());
    }
    ReportWork(state, "nodes_moved", double(moved));
    state.counters["way"] = way;
}
} // namespace

BENCHMARK(MoveFrameWithFiveHundredSelected)->Unit(benchmark::kMicrosecond);
BENCHMARK(MoveFramePlainOffsetBaseline)->Unit(benchmark::kMicrosecond);
