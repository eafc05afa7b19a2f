/*
 * Checks how cInfArchive turns objects into sections of a cInfFile by way of their class
 * descriptors and makes objects from them again, in text and in binary form. The small classes
 * here give the archive owned pointers, references, lists and fill-in-place properties to work on.
 * A read goes in steps: the sections are read, then ResolveForwardReferences fills references to
 * objects read later, then DeleteUnclaimedObjects releases what no owner took. Two of the classes
 * count their live instances in statics, so a test notes the count at its start and compares
 * differences, which shows both leaks and objects kept too long.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "ArchiveTestSupport.h"
#include "InfTestSupport.h"
#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/InfArchive.h"
#include "Libs/Objects/InfProblems.h"
#include "Libs/Objects/InfFile.h"
#include "Libs/Objects/ObjectRefArray.h"
#include "Libs/Objects/Property.h"
#include "Libs/Runtime/Exception.h"
#include "Libs/Runtime/File.h"
#include "Platform/System/TemporaryDirectory.h"
#include "Source/ClassLists.h"

using ArchiveTest::Crlf;
using ArchiveTest::ReadInto;
using ArchiveTest::WriteText;
using InfTest::cReports;
using InfTest::Q;
using InfTest::Std;


namespace
{
// A referenced part; counts the parts alive, so that leaks and double reads show.
class cArcPart : public cReferencedObject
{
public:
    QV_DECLARE_DESCRIPTOR(cArcPart)
    cArcPart() { ++s_Alive; }
    // A compiler-made copy would not raise s_Alive, yet its destructor would lower it.
    cArcPart(const cArcPart&) = delete;
    ~cArcPart() override { --s_Alive; }

    cString GetName() const { return m_Name; }
    virtual void SetName(const cString& name) { m_Name = name; }
    int32_t GetValue() const { return m_Value; }
    virtual void SetValue(int32_t value) { m_Value = value; }

    // Entries are written in the order the properties are added, so Name stands before Value in
    // the text the tests expect.
    static void DescribeClass(cClassDescriptor& d)
    {
        d.AddProperty(cProperty::InitString<&cArcPart::GetName, &cArcPart::SetName>("Name"));
        d.AddProperty(cProperty::InitInt<&cArcPart::GetValue, &cArcPart::SetValue>("Value"));
    }

    cString m_Name;
    int32_t m_Value = 0;
    static inline int s_Alive = 0;
};

// A plain object: no reference number, so reached twice it is written twice.
class cArcPlain : public cObject
{
public:
    QV_DECLARE_DESCRIPTOR(cArcPlain)
    cArcPlain() { ++s_Alive; }
    // Besides upsetting the count, a copy would delete m_Next a second time.
    cArcPlain(const cArcPlain&) = delete;
    ~cArcPlain() override
    {
        --s_Alive;
        // Owns what follows it, so a chain goes with its first object; one that leads back to
        // itself must be cut before the delete.
        delete m_Next;
    }

    float GetSize() const { return m_Size; }
    virtual void SetSize(float size) { m_Size = size; }
    cObject* GetNext() const { return m_Next; }
    virtual void SetNext(cObject* next) { m_Next = next; }

    static void DescribeClass(cClassDescriptor& d)
    {
        d.AddProperty(cProperty::InitFloat<&cArcPlain::GetSize, &cArcPlain::SetSize>("Size"));
        d.AddProperty(cProperty::InitObjectPtr<&cArcPlain::GetNext, &cArcPlain::SetNext>("Next"));
    }

    float m_Size = 0.0f;
    cObject* m_Next = nullptr;
    static inline int s_Alive = 0;
};

// One property of every kind the archive stores, plus a transient one and fill-in-place ones.
class cArcUnit : public cReferencedObject
{
public:
    QV_DECLARE_DESCRIPTOR(cArcUnit)
    cArcUnit() = default;
    cArcUnit(const cArcUnit&) = delete;
    // Deletes what the unit owns: child, plain, fixed, and the members of both pointer lists.
    // m_Target and m_Links only refer, so their objects need another owner, and one object must
    // not stand in two owning places.
    ~cArcUnit() override
    {
        delete m_Child;
        delete m_Plain;
        delete m_Fixed;
        for (cObject* part : m_Parts)
            delete part;
        for (cObject* slot : m_Slots)
            delete slot;
    }

    cString GetName() const { return m_Name; }
    virtual void SetName(const cString& v) { m_Name = v; }
    bool GetActive() const { return m_Active; }
    virtual void SetActive(bool v) { m_Active = v; }
    int32_t GetCount() const { return m_Count; }
    virtual void SetCount(int32_t v) { m_Count = v; }
    float GetSpeed() const { return m_Speed; }
    virtual void SetSpeed(float v) { m_Speed = v; }
    tVec2 GetOffset() const { return m_Offset; }
    virtual void SetOffset(const tVec2& v) { m_Offset = v; }
    tVec3 GetPosition() const { return m_Position; }
    virtual void SetPosition(const tVec3& v) { m_Position = v; }
    uint32_t GetTint() const { return m_Tint; }
    virtual void SetTint(const uint32_t& v) { m_Tint = v; }
    tQuat GetTurn() const { return m_Turn; }
    virtual void SetTurn(const tQuat& v) { m_Turn = v; }
    int32_t GetSecret() const { return m_Secret; }
    virtual void SetSecret(int32_t v) { m_Secret = v; }
    // The property's type is the narrower class, so the archive must not hand this setter a
    // cArcPlain; ObjectsNoOwnerTookAreReleased relies on that refusal.
    cArcPart* GetChild() const { return m_Child; }
    virtual void SetChild(cArcPart* v) { m_Child = v; }
    cArcPlain* GetPlain() const { return m_Plain; }
    virtual void SetPlain(cArcPlain* v) { m_Plain = v; }
    tObjectRef<>* GetTarget() { return &m_Target; }
    virtual void SetTarget(const tObjectRef<>& v) { m_Target = v; }

    int32_t GetPartCount() const { return m_Parts.GetCount(); }
    cObject* GetPart(int32_t i) const { return m_Parts[i]; }
    virtual void InsertPart(cObject* part, int32_t index) { InsertAt(m_Parts, part, index); }
    virtual void RemovePart(int32_t index) { RemoveAt(m_Parts, index); }
    void SwapParts(int32_t i, int32_t j) { std::swap(m_Parts[i], m_Parts[j]); }

    int32_t GetLinkCount() const { return m_Links.GetCount(); }
    tObjectRef<>& GetLink(int32_t i) { return m_Links[i]; }
    virtual void InsertLink(cReferencedObject* target, int32_t index) { m_Links.Insert(tObjectRef<>(target), index); }
    // Drops the reference alone; the object it names lives on, unlike in RemovePart.
    virtual void RemoveLink(int32_t index) { m_Links.RemoveAt(index); }
    void SwapLinks(int32_t i, int32_t j) { m_Links.Swap(i, j); }

    cArcPart* GetFixed() const { return m_Fixed; }
    virtual void SetFixed(cArcPart* v) { m_Fixed = v; }
    int32_t GetSlotCount() const { return m_Slots.GetCount(); }
    cObject* GetSlot(int32_t i) const { return m_Slots[i]; }
    virtual void InsertSlot(cObject* slot, int32_t index) { InsertAt(m_Slots, slot, index); }
    virtual void RemoveSlot(int32_t index) { RemoveAt(m_Slots, index); }
    void SwapSlots(int32_t i, int32_t j) { std::swap(m_Slots[i], m_Slots[j]); }

    // Appends and then swaps the newcomer down to its place, so the others keep their order: C put
    // at 0 into A, B goes A, B, C, then A, C, B, then C, A, B. A negative index leaves it at the
    // end.
    static void InsertAt(tPtrArray<cObject*>& list, cObject* object, int32_t index)
    {
        list.Add(object);
        for (int32_t i = list.GetCount() - 1; index >= 0 && i > index; --i)
            std::swap(list[i], list[i - 1]);
    }

    // The lists own their objects, so the object is deleted before its slot closes; index must be
    // within the list.
    static void RemoveAt(tPtrArray<cObject*>& list, int32_t index)
    {
        delete list[index];
        list.RemoveAt(index);
    }

    // The order of these calls is the order of the entries and sections in the written text, which
    // WritesEveryValueKindAsTheEntriesOfItsSection compares as a whole.
    static void DescribeClass(cClassDescriptor& d)
    {
        using T = cArcUnit;
        d.AddProperty(cProperty::InitString<&T::GetName, &T::SetName>("Name"));
        d.AddProperty(cProperty::InitBool<&T::GetActive, &T::SetActive>("Active"));
        d.AddProperty(cProperty::InitInt<&T::GetCount, &T::SetCount>("Count"));
        d.AddProperty(cProperty::InitFloat<&T::GetSpeed, &T::SetSpeed>("Speed"));
        d.AddProperty(cProperty::InitVec2<&T::GetOffset, &T::SetOffset>("Offset"));
        d.AddProperty(cProperty::InitVec3<&T::GetPosition, &T::SetPosition>("Position"));
        d.AddProperty(cProperty::InitColor<&T::GetTint, &T::SetTint>("Tint"));
        d.AddProperty(cProperty::InitQuat<&T::GetTurn, &T::SetTurn>("Turn"));
        // Transient keeps Secret out of the written text, and an entry of that name is passed over
        // on reading.
        d.AddProperty(cProperty::InitInt<&T::GetSecret, &T::SetSecret>("Secret"))
            ->SetAttribute(kAttributeTransient, new cAttribute);
        d.AddProperty(cProperty::InitObjectPtr<&T::GetChild, &T::SetChild>("Child"));
        d.AddProperty(cProperty::InitObjectPtr<&T::GetPlain, &T::SetPlain>("Plain"));
        d.AddProperty(cProperty::InitObjectRef<&T::GetTarget, &T::SetTarget>("Target"));
        d.AddProperty(
            cProperty::InitObjectPtrList<&T::GetPartCount, &T::GetPart, &T::InsertPart, &T::RemovePart, &T::SwapParts>(
                "Parts"));
        d.AddProperty(
            cProperty::InitObjectRefList<&T::GetLinkCount, &T::GetLink, &T::InsertLink, &T::RemoveLink, &T::SwapLinks>(
                "Links"));
        // Fill-in-place makes the archive read into the object the unit already holds instead of
        // making a new one, so the address stays the same.
        d.AddProperty(cProperty::InitObjectPtr<&T::GetFixed, &T::SetFixed>("Fixed"))
            ->SetAttribute(kAttributeFillInPlace, new cAttribute);
        d.AddProperty(
            cProperty::InitObjectPtrList<&T::GetSlotCount, &T::GetSlot, &T::InsertSlot, &T::RemoveSlot, &T::SwapSlots>(
                "Slots"))
            ->SetAttribute(kAttributeFillInPlace, new cAttribute);
    }

    cString m_Name;
    bool m_Active = false;
    int32_t m_Count = 0;
    float m_Speed = 0.0f;
    tVec2 m_Offset;
    tVec3 m_Position;
    uint32_t m_Tint = 0;
    tQuat m_Turn;
    int32_t m_Secret = 0;
    cArcPart* m_Child = nullptr;
    cArcPlain* m_Plain = nullptr;
    tObjectRef<> m_Target;
    tPtrArray<cObject*> m_Parts;
    tObjectRefArray<> m_Links;
    cArcPart* m_Fixed = nullptr;
    tPtrArray<cObject*> m_Slots;
};

// Refers to its parts; deletes Target while MustDelete says so, and Owned always, as an attack order
// deletes a target made for it alone.
class cArcOrder : public cObject
{
public:
    QV_DECLARE_DESCRIPTOR(cArcOrder)
    cArcOrder() = default;
    cArcOrder(const cArcOrder&) = delete;
    // Must agree with the attributes set in DescribeClass: Target goes only while MustDelete is
    // true, Owned goes regardless. Deleting null is harmless when a reference holds nothing.
    ~cArcOrder() override
    {
        if (m_MustDelete)
            delete m_Target.Get();
        delete m_Owned.Get();
    }

    tObjectRef<>* GetTarget() { return &m_Target; }
    virtual void SetTarget(const tObjectRef<>& v) { m_Target = v; }
    tObjectRef<>* GetOwned() { return &m_Owned; }
    virtual void SetOwned(const tObjectRef<>& v) { m_Owned = v; }
    bool GetMustDelete() const { return m_MustDelete; }
    virtual void SetMustDelete(bool v) { m_MustDelete = v; }

    static void DescribeClass(cClassDescriptor& d)
    {
        using T = cArcOrder;
        // The attribute names the bool property that decides whether this reference owns its
        // object. The archive needs it when it weighs unclaimed objects; if it disagreed with the
        // destructor, a part could be released under the order or left with nobody to delete it.
        d.AddProperty(cProperty::InitObjectRef<&T::GetTarget, &T::SetTarget>("Target"))
            ->SetAttribute(kAttributeOwnedReference, new cNameAttribute("MustDelete"));
        d.AddProperty(cProperty::InitObjectRef<&T::GetOwned, &T::SetOwned>("Owned"))
            ->SetAttribute(kAttributeOwnedReference, new cNameAttribute(""));
        d.AddProperty(cProperty::InitBool<&T::GetMustDelete, &T::SetMustDelete>("MustDelete"));
    }

    tObjectRef<> m_Target;
    tObjectRef<> m_Owned;
    bool m_MustDelete = false;
};

// Not offered as creatable.
class cArcAbstract : public cReferencedObject
{
public:
    QV_DECLARE_DESCRIPTOR(cArcAbstract)
};
} // namespace

// Creatable classes can be made by name while reading. cArcAbstract is InstanceOnly: it is
// registered, so its name is known, but the reader gets no instance, which is the case the
// skipping tests need.
QV_DEFINE_DESCRIPTOR(cArcPart, cReferencedObject, Creatable, &cArcPart::DescribeClass)
QV_DEFINE_DESCRIPTOR(cArcPlain, cObject, Creatable, &cArcPlain::DescribeClass)
QV_DEFINE_DESCRIPTOR(cArcUnit, cReferencedObject, Creatable, &cArcUnit::DescribeClass)
QV_DEFINE_DESCRIPTOR(cArcOrder, cObject, Creatable, &cArcOrder::DescribeClass)
QV_DEFINE_DESCRIPTOR(cArcAbstract, cReferencedObject, InstanceOnly)

namespace
{
// Reading creates classes by name, so they must be registered. The library's own list runs first so
// that its class ids stay as they are; the test classes register again after a test that destroyed
// the registry.
void RegisterArchiveClasses()
{
    QvClassLists::RegisterThrough<QvClassLists::eCut::Objects>();
    cArcPart::GetClassDescriptor();
    cArcPlain::GetClassDescriptor();
    cArcUnit::GetClassDescriptor();
    cArcOrder::GetClassDescriptor();
    cArcAbstract::GetClassDescriptor();
}

class ArchiveClasses : public ::testing::Environment
{
    void SetUp() override { RegisterArchiveClasses(); }
};
// Runs while statics are built, before the tests start. GoogleTest takes ownership of the
// environment, so the pointer is neither used nor deleted here.
[[maybe_unused]] ::testing::Environment* const g_ArchiveClasses = ::testing::AddGlobalTestEnvironment(new ArchiveClasses);

class InfArchive : public ::testing::Test
{
protected:
    void SetUp() override { RegisterArchiveClasses(); }
};

TEST_F(InfArchive, WritesEveryValueKindAsTheEntriesOfItsSection)
{
    cArcUnit unit;
    unit.m_Name = "Big Tank";
    unit.m_Active = true;
    // 16777217 is 2^24 + 1, the first whole number a 32-bit float cannot hold; it becomes 16777216
    // in the text and stays so in the copy.
    unit.m_Count = 16777217; // ints go through a 32-bit float
    unit.m_Speed = 0.25f;
    unit.m_Offset = tVec2(1.0f, -2.0f);
    unit.m_Position = tVec3(1.0f, 2.5f, -3.0f);
    unit.m_Tint = 0x80FF0000u; // alpha 128, red 255
    unit.m_Turn = tQuat(0.0f, 0.0f, 0.5f, 0.75f);
    // Set so that a transient property wrongly written would show as an extra line in the text.
    unit.m_Secret = 7;

    // The plain entries come first, then a blank line, then the sections. An empty pointer still
    // gets a section, with NULL as its class, and an empty list one with no elements. The tint
    // stands alpha first: 0x80FF0000 gives 128, 255, 0, 0. The name with a blank in it is quoted,
    // while a plain B in the next test is not.
    EXPECT_EQ(WriteText(&unit), Crlf("\n"
                                     "[: cArcUnit]\n"
                                     "{\n"
                                     "\t_RefID = 1\n"
                                     "\tName = \"Big Tank\"\n"
                                     "\tActive = 1\n"
                                     "\tCount = 16777216\n"
                                     "\tSpeed = 0.25\n"
                                     "\tOffset = 1, -2\n"
                                     "\tPosition = 1, 2.5, -3\n"
                                     "\tTint = 128, 255, 0, 0\n"
                                     "\tTurn = 0, 0, 0.5, 0.75\n"
                                     "\n"
                                     "\t[Child : NULL]\n"
                                     "\t{\n"
                                     "\n"
                                     "\t}\n"
                                     "\t[Plain : NULL]\n"
                                     "\t{\n"
                                     "\n"
                                     "\t}\n"
                                     "\t[Target : NULL]\n"
                                     "\t{\n"
                                     "\n"
                                     "\t}\n"
                                     "\t[Parts *]\n"
                                     "\t{\n"
                                     "\n"
                                     "\t}\n"
                                     "\t[Links *]\n"
                                     "\t{\n"
                                     "\n"
                                     "\t}\n"
                                     "\t[Fixed : NULL]\n"
                                     "\t{\n"
                                     "\n"
                                     "\t}\n"
                                     "\t[Slots *]\n"
                                     "\t{\n"
                                     "\n"
                                     "\t}\n"
                                     "}\n"));

    // Read back: every value as written (the int as its float), the transient one untouched.
    cArcUnit copy;
    // Neither the default 0 nor the written unit's 7, so both a reset and a stray read would show.
    copy.m_Secret = 3;
    cInfArchive archive;
    ReadInto(archive, WriteText(&unit), &copy);
    EXPECT_EQ(Std(copy.m_Name), "Big Tank");
    EXPECT_TRUE(copy.m_Active);
    EXPECT_EQ(copy.m_Count, 16777216);
    EXPECT_EQ(copy.m_Speed, 0.25f);
    EXPECT_EQ(copy.m_Offset, unit.m_Offset);
    EXPECT_EQ(copy.m_Position, unit.m_Position);
    EXPECT_EQ(copy.m_Tint, unit.m_Tint);
    EXPECT_EQ(copy.m_Turn, unit.m_Turn);
    EXPECT_EQ(copy.m_Secret, 3);
}

TEST_F(InfArchive, OwnedAndReferencedObjectIsStoredOnceAndReadBackAsOne)
{
    const int alive = cArcPart::s_Alive;
    cArcUnit unit;
    unit.m_Child = new cArcPart;
    unit.m_Child->m_Name = "B";
    unit.m_Target = unit.m_Child;
    unit.m_Links.Add(tObjectRef<>(&unit)); // a reference to the object being written

    // The unit takes number 1 and its child 2 when they are first written, so the later Target is
    // only "- 2" and the link back to the unit only "- 1".
    const std::string text = WriteText(&unit);
    EXPECT_NE(text.find(Crlf("\t[Child : cArcPart]\n"
                             "\t{\n"
                             "\t\t_RefID = 2\n"
                             "\t\tName = B\n"
                             "\t\tValue = 0\n"
                             "\n"
                             "\t}\n")),
              std::string::npos)
        << text;
    EXPECT_NE(text.find(Crlf("\t[Target - 2]\n\t{\n\n\t}\n")), std::string::npos) << text;
    EXPECT_NE(text.find(Crlf("\t[Links *]\n\t{\n\n\t\t[- 1]\n")), std::string::npos) << text;

    cInfArchive archive;
    cInfFile file("unit.inf", Q(text));
    cInfArchiveContext context{&archive, file.GetRoot().GetSection(0), cInfArchiveContext::kReading};
    // ReadRoot makes the object from the section's class, where ReadInto fills one the test holds;
    // the caller then owns the result and deletes it.
    cObject* root = archive.ReadRoot(context);
    auto* copy = dynamic_cast<cArcUnit*>(root);
    ASSERT_NE(copy, nullptr);
    // One part belongs to the unit written and one to the copy; a second reading of the referenced
    // part would make it 3.
    EXPECT_EQ(cArcPart::s_Alive, alive + 2);
    ASSERT_NE(copy->m_Child, nullptr);
    EXPECT_EQ(Std(copy->m_Child->m_Name), "B");
    EXPECT_EQ(copy->m_Target.Get(), copy->m_Child);
    ASSERT_EQ(copy->m_Links.GetCount(), 1);
    EXPECT_EQ(copy->m_Links[0].Get(), copy);
    // Everything read has its owner: nothing goes.
    archive.DeleteUnclaimedObjects();
    EXPECT_EQ(cArcPart::s_Alive, alive + 2);
    delete root;
}

TEST_F(InfArchive, PlainObjectReachedTwiceIsWrittenTwiceAndNullKeepsTheOldValue)
{
    cArcUnit unit;
    unit.m_Plain = new cArcPlain;
    unit.m_Plain->m_Size = 2.0f;
    unit.m_Parts.Add(unit.m_Plain);
    const std::string text = WriteText(&unit);
    // Taken out again before the unit goes, since its destructor deletes both Plain and the
    // members of Parts and would delete this object twice.
    unit.m_Parts.SetCount(0); // owned once in truth

    EXPECT_NE(text.find(Crlf("\t[Plain : cArcPlain]\n\t{\n\t\tSize = 2\n")), std::string::npos) << text;
    EXPECT_NE(text.find(Crlf("\t\t[: cArcPlain]\n\t\t{\n\t\t\tSize = 2\n")), std::string::npos) << text;
    cArcUnit copy;
    cInfArchive archive;
    ReadInto(archive, text, &copy);
    ASSERT_NE(copy.m_Plain, nullptr);
    ASSERT_EQ(copy.m_Parts.GetCount(), 1);
    // Without a number the two sections cannot be known as one object, so the copy gets two, each
    // with its own owner.
    EXPECT_NE(copy.m_Parts[0], copy.m_Plain);
    EXPECT_EQ(dynamic_cast<cArcPlain*>(copy.m_Parts[0])->m_Size, 2.0f);

    // "Plain : NULL" leaves the property as it was.
    cArcPlain* kept = copy.m_Plain;
    cInfArchive again;
    ReadInto(again, "[: cArcUnit]\n{\n\t[Plain : NULL]\n\t{\n\t}\n}\n", &copy);
    EXPECT_EQ(copy.m_Plain, kept);
}

TEST_F(InfArchive, ReadsEntriesByKindLeniently)
{
    struct Case
    {
        const char* entry;
        const char* property;
        const char* shown;
    };
    // Numbers are cut toward zero before use: 1.9 counts as 1 and so as true, -3.7 as -3. Tint is
    // read alpha first from a list of numbers, so 128 alone fills the alpha, and 300 there becomes
    // 300 - 256 = 44; the shown text puts alpha last. A quoted tint is read red first, and its
    // missing alpha becomes 255.
    const Case kCases[] = {
        {"Active = 2", "Active", "false"},
        {"Active = 1.9", "Active", "true"},
        {"Active = true", "Active", "false"},
        {"Count = -3.7", "Count", "-3"},
        {"Count = 99999999999", "Count", "-2147483648"},
        {"Name = 5", "Name", ""}, // a number has no text
        {"Position = 1", "Position", "1,0,0"}, // short entries: the missing values are 0
        {"Position = \"1,2,3\"", "Position", "1,2,3"},
        {"Offset = \"4\"", "Offset", "4,0"},
        {"Tint = 128", "Tint", "0,0,0,128"},
        {"Tint = 300, 1, 2, 3", "Tint", "1,2,3,44"}, // each number cut to its low 8 bits
        {"Tint = \"10,20,30\"", "Tint", "10,20,30,255"},
        {"Secret = 5", "Secret", "0"},    // transient
        {"Nothing = 5", "Count", "0"},    // no such property
        {"Child = 5", "Child", "NULL"},   // objects come as sections
        {"Count = 1\nCount = 2", "Count", "2"}, // the later entry wins
    };
    // The binary form's entries are read from its bytes, not from nodes: the same values.
    for (const bool binary : {false, true})
        for (const Case& c : kCases)
        {
            SCOPED_TRACE(std::string(c.entry) + (binary ? " (binary)" : ""));
            // New for each row, so a property the entry does not reach shows its starting value.
            cArcUnit unit;
            cInfArchive archive;
            ReadInto(archive, std::string("[: cArcUnit]\n{\n") + c.entry + "\n}\n", &unit, binary);
            EXPECT_EQ(Std(cArcUnit::GetClassDescriptor()->FindProperty(c.property)->GetValueAsText(&unit)), c.shown);
        }

    cArcUnit unit;
    cInfArchive archive;
    ReadInto(archive, "[: cArcUnit]\n{\nTurn = 1, 2\n}\n", &unit);
    EXPECT_EQ(unit.m_Turn, tQuat(1.0f, 2.0f, 0.0f, 0.0f));
}

// What a key's value cannot be is named at the section holding it, and the value is read as said there;
// a sound value says nothing.
TEST_F(InfArchive, NamesAValueItsPropertyCannotTakeWhereItIsRead)
{
    struct Case
    {
        const char* entry;
        const char* property;
        // A null here means the value is not compared, only the report.
        const char* shown;
        const char* report; // empty: none
    };
    // The report quotes the number as the 32-bit float it was read into: 4294967296 shows as
    // 4.29497e+09, and a number past the float range as -inf. Cutting off a fraction, as in -3.7,
    // is not reported. A key the class does not know is reported, but _RefID and the transient
    // Secret are known and stay silent.
    const Case kCases[] = {
        {"Active = 1", "Active", "true", ""},
        {"Active = 0", "Active", "false", ""},
        {"Active = 2", "Active", "false", "Active = 2 is not 0 or 1; it reads as 0"},
        {"Active = 4294967296", "Active", "false", "Active = 4.29497e+09 is not 0 or 1; it reads as 0"},
        {"Active = true", "Active", "false", "Active = \"true\" is not 0 or 1; it reads as 0"},
        {"Count = -3.7", "Count", "-3", ""},
        {"Count = 99999999999", "Count", "-2147483648",
         "Count = 1e+11 is past the range of a whole number; it reads as -2147483648"},
        {"Speed = -1000000000000000000000000000000000000000", "Speed", nullptr,
         "Speed = -inf is not a finite number"},
        {"Nothing = 5", "Count", "0", "the key Nothing is none of cArcUnit's: it is not read"},
        {"_RefID = 3", "Count", "0", ""},
        {"Secret = 5", "Secret", "0", ""}, // transient: known, not read
    };
    for (const bool binary : {false, true})
        for (const Case& c : kCases)
        {
            SCOPED_TRACE(std::string(c.entry) + (binary ? " (binary)" : ""));
            // Nothing hands the log to the archive: it gathers what is reported while it exists,
            // so it must be made before the read, and a new one per row keeps the rows apart.
            cInfProblemLog log;
            cArcUnit unit;
            cInfArchive archive;
            ReadInto(archive, std::string("\n[: cArcUnit]\n{\n") + c.entry + "\n}\n", &unit, binary);
            if (c.shown != nullptr)
            {
                EXPECT_EQ(Std(cArcUnit::GetClassDescriptor()->FindProperty(c.property)->GetValueAsText(&unit)), c.shown);
            }
            if (std::string(c.report).empty())
            {
                EXPECT_TRUE(log.GetProblems().empty()) << Std(cInfProblemLog::Describe(log.GetProblems()[0]));
                continue;
            }
            ASSERT_EQ(log.GetProblems().size(), 1u);
            EXPECT_EQ(Std(log.GetProblems()[0].Message), c.report);
            EXPECT_FALSE(log.GetProblems()[0].Fatal);
            // The section's header line; a binary form keeps no lines.
            EXPECT_EQ(log.GetProblems()[0].Line, binary ? 0 : 2);
        }
}

// Reads elements that are new, null and given by number. Three is made inside Links and is later
// named by "- 3" in Parts, which then owns it. New has no number and takes no place in the
// reference table, so the table ends with 3 entries.
TEST_F(InfArchive, ListOfNewNullAndNumberedElements)
{
    const int alive = cArcPart::s_Alive;
    cInfArchive archive;
    cInfFile file("list.inf", Q(Crlf("[: cArcUnit]\n{\n"
                                     "[Links *] { [: cArcPart] { _RefID = 3\nName = Three\n} }\n"
                                     "[Parts *] { [: cArcPart] { Name = New\n} [: NULL] { } [- 3] { } }\n"
                                     "[Target - 2] { }\n"
                                     "}\n")));
    cInfArchiveContext context{&archive, file.GetRoot().GetSection(0), cInfArchiveContext::kReading};
    auto* unit = dynamic_cast<cArcUnit*>(archive.ReadRoot(context));
    ASSERT_NE(unit, nullptr);
    // The first number 3 made numbers 1 and 2 null entries.
    ASSERT_EQ(archive.GetRefTable().GetCount(), 3);
    // Positions count from 0 and numbers from 1, so position 1 is number 2, the one Target asks
    // for and finds null.
    EXPECT_EQ(archive.GetRefTable().GetObjectAt(1), nullptr);
    EXPECT_EQ(unit->m_Target.Get(), nullptr);
    ASSERT_EQ(unit->m_Parts.GetCount(), 3);
    EXPECT_EQ(Std(dynamic_cast<cArcPart*>(unit->m_Parts[0])->m_Name), "New");
    EXPECT_EQ(unit->m_Parts[1], nullptr);
    ASSERT_EQ(unit->m_Links.GetCount(), 1);
    EXPECT_EQ(unit->m_Parts[2], unit->m_Links[0].Get());
    EXPECT_EQ(Std(dynamic_cast<cArcPart*>(unit->m_Parts[2])->m_Name), "Three");
    archive.DeleteUnclaimedObjects(); // the list of parts owns Three
    EXPECT_EQ(cArcPart::s_Alive, alive + 2);
    delete unit;
}

// Numbers 1 and 2 lie inside the section of an unknown class and 3 on a class that cannot be
// created. The skipped sections still use up their numbers, so the Child that is read later gets 3
// at position 2. A link to 2 finds an entry with no object; 0, -1 and 99999999999 name no entry.
// Each such link still takes its place as null, which makes five.
TEST_F(InfArchive, SkipsUnknownAndUncreatableClassesKeepingTheNumbersInPlace)
{
    // The skipped sub-trees of the binary form are counted from its bytes.
    for (const bool binary : {false, true})
    {
        SCOPED_TRACE(binary ? "binary" : "text");
        const int alive = cArcPart::s_Alive;
        cArcUnit unit;
        unit.m_Plain = new cArcPlain;
        cArcPlain* plain = unit.m_Plain;
        cInfArchive archive;
        ReadInto(archive,
                 "[: cArcUnit]\n{\n"
                 "[Plain : cNoSuchClass] { _RefID = 1\n[Inner : cArcPart] { _RefID = 2\n} }\n"
                 "[Child : cArcAbstract] { _RefID = 3\n}\n"
                 "[Target : cObject] { }\n"
                 "[Child : cArcPart] { _RefID = 3\nName = Kept\n}\n"
                 "[Links *] { [- 3] { } [- 2] { } [- 0] { } [- -1] { } [- 99999999999] { } }\n"
                 "[Parts *] { [: cArcAbstract] { } }\n"
                 "}\n",
                 &unit, binary);
        // An unknown class leaves the property with the object it had.
        EXPECT_EQ(unit.m_Plain, plain);
        EXPECT_EQ(unit.m_Target.Get(), nullptr);
        ASSERT_NE(unit.m_Child, nullptr);
        EXPECT_EQ(Std(unit.m_Child->m_Name), "Kept");
        ASSERT_EQ(archive.GetRefTable().GetCount(), 3);
        EXPECT_EQ(archive.GetRefTable().GetObjectAt(2), unit.m_Child);
        ASSERT_EQ(unit.m_Links.GetCount(), 5);
        EXPECT_EQ(unit.m_Links[0].Get(), unit.m_Child);
        for (int32_t i = 1; i < 5; ++i)
            EXPECT_EQ(unit.m_Links[i].Get(), nullptr) << i;
        // An element that cannot be created stays in the list as null, so the places after it do
        // not shift.
        ASSERT_EQ(unit.m_Parts.GetCount(), 1);
        EXPECT_EQ(unit.m_Parts[0], nullptr);
        // Only Kept was made; the part inside the unknown class's section was not, although its
        // own class can be created.
        EXPECT_EQ(cArcPart::s_Alive, alive + 1);
    }
}

TEST_F(InfArchive, HugeReferenceNumberTakesTheNextNumberWithoutPadding)
{
    // Padding the table up to such a number would mean a billion null entries in the first row.
    // The part takes the next free number instead, here 1, as "[Target - 1]" confirms. A negative
    // number is treated alike.
    for (const char* number : {"1000000000", "99999999999", "-5"})
    {
        SCOPED_TRACE(number);
        cArcUnit unit;
        cInfArchive archive;
        ReadInto(archive, std::string("[: cArcUnit]\n{\n[Child : cArcPart] { _RefID = ") + number +
                              "\n}\n[Target - 1] { }\n}\n",
                 &unit);
        EXPECT_EQ(archive.GetRefTable().GetCount(), 1);
        ASSERT_NE(unit.m_Child, nullptr);
        EXPECT_EQ(unit.m_Target.Get(), unit.m_Child);
    }
}

TEST_F(InfArchive, ObjectsNoOwnerTookAreReleased)
{
    const int parts = cArcPart::s_Alive;
    const int plains = cArcPlain::s_Alive;
    cArcUnit unit;
    cInfArchive archive;
    ReadInto(archive,
             "[: cArcUnit]\n{\n"
             "[Nowhere : cArcPart] { Name = Lost\n}\n"        // no such property, no number
             "[Child : cArcPlain] { }\n"                      // a class the setter refuses
             "[Target : cArcPlain] { }\n"                     // a reference cannot hold a plain object
             "[Links *] { [: cArcPlain] { } [: cArcPart] { _RefID = 1\n} }\n"
             "[Nowhere : cArcPart] { _RefID = 2\n}\n"         // numbered: a back reference may still take it
             "[Links2 *] { [: cArcPart] { } }\n"              // a list on no property is skipped whole
             "}\n",
             &unit);
    // The plain objects have no number by which a later reference could take them, so they are
    // released during the read, without waiting for DeleteUnclaimedObjects.
    EXPECT_EQ(cArcPlain::s_Alive, plains);
    EXPECT_EQ(unit.m_Child, nullptr);
    // The refused element leaves a null link behind, so the part after it is still at place 1.
    ASSERT_EQ(unit.m_Links.GetCount(), 2);
    EXPECT_EQ(unit.m_Links[0].Get(), nullptr);
    ASSERT_NE(unit.m_Links[1].Get(), nullptr);
    // Lost is gone already; the parts numbered 1 and 2 stay for now because a later section might
    // still name them.
    EXPECT_EQ(cArcPart::s_Alive, parts + 2);

    // The element of a list of references alone, and the numbered object that nothing took, go; their
    // references read null.
    archive.DeleteUnclaimedObjects();
    EXPECT_EQ(cArcPart::s_Alive, parts);
    EXPECT_EQ(unit.m_Links[1].Get(), nullptr);
    // Entries are emptied and not removed, so the numbers of the others keep their meaning: the
    // count is still 2.
    EXPECT_EQ(archive.GetRefTable().GetObjectAt(0), nullptr);
    EXPECT_EQ(archive.GetRefTable().GetCount(), 2);
}

// Number 1 has one reference from Links, and Child owns it. Number 2 has no owner, but two
// references, which is enough for the archive to keep it.
TEST_F(InfArchive, DeleteUnclaimedObjectsSparesOwnedAndTwiceReferencedObjects)
{
    for (const bool binary : {false, true})
    {
        SCOPED_TRACE(binary ? "binary" : "text");
        const int alive = cArcPart::s_Alive;
        cArcUnit unit;
        cInfArchive archive;
        // 1 is met in a list of references and then owned through a back reference; 2 is referenced twice.
        ReadInto(archive,
                 "[: cArcUnit]\n{\n"
                 "[Links *] { [: cArcPart] { _RefID = 1\n} [: cArcPart] { _RefID = 2\n} [- 2] { } }\n"
                 "[Child - 1] { }\n"
                 "}\n",
                 &unit, binary);
        archive.DeleteUnclaimedObjects();
        EXPECT_EQ(cArcPart::s_Alive, alive + 2);
        ASSERT_NE(unit.m_Child, nullptr);
        EXPECT_EQ(unit.m_Links[0].Get(), unit.m_Child);
        cReferencedObject* twice = unit.m_Links[1].Get();
        ASSERT_NE(twice, nullptr);
        EXPECT_EQ(unit.m_Links[2].Get(), twice);
        delete twice; // referenced only: nobody else deletes it
    }
}

TEST_F(InfArchive, AnUnclaimedObjectGoesWhateverItsOwnReferencesUnlessTwoFromOutsideHoldIt)
{
    // Number 1 names no property, owns a part and points at itself twice, as an entity's parts and
    // groups do; the root's links are the references from outside.
    struct sCase
    {
        const char* outside;
        bool stays;
    };
    // No reference from outside, then one, then two; only the last count keeps the object, whose
    // two links to itself do not help it.
    for (const sCase& c : {sCase{"", false}, sCase{"[- 1] { }", false}, sCase{"[- 1] { } [- 1] { }", true}})
    {
        SCOPED_TRACE(c.outside);
        const int alive = cArcPart::s_Alive;
        cArcUnit unit;
        cInfArchive archive;
        ReadInto(archive,
                 std::string("[: cArcUnit]\n{\n"
                             "[Nowhere : cArcUnit] { _RefID = 1\n[Parts *] { [: cArcPart] { } }\n"
                             "[Links *] { [- 1] { } [- 1] { } } }\n"
                             "[Links *] { ") +
                     c.outside + " }\n}\n",
                 &unit);
        // The part inside number 1 is the witness: its unit owns it, so the count falls back
        // exactly when number 1 is deleted.
        EXPECT_EQ(cArcPart::s_Alive, alive + 1);
        archive.DeleteUnclaimedObjects();
        EXPECT_EQ(cArcPart::s_Alive, alive + (c.stays ? 1 : 0));
        // The list is empty, holds a link that now reads null, or holds the object that stayed.
        cReferencedObject* kept = unit.m_Links.GetCount() > 0 ? unit.m_Links[0].Get() : nullptr;
        EXPECT_EQ(kept != nullptr, c.stays);
        delete kept; // referenced only: nobody else deletes it
    }
}

TEST_F(InfArchive, WhatAnUnclaimedObjectHeldByReferenceGoesWithIt)
{
    // The refused unit holds a part through a reference only, as a seat holds its soldier: the part's
    // claim is the unit's and ends with it. Numbered against their order, the part is weighed first.
    struct sCase
    {
        const char* holderNumber;
        const char* partNumber;
        const char* outside;
        bool stays;
    };
    // The second row numbers the holder 5 and its part 2, so going through the table in order
    // meets the part while its holder is still there. The result must be the same.
    for (const sCase& c : {sCase{"1", "2", "", false}, sCase{"5", "2", "", false}})
    {
        SCOPED_TRACE(std::string(c.holderNumber) + " " + c.partNumber + " " + c.outside);
        const int parts = cArcPart::s_Alive;
        cArcUnit unit;
        cInfArchive archive;
        ReadInto(archive,
                 std::string("[: cArcUnit]\n{\n[Nowhere : cArcUnit] { _RefID = ") + c.holderNumber +
                     "\n[Target : cArcPart] { _RefID = " + c.partNumber + "\n} }\n[Links *] { " + c.outside +
                     " }\n}\n",
                 &unit);
        EXPECT_EQ(cArcPart::s_Alive, parts + 1);
        archive.DeleteUnclaimedObjects();
        EXPECT_EQ(cArcPart::s_Alive, parts + (c.stays ? 1 : 0));
        auto* kept = static_cast<cArcUnit*>(unit.m_Links.GetCount() > 0 ? unit.m_Links[0].Get() : nullptr);
        EXPECT_EQ(kept != nullptr, c.stays);
        if (kept != nullptr)
            delete kept->m_Target.Get(); // referenced only: nobody else deletes them
        delete kept;
    }
}

TEST_F(InfArchive, APartWithoutANumberThatOnlyAReferenceTookIsWeighedAsANumberedOneIs)
{
    // No back reference can name such a part, and no holder here owns it: it goes whatever holds it.
    for (const char* body : {
             "[Nowhere : cArcUnit] { _RefID = 1\n[Target : cArcPart] { } }",
             "[Nowhere : cArcUnit] { _RefID = 1\n[Links *] { [: cArcPart] { } } }",
             "[Links *] { [: cArcPart] { } }",
             // A holder that stays but only refers to the part: nothing would ever release it.
             "[Nowhere : cArcUnit] { _RefID = 1\n[Target : cArcPart] { } }\n[Links *] { [- 1] { } [- 1] { } }",
             "[Target : cArcPart] { }",
         })
    {
        SCOPED_TRACE(body);
        const int parts = cArcPart::s_Alive;
        cArcUnit unit;
        cInfArchive archive;
        ReadInto(archive, std::string("[: cArcUnit]\n{\n") + body + "\n}\n", &unit);
        EXPECT_EQ(cArcPart::s_Alive, parts + 1);
        archive.DeleteUnclaimedObjects();
        EXPECT_EQ(cArcPart::s_Alive, parts);
        EXPECT_EQ(unit.m_Target.Get(), nullptr);
        // Only the fourth body leaves a unit to delete: two links keep number 1. In the others the
        // list is empty or its link reads null.
        delete (unit.m_Links.GetCount() > 0 ? unit.m_Links[0].Get() : nullptr);
    }
}

TEST_F(InfArchive, AReferenceKeepsWhatItTookOnlyWhenItsHolderOwnsIt)
{
    // An order in the caller's unit, or in a numbered unit that two references keep, refers to a part
    // written inside it or named by number; it owns the part while MustDelete says so (an entry, wherever
    // it stands), and Owned always.
    struct sCase
    {
        const char* order;
        bool stays;
    };
    // Number 7 names no property, and the two links to it keep it, so the order inside is released
    // only with this unit. The %s is the place where the order's text goes in.
    const char* const inNumberedUnit = "[Nowhere : cArcUnit] { _RefID = 7\n[Parts *] { %s } }\n[Links *] { [- 7] { } [- 7] { } }";
    for (const bool numberedHolder : {false, true})
        for (const sCase& c : {
                 // In the second row MustDelete is not written and keeps its default, false. In
                 // the fourth it follows the Target section, so ownership can be judged only after
                 // the order is read as a whole.
                 sCase{"[: cArcOrder] { MustDelete = 0\n[Target : cArcPart] { } }", false},
                 sCase{"[: cArcOrder] { [Target : cArcPart] { _RefID = 2\n} }", false},
                 sCase{"[: cArcOrder] { MustDelete = 1\n[Target : cArcPart] { } }", true},
                 sCase{"[: cArcOrder] { [Target : cArcPart] { _RefID = 2\n}\nMustDelete = 1 }", true},
                 sCase{"[: cArcOrder] { [Owned : cArcPart] { } }", true},
                 // Named by a number only the order's reference takes.
                 sCase{"[: cArcOrder] { MustDelete = 1\n[Target - 3] { } }", true},
                 sCase{"[: cArcOrder] { MustDelete = 0\n[Target - 3] { } }", false},
             })
        {
            std::string order = c.order;
            std::string body = "[Parts *] { " + order + " }";
            if (numberedHolder)
            {
                body = inNumberedUnit;
                body.replace(body.find("%s"), 2, order);
            }
            // Number 3 is made first, so that "- 3" finds it. It names no property, so it goes
            // unless the order takes it. That leaves one part in every staying row: the order's
            // own or the spare.
            body = "[Spare : cArcPart] { _RefID = 3\n}\n" + body;
            SCOPED_TRACE(body);
            const int parts = cArcPart::s_Alive;
            {
                cArcUnit unit;
                cInfArchive archive;
                ReadInto(archive, "[: cArcUnit]\n{\n" + body + "\n}\n", &unit);
                // Called before DeleteUnclaimedObjects, as that weighs the references, and one
                // that still waits holds no object yet.
                archive.ResolveForwardReferences();
                archive.DeleteUnclaimedObjects();
                // The spare part counts only where the order took it.
                EXPECT_EQ(cArcPart::s_Alive, parts + (c.stays ? 1 : 0));
                auto* kept = static_cast<cArcUnit*>(unit.m_Links.GetCount() > 0 ? unit.m_Links[0].Get() : nullptr);
                EXPECT_EQ(kept != nullptr, numberedHolder);
                delete kept;
            }
            // What stayed went with its owner.
            EXPECT_EQ(cArcPart::s_Alive, parts);
        }
}

TEST_F(InfArchive, FillInPlaceReadsIntoTheObjectsAlreadyHeld)
{
    const int alive = cArcPart::s_Alive;
    cArcUnit unit;
    unit.m_Fixed = new cArcPart;
    cArcPart* fixed = unit.m_Fixed;
    auto* slotPart = new cArcPart;
    auto* slotPlain = new cArcPlain;
    unit.m_Slots.Add(slotPart);
    unit.m_Slots.Add(slotPlain);
    cInfArchive archive;
    // The class named for Fixed does not exist and does not matter, since no object is made. Slots
    // finds the held objects by class and not by place: the text has the plain one first, the unit
    // holds it second. The third element finds no second part to fill and is dropped, so the list
    // stays at two.
    ReadInto(archive,
             "[: cArcUnit]\n{\n"
             "[Fixed : cNoSuchClass] { _RefID = 1\nName = Filled\n}\n"
             "[Slots *] { [: cArcPlain] { Size = 2\n} [: cArcPart] { _RefID = 2\nName = Slot\n} [: cArcPart] { } }\n"
             "[Target - 1] { }\n"
             "}\n",
             &unit);
    EXPECT_EQ(unit.m_Fixed, fixed);
    EXPECT_EQ(Std(fixed->m_Name), "Filled");
    // An object filled in place takes the number from its section too, so references can name it.
    EXPECT_EQ(unit.m_Target.Get(), fixed);
    ASSERT_EQ(unit.m_Slots.GetCount(), 2);
    EXPECT_EQ(slotPlain->m_Size, 2.0f);
    EXPECT_EQ(Std(slotPart->m_Name), "Slot");
    EXPECT_EQ(archive.GetRefTable().GetObjectAt(1), slotPart);
    archive.DeleteUnclaimedObjects();
    EXPECT_EQ(cArcPart::s_Alive, alive + 2);

    // A list naming only a later element reads into it.
    auto* second = new cArcPart;
    cArcUnit partial;
    // The unit's own plain object comes first, so the element for a part has to pass it by.
    partial.m_Slots.Add(new cArcPlain);
    partial.m_Slots.Add(second);
    cInfArchive third;
    ReadInto(third, "[: cArcUnit]\n{\n[Slots *] { [: cArcPart] { Name = Later\n} }\n}\n", &partial);
    EXPECT_EQ(Std(second->m_Name), "Later");

    // A fill-in-place property that holds nothing reads nothing.
    cArcUnit empty;
    cInfArchive again;
    ReadInto(again, "[: cArcUnit]\n{\n[Fixed : cArcPart] { Name = X\n}\n}\n", &empty);
    EXPECT_EQ(empty.m_Fixed, nullptr);
    EXPECT_EQ(cArcPart::s_Alive, alive + 3);
}

TEST_F(InfArchive, OwnershipCycleOfPlainObjectsFailsTheWriteInsteadOfDroppingAnObject)
{
    auto* plain = new cArcPlain;
    // An object that owns itself. It has no number, so the writer cannot tell that it has met it
    // before and goes down again at every step, until the limit of 256 stops it.
    plain->m_Next = plain;
    std::string failure;
    try
    {
        WriteText(plain);
    }
    catch (cException* error)
    {
        // Thrown by pointer, so whoever catches it deletes it, after the text has been copied out.
        failure = Std(error->GetText());
        delete error;
    }
    // The destructor deletes m_Next, so the loop has to be cut or plain would be deleted again
    // from within itself.
    plain->m_Next = nullptr;
    delete plain;
    EXPECT_NE(failure.find("cArcPlain"), std::string::npos) << failure;
    EXPECT_NE(failure.find("nests deeper than 256 objects"), std::string::npos) << failure;
}

// Three units that each know the others, written as three sections of one file the way a level writes its
// entities: each section holds only its own unit, however they refer to each other.
TEST_F(InfArchive, ObjectsWrittenLaterAreNamedByNumberWhereverMetFirstAndResolvedOnceRead)
{
    cArcUnit units[3];
    for (int32_t i = 0; i < 3; ++i)
        units[i].m_Count = 10 + i;
    // The first refers forward to the third; the second lists all three, the later ones first.
    units[0].m_Target = &units[2];
    units[1].m_Target = &units[0];
    units[1].m_Links.Add(tObjectRef<>(&units[2]));
    units[1].m_Links.Add(tObjectRef<>(&units[1]));
    units[1].m_Links.Add(tObjectRef<>(&units[0]));
    units[2].m_Target = &units[1];
    units[2].m_Child = new cArcPart;
    units[2].m_Child->m_Value = 7;
    // The part lies inside the third unit, which is written after this one, so the link is met
    // before the section that owns the part.
    units[0].m_Links.Add(tObjectRef<>(units[2].m_Child));
    cInfFile written;
    {
        cInfArchive archive;
        cInfArchiveContext context{&archive, &written.GetRoot(), cInfArchiveContext::kWriting};
        // All three are announced before the first is written. Otherwise the first unit's Target
        // would put the third in full inside it.
        for (cArcUnit& unit : units)
            archive.WriteLater(&unit);
        for (cArcUnit& unit : units)
            archive.WriteNamed(context, &unit, "");
    }
    ASSERT_EQ(written.GetRoot().GetSectionCount(), 3);
    const std::string text = Std(written.WriteText());
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(Std(written.GetRoot().GetSection(i)->Name), ": cArcUnit") << text;
    // No unit inside another.
    EXPECT_EQ(text.find("\t[Target : cArcUnit]"), std::string::npos) << text;
    // Only nested sections are indented, so the tab keeps this search from matching the three at
    // the top.
    EXPECT_EQ(text.find("\t[: cArcUnit]"), std::string::npos) << text;

    for (const cString& form : {written.WriteText(), written.WriteBinary()})
    {
        cInfFile file("units.inf", form);
        cInfArchive archive;
        cArcUnit* read[3] = {};
        // One archive reads all three sections, because the numbers run through the whole file.
        for (int32_t i = 0; i < 3; ++i)
        {
            cInfArchiveContext context{&archive, file.GetRoot().GetSection(i), cInfArchiveContext::kReading};
            read[i] = dynamic_cast<cArcUnit*>(archive.ReadRoot(context));
            ASSERT_NE(read[i], nullptr);
        }
        // Until every section is read, the forward ones wait.
        EXPECT_EQ(read[0]->m_Target.Get(), nullptr);
        archive.ResolveForwardReferences();
        archive.DeleteUnclaimedObjects();
        EXPECT_EQ(read[0]->m_Count, 10);
        EXPECT_EQ(read[0]->m_Target.Get(), read[2]);
        EXPECT_EQ(read[1]->m_Target.Get(), read[0]);
        EXPECT_EQ(read[2]->m_Target.Get(), read[1]);
        ASSERT_EQ(read[1]->m_Links.GetCount(), 3);
        EXPECT_EQ(read[1]->m_Links[0].Get(), read[2]);
        EXPECT_EQ(read[1]->m_Links[1].Get(), read[1]);
        EXPECT_EQ(read[1]->m_Links[2].Get(), read[0]);
        ASSERT_NE(read[2]->m_Child, nullptr);
        EXPECT_EQ(read[2]->m_Child->m_Value, 7);
        ASSERT_EQ(read[0]->m_Links.GetCount(), 1);
        EXPECT_EQ(read[0]->m_Links[0].Get(), read[2]->m_Child);
        for (cArcUnit* unit : read)
            delete unit;
    }
}

// A checksum writes one owner whose references name units written nowhere: the later test names the units by
// number exactly as entering each of them would, and what it refuses is written in full where met.
TEST_F(InfArchive, ObjectsTheLaterTestAcceptsAreNamedByNumberAsEnteredOnes)
{
    cArcUnit units[3];
    units[0].m_Target = &units[1];
    units[0].m_Links.Add(tObjectRef<>(&units[2]));
    units[0].m_Links.Add(tObjectRef<>(&units[1]));
    // Marks by which the units can be found in the text; a unit named only by number leaves no
    // Count behind.
    units[1].m_Count = 11;
    units[2].m_Count = 12;
    enum class eLater { Entered, Test, TestRefusingTheLast };
    // Writes the first unit alone, with the other units made known in one of three ways, and
    // returns the text. The archive and file are new each time, so the numbering starts over and
    // the texts can be compared.
    auto write = [&](eLater how) {
        cInfFile written;
        cInfArchive archive;
        cInfArchiveContext context{&archive, &written.GetRoot(), cInfArchiveContext::kWriting};
        if (how == eLater::Entered)
            for (cArcUnit& unit : units)
                archive.WriteLater(&unit);
        else
            archive.WriteLaterEvery([&, how](const cReferencedObject& object) {
                return dynamic_cast<const cArcUnit*>(&object) != nullptr &&
                       (how == eLater::Test || &object != &units[2]);
            });
        archive.WriteNamed(context, &units[0], "");
        return Std(written.WriteText());
    };
    const std::string entered = write(eLater::Entered);
    EXPECT_EQ(entered.find("\t[Target : cArcUnit]"), std::string::npos) << entered;
    EXPECT_EQ(write(eLater::Test), entered);
    const std::string refusing = write(eLater::TestRefusingTheLast);
    // The refused unit is written in full where the first link meets it, so its 12 shows; the
    // second is still only a number, so 11 does not.
    EXPECT_NE(refusing.find("Count = 12"), std::string::npos) << refusing;
    EXPECT_EQ(refusing.find("Count = 11"), std::string::npos) << refusing;
}

// 1,000 units in one owner's list, each referring back and forth to others.
cArcUnit* MakeWorld()
{
    // The caller owns the world; deleting it deletes the units, as they are in its Parts.
    auto* world = new cArcUnit;
    constexpr int32_t kCount = 1000;
    for (int32_t i = 0; i < kCount; ++i)
    {
        auto* unit = new cArcUnit;
        unit->m_Count = i;
        unit->m_Name.Format("Unit %d", i);
        // 0.5 and the eighths up to 999 / 8 = 124.875 are exact in a float, so they can be
        // compared without a tolerance after the round trip.
        unit->m_Position = tVec3(float(i), 0.5f, -float(i) / 8.0f);
        unit->m_Tint = 0xFF000000u | uint32_t(i);
        // 0, 3, 6 up to 999: 334 units get a part, the 334 in the table count later.
        if (i % 3 == 0)
        {
            unit->m_Child = new cArcPart;
            unit->m_Child->m_Value = i;
        }
        world->m_Parts.Add(unit);
    }
    // A second pass, because targets may lie later in the list and must exist before they can be
    // named.
    for (int32_t i = 0; i < kCount; ++i)
    {
        // Unit 20 targets 27, whose own target is 16. 995 + 7 wraps round to 2. Units 1 to 4 and 6
        // to 9 get no target, so null references are covered too.
        auto* unit = static_cast<cArcUnit*>(world->m_Parts[i]);
        // Mostly earlier units; every fifth a later one, whose own target is earlier again, so that
        // objects met first through a reference nest only one level deep.
        if (i % 5 == 0)
            unit->m_Target = static_cast<cArcUnit*>(world->m_Parts[(i + 7) % kCount]);
        else if (i >= 11)
            unit->m_Target = static_cast<cArcUnit*>(world->m_Parts[i - 11]);
        // Unit 0 links to itself, 999 to 499. This link must be first and the part's second, as
        // ExpectSameWorld looks at them by place.
        unit->m_Links.Add(tObjectRef<>(static_cast<cArcUnit*>(world->m_Parts[i / 2])));
        if (unit->m_Child != nullptr)
            unit->m_Links.Add(tObjectRef<>(unit->m_Child));
    }
    return world;
}

// The units of both worlds hold the same values and refer to the units of the same places.
void ExpectSameWorld(cArcUnit& expected, cArcUnit& actual)
{
    ASSERT_EQ(actual.m_Parts.GetCount(), expected.m_Parts.GetCount());
    // Addresses differ between the worlds, so a reference is compared by the place its unit has in
    // its own world's list.
    std::unordered_map<const cObject*, int32_t> expectedPlace;
    std::unordered_map<const cObject*, int32_t> actualPlace;
    for (int32_t i = 0; i < expected.m_Parts.GetCount(); ++i)
    {
        expectedPlace[expected.m_Parts[i]] = i;
        actualPlace[actual.m_Parts[i]] = i;
    }
    const auto place = [](std::unordered_map<const cObject*, int32_t>& places, const cObject* object) {
        const auto found = places.find(object);
        // -1 for null and for objects that are not units of the list; the parts are therefore
        // compared directly further down.
        return found == places.end() ? -1 : found->second;
    };
    for (int32_t i = 0; i < expected.m_Parts.GetCount(); ++i)
    {
        SCOPED_TRACE(i);
        auto* e = static_cast<cArcUnit*>(expected.m_Parts[i]);
        auto* a = dynamic_cast<cArcUnit*>(actual.m_Parts[i]);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(Std(a->m_Name), Std(e->m_Name));
        EXPECT_EQ(a->m_Count, e->m_Count);
        EXPECT_EQ(a->m_Position, e->m_Position);
        EXPECT_EQ(a->m_Tint, e->m_Tint);
        EXPECT_EQ(place(actualPlace, a->m_Target.Get()), place(expectedPlace, e->m_Target.Get()));
        ASSERT_EQ(a->m_Links.GetCount(), e->m_Links.GetCount());
        // Needs a link in every unit, as MakeWorld gives.
        EXPECT_EQ(place(actualPlace, a->m_Links[0].Get()), place(expectedPlace, e->m_Links[0].Get()));
        ASSERT_EQ(a->m_Child != nullptr, e->m_Child != nullptr);
        if (e->m_Child != nullptr)
        {
            EXPECT_EQ(a->m_Child->m_Value, e->m_Child->m_Value);
            // Compared by address within the copy: the link and the owner must have got one
            // object, not two of equal value.
            EXPECT_EQ(a->m_Links[1].Get(), a->m_Child);
        }
    }
}

TEST_F(InfArchive, ThousandObjectsWithReferencesRoundTripInTextAndBinaryForm)
{
    const int alive = cArcPart::s_Alive;
    cArcUnit* world = MakeWorld();
    cInfFile written;
    {
        cInfArchive archive;
        cInfArchiveContext context{&archive, &written.GetRoot(), cInfArchiveContext::kWriting};
        archive.WriteNamed(context, world, "");
        // The world itself, its 1000 units and the 334 parts, each numbered once however often it
        // is referred to.
        EXPECT_EQ(archive.GetRefTable().GetCount(), 1 + 1000 + 334);
    }
    const cString forms[] = {written.WriteText(), written.WriteBinary()};
    for (const cString& form : forms)
    {
        cInfFile file("world.inf", form);
        cInfArchive archive;
        cInfArchiveContext context{&archive, file.GetRoot().GetSection(0), cInfArchiveContext::kReading};
        cObject* read = archive.ReadRoot(context);
        ASSERT_NE(dynamic_cast<cArcUnit*>(read), nullptr);
        archive.DeleteUnclaimedObjects();
        ExpectSameWorld(*world, *static_cast<cArcUnit*>(read));
        // form is a reference into forms, so its address tells which of the two is being read.
        if (&form == &forms[1])
        {
            // The binary form's entries were read from its bytes: the nodes as they lie hold none.
            int32_t sections = 0;
            int32_t entries = 0;
            // Walks the fields Sections and Entries themselves, because GetSection and GetEntry
            // would make the nodes on the way and spoil the count. It is a std::function so that
            // it can call itself.
            const std::function<void(const cInfSection&)> count = [&](const cInfSection& section) {
                ++sections;
                entries += section.Entries.GetCount();
                for (const cInfSection* child : section.Sections)
                    count(*child);
            };
            count(*file.GetRoot().Sections[0]);
            // The units alone are 1000 sections, so the walk has really gone down the tree before
            // entries is expected to be 0.
            EXPECT_GT(sections, 1000);
            EXPECT_EQ(entries, 0);
            // A later look makes them as before.
            EXPECT_EQ(file.GetRoot().GetSection(0)->GetEntry(0)->Name, cString("_RefID"));
        }
        delete read;
    }
    delete world;
    EXPECT_EQ(cArcPart::s_Alive, alive);
}

TEST_F(InfArchive, OneArchiveReadingTwoBinaryDocumentsFindsEachKeysOwnProperty)
{
    // String 1 of the first document is "Count", of the second "Name": a lookup kept from the first
    // must not serve the second.
    cInfArchive archive;
    cArcUnit first;
    ReadInto(archive, "[: cArcUnit]\n{\nCount = 5\n}\n", &first, true);
    cArcUnit second;
    ReadInto(archive, "[: cArcUnit]\n{\nName = x\n}\n", &second, true);
    EXPECT_EQ(first.m_Count, 5);
    EXPECT_EQ(Std(second.m_Name), "x");
    EXPECT_EQ(second.m_Count, 0);
    // One key of one document read into two classes: each its own property, the transient one not at all.
    cInfFile text("two.inf", Q(Crlf("[: cArcUnit]\n{\nName = a\nSecret = 7\n}\n[: cArcPart]\n{\nName = b\n}\n")));
    // Both sections come from one file, so "Name" is one string for both; what is remembered for a
    // key has to be kept per class as well.
    cInfFile file("two.inf", text.WriteBinary());
    cArcUnit unit;
    cArcPart part;
    cInfArchiveContext unitContext{&archive, file.GetRoot().GetSection(0), cInfArchiveContext::kReading};
    // Fills the object given, without creating one, so unit and part can live on the stack.
    archive.ReadObject(unitContext, &unit);
    cInfArchiveContext partContext{&archive, file.GetRoot().GetSection(1), cInfArchiveContext::kReading};
    archive.ReadObject(partContext, &part);
    EXPECT_EQ(Std(unit.m_Name), "a");
    EXPECT_EQ(unit.m_Secret, 0);
    EXPECT_EQ(Std(part.m_Name), "b");
}

TEST_F(InfArchive, ObjectsSaveAndLoadThemselvesThroughTheArchive)
{
    Platform::TemporaryDirectory folder;
    const cString path = Q(folder.GetPath() + "/Unit.inf");
    cArcUnit unit;
    unit.m_Name = "Saved";
    unit.m_Child = new cArcPart;
    unit.m_Target = unit.m_Child;
    unit.SaveToFile(path);

    cArcUnit loaded;
    EXPECT_TRUE(loaded.LoadFromFile(path));
    EXPECT_EQ(Std(loaded.m_Name), "Saved");
    ASSERT_NE(loaded.m_Child, nullptr);
    EXPECT_EQ(loaded.m_Target.Get(), loaded.m_Child);

    // The binary form is recognised by its first word.
    cInfFile binary(path);
    // The file has been read into binary before it is overwritten at the same path.
    binary.WriteBinaryFile(path);
    cArcUnit fromBinary;
    EXPECT_TRUE(fromBinary.LoadFromFile(path));
    EXPECT_EQ(Std(fromBinary.m_Name), "Saved");

    cArcUnit untouched;
    untouched.m_Name = "Before";
    EXPECT_FALSE(untouched.LoadFromFile(Q(folder.GetPath() + "/Missing.inf")));
    {
        // The block closes the file before LoadFromFile opens it. The entry stands in no section,
        // so there is no object to read, and "Root" must not reach the name.
        cFile empty(Q(folder.GetPath() + "/Empty.inf"), cFile::kAccessWrite);
        empty.WriteLine("Name = Root");
    }
    EXPECT_FALSE(untouched.LoadFromFile(Q(folder.GetPath() + "/Empty.inf")));
    // Holds after both failed loads: a failure leaves the object as it was.
    EXPECT_EQ(Std(untouched.m_Name), "Before");
}
} // namespace
