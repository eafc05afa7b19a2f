// A message stream through 100 running setup elements of 4 events each, as the game delivers it: the
// router finds each element's listeners by (class, number) and every delivery runs the element's own
// matching, AND check and call. Against it a plain dispatch on (class, number) straight to the same
// element data, doing the same matching and making the same calls. The goal is at most twice the plain
// one's time, and no heap object per message on either side.
#include <array>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "Libs/Editor/ScriptSetup/ScriptSetup.h"
#include "Libs/Engine/Script/LevelScript.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/Setting.h"
#include "TestSupport/BenchHeapCount.h"
#include "TestSupport/BenchWork.h"

namespace
{
constexpr int32_t kRouterBenchElements = 100;
constexpr int32_t kRouterBenchEvents = 4;
constexpr int32_t kRouterBenchTypes = 4;
constexpr size_t kRouterBenchMessages = 4096;

// Every call an element makes reaches here; the function is found whatever its name.
class cCountingScript : public cScript
{
public:
    int32_t FindPublicIndex(const cString&) const override { return 0; }
    int32_t ExecPublic(int32_t, int32_t, int32_t, cRoutedMessage*) override
    {
        ++calls;
        return 0;
    }
    int64_t calls = 0;
};

// Message classes the registry knows; an event names one by its class name.
std::vector<cClassDescriptor*> RouterBenchClasses()
{
    return {cObject::GetClassDescriptor(),
            cReferencedObject::GetClassDescriptor(),
            cIdentifiedObject::GetClassDescriptor(),
            cScriptSetup::GetClassDescriptor(),
            cScriptSetupHolder::GetClassDescriptor(),
            cScriptSetupElement::GetClassDescriptor(),
            cScriptSetupElementTimer::GetClassDescriptor(),
            cScriptSetupCodeEvent::GetClassDescriptor(),
            cScriptSetupUserEvent::GetClassDescriptor(),
            cSetting::GetClassDescriptor(),
            cStringSetting::GetClassDescriptor(),
            cNumberSetting::GetClassDescriptor()};
}

struct tRouterBenchPair
{
    int32_t classIndex;
    int32_t type;
};

struct tRouterBenchData
{
    std::vector<cClassDescriptor*> classes;
    std::vector<std::array<tRouterBenchPair, kRouterBenchEvents>> elements;
    std::vector<tRouterBenchPair> messages;
};

const tRouterBenchData& RouterBenchData()
{
    static const tRouterBenchData data = [] {
        tRouterBenchData made;
        made.classes = RouterBenchClasses();
        std::mt19937 random(135);
        auto pair = [&] {
            return tRouterBenchPair{int32_t(random() % made.classes.size()), int32_t(random() % kRouterBenchTypes)};
        };
        for (int32_t e = 0; e < kRouterBenchElements; ++e)
        {
            std::array<tRouterBenchPair, kRouterBenchEvents> events{};
            for (auto& event : events)
                event = pair();
            made.elements.push_back(events);
        }
        for (size_t m = 0; m < kRouterBenchMessages; ++m)
            made.messages.push_back(pair());
        return made;
    }();
    return data;
}

int32_t ClassIdOf(const tRouterBenchData& data, int32_t classIndex)
{
    return int32_t(data.classes[size_t(classIndex)]->GetClassId());
}

void ReportRouterBenchRun(benchmark::State& state, int64_t calls, int64_t messages, int64_t heapBefore)
{
    const int64_t heap = GetBenchHeapObjects() - heapBefore;
    state.counters["calls"] = double(calls);
    state.counters["heap objects per message"] = messages > 0 ? double(heap) / double(messages) : 0.0;
    ReportWork(state, "messages", double(messages));
}

void SetupElementsThroughTheRouter(benchmark::State& state)
{
    const tRouterBenchData& data = RouterBenchData();
    cCountingScript script;
    std::vector<cScriptSetupElement*> elements;
    for (const auto& events : data.elements)
    {
        auto* element = new cScriptSetupElement;
        element->SetFunctionName(cString("OnEvent"));
        for (const tRouterBenchPair& pair : events)
        {
            auto* event = new cScriptSetupCodeEvent;
            event->SetClassName(data.classes[size_t(pair.classIndex)]->GetName());
            event->SetClassMessageType(pair.type);
            element->InsertEvent(event, -1);
        }
        element->SetScript(&script);
        element->Start();
        elements.push_back(element);
    }
    cReferencedObject sender;
    cMessageRouter* router = GetMessageManager();
    int64_t messages = 0;
    const int64_t heapBefore = GetBenchHeapObjects();
    for (auto _ : state)
    {
        for (const tRouterBenchPair& message : data.messages)
            router->Dispatch(&sender, ClassIdOf(data, message.classIndex), message.type);
        messages += int64_t(data.messages.size());
    }
    ReportRouterBenchRun(state, script.calls, messages, heapBefore);
    for (cScriptSetupElement* element : elements)
    {
        element->Stop();
        element->SetScript(nullptr);
        element->Delete();
    }
    router->PurgeDeadListeners();
}

// The plain way: a table by (class, number) lists one entry per event listening for it, as the router's
// listeners are; each entry does what an element does with a delivery (class, number and filter text
// compared, the AND checked, the call made through the script and the events wanted anew).
void SetupElementsPlainDispatch(benchmark::State& state)
{
    const tRouterBenchData& data = RouterBenchData();
    const auto classCount = int32_t(data.classes.size());
    std::vector<std::vector<int32_t>> listeners(size_t(classCount * kRouterBenchTypes));
    for (int32_t e = 0; e < kRouterBenchElements; ++e)
        for (const tRouterBenchPair& pair : data.elements[size_t(e)])
            listeners[size_t(pair.classIndex * kRouterBenchTypes + pair.type)].push_back(e);
    cCountingScript counting;
    cScript* script = &counting;
    // A call through the script's interface, as the element's, not one the compiler folds in.
    benchmark::DoNotOptimize(script);
    std::vector<std::array<bool, kRouterBenchEvents>> fired(kRouterBenchElements);
    // Every event's filter and every message's text are empty, as on the router's side.
    const std::vector<std::string> filters(size_t(kRouterBenchElements * kRouterBenchEvents));
    const std::string text;
    int64_t messages = 0;
    const int64_t heapBefore = GetBenchHeapObjects();
    for (auto _ : state)
    {
        for (const tRouterBenchPair& message : data.messages)
        {
            const int32_t classId = ClassIdOf(data, message.classIndex);
            for (const int32_t e : listeners[size_t(message.classIndex * kRouterBenchTypes + message.type)])
            {
                const auto& events = data.elements[size_t(e)];
                auto& flags = fired[size_t(e)];
                for (int32_t i = 0; i < kRouterBenchEvents; ++i)
                    if (ClassIdOf(data, events[size_t(i)].classIndex) == classId &&
                        events[size_t(i)].type == message.type &&
                        std::string_view(filters[size_t(e * kRouterBenchEvents + i)]) == std::string_view(text))
                        flags[size_t(i)] = true;
                if (flags[0] && flags[1] && flags[2] && flags[3])
                {
                    script->ExecPublic(0, 0, -1, nullptr);
                    flags = {};
                }
            }
        }
        messages += int64_t(data.messages.size());
    }
    ReportRouterBenchRun(state, counting.calls, messages, heapBefore);
}
} // namespace

BENCHMARK(SetupElementsThroughTheRouter)->Unit(benchmark::kMicrosecond);
BENCHMARK(SetupElementsPlainDispatch)->Unit(benchmark::kMicrosecond);
