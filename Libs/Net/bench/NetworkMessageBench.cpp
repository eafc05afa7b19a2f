// Encoding and decoding of network messages: 1, 10 and 100 int properties and a list of 50 nested
// messages, through the bounded reader and writer, each beside the same property walk done with raw
// pointers and no end checks (the baseline; it makes and checks the message's class as the reader does). The bounds checks are meant to cost at most 15 %. Counters:
// bytes per message, and heap objects made per encoding into a reused packet buffer (0: steady
// traffic allocates nothing).
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "Libs/Net/PacketThread.h"
#include "Libs/Net/tests/SampleMessages.h"
#include "Libs/Objects/ClassRegistry.h"
#include "Platform/System/LittleEndian.h"
#include "Source/ClassLists.h"
#include "TestSupport/BenchHeapCount.h"
#include "TestSupport/BenchWork.h"

namespace
{
// A message with N int properties, Value0 up to N-1, so that runs can differ in the number of
// properties alone. InitInt takes the getter and setter as template arguments, which is why each
// index needs its own pair of functions instead of an index passed at run time.
template <int N>
class tIntsMessage : public cNetworkMessage
{
public:
    QV_DECLARE_DESCRIPTOR(tIntsMessage)

    template <int I>
    int32_t GetValue() const
    {
        return m_Values[I];
    }
    template <int I>
    void SetValue(int32_t value)
    {
        m_Values[I] = value;
    }

    static void DescribeClass(cClassDescriptor& d) { Describe(d, std::make_integer_sequence<int, N>()); }

private:
    // Receives the indices 0 to N-1 as a pack. The fold over the comma operator runs AddProperty
    // from left to right, so Value0 is added first and the order is the same on each run.
    template <int... I>
    static void Describe(cClassDescriptor& d, std::integer_sequence<int, I...>)
    {
        (d.AddProperty(cProperty::InitInt<&tIntsMessage::GetValue<I>, &tIntsMessage::SetValue<I>>(
             cString(("Value" + std::to_string(I)).c_str()))),
         ...);
    }

    // MakeMessage leaves these at 0; the baseline spends four bytes on an int whatever its value.
    int32_t m_Values[N] = {};
};

template <int N>
cClassDescriptor* tIntsMessage<N>::GetClassDescriptor()
{
    // Each N is a class of its own and needs a name of its own, such as cInts10Message. The string
    // is static so that the text handed to Get stays valid after this function returns.
    static const std::string name = "cInts" + std::to_string(N) + "Message";
    return tClassDescriptor<tIntsMessage<N>, cNetworkMessage, eClassCreation::Creatable>::Get(name.c_str(),
                                                                                            &tIntsMessage::DescribeClass);
}

// The baseline: the same walk over the same properties, with raw pointers and no end checks.
void WriteUnchecked(uint8_t*& out, cObject& object);

// Writes one property in the layout ReadUnchecked expects and moves the cursor past it: 4 bytes
// for an int, 12 for a tVec3. The caller must provide the room, as nothing here looks at the end
// of the buffer. A kind without a case writes nothing, and the reader likewise skips it.
void WriteValueUnchecked(uint8_t*& out, cObject& object, cProperty& property)
{
    switch (property.GetKind())
    {
    case kPropertyString:
    {
        const cString value = property.GetString(&object);
        // The terminating zero is included because the reader finds the end by it: "abc" takes 4
        // bytes.
        const size_t length = std::strlen(value.GetText()) + 1;
        std::memcpy(out, value.GetText(), length);
        out += length;
        break;
    }
    case kPropertyBool: *out++ = property.GetBool(&object) ? 1 : 0; break;
    case kPropertyInt: Platform::StoreU32(out, uint32_t(property.GetInt(&object))); out += 4; break;
    case kPropertyFloat: Platform::StoreF32(out, property.GetFloat(&object)); out += 4; break;
    case kPropertyVec2:
    {
        const tVec2 v = property.GetVec2(&object);
        Platform::StoreF32(out, v.x);
        Platform::StoreF32(out + 4, v.y);
        out += 8;
        break;
    }
    case kPropertyVec3:
    {
        const tVec3 v = property.GetVec3(&object);
        Platform::StoreF32(out, v.x);
        Platform::StoreF32(out + 4, v.y);
        Platform::StoreF32(out + 8, v.z);
        out += 12;
        break;
    }
    case kPropertyColor: Platform::StoreU32(out, property.GetColor(&object)); out += 4; break;
    case kPropertyObjectPtrList:
    {
        const int32_t count = property.GetCount(&object);
        // The count goes first, then each nested object complete with its class id, through a
        // recursive call. An empty list is just the 4 bytes of the count.
        Platform::StoreU32(out, uint32_t(count));
        out += 4;
        for (int32_t i = 0; i < count; ++i)
            WriteUnchecked(out, *property.GetAt(&object, i));
        break;
    }
    case kPropertyQuat:
    {
        const tQuat q = property.GetQuat(&object);
        for (const float f : {q.x, q.y, q.z, q.w})
        {
            Platform::StoreF32(out, f);
            out += 4;
        }
        break;
    }
    default: break;
    }
}

// Visits the properties that travel, leaving out those with the transient attribute. Writer and
// reader share this walk because the bytes carry no property names or kinds: if one side skipped
// or reordered a property, everything after it would be read from the wrong place. Each name is
// looked up again on every pass, so that cost is part of the baseline's time.
template <typename TVisit>
void WalkSent(cObject& object, TVisit&& visit)
{
    cClassDescriptor* descriptor = object.GetDescriptor();
    const tArray<cString>& names = descriptor->GetAllPropertyNames();
    for (int32_t i = 0; i < names.GetCount(); ++i)
    {
        cProperty* property = descriptor->FindProperty(names[i]);
        if (property != nullptr && property->GetAttribute(kAttributeTransient) == nullptr)
            visit(*property);
    }
}

void WriteUnchecked(uint8_t*& out, cObject& object)
{
    // The class id leads because the reader has to create the object before it can ask for its
    // properties.
    Platform::StoreU32(out, object.GetDescriptor()->GetClassId());
    out += 4;
    WalkSent(object, [&](cProperty& property) { WriteValueUnchecked(out, object, property); });
}

// Reads what WriteUnchecked wrote, moving the caller's cursor along. The input must be a whole,
// well-formed encoding, since neither lengths nor counts are compared with an end. The result is
// null for a class that is not registered, not creatable or not a network message; otherwise the
// caller owns the message and has to release it.
cNetworkMessage* ReadUnchecked(const uint8_t*& in)
{
    cClassDescriptor* descriptor = cClassRegistry::GetClassById(Platform::LoadU32(in));
    in += 4;
    // The same class checks as the real reader: the baseline differs in the bounds of the walk alone.
    if (descriptor == nullptr || !descriptor->IsCreatable() || !descriptor->IsKindOf(cNetworkMessage::GetClassDescriptor()))
        return nullptr;
    auto* message = static_cast<cNetworkMessage*>(descriptor->CreateInstance());
    // Captures the cursor by reference, so a nested message read inside a list moves the same one,
    // and the next property starts where that message ended.
    WalkSent(*message, [&](cProperty& property) {
        switch (property.GetKind())
        {
        case kPropertyString:
        {
            const size_t length = std::strlen(reinterpret_cast<const char*>(in));
            property.SetString(message, cString(reinterpret_cast<const char*>(in), int32_t(length)));
            in += length + 1;
            break;
        }
        case kPropertyBool: property.SetBool(message, *in++ != 0); break;
        case kPropertyInt: property.SetInt(message, int32_t(Platform::LoadU32(in))); in += 4; break;
        case kPropertyFloat: property.SetFloat(message, Platform::LoadF32(in)); in += 4; break;
        // Fixed offsets with one step afterwards, because C++ does not promise the order in which
        // the arguments are evaluated; moving the cursor inside them could mix up x and y.
        case kPropertyVec2: property.SetVec2(message, tVec2(Platform::LoadF32(in), Platform::LoadF32(in + 4))); in += 8; break;
        case kPropertyVec3:
            property.SetVec3(message, tVec3(Platform::LoadF32(in), Platform::LoadF32(in + 4), Platform::LoadF32(in + 8)));
            in += 12;
            break;
        case kPropertyColor: property.SetColor(message, Platform::LoadU32(in)); in += 4; break;
        case kPropertyObjectPtrList:
        {
            const uint32_t count = Platform::LoadU32(in);
            in += 4;
            for (uint32_t i = 0; i < count; ++i)
                property.Insert(message, ReadUnchecked(in), -1);
            break;
        }
        case kPropertyQuat:
            property.SetQuat(message, tQuat(Platform::LoadF32(in), Platform::LoadF32(in + 4), Platform::LoadF32(in + 8),
                                            Platform::LoadF32(in + 12)));
            in += 16;
            break;
        default: break;
        }
    });
    return message;
}

// The static local runs the registration on the first call and never again, however many
// benchmarks ask for messages. It must come before any decoding, because ReadUnchecked finds
// classes by their id in the registry.
void RegisterOnce()
{
    static const bool registered = [] {
        QvClassLists::RegisterThrough<QvClassLists::eCut::Net>();
        QvNetTest::RegisterSampleMessages();
        // Asking for the property names here keeps whatever the first request costs out of the
        // timed loops.
        for (cClassDescriptor* descriptor : {tIntsMessage<1>::GetClassDescriptor(), tIntsMessage<10>::GetClassDescriptor(),
                                             tIntsMessage<100>::GetClassDescriptor()})
            descriptor->GetAllPropertyNames();
        return true;
    }();
    (void)registered;
}

// The message of a benchmark's argument: 1, 10 or 100 ints, or 0 for the list of 50 nested parts.
cNetworkMessage* MakeMessage(int64_t shape)
{
    RegisterOnce();
    switch (shape)
    {
    case 1: return new tIntsMessage<1>;
    case 10: return new tIntsMessage<10>;
    case 100: return new tIntsMessage<100>;
    default:
    {
        auto* message = new QvNetTest::cSampleMessage;
        // Values 0 to 49. In the baseline's layout the class ids of the parts alone add 50 * 4 =
        // 200 bytes.
        for (int i = 0; i < 50; ++i)
        {
            auto* part = new QvNetTest::cSamplePart;
            part->SetValue(i);
            message->InsertPart(part, -1);
        }
        return message;
    }
    }
}

// Gives every benchmark the same four arguments, so a checked run and its baseline can be compared
// shape by shape.
void Shapes(benchmark::internal::Benchmark* bench)
{
    bench->Arg(1)->Arg(10)->Arg(100)->Arg(0);
}

void BM_EncodeChecked(benchmark::State& state)
{
    // Built once before the loop, so that only the encoding is timed; the reference is given back
    // at the end.
    cNetworkMessage* message = MakeMessage(state.range(0));
    std::vector<uint8_t> buffer(65536);
    size_t written = 0;
    int64_t total = 0;
    for (auto _ : state)
    {
        // A new writer on each pass starts at the front of the buffer again and overwrites the
        // last encoding.
        Network::cByteWriter writer(buffer.data(), buffer.data() + buffer.size());
        message->WriteTo(writer);
        written = writer.GetWritten();
        total += int64_t(written);
        benchmark::DoNotOptimize(buffer.data());
    }
    // The size of the last encoding stands for all of them, because the message does not change;
    // the total over all passes is reported separately.
    state.counters["bytes"] = double(written);
    ReportWork(state, "bytes written", double(total));
    state.SetItemsProcessed(state.iterations());
    message->Release();
}
BENCHMARK(BM_EncodeChecked)->Apply(Shapes);

void BM_EncodeUncheckedBaseline(benchmark::State& state)
{
    cNetworkMessage* message = MakeMessage(state.range(0));
    // Here the size is a precondition, since WriteUnchecked does not stop at the end. A hundred
    // ints take 400 bytes besides the class id, far below 65536.
    std::vector<uint8_t> buffer(65536);
    size_t written = 0;
    int64_t total = 0;
    for (auto _ : state)
    {
        uint8_t* out = buffer.data();
        WriteUnchecked(out, *message);
        written = size_t(out - buffer.data());
        total += int64_t(written);
        benchmark::DoNotOptimize(buffer.data());
    }
    state.counters["bytes"] = double(written);
    ReportWork(state, "bytes written", double(total));
    state.SetItemsProcessed(state.iterations());
    message->Release();
}
BENCHMARK(BM_EncodeUncheckedBaseline)->Apply(Shapes);

void BM_DecodeChecked(benchmark::State& state)
{
    cNetworkMessage* message = MakeMessage(state.range(0));
    // Encoded once outside the timing; the loop needs only the bytes, so the source message can go
    // at once.
    const std::vector<uint8_t> bytes = QvNetTest::Encode(*message);
    message->Release();
    int64_t read = 0;
    for (auto _ : state)
    {
        const uint8_t* cursor = bytes.data();
        cNetworkMessage* decoded = ReadNetworkMessage(cursor, bytes.data() + bytes.size());
        if (decoded == nullptr)
        {
            // SkipWithError only marks the run as failed and does not leave the loop, so the break
            // has to follow.
            state.SkipWithError("the encoding did not read back");
            break;
        }
        read += cursor - bytes.data();
        // Released inside the loop, so the time covers creating and destroying the message as well
        // as reading it. The baseline does the same, which keeps the two comparable.
        decoded->Release();
    }
    state.counters["bytes"] = double(bytes.size());
    ReportWork(state, "bytes read", double(read));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DecodeChecked)->Apply(Shapes);

void BM_DecodeUncheckedBaseline(benchmark::State& state)
{
    cNetworkMessage* message = MakeMessage(state.range(0));
    const std::vector<uint8_t> bytes = QvNetTest::Encode(*message);
    message->Release();
    int64_t read = 0;
    for (auto _ : state)
    {
        const uint8_t* cursor = bytes.data();
        // Counts on MakeMessage having registered the classes: an unknown class id would give null
        // here.
        ReadUnchecked(cursor)->Release();
        read += cursor - bytes.data();
    }
    state.counters["bytes"] = double(bytes.size());
    ReportWork(state, "bytes read", double(read));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DecodeUncheckedBaseline)->Apply(Shapes);

// A steady packet: a message encoded into a pooled packet buffer, the buffer given back.
void BM_EncodeIntoPooledPacket(benchmark::State& state)
{
    cNetworkMessage* message = MakeMessage(state.range(0));
    // The thread object serves this function only through TakeBuffer and ReturnBuffer; the two
    // local classes supply the listener and socket type that go with it. The owner is declared
    // first and so is destroyed after the thread that points to it.
    class cNoOwner final : public Network::INetListener
    {
        bool OnError(Network::cNetworkException*, int32_t) override { return false; }
    } owner;
    class cThread final : public Network::cPacketThread
    {
    public:
        using cPacketThread::cPacketThread;
        int32_t GetSocketType() override { return Platform::Net::kDatagram; }
    } thread(&owner);
    // The first packet grows the pooled buffer; the measured ones reuse it.
    thread.ReturnBuffer(thread.TakeBuffer());
    {
        Network::cPacketBuffer* buffer = thread.TakeBuffer();
        std::vector<uint8_t> room(65536);
        buffer->Write(room.data(), 0, uint32_t(room.size()));
        thread.ReturnBuffer(buffer);
    }
    // Taken after the buffer has grown, so that the allocations of the preparation do not count as
    // part of the steady traffic.
    const int64_t before = GetBenchHeapObjects();
    int64_t written = 0;
    for (auto _ : state)
    {
        Network::cPacketBuffer* buffer = thread.TakeBuffer();
        Network::cByteWriter writer(buffer->GetPayload(), buffer->GetPayload() + (buffer->GetCapacity() - 2));
        message->WriteTo(writer);
        written += int64_t(writer.GetWritten());
        benchmark::DoNotOptimize(buffer->GetPayload());
        // Giving the buffer back on each pass is what lets the next TakeBuffer reuse it; holding
        // on to it would call for another buffer each time.
        thread.ReturnBuffer(buffer);
    }
    // An average over all passes, so a single allocation in 1000 packets shows as 0.001. The test
    // on the iterations avoids a division by zero when the loop did not run.
    state.counters["heap_objects_per_packet"] =
        double(GetBenchHeapObjects() - before) / double(state.iterations() > 0 ? state.iterations() : 1);
    ReportWork(state, "bytes written", double(written));
    message->Release();
}
BENCHMARK(BM_EncodeIntoPooledPacket)->Apply(Shapes);
} // namespace
