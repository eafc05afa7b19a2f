// The 15-a-second service of the sound sources: 3000 entities with sound-effect sets and running engines,
// spread over the three source groups, one of which a call services (goal: 0.5 ms a call, no heap object
// once the loops play), beside a plain visit of the same third that only finds each entity's set and
// reads its position, the least any service of those entities must do. In the sanitizer build on a shared
// machine: 1.47 ms a call for its 1000 entities, 4.9 times the plain visit (0.30 ms), about 0.005 heap
// objects a call. Release, one core of a loaded machine (CPU time, medians of three): 0.137 ms a call
// against 0.052 ms for the plain visit (0.55 ms when each call looked for every entity's components
// again, and 0.54 ms with them kept but each entity and set fetched from memory only at its turn).
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <vector>

#include "Libs/Engine/Entities/ClassObjectSet.h"
#include "Libs/Engine/Entities/ObjectGroups.h"
#include "Libs/Objects/Setting.h"
#include "Libs/Objects/Settings.h"
#include "Libs/Runtime/Clock.h"
#include "Libs/SoundSystem/HeadlessSoundDevice.h"
#include "Libs/SoundSystem/SoundSystem.h"
#include "Platform/System/FileSystem.h"
#include "Platform/System/TemporaryDirectory.h"
#include "Source/ClassLists.h"
#include "Source/Game/Controllers/PlaneController.h"
#include "Source/Game/Entities/QVEntity.h"
#include "Source/Game/Sound/QVSound.h"
#include "Source/Game/Sound/SoundEffectSet.h"
#include "TestSupport/BenchHeapCount.h"
#include "TestSupport/BenchWork.h"
#include "TestSupport/WaveImage.h"

namespace
{
constexpr int32_t kEntities = 3000;

// One population for the whole program: a started headless sound system, the manager, the entities.
struct cPopulation
{
    cPopulation()
    {
        QvClassLists::RegisterThrough<QvClassLists::eCut::Sound>();
        previous = Platform::GetCurrentDirectory();
        Platform::SetCurrentDirectory(folder.GetPath());
        const std::vector<uint8_t> image = AudioTest::MakeWave({}, AudioTest::Sine(440.0, 1.0, 44100, 1, 0.5));
        std::ofstream("engine.wav", std::ios::binary).write(reinterpret_cast<const char*>(image.data()), std::streamsize(image.size()));
        TimeSystem::Get()->Init();
        GetSettings()->SetNumber("Sound", "Enabled", 1.0f, kSettingUser, kSettingLocal);
        system = cSoundSystem::GetInstance();
        system->SetDevice(std::make_unique<cHeadlessSoundDevice>());
        system->Init("Sound");
        manager = std::make_unique<cQVSound>();
        manager->ConfigureGroups();
        manager->SetEnabled(true);
        SetGameSound(manager.get());
        sounds = new cSoundEffectSetBase();
        for (int32_t slot = 0; slot < cSoundEffectSetBase::kSlotCount; ++slot)
        {
            auto* info = new cSoundEffectSetBase::cSoundEffectInfo();
            auto* prospect = new cSoundEffectSetBase::cProspect();
            prospect->SetFileName("engine.wav");
            info->InsertSample(prospect, -1);
            sounds->SetSlotInfo(slot, info);
        }
        for (int32_t i = 0; i < kEntities; ++i)
        {
            auto* entity = new cQVEntity();
            auto* set = new cSoundEffectSet();
            set->SetBase(sounds);
            set->SetOwner(entity);
            entity->InsertComponent(set, -1);
            auto* engine = new cPlaneController();
            engine->SetActMaxSpeed(10.0f);
            engine->SetSpeed(float(i % 7));
            entity->InsertComponent(engine, -1);
            entity->Activate();
            entities.push_back(entity);
        }
        // Every loop started and every voice list warmed.
        for (int i = 0; i < 6; ++i)
        {
            manager->UpdateSoundSources(1.0f / 15.0f);
            system->ManageVoices(0.2f);
        }
    }
    ~cPopulation()
    {
        for (cQVEntity* entity : entities)
            entity->Delete();
        sounds->Delete();
        SetGameSound(nullptr);
        manager.reset();
        system->StopAll(true);
        system->Shutdown();
        Platform::SetCurrentDirectory(previous);
    }

    Platform::TemporaryDirectory folder;
    std::string previous;
    cSoundSystem* system = nullptr;
    std::unique_ptr<cQVSound> manager;
    cSoundEffectSetBase* sounds = nullptr;
    std::vector<cQVEntity*> entities;
};

cPopulation& Population()
{
    static cPopulation population;
    return population;
}

int32_t MemberCount(const char* group)
{
    cSelectorItem* item = cObjectGroups::GetInstance()->FindGroup(group);
    return item != nullptr ? item->GetCount() : 0;
}

void BM_UpdateSoundSources(benchmark::State& state)
{
    cPopulation& population = Population();
    const int64_t heapBefore = GetBenchHeapObjects();
    int64_t calls = 0;
    int64_t serviced = 0;
    for (auto _ : state)
    {
        population.manager->UpdateSoundSources(1.0f / 15.0f);
        char name[32];
        std::snprintf(name, sizeof(name), "SoundSourceEntities%d", int(cQVSound::GetSourceCounter()));
        state.PauseTiming();
        serviced += MemberCount(name);
        state.ResumeTiming();
        ++calls;
    }
    ReportWork(state, "entities_per_call", double(serviced) / double(calls));
    state.counters["heap_objects_per_call"] = double(GetBenchHeapObjects() - heapBefore) / double(calls);
    state.counters["voices"] = double(population.system->GetVoiceCount());
}
BENCHMARK(BM_UpdateSoundSources)->Unit(benchmark::kMicrosecond);

void BM_PlainVisitOfAThird(benchmark::State& state)
{
    Population();
    cSelectorItem* group = cObjectGroups::GetInstance()->FindGroup("SoundSourceEntities1");
    int64_t calls = 0;
    int64_t visited = 0;
    float sum = 0.0f;
    for (auto _ : state)
    {
        for (tClassSetIterator<cQVEntity> it(group->GetMembers(), cQVEntity::GetClassDescriptor()); cQVEntity* entity = it.Next();)
            if (FindSoundComponent(*entity, kSoundEffectSet) != nullptr)
            {
                sum += entity->GetPosition().x;
                ++visited;
            }
        ++calls;
    }
    benchmark::DoNotOptimize(sum);
    ReportWork(state, "entities_per_call", double(visited) / double(calls));
}
BENCHMARK(BM_PlainVisitOfAThird)->Unit(benchmark::kMicrosecond);
} // namespace
