// The object manager's registration, texture look-up and unregistration against std::unordered_map
// doing the same work: a name map of normalised texture names and an address map of every object.
#include <benchmark/benchmark.h>

#include "TestSupport/BenchWork.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

#include "Libs/Runtime/String.h"
#include "Libs/Scene/Engine.h"
#include "Libs/Scene/ObjectManager.h"
#include "Libs/Scene/SceneDriverRegistration.h"
#include "Libs/Scene/TObject.h"
#include "Source/ClassLists.h"

namespace
{
// Stands for the texture class in these benchmarks: StartedManager names its descriptor as the
// engine's texture class, so the manager handles objects of this class as textures although they
// hold no image.
class cBenchTexture : public cTObject
{
public:
    QV_DECLARE_DESCRIPTOR(cBenchTexture)
};
} // namespace

QV_DEFINE_DESCRIPTOR(cBenchTexture, cTObject, NotCreatable)

namespace
{
cTObjectManager& StartedManager()
{
    // The first call starts the engine and later calls only answer its manager, so any benchmark
    // may run first or alone. The class lists and drivers are registered before StartEngine, and
    // the texture class is set after it because the manager is reached through g_Engine.
    static bool started = false;
    if (!started)
    {
        QvClassLists::RegisterThrough<QvClassLists::eCut::Scene>();
        RegisterSceneDrivers();
        StartEngine("");
        tEngineClasses classes;
        classes.texture = cBenchTexture::GetClassDescriptor();
        g_Engine->GetObjectManager()->SetEngineClasses(classes);
        started = true;
    }
    return *g_Engine->GetObjectManager();
}

// Upper-case letters and forward slashes give the normalisation work to do: 7 gives
// Gfx/Textures/Terrain_00007.TGA, while LookupNames asks for gfx\textures\terrain_00007.tga.
cString TextureName(int32_t i)
{
    cString name;
    name.Format("Gfx/Textures/Terrain_%05d.TGA", i);
    return name;
}

// Brings a name to the one spelling used as key in the std maps: ASCII letters in lower case and
// '/' turned into '\'. The names of TextureName and of LookupNames meet in it.
std::string NormalizedStd(const char* text)
{
    std::string name(text);
    std::transform(name.begin(), name.end(), name.begin(), [](char c) {
        return c == '/' ? '\\' : (c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c);
    });
    return name;
}

// N named objects, not registered; they live as long as the benchmark.
struct Objects
{
    explicit Objects(int32_t count, bool textures)
    {
        // The std benchmarks do not call StartedManager themselves; when one of them runs first,
        // this call starts the engine before its objects are made.
        StartedManager();
        for (int32_t i = 0; i < count; ++i)
        {
            tRefPtr<cTObject> object = textures ? static_cast<cTObject*>(new cBenchTexture()) : new cTObject();
            object->SetName(TextureName(i));
            held.push_back(object);
        }
    }
    std::vector<tRefPtr<cTObject>> held;
};

// Each iteration registers the whole set and takes it out again, so the next one finds the manager
// as this one did and repeats the same work.
void ManagerRegisterUnregister(benchmark::State& state, bool textures)
{
    cTObjectManager& manager = StartedManager();
    Objects objects(int32_t(state.range(0)), textures);
    int64_t registered = 0;
    for (auto _ : state)
    {
        for (const tRefPtr<cTObject>& object : objects.held)
            manager.Register(object.Get());
        registered += manager.GetObjectCount();
        for (const tRefPtr<cTObject>& object : objects.held)
            manager.Unregister(object.Get());
    }
    // One item is an object put in and taken out: 1000 objects over 10 iterations count as 10,000
    // items.
    state.SetItemsProcessed(state.iterations() * state.range(0));
    ReportWork(state, "registered", double(registered));
}

void StdRegisterUnregister(benchmark::State& state, bool textures)
{
    Objects objects(int32_t(state.range(0)), textures);
    // The maps live outside the timed loop, so after the first iteration they keep their bucket
    // arrays and later ones do not pay for rehashing.
    std::unordered_map<std::string, cTObject*> names;
    std::unordered_map<const cTObject*, cTObject*> addresses;
    int64_t registered = 0;
    for (auto _ : state)
    {
        for (const tRefPtr<cTObject>& object : objects.held)
        {
            // Plain objects go into the address map only, so the two variants differ by the cost
            // of the name map. The key is normalised again for the erase, since no object keeps
            // its normal form.
            if (textures)
                names.emplace(NormalizedStd(object->GetName().GetText()), object.Get());
            addresses.emplace(object.Get(), object.Get());
        }
        registered += int64_t(addresses.size());
        for (const tRefPtr<cTObject>& object : objects.held)
        {
            if (textures)
                names.erase(NormalizedStd(object->GetName().GetText()));
            addresses.erase(object.Get());
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    ReportWork(state, "registered", double(registered));
}

void BM_ManagerRegisterUnregisterTextures(benchmark::State& state) { ManagerRegisterUnregister(state, true); }
void BM_StdRegisterUnregisterTextures(benchmark::State& state) { StdRegisterUnregister(state, true); }
void BM_ManagerRegisterUnregisterObjects(benchmark::State& state) { ManagerRegisterUnregister(state, false); }
void BM_StdRegisterUnregisterObjects(benchmark::State& state) { StdRegisterUnregister(state, false); }

// Look-ups by a name of other case and separators, as the resource pattern makes them.
std::vector<cString> LookupNames(int32_t count)
{
    std::vector<cString> names;
    for (int32_t i = 0; i < count; ++i)
    {
        cString name;
        // 7919 shares no factor with the sizes used, so the step visits each number below count
        // once in scattered order: for 1000 it gives 0, 919, 838 and so on. The product stays
        // within 32 bits up to 50,000 names.
        name.Format("gfx\\textures\\terrain_%05d.tga", (i * 7919) % count);
        names.push_back(name);
    }
    return names;
}

void BM_ManagerFindTexture(benchmark::State& state)
{
    cTObjectManager& manager = StartedManager();
    const int32_t count = int32_t(state.range(0));
    Objects objects(count, true);
    for (const tRefPtr<cTObject>& object : objects.held)
        manager.Register(object.Get());
    const std::vector<cString> names = LookupNames(count);
    const cClassDescriptor* textureClass = cBenchTexture::GetClassDescriptor();
    int64_t found = 0;
    for (auto _ : state)
    {
        for (const cString& name : names)
        {
            // The counted reference ends with this statement; the bare pointer stays good because
            // the set still holds the object.
            cTObject* object = manager.Find(textureClass, name).Get();
            benchmark::DoNotOptimize(object);
            found += object != nullptr ? 1 : 0;
        }
    }
    ReportWork(state, "found", double(found));
    // Taken out after the timing, so that the next benchmark does not meet these objects or their
    // names in the manager.
    for (const tRefPtr<cTObject>& object : objects.held)
        manager.Unregister(object.Get());
    state.SetItemsProcessed(state.iterations() * count);
}

void BM_StdFindTexture(benchmark::State& state)
{
    const int32_t count = int32_t(state.range(0));
    Objects objects(count, true);
    std::unordered_map<std::string, cTObject*> map;
    for (const tRefPtr<cTObject>& object : objects.held)
        map.emplace(NormalizedStd(object->GetName().GetText()), object.Get());
    const std::vector<cString> names = LookupNames(count);
    int64_t hits = 0;
    for (auto _ : state)
    {
        for (const cString& name : names)
        {
            // The key is built anew for each look-up, as part of the measured cost, because the
            // caller's spelling differs from the stored one.
            auto found = map.find(NormalizedStd(name.GetText()));
            // The manager answers a counted reference.
            tRefPtr<cTObject> reference = found != map.end() ? found->second : nullptr;
            benchmark::DoNotOptimize(reference.Get());
            hits += reference.Get() != nullptr ? 1 : 0;
        }
    }
    ReportWork(state, "found", double(hits));
    state.SetItemsProcessed(state.iterations() * count);
}

// One list for the manager and the std variants, so their results compare size by size. The sizes
// stay below 100,000, where the names' five digits would no longer give equal lengths.
void Sizes(benchmark::internal::Benchmark* benchmark)
{
    for (int64_t count : {1000, 5000, 10000, 50000})
        benchmark->Arg(count);
}
} // namespace

BENCHMARK(BM_ManagerRegisterUnregisterTextures)->Apply(Sizes);
BENCHMARK(BM_StdRegisterUnregisterTextures)->Apply(Sizes);
BENCHMARK(BM_ManagerRegisterUnregisterObjects)->Apply(Sizes);
BENCHMARK(BM_StdRegisterUnregisterObjects)->Apply(Sizes);
BENCHMARK(BM_ManagerFindTexture)->Apply(Sizes);
BENCHMARK(BM_StdFindTexture)->Apply(Sizes);
