// 500 soldiers' animators walking for one "GameLogic" second at 50 frames (a walk command every logic
// tick, repeated and so dropped), against a baseline that only computes one looped track position and
// hands the same two samples per soldier and frame; the heap objects per frame after the first second;
// and the cost of a repeated command's choice (one cached lookup and one draw) against a bare hash
// lookup and draw.
#include <benchmark/benchmark.h>

#include "TestSupport/BenchHeapCount.h"
#include "TestSupport/BenchWork.h"
#include "TestSupport/BenchSecondRuns.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/Random.h"
#include "Libs/Runtime/StringHashMap.h"
#include "Libs/Scene/Engine.h"
#include "Libs/Scene/FileLoader.h"
#include "Libs/Scene/ObjectManager.h"
#include "Libs/Scene/TAnimation.h"
#include "Libs/Scene/TGroup.h"
#include "Libs/Scene/TModel.h"
#include "Libs/Scene/TVertexAnimation.h"
#include "Source/Game/Controllers/HumanAnimator.h"
#include "Source/Game/Controllers/HumanMovement.h"
#include "Source/Game/Controllers/bench/ControllersBenchStart.h"

namespace
{
constexpr int32_t kSoldiers = 500;
constexpr int32_t kFrames = 50;
// A command is queued on each fifth frame, so the 50 frames of a second hold 10 logic ticks.
constexpr int32_t kFramesPerTick = 5;

// Both the loader and the soldiers get their figure here, so the body that carries the animation
// and the body of a soldier have the same name and the same place in the group.
tRefPtr<cTGroup> MakeBenchFigure(const char* name)
{
    tRefPtr<cTGroup> group = new cTGroup();
    group->Register();
    group->SetName(name);
    tRefPtr<cTModel> body = new cTModel();
    body->Register();
    body->SetName("BODY");
    group->AddChild(tRefPtr<cTNode>(body.Get()));
    return group;
}

// "*.hbench" files: a figure whose body has one track of 15 frames.
class cHumanBenchLoader : public cTLoader
{
public:
    QV_DECLARE_DESCRIPTOR(cHumanBenchLoader)
    bool CanLoad(const cString& extension) override { return extension == "HBENCH"; }
    // The path is ignored: the idle, walk, stop and aim files all give the same 15 default frames,
    // and the movements differ only in what kRows says of them. Each call builds a new figure.
    tRefPtr<cTObject> Load(const cString& /*path*/, uint32_t /*flags*/) override
    {
        tRefPtr<cTGroup> group = MakeBenchFigure("Source");
        tRefPtr<cTVertexTrack> track = new cTVertexTrack();
        track->Register();
        for (int32_t i = 0; i < 15; ++i)
            track->m_Frames.Add(tVertexStreams());
        tRefPtr<cTVertexanimExtension> animation = new cTVertexanimExtension();
        animation->Register();
        animation->AddTrack(track);
        group->GetModels()[0]->AddExtension(tRefPtr<cTExtension>(animation.Get()));
        return tRefPtr<cTObject>(group.Get());
    }
};
QV_DEFINE_DESCRIPTOR(cHumanBenchLoader, cTLoader, Creatable)

void StartHumanBench()
{
    // The flag makes later calls return at once. On the first one the loader's descriptor is asked
    // for before the engine starts, so that the loader is registered in time.
    static bool done = false;
    if (done)
        return;
    done = true;
    cHumanBenchLoader::GetClassDescriptor();
    StartControllersBenchEngine();
}

// One movement as plain text and numbers, handed to a cBaseHumanMovement by tSquad. Commands are
// listed with commas, as in standidle,stop, and start nodes with blanks, as in DEFAULT WALKLOOP.
// The nodes link the rows: walkstart leads from DEFAULT to WALKLOOP, walk stays there, and
// walkstop leads back to DEFAULT.
struct tMovementRow
{
    const char* name;
    const char* file;
    const char* command;
    const char* start;
    const char* end;
    float fadeIn;
    float length;
    bool looped;
};

// The rifleman's ways of standing and walking.
const tMovementRow kRows[] = {
    {"idle", "idle.hbench", "standidle,stop", "DEFAULT", "DEFAULT", 0.2f, 0.0f, false},
    {"walkstart", "walk.hbench", "walkstart", "DEFAULT", "WALKLOOP", 0.2f, 0.2f, false},
    {"walk", "walk.hbench", "walk", "WALKLOOP", "WALKLOOP", 0.2f, 0.0f, true},
    {"walkstop", "stop.hbench", "walkstop", "WALKLOOP", "DEFAULT", 0.1f, 0.0f, false},
    {"aim", "aim.hbench", "aim", "DEFAULT WALKLOOP", "AIM", 0.1f, 0.0f, false},
    {"aimstop", "stop.hbench", "aimstop", "AIM", "DEFAULT", 0.1f, 0.0f, false},
};

// Owns the animators, their figures and the one set of definitions that all of them share. Its
// time is never set back, so each RunSecond continues where the last one ended.
struct tSquad
{
    std::vector<std::unique_ptr<cBaseHumanMovement>> definitions;
    std::vector<std::unique_ptr<cHumanAnimator>> animators;
    std::vector<tRefPtr<cTGroup>> figures;
    float time = 1.0f;

    tSquad()
    {
        StartHumanBench();
        // The fixed seed starts the random draws from the same point for every squad, which keeps
        // runs comparable.
        SeedRandom(1, 12345);
        for (const tMovementRow& row : kRows)
        {
            auto definition = std::make_unique<cBaseHumanMovement>();
            definition->SetMovementName(row.file);
            definition->SetCommand(row.command);
            definition->SetStartNode(row.start);
            definition->SetEndNode(row.end);
            definition->SetFadeInTime(row.fadeIn);
            definition->SetLength(row.length);
            definition->SetLooped(row.looped);
            definitions.push_back(std::move(definition));
        }
        for (int32_t i = 0; i < kSoldiers; ++i)
        {
            auto animator = std::make_unique<cHumanAnimator>();
            // The animators are given plain pointers to the definitions, so these have to outlive
            // them. Each definition has its own heap object, whose address did not change while
            // the vector grew.
            for (const auto& definition : definitions)
                animator->AddMovementFromDefinition(definition.get());
            figures.push_back(MakeBenchFigure("Figure"));
            animator->Init(figures.back().Get());
            animators.push_back(std::move(animator));
        }
    }
    // Members are destroyed in the reverse order of their declaration, which would release the
    // figures before the animators that were initialised with them. Clearing the animators here
    // lets them go first.
    ~tSquad()
    {
        // The movements go before their definitions.
        animators.clear();
    }
    tSquad(const tSquad&) = delete;
    tSquad& operator=(const tSquad&) = delete;

    void RunSecond(const char* command)
    {
        for (int32_t frame = 0; frame < kFrames; ++frame)
        {
            time += 1.0f / float(kFrames);
            for (size_t i = 0; i < animators.size(); ++i)
            {
                // Queued on frames 0, 5 and so on up to 45, before the update of the same frame,
                // so that update already finds the command.
                if (frame % kFramesPerTick == 0)
                    animators[i]->QueueCommand(command, 1.0f, false, true, false, true, false);
                // The soldiers are spread over seven times, from 0 to 0.006 after the frame's own,
                // so they are not all updated for the same instant.
                animators[i]->Update(time + 0.001f * float(i % 7), 1.0f);
            }
        }
    }

    uint64_t Hash() const
    {
        // Each value is folded into the result of those before it, so the order of the animators
        // counts. The multiplication may overflow, which for unsigned numbers wraps and is well
        // defined.
        uint64_t hash = 1469598103934665603ull;
        // The float's bits are mixed and not a rounded value, so a difference in the last bit
        // changes the hash.
        auto mix = [&hash](float value) {
            uint32_t bits = 0;
            std::memcpy(&bits, &value, sizeof bits);
            hash = (hash ^ bits) * 1099511628211ull;
        };
        for (const auto& animator : animators)
        {
            // Current is used unchecked, so every animator needs a current movement when this is
            // called.
            cAnimatorStatus* status = animator->GetAnimatorStatus();
            mix(status->Current->TrackPosition);
            mix(status->Current->StartTime);
            mix(float(status->GetCurrentNode()));
        }
        return hash;
    }
};

void BM_HumanAnimators500WalkOneGameLogicSecond(benchmark::State& state)
{
    TimeSecondRuns<tSquad>(state, [](tSquad& squad) { squad.RunSecond(" WALK "); }, "allocations_per_frame", kFrames);
}
BENCHMARK(BM_HumanAnimators500WalkOneGameLogicSecond)->Unit(benchmark::kMillisecond)->MinTime(0.5);

// Soldiers that change their minds: walk, aim and stop in turn, each second a new command for all.
void BM_HumanAnimators500ChangingCommandsOneSecond(benchmark::State& state)
{
    const char* const commands[] = {" WALK ", " AIM ", " STOP "};
    // Counts the iterations and picks the command: walk, aim, stop, then walk again. Within one
    // second the same command is queued 10 times for each soldier.
    int32_t second = 0;
    auto squad = std::make_unique<tSquad>();
    for (auto _ : state)
        squad->RunSecond(commands[second++ % 3]);
    // One iteration is 50 x 500 = 25000 updates.
    ReportWork(state, "animator updates", double(second) * double(kFrames) * double(squad->animators.size()));
}
BENCHMARK(BM_HumanAnimators500ChangingCommandsOneSecond)->Unit(benchmark::kMillisecond)->MinTime(0.5);

// The baseline: per soldier and frame one looped position and the same clear and two samples.
void BM_SampleOnlyBaseline500OneSecond(benchmark::State& state)
{
    StartHumanBench();
    std::vector<tRefPtr<cTGroup>> figures;
    for (int32_t i = 0; i < kSoldiers; ++i)
        figures.push_back(MakeBenchFigure("Figure"));
    float time = 1.0f;
    int64_t samples = 0;
    for (auto _ : state)
    {
        for (int32_t frame = 0; frame < kFrames; ++frame)
        {
            time += 1.0f / float(kFrames);
            for (int32_t i = 0; i < kSoldiers; ++i)
            {
                // The position runs from 0 to just below 4800, and 320 of it make a frame, so the
                // samples lie between frames 0 and 15. At time 1.5 the first soldier's position is
                // 2400, which is frame 7.5.
                const float position = std::fmod(time + float(i), 1.0f) * 4800.0f;
                cTGroup& figure = *figures[size_t(i)];
                // The clear has to come before the two samples, or it would take them with it.
                // Their shares, 0.75 and 0.25, add up to 1.
                figure.QueueAnimationRequestOnMembers(0, 0, 0.0f, 0.0f, cTNode::kQueueClear);
                figure.QueueAnimationRequestOnMembers(0, 0, position / 320.0f, 0.75f, 0);
                figure.QueueAnimationRequestOnMembers(0, 1, position / 320.0f, 0.25f, 0);
                samples += 2;
            }
        }
    }
    ReportWork(state, "samples queued", double(samples));
}
BENCHMARK(BM_SampleOnlyBaseline500OneSecond)->Unit(benchmark::kMillisecond);

// A repeated command's choice, after the first has filled the node's cache.
void BM_RepeatedCommandChoice(benchmark::State& state)
{
    tSquad squad;
    cHumanAnimator& animator = *squad.animators[0];
    const cString command(" WALK ");
    // The node's id is looked up once and the first choice is made before the loop, so neither
    // counts towards the measured time.
    const int32_t node = animator.GetNodeId("DEFAULT");
    animator.ChooseMovement(command, node, false);
    int64_t chosen = 0;
    for (auto _ : state)
    {
        cHumanMovement* movement = animator.ChooseMovement(command, node, false);
        benchmark::DoNotOptimize(movement);
        // Only a choice that gives a movement counts as work; a null result is passed over.
        chosen += movement != nullptr ? 1 : 0;
    }
    ReportWork(state, "movements chosen", double(chosen));
}
BENCHMARK(BM_RepeatedCommandChoice);

// Its baseline: one lookup in a table of 31 buckets and one draw on the game stream.
void BM_OneLookupAndOneDrawBaseline(benchmark::State& state)
{
    tStringHashMap<int32_t> table{31};
    for (const char* key : {" WALK ", " STOP ", " AIM ", " RUN "})
        table.Insert(key, 1);
    const cString command(" WALK ");
    int64_t found = 0;
    for (auto _ : state)
    {
        const int32_t value = table.Find(command);
        benchmark::DoNotOptimize(value);
        benchmark::DoNotOptimize(GetRandomInt(1, 0, 100));
        // Each key was stored with the value 1, so the sum is the number of lookups that found
        // their key.
        found += value;
    }
    ReportWork(state, "found", double(found));
}
BENCHMARK(BM_OneLookupAndOneDrawBaseline);
} // namespace
