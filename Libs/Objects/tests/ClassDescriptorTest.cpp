/*
 * Tests class descriptors and the registry that finds them by name or by id: fixed ids, ancestry,
 * paths, creation by name and failed lookups. A descriptor is built when its class is first asked
 * for, after those of its bases, and takes its id then, so ids depend on the order of first use.
 * The registry is state that the tests share, and one of them empties it and registers the listed
 * classes again.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <vector>

#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/ClassRegistry.h"
#include "Libs/Objects/IdentifiedObject.h"
#include "Libs/Objects/Object.h"
#include "Libs/Objects/Sender.h"
#include "Source/ClassLists.h"

namespace
{
// A small tree of the tests' own: an abstract class and a three-level chain with data of its own.
class cTestAbstract : public cObject
{
public:
    QV_DECLARE_DESCRIPTOR(cTestAbstract)
    virtual int Answer() const = 0;
};

// The five doubles add 40 bytes, so the size of this class and of those below it differs clearly
// from that of a bare cObject.
class cTestBase : public cObject
{
public:
    QV_DECLARE_DESCRIPTOR(cTestBase)
    double m_Payload[5] = {};
};

class cTestDerived : public cTestBase
{
public:
    QV_DECLARE_DESCRIPTOR(cTestDerived)
};

// The end of the chain: asking for this descriptor alone also builds those of cTestDerived and
// cTestBase.
class cTestDeepDerived : public cTestDerived
{
public:
    QV_DECLARE_DESCRIPTOR(cTestDeepDerived)
    int m_More = 0;
};

// Registers itself under a name that is already taken.
class cTestImpostor : public cObject
{
};
} // namespace

// Each line names a class, its base and whether it is offered for creation. The ancestor, path and
// kinship tests read these bases back.
QV_DEFINE_DESCRIPTOR(cTestAbstract, cObject, NotCreatable)
QV_DEFINE_DESCRIPTOR(cTestBase, cObject, Creatable)
QV_DEFINE_DESCRIPTOR(cTestDerived, cTestBase, Creatable)
QV_DEFINE_DESCRIPTOR(cTestDeepDerived, cTestDerived, Creatable)

namespace
{
struct GoldenClass
{
    const char* name;
    // Equal to the row's index, because ids count up from 0 in the order of registration. A class
    // put in the middle of the list would therefore shift the ids of those after it.
    uint32_t id;
};

// The ids that object identifiers and the network's class numbers rely on: a change here breaks
// saved ids and play between builds.
constexpr GoldenClass kGoldenClasses[] = {
    {"cObject", 0},
    {"cReferencedObject", 1},
    {"cIdentifiedObject", 2},
    {"cAttribute", 3},
    {"cClassAttribute", 4},
    {"cEnumAttribute", 5},
    {"cMinMaxAttribute", 6},
    {"cSender", 7},
    {"cSender1", 8},
    {"cSender2", 9},
    {"cEditorAttribute", 10},
    {"cFileNameAttribute", 11},
    {"cDirNameAttribute", 12},
    {"cColorEditAttribute", 13},
    {"cSetting", 14},
    {"cStringSetting", 15},
    {"cStringSettingDir", 16},
    {"cStringSettingFile", 17},
    {"cNumberSetting", 18},
    {"cColorSetting", 19},
    {"cSettings", 20},
    {"cLogProperty", 21},
    {"cMessageParameter", 22},
    {"cEvent::cCallBack", 23},
    {"cEvent::cCallBackVoid", 24},
    {"cEvent::cCallBackDWord", 25},
    {"cEvent::cCallBackRoot", 26},
    {"cEvent::cCallBackObject", 27},
    {"cInt", 28},
    {"cFloato", 29},
    {"cStringo", 30},
    {"cVec3o", 31},
    {"cBoolo", 32},
    {"cSchedulerDump", 33},
    {"cVirtualTimeManagerDump", 34},
    {"cTargetClassDump", 35},
    {"cTimerGroupDump", 36},
    {"cRandom", 37},
};

// Copies the ids into a standard vector, so that one EXPECT_EQ compares length, order and values
// and prints both lists when they differ.
std::vector<uint32_t> Ids(const tArray<uint32_t>& ids)
{
    return std::vector<uint32_t>(ids.begin(), ids.end());
}

// Registers nothing itself: the listed classes must already be in the registry, in table order and
// ahead of any other class, when this test starts.
TEST(ClassRegistry, GivesTheListedClassesTheirFixedIds)
{
    for (const GoldenClass& golden : kGoldenClasses)
    {
        SCOPED_TRACE(golden.name);
        cClassDescriptor* byName = cClassRegistry::FindClass(golden.name);
        ASSERT_NE(byName, nullptr);
        EXPECT_EQ(byName->GetClassId(), golden.id);
        // Both lookups must end at the same descriptor object, not just at two with equal
        // contents.
        EXPECT_EQ(cClassRegistry::GetClassById(golden.id), byName);
        EXPECT_EQ(byName->GetName(), golden.name);
    }
}

TEST(ClassRegistry, RebuildsTheSameIdsAfterDestroy)
{
    // Puts the tests' own classes into the registry before it is emptied. If Destroy left them
    // behind, the count after the new registration would be larger than the table.
    cTestDeepDerived::GetClassDescriptor();
    cClassRegistry::Destroy();

    EXPECT_EQ(cClassRegistry::FindClass("cObject"), nullptr);
    EXPECT_EQ(cClassRegistry::GetClassById(0), nullptr);

    // The list registers exactly the classes of the table, in its order.
    QvClassLists::RegisterThrough<QvClassLists::eCut::Objects>();
    // The table holds ids 0 to 37, so the map must hold 38 names. A class added to the list fails
    // here until the table has a row for it.
    EXPECT_EQ(cClassRegistry::GetNameMap().GetCount(), int32_t(std::size(kGoldenClasses)));
    for (const GoldenClass& golden : kGoldenClasses)
    {
        SCOPED_TRACE(golden.name);
        ASSERT_NE(cClassRegistry::FindClass(golden.name), nullptr);
        EXPECT_EQ(cClassRegistry::FindClass(golden.name)->GetClassId(), golden.id);
    }
    // The class's own accessor must follow the rebuild: one that still gave the descriptor from
    // before Destroy would disagree with the registry.
    EXPECT_EQ(cSender2::GetClassDescriptor(), cClassRegistry::FindClass("cSender2"));
    // Running the list again changes nothing.
    QvClassLists::RegisterThrough<QvClassLists::eCut::Objects>();
    EXPECT_EQ(cClassRegistry::GetNameMap().GetCount(), int32_t(std::size(kGoldenClasses)));
}

TEST(ClassDescriptor, AncestorIdsRunFromTheRootToTheClass)
{
    EXPECT_EQ(Ids(cObject::GetClassDescriptor()->GetAncestorIds()), (std::vector<uint32_t>{0}));
    EXPECT_EQ(Ids(cSender::GetClassDescriptor()->GetAncestorIds()), (std::vector<uint32_t>{0, 7}));
    // Only the direct line counts: cSender2 (9) lies below cSender (7) and cObject (0), while its
    // sibling cSender1 (8) stays out.
    EXPECT_EQ(Ids(cSender2::GetClassDescriptor()->GetAncestorIds()), (std::vector<uint32_t>{0, 7, 9}));
    EXPECT_EQ(Ids(cIdentifiedObject::GetClassDescriptor()->GetAncestorIds()), (std::vector<uint32_t>{0, 1, 2}));

    // Asking for the deepest class first builds its bases first, so every base has a smaller id.
    cClassDescriptor* deep = cTestDeepDerived::GetClassDescriptor();
    // The ids of the test classes depend on what was built before them, so they are read at run
    // time and only their relative order is checked.
    const uint32_t base = cTestBase::GetClassDescriptor()->GetClassId();
    const uint32_t derived = cTestDerived::GetClassDescriptor()->GetClassId();
    EXPECT_EQ(Ids(deep->GetAncestorIds()), (std::vector<uint32_t>{0, base, derived, deep->GetClassId()}));
    EXPECT_LT(base, derived);
    EXPECT_LT(derived, deep->GetClassId());
}

TEST(ClassDescriptor, IsKindOfFollowsTheAncestors)
{
    struct Case
    {
        cClassDescriptor* descriptor;
        cClassDescriptor* other;
        bool expected;
    };
    cClassDescriptor* object = cObject::GetClassDescriptor();
    cClassDescriptor* sender = cSender::GetClassDescriptor();
    cClassDescriptor* sender1 = cSender1::GetClassDescriptor();
    cClassDescriptor* sender2 = cSender2::GetClassDescriptor();
    cClassDescriptor* deep = cTestDeepDerived::GetClassDescriptor();
    // The true rows pair a class with itself and with near and distant bases. The false rows take
    // a base against its derived class, two siblings, separate branches and null.
    const Case kCases[] = {
        {object, object, true},  {sender1, sender1, true}, {sender1, sender, true},
        {sender1, object, true}, {deep, cTestBase::GetClassDescriptor(), true},
        {sender, sender1, false}, {object, sender, false}, {sender1, sender2, false},
        {deep, sender, false},   {sender, nullptr, false},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.descriptor->GetName().GetText());
        EXPECT_EQ(c.descriptor->IsKindOf(c.other), c.expected);
    }
}

TEST(ClassDescriptor, ListsDirectlyDerivedClassesInBuildOrder)
{
    const tArray<cClassDescriptor*>& derived = cSender::GetClassDescriptor()->GetDerivedClasses();
    // Only direct children count, and cSender1 comes first because its id, 8, was given before the
    // 9 of cSender2.
    ASSERT_EQ(derived.GetCount(), 2);
    EXPECT_EQ(derived[0], cSender1::GetClassDescriptor());
    EXPECT_EQ(derived[1], cSender2::GetClassDescriptor());
    EXPECT_TRUE(cSender1::GetClassDescriptor()->GetDerivedClasses().IsEmpty());

    cClassDescriptor* root = cObject::GetClassDescriptor();
    // Just a lower bound, since the tests' own classes also derive from cObject and join its list
    // once built. The first entry is fixed: cReferencedObject has id 1, right after the root.
    ASSERT_GE(root->GetDerivedClasses().GetCount(), 1);
    EXPECT_EQ(root->GetDerivedClasses()[0], cReferencedObject::GetClassDescriptor());
    EXPECT_EQ(root->GetBase(), nullptr);
    EXPECT_EQ(cSender1::GetClassDescriptor()->GetBase(), cSender::GetClassDescriptor());
}

TEST(ClassDescriptor, PathNamesTheBasesBelowTheRoot)
{
    // The root adds nothing to a path, so its own is empty; each level below it adds a slash and
    // the class name.
    EXPECT_EQ(cObject::GetClassDescriptor()->GetPath(), "");
    EXPECT_EQ(cSender::GetClassDescriptor()->GetPath(), "/cSender");
    EXPECT_EQ(cSender1::GetClassDescriptor()->GetPath(), "/cSender/cSender1");
    EXPECT_EQ(cReferencedObject::GetClassDescriptor()->GetPath(), "/cReferencedObject");
    EXPECT_EQ(cIdentifiedObject::GetClassDescriptor()->GetPath(), "/cReferencedObject/cIdentifiedObject");
    EXPECT_EQ(cTestDeepDerived::GetClassDescriptor()->GetPath(), "/cTestBase/cTestDerived/cTestDeepDerived");
}

TEST(ClassRegistry, CreatesByClassName)
{
    cTestDerived::GetClassDescriptor();
    // Needed for the lookup by name: the row for cTestAbstract holds null instead of a descriptor,
    // so nothing else in this test would build it.
    cTestAbstract::GetClassDescriptor();
    struct Case
    {
        const char* name;
        cClassDescriptor* made; // descriptor of the instance, null when none is made
        bool creatable;
    };
    // Being offered as creatable and yielding an instance are checked apart: cObject is not
    // offered but still gives one, while the three rows with null give none.
    const Case kCases[] = {
        {"cObject", cObject::GetClassDescriptor(), false}, // a bare root, though not offered
        {"cSender1", cSender1::GetClassDescriptor(), true},
        {"cTestDerived", cTestDerived::GetClassDescriptor(), true},
        {"cTestAbstract", nullptr, false},
        {"cIdentifiedObject", cIdentifiedObject::GetClassDescriptor(), true},
        {"cAttribute", cAttribute::GetClassDescriptor(), true},
        {"cEnumAttribute", nullptr, false},
        {"cClassAttribute", nullptr, false},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        cClassDescriptor* descriptor = cClassRegistry::FindClass(c.name);
        ASSERT_NE(descriptor, nullptr);
        EXPECT_EQ(descriptor->IsCreatable(), c.creatable);
        // Owns the instance for this turn of the loop; the null from the rows without an instance
        // is fine for unique_ptr.
        std::unique_ptr<cObject> object(descriptor->CreateInstance());
        EXPECT_EQ(object ? object->GetDescriptor() : nullptr, c.made);
    }
}

TEST(ClassRegistry, UnknownNamesAndIdsGiveNull)
{
    // Names must match exactly: "cobject" differs only in letter case and "cSender1 " only by a
    // trailing space.
    for (const char* name : {"cNoSuchClass", "", "cobject", "cSender1 "})
    {
        SCOPED_TRACE(name);
        EXPECT_EQ(cClassRegistry::FindClass(name), nullptr);
    }
    // The whole length counts: a name with a zero inside is not the name before the zero.
    EXPECT_EQ(cClassRegistry::FindClass(cString("cSender1\0x", 10)), nullptr);
    EXPECT_EQ(cClassRegistry::GetClassById(0xFFFFFFFFu), nullptr);
    EXPECT_EQ(cClassRegistry::GetClassById(100000), nullptr);
}

// A second class under a taken name must not replace the first in the lookup by name, yet it still
// gets an id of its own and is found by that.
TEST(ClassRegistry, KeepsTheFirstDescriptorOfAName)
{
    cClassDescriptor* impostor = tClassDescriptor<cTestImpostor, cObject, eClassCreation::Creatable>::Get("cSender");
    EXPECT_EQ(cClassRegistry::FindClass("cSender"), cSender::GetClassDescriptor());
    EXPECT_EQ(cClassRegistry::GetClassById(impostor->GetClassId()), impostor);
}

TEST(ClassDescriptor, ReportsInstanceSizeAndHoldsNoPropertiesOrDataOfItsOwn)
{
    cClassDescriptor* deep = cTestDeepDerived::GetClassDescriptor();
    // The size must be that of the most derived class, with the inherited payload and m_More, not
    // that of a base.
    EXPECT_EQ(deep->GetObjectSize(), sizeof(cTestDeepDerived));
    EXPECT_EQ(cObject::GetClassDescriptor()->GetObjectSize(), sizeof(cObject));

    EXPECT_TRUE(deep->GetAllPropertyNames().IsEmpty());
    EXPECT_EQ(deep->FindProperty("Name"), nullptr);
    // Overriding a name that no base declares gives null and must not leave an entry behind, which
    // is why the name list is checked again afterwards.
    EXPECT_EQ(deep->OverrideProperty("Name"), nullptr);
    EXPECT_TRUE(deep->GetAllPropertyNames().IsEmpty());
    EXPECT_EQ(deep->GetClassData(2), nullptr);
}
} // namespace
