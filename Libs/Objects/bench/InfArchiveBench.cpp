// The object archive over 10,000 objects of 20 properties each, with tracked references between
// them: writing into a tree, into the text and the binary form, and reading back from either form.
// Beside each read stands the bare load of the same form into a tree, so the archive's own share shows.
#include <benchmark/benchmark.h>

#include "TestSupport/BenchWork.h"

#include <memory>

#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/InfArchive.h"
#include "Libs/Objects/InfFile.h"
#include "Libs/Objects/ObjectRefArray.h"
#include "Libs/Objects/Property.h"

namespace
{
// Also the item count from which the throughput of all benchmarks is worked out; the world object
// itself is not counted in it.
constexpr int32_t kObjectCount = 10000;

// Twenty properties: a name, a flag, six ints, six floats, two vectors, a colour, a rotation, a
// reference and a list of references.
class cArcBenchItem : public cReferencedObject
{
public:
    QV_DECLARE_DESCRIPTOR(cArcBenchItem)

    cString GetName() const { return m_Name; }
    virtual void SetName(const cString& v) { m_Name = v; }
    bool GetActive() const { return m_Active; }
    virtual void SetActive(bool v) { m_Active = v; }
    // The index is a template parameter so that each array slot has accessor functions of its own,
    // which can be passed as template arguments to a property. Valid indices are 0 to 5.
    template <int I>
    int32_t GetInt() const { return m_Ints[I]; }
    template <int I>
    void SetInt(int32_t v) { m_Ints[I] = v; }
    template <int I>
    float GetFloat() const { return m_Floats[I]; }
    template <int I>
    void SetFloat(float v) { m_Floats[I] = v; }
    tVec3 GetPosition() const { return m_Position; }
    virtual void SetPosition(const tVec3& v) { m_Position = v; }
    tVec2 GetOffset() const { return m_Offset; }
    virtual void SetOffset(const tVec2& v) { m_Offset = v; }
    uint32_t GetTint() const { return m_Tint; }
    virtual void SetTint(const uint32_t& v) { m_Tint = v; }
    tQuat GetTurn() const { return m_Turn; }
    virtual void SetTurn(const tQuat& v) { m_Turn = v; }
    // Gives the address of the member, so the property works on the reference itself and not on a
    // copy.
    tObjectRef<>* GetTarget() { return &m_Target; }
    virtual void SetTarget(const tObjectRef<>& v) { m_Target = v; }
    int32_t GetLinkCount() const { return m_Links.GetCount(); }
    tObjectRef<>& GetLink(int32_t i) { return m_Links[i]; }
    // The bare pointer is wrapped in a tObjectRef here, as the list stores references and not
    // plain pointers.
    virtual void InsertLink(cReferencedObject* target, int32_t index) { m_Links.Insert(tObjectRef<>(target), index); }
    virtual void RemoveLink(int32_t index) { m_Links.RemoveAt(index); }
    void SwapLinks(int32_t i, int32_t j) { m_Links.Swap(i, j); }

    // Ties each property name to a getter and a setter. Adding or dropping one changes the amount
    // of work per object, and with it the meaning of earlier timings.
    static void DescribeClass(cClassDescriptor& d)
    {
        using T = cArcBenchItem;
        d.AddProperty(cProperty::InitString<&T::GetName, &T::SetName>("Name"));
        d.AddProperty(cProperty::InitBool<&T::GetActive, &T::SetActive>("Active"));
        d.AddProperty(cProperty::InitInt<&T::GetInt<0>, &T::SetInt<0>>("Int0"));
        d.AddProperty(cProperty::InitInt<&T::GetInt<1>, &T::SetInt<1>>("Int1"));
        d.AddProperty(cProperty::InitInt<&T::GetInt<2>, &T::SetInt<2>>("Int2"));
        d.AddProperty(cProperty::InitInt<&T::GetInt<3>, &T::SetInt<3>>("Int3"));
        d.AddProperty(cProperty::InitInt<&T::GetInt<4>, &T::SetInt<4>>("Int4"));
        d.AddProperty(cProperty::InitInt<&T::GetInt<5>, &T::SetInt<5>>("Int5"));
        d.AddProperty(cProperty::InitFloat<&T::GetFloat<0>, &T::SetFloat<0>>("Float0"));
        d.AddProperty(cProperty::InitFloat<&T::GetFloat<1>, &T::SetFloat<1>>("Float1"));
        d.AddProperty(cProperty::InitFloat<&T::GetFloat<2>, &T::SetFloat<2>>("Float2"));
        d.AddProperty(cProperty::InitFloat<&T::GetFloat<3>, &T::SetFloat<3>>("Float3"));
        d.AddProperty(cProperty::InitFloat<&T::GetFloat<4>, &T::SetFloat<4>>("Float4"));
        d.AddProperty(cProperty::InitFloat<&T::GetFloat<5>, &T::SetFloat<5>>("Float5"));
        d.AddProperty(cProperty::InitVec3<&T::GetPosition, &T::SetPosition>("Position"));
        d.AddProperty(cProperty::InitVec2<&T::GetOffset, &T::SetOffset>("Offset"));
        d.AddProperty(cProperty::InitColor<&T::GetTint, &T::SetTint>("Tint"));
        d.AddProperty(cProperty::InitQuat<&T::GetTurn, &T::SetTurn>("Turn"));
        d.AddProperty(cProperty::InitObjectRef<&T::GetTarget, &T::SetTarget>("Target"));
        d.AddProperty(
            cProperty::InitObjectRefList<&T::GetLinkCount, &T::GetLink, &T::InsertLink, &T::RemoveLink, &T::SwapLinks>(
                "Links"));
    }

    // The fields are public because MakeWorld fills them directly, without going through the
    // setters.
    cString m_Name;
    bool m_Active = false;
    int32_t m_Ints[6] = {};
    float m_Floats[6] = {};
    tVec3 m_Position;
    tVec2 m_Offset;
    uint32_t m_Tint = 0;
    // MakeWorld does not set this one, so each item is written with the value the constructor gave
    // it.
    tQuat m_Turn;
    tObjectRef<> m_Target;
    tObjectRefArray<> m_Links;
};

// Owns the items.
class cArcBenchWorld : public cObject
{
public:
    QV_DECLARE_DESCRIPTOR(cArcBenchWorld)
    ~cArcBenchWorld() override
    {
        // Runs from index 0 up, so an item's targets, which stand earlier in the list, are deleted
        // before the item that refers to them. The references must be able to outlive their
        // target.
        for (cObject* item : m_Items)
            delete item;
    }

    int32_t GetCount() const { return m_Items.GetCount(); }
    cObject* GetAt(int32_t i) const { return m_Items[i]; }
    // The index is ignored: an item goes to the end of the list, and the world owns it from then
    // on.
    virtual void Insert(cArcBenchItem* item, int32_t) { m_Items.Add(item); }
    virtual void RemoveAt(int32_t index)
    {
        // Removing an item also destroys it. The delete comes first, while the slot still holds
        // the pointer.
        delete m_Items[index];
        m_Items.RemoveAt(index);
    }
    void Swap(int32_t i, int32_t j) { std::swap(m_Items[i], m_Items[j]); }

    static void DescribeClass(cClassDescriptor& d)
    {
        using T = cArcBenchWorld;
        // The single property of the world; through it the archive reaches all the items.
        d.AddProperty(cProperty::InitObjectPtrList<&T::GetCount, &T::GetAt, &T::Insert, &T::RemoveAt, &T::Swap>("Items"));
    }

    // Holds base pointers, though Insert and MakeWorld add only cArcBenchItem objects; the
    // static_casts in MakeWorld rely on that.
    tPtrArray<cObject*> m_Items;
};
} // namespace

// Both classes are Creatable, since reading has to make new objects of each. DescribeClass is
// handed over as a function that fills in the properties.
QV_DEFINE_DESCRIPTOR(cArcBenchItem, cReferencedObject, Creatable, &cArcBenchItem::DescribeClass)
QV_DEFINE_DESCRIPTOR(cArcBenchWorld, cObject, Creatable, &cArcBenchWorld::DescribeClass)

namespace
{
// References go to earlier items, as in a level whose objects refer to those placed before them.
std::unique_ptr<cArcBenchWorld> MakeWorld()
{
    cArcBenchItem::GetClassDescriptor();
    auto world = std::make_unique<cArcBenchWorld>();
    // Values depend only on i, so each run measures the same data. Item 7 is inactive, has ints 49
    // to 54 and floats 0.875 to 5.875, targets item 3 and links to items 6 and 2.
    for (int32_t i = 0; i < kObjectCount; ++i)
    {
        auto* item = new cArcBenchItem;
        item->m_Name.Format("Item %d", i);
        item->m_Active = i % 2 == 0;
        for (int32_t k = 0; k < 6; ++k)
        {
            item->m_Ints[k] = i * 7 + k;
            item->m_Floats[k] = float(i) * 0.125f + float(k);
        }
        // Dividing by 3 gives many coordinates without a short decimal form, such as -2.3333 for
        // item 7.
        item->m_Position = tVec3(float(i), 2.5f, -float(i) / 3.0f);
        item->m_Offset = tVec2(0.5f, float(i % 100));
        // i stays below 10000 and so within the low 16 bits; the alpha byte is untouched and no
        // two items share a tint.
        item->m_Tint = 0xFF000000u | uint32_t(i);
        // Item 0 has nothing before it, and the list is still empty at that point. The other 9,999
        // items hold three references each, 29,997 in all.
        if (i > 0)
        {
            item->m_Target = static_cast<cArcBenchItem*>(world->m_Items[i / 2]);
            item->m_Links.Add(tObjectRef<>(static_cast<cArcBenchItem*>(world->m_Items[i - 1])));
            item->m_Links.Add(tObjectRef<>(static_cast<cArcBenchItem*>(world->m_Items[i / 3])));
        }
        // Added last, so the lookups above can find only earlier items. From here the world's
        // destructor takes care of the item.
        world->m_Items.Add(item);
    }
    return world;
}

void WriteWorld(cObject* world, cInfFile& file)
{
    // A new archive for each call, so no iteration starts with what an earlier one gathered.
    cInfArchive archive;
    cInfArchiveContext context{&archive, &file.GetRoot(), cInfArchiveContext::kWriting};
    archive.WriteNamed(context, world, cString());
}

// The items the world read holds.
int32_t ReadWorld(cInfFile& file)
{
    cInfArchive archive;
    // Reads the first section under the root, so the file must hold the world there, as one filled
    // by a single WriteWorld does.
    cInfArchiveContext context{&archive, file.GetRoot().GetSection(0), cInfArchiveContext::kReading};
    cObject* root = archive.ReadRoot(context);
    // Null when the root is missing or of another class; the count is then 0, which shows in the
    // reported work.
    const auto* world = dynamic_cast<const cArcBenchWorld*>(root);
    const int32_t items = world != nullptr ? world->GetCount() : 0;
    // Destroys the items along with the world, so the count has to be taken before. The timed loop
    // of the read benchmarks includes this clean-up.
    delete root;
    return items;
}

const cString& Form(bool binary)
{
    static cString text;
    static cString bytes;
    // Empty text means that nothing has been built yet. The first call makes both forms, and later
    // calls return the same strings for the rest of the process.
    if (text.IsEmpty())
    {
        cInfFile file;
        // The temporary world lives until the end of this statement, long enough for the write,
        // and is then deleted.
        WriteWorld(MakeWorld().get(), file);
        text = file.WriteText();
        bytes = file.WriteBinary();
    }
    return binary ? bytes : text;
}

void WriteTree(benchmark::State& state)
{
    // Built once, ahead of the timed loop, so making the objects is not measured.
    const std::unique_ptr<cArcBenchWorld> world = MakeWorld();
    int64_t sections = 0;
    for (auto _ : state)
    {
        // A new file for each iteration: the tree is built from nothing, and both its making and
        // its destruction count as part of the time.
        cInfFile file;
        WriteWorld(world.get(), file);
        sections += file.GetRoot().GetSectionCount();
    }
    state.SetItemsProcessed(state.iterations() * kObjectCount);
    ReportWork(state, "sections written", double(sections));
}

// Builds the tree as WriteTree does and then turns it into bytes, so the time beyond that of
// WriteTree is the share of the output form.
void WriteForm(benchmark::State& state, bool binary)
{
    const std::unique_ptr<cArcBenchWorld> world = MakeWorld();
    int64_t bytes = 0;
    for (auto _ : state)
    {
        cInfFile file;
        WriteWorld(world.get(), file);
        const cString form = binary ? file.WriteBinary() : file.WriteText();
        bytes += form.GetLength();
    }
    state.SetItemsProcessed(state.iterations() * kObjectCount);
    ReportWork(state, "bytes written", double(bytes));
}

// Loading the form into a tree, with or without reading the objects from it.
void ReadForm(benchmark::State& state, bool binary, bool objects)
{
    // Fetched before the loop, so the first call's work of making the forms stays out of the
    // timing. The reference avoids a copy of the large string.
    const cString& form = Form(binary);
    int64_t read = 0;
    for (auto _ : state)
    {
        cInfFile file("Bench.inf", form);
        read += objects ? ReadWorld(file) : file.GetRoot().GetSectionCount();
    }
    // Counts objects even when only the tree is loaded, so the rates with and without objects can
    // be compared directly.
    state.SetItemsProcessed(state.iterations() * kObjectCount);
    ReportWork(state, objects ? "objects read" : "sections read", double(read));
}

// BENCHMARK is given functions that take only the state, so these wrappers fix the flags. For
// ReadForm the first flag picks the binary form and the second asks for the objects.
void WriteText(benchmark::State& state) { WriteForm(state, false); }
void WriteBinary(benchmark::State& state) { WriteForm(state, true); }
void LoadTextTreeOnly(benchmark::State& state) { ReadForm(state, false, false); }
void ReadText(benchmark::State& state) { ReadForm(state, false, true); }
void LoadBinaryTreeOnly(benchmark::State& state) { ReadForm(state, true, false); }
void ReadBinary(benchmark::State& state) { ReadForm(state, true, true); }
} // namespace

// The function names appear as the benchmark names in the results, so renaming one breaks
// comparison with stored runs and name filters.
BENCHMARK(WriteTree)->Unit(benchmark::kMillisecond);
BENCHMARK(WriteText)->Unit(benchmark::kMillisecond);
BENCHMARK(WriteBinary)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadTextTreeOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadText)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadBinaryTreeOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadBinary)->Unit(benchmark::kMillisecond);
