// The five-a-second pass over the places' ambient sounds: 500 entities of "LocalAmbientSounds", each a local
// ambient sound of 4 prospects (a loop that keeps being chosen, a loop of weight 0, an occasional sound
// still playing, an occasional one of chance 0), against a plain visit of the same entities that only finds
// each one's component and reads its position. Goal: 0.2 ms a pass, no heap object once the loops play. In
// the sanitizer build on a shared machine: 0.58 ms a pass, 5.3 times the plain visit (0.11 ms), 0 heap
// objects a pass; Release, one core of a loaded machine (CPU time, medians of three): 0.027 ms a pass against
// 0.0066 ms for the plain visit.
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
#include "Source/Game/Entities/QVEntity.h"
#include "Source/Game/Entities/Unit.h"
#include "Source/Game/Sound/LocalAmbientSound.h"
#include "Source/Game/Sound/QVSound.h"
#include "TestSupport/BenchHeapCount.h"
#include "TestSupport/BenchWork.h"
#include "TestSupport/WaveImage.h"

namespace
{
constexpr int32_t kPlaces = 500;

cQVLocalAmbientSound::cProspect* MakeProspect(const char* file, float chance, bool continuous)
{
    auto* prospect = new cQVLocalAmbientSound::cProspect();
    prospect->SetFileName(file);
    prospect->SetChance(chance);
    prospect->SetContinuous(continuous);
    return prospect;
}

struct cPlaces
{
    cPlaces()
    {
        QvClassLists::RegisterThrough<QvClassLists::eCut::Sound>();
        previous = Platform::GetCurrentDirectory();
        Platform::SetCurrentDirectory(folder.GetPath());
        const std::vector<uint8_t> image = AudioTest::MakeWave({}, AudioTest::Sine(330.0, 60.0, 8000, 1, 0.5));
        std::ofstream("long.wav", std::ios::binary).write(reinterpret_cast<const char*>(image.data()), std::streamsize(image.size()));
        TimeSystem::Get()->Init();
        GetSettings()->SetNumber("Sound", "Enabled", 1.0f, kSettingUser, kSettingLocal);
        system = cSoundSystem::GetInstance();
        system->SetDevice(std::make_unique<cHeadlessSoundDevice>());
        system->Init("Sound");
        manager = std::make_unique<cQVSound>();
        manager->ConfigureGroups();
        manager->SetEnabled(true);
        for (int32_t i = 0; i < kPlaces; ++i)
        {
            auto* entity = new cQVEntity();
            entity->SetPos(tVec3(float(i % 25) * 8.0f, float(i / 25) * 8.0f, 0.0f));
            auto* sound = new cQVLocalAmbientSound();
            sound->InsertSample(MakeProspect("long.wav", 1.0f, true), -1);
            sound->InsertSample(MakeProspect("long.wav", 0.0f, true), -1);
            sound->InsertSample(MakeProspect("long.wav", 1000.0f, false), -1); // starts at once, plays on
            sound->InsertSample(MakeProspect("long.wav", 0.0f, false), -1);
            sound->SetOwner(entity);
            entity->InsertComponent(sound, -1);
            entities.push_back(entity);
        }
        // Every loop and the first occasional sounds started and sounding.
        for (int i = 0; i < 3; ++i)
        {
            manager->UpdateAmbientSounds(0.2f);
            system->ManageVoices(0.2f);
        }
    }
    ~cPlaces()
    {
        for (cQVEntity* entity : entities)
            entity->Delete();
        manager.reset();
        system->StopAll(true);
        system->Shutdown();
        Platform::SetCurrentDirectory(previous);
    }

    Platform::TemporaryDirectory folder;
    std::string previous;
    cSoundSystem* system = nullptr;
    std::unique_ptr<cQVSound> manager;
    std::vector<cQVEntity*> entities;
};

cPlaces& Places()
{
    static cPlaces places;
    return places;
}

void BM_UpdateAmbientSounds(benchmark::State& state)
{
    cPlaces& places = Places();
    const int64_t heapBefore = GetBenchHeapObjects();
    int64_t passes = 0;
    for (auto _ : state)
    {
        places.manager->UpdateAmbientSounds(0.2f);
        ++passes;
    }
    const int64_t heap = GetBenchHeapObjects() - heapBefore;
    int64_t looping = 0;
    for (cQVEntity* entity : places.entities)
        looping += FindEntityComponent<cQVLocalAmbientSound>(entity)->GetProspect(0)->IsPlaying() ? 1 : 0;
    state.counters["heap_objects_per_pass"] = double(heap) / double(passes);
    ReportWork(state, "places_looping", double(looping));
}
BENCHMARK(BM_UpdateAmbientSounds)->Unit(benchmark::kMicrosecond);

void BM_PlainVisitOfThePlaces(benchmark::State& state)
{
    Places();
    cSelectorItem* group = cObjectGroups::GetInstance()->FindGroup("LocalAmbientSounds");
    int64_t passes = 0;
    int64_t visited = 0;
    float sum = 0.0f;
    for (auto _ : state)
    {
        for (tClassSetIterator<cQVEntity> it(group->GetMembers(), cQVEntity::GetClassDescriptor()); cQVEntity* entity = it.Next();)
            if (FindEntityComponent<cQVLocalAmbientSound>(entity) != nullptr)
            {
                sum += entity->GetPosition().x;
                ++visited;
            }
        ++passes;
    }
    benchmark::DoNotOptimize(sum);
    ReportWork(state, "places_per_pass", double(visited) / double(passes));
}
BENCHMARK(BM_PlainVisitOfThePlaces)->Unit(benchmark::kMicrosecond);
} // namespace
