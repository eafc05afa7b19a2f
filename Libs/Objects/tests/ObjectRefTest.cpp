#include <gtest/gtest.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "InfTestSupport.h"
#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/IdentifiedObject.h"
#include "Libs/Objects/ObjectRefArray.h"
#include "Libs/Objects/Property.h"
#include "Libs/Objects/Sender.h"
#include "Libs/Objects/Setting.h"

using InfTest::cReports;
using InfTest::Std;

namespace
{
class cTestTarget : public cIdentifiedObject
{
public:
    QV_DECLARE_DESCRIPTOR(cTestTarget)
};

// Records what its target tells it while dying, and what it saw of the target then.
class cTestListener : public tObjectRef<>
{
public:
    using tObjectRef<>::tObjectRef;
    void OnTargetDyingFirst() override { Events.push_back(Get() != nullptr ? "first" : "first without target"); }
    void OnTargetDying() override
    {
        Events.push_back(Get() != nullptr ? "dying" : "dying without target");
        if (Other != nullptr)
        {
            delete Other; // a link that takes another one down with it
            Other = nullptr;
        }
        if (Retarget != nullptr)
            Assign(Retarget);
    }
    std::vector<std::string> Events;
    tObjectRef<>* Other = nullptr;
    cReferencedObject* Retarget = nullptr;
};

struct Record
{
    int32_t value = 0;
    tObjectRef<cTestTarget> target;
};

// Every reference that points somewhere is entered exactly once, by its address, in its target.
void ExpectEntered(const tObjectRef<>& reference)
{
    if (reference.Get() == nullptr)
        return;
    int entries = 0;
    for (const tObjectRef<>* entry : reference.Get()->GetReferrers())
        entries += entry == &reference ? 1 : 0;
    EXPECT_EQ(entries, 1);
}
} // namespace

QV_DEFINE_DESCRIPTOR(cTestTarget, cIdentifiedObject, Creatable)

namespace
{
TEST(ObjectRef, TargetDeathNullsEveryReference)
{
    auto* target = new cReferencedObject;
    tObjectRef<> a(target);
    tObjectRef<> b;
    b = target;
    EXPECT_EQ(target->GetReferrers().GetCount(), 2);
    {
        // A copy enters the list, and leaves it when it dies.
        tObjectRef<> copy(a);
        EXPECT_EQ(target->GetReferrers().GetCount(), 3);
        ExpectEntered(copy);
    }
    EXPECT_EQ(target->GetReferrers().GetCount(), 2);
    target->Destroy();
    EXPECT_EQ(a.Get(), nullptr);
    EXPECT_FALSE(b);
}

TEST(ObjectRef, RemovalMovesTheLastReferrerForward)
{
    cReferencedObject target;
    auto* first = new tObjectRef<>(&target);
    tObjectRef<> second(&target);
    tObjectRef<> third(&target);
    delete first;
    ASSERT_EQ(target.GetReferrers().GetCount(), 2);
    EXPECT_EQ(target.GetReferrers()[0], &third);
    EXPECT_EQ(target.GetReferrers()[1], &second);
    // Reassigning to the same target changes nothing; to another, it moves over.
    second = &target;
    EXPECT_EQ(target.GetReferrers().GetCount(), 2);
    cReferencedObject other;
    second = &other;
    EXPECT_EQ(target.GetReferrers().GetCount(), 1);
    ExpectEntered(second);
}

TEST(ObjectRef, LeavingInAnyOrderKeepsTheListAMovedLastEntryGives)
{
    // A model of the list: a leaving reference's place takes the last entry. Every third from the oldest,
    // then the rest from the newest, then every other that is left.
    constexpr int32_t kCount = 40;
    cReferencedObject target;
    std::vector<std::unique_ptr<tObjectRef<>>> references;
    std::vector<tObjectRef<>*> model;
    for (int32_t i = 0; i < kCount; ++i)
    {
        references.push_back(std::make_unique<tObjectRef<>>(&target));
        model.push_back(references.back().get());
    }
    std::vector<int32_t> order;
    for (int32_t i = 0; i < kCount; i += 3)
        order.push_back(i);
    for (int32_t i = kCount - 1; i >= 0; --i)
        if (i % 3 != 0 && i % 2 == 0)
            order.push_back(i);
    for (int32_t i = 0; i < kCount; ++i)
        if (i % 3 != 0 && i % 2 != 0)
            order.push_back(i);
    for (const int32_t leaving : order)
    {
        tObjectRef<>* reference = references[size_t(leaving)].get();
        const auto at = std::find(model.begin(), model.end(), reference);
        ASSERT_NE(at, model.end());
        *at = model.back();
        model.pop_back();
        // Half leave by dying, half by pointing elsewhere.
        cReferencedObject elsewhere;
        if (leaving % 2 == 0)
            references[size_t(leaving)].reset();
        else
            *reference = &elsewhere;
        ASSERT_EQ(target.GetReferrers().GetCount(), int32_t(model.size())) << leaving;
        for (size_t i = 0; i < model.size(); ++i)
            ASSERT_EQ(target.GetReferrers()[int32_t(i)], model[i]) << leaving << " " << i;
    }
}

TEST(ObjectRef, GrowingArraysReenterEveryReferenceAtItsNewAddress)
{
    auto* target = new cTestTarget;
    tObjectRefArray<cTestTarget> references;
    tRecordArray<Record> records;
    for (int32_t i = 0; i < 3; ++i)
        references.Add(tObjectRef<cTestTarget>(target));
    EXPECT_EQ(references.GetCapacity(), 4);
    references.Reserve(40);
    ASSERT_EQ(target->GetReferrers().GetCount(), 3);
    for (const tObjectRef<cTestTarget>& reference : references)
        ExpectEntered(reference);

    // Grow one element at a time past several moves, in records too, with inserts and swaps between.
    for (int32_t i = 0; i < 50; ++i)
    {
        references.Add(tObjectRef<cTestTarget>(i % 2 == 0 ? target : nullptr));
        records.Add(Record{i, tObjectRef<cTestTarget>(target)});
    }
    references.Insert(references[0], 1);
    records.Insert(Record{-1, tObjectRef<cTestTarget>(target)}, 0);
    references.Swap(0, 52);
    records.Swap(3, 7);
    records.RemoveAt(10);
    references.SetCount(30);
    references.GrowIfFull();
    int32_t pointing = 0;
    for (const tObjectRef<cTestTarget>& reference : references)
    {
        ExpectEntered(reference);
        pointing += reference.Get() != nullptr ? 1 : 0;
    }
    for (const Record& record : records)
        ExpectEntered(record.target);
    EXPECT_EQ(target->GetReferrers().GetCount(), pointing + records.GetCount());

    tRecordArray<Record> copy = records;
    EXPECT_EQ(target->GetReferrers().GetCount(), pointing + 2 * records.GetCount());

    target->Destroy();
    for (const tObjectRef<cTestTarget>& reference : references)
        EXPECT_EQ(reference.Get(), nullptr);
    for (const Record& record : records)
        EXPECT_EQ(record.target.Get(), nullptr);
    for (const Record& record : copy)
        EXPECT_EQ(record.target.Get(), nullptr);
}

TEST(ObjectRef, DyingTargetWarnsFirstAndSurvivesChangesToItsList)
{
    cReferencedObject elsewhere;
    auto* target = new cReferencedObject;
    cTestListener link(target);
    auto* doomed = new cTestListener(target); // deleted by link while the target dies
    link.Other = doomed;
    cTestListener mover(target);
    mover.Retarget = &elsewhere;
    tObjectRef<> plain(target);
    delete target;

    EXPECT_EQ(link.Events, (std::vector<std::string>{"first", "dying"}));
    EXPECT_EQ(link.Get(), nullptr);
    EXPECT_EQ(mover.Get(), &elsewhere); // pointed elsewhere while told, so it stays there
    ExpectEntered(mover);
    EXPECT_EQ(plain.Get(), nullptr);
}

TEST(IdentifiedObject, IdsAreClassAndSerial)
{
    const uint32_t k = cIdentifiedObject::GetClassDescriptor()->GetClassId();
    const uint32_t c = cTestTarget::GetClassDescriptor()->GetClassId();
    // In the constructor the object is still a cIdentifiedObject, whatever its final class.
    cIdentifiedObject plain;
    cTestTarget target;
    EXPECT_EQ(plain.GetId(), k << 21);
    EXPECT_EQ(target.GetId(), (k << 21) + 1);
    target.AssignNewId();
    EXPECT_EQ(target.GetId(), c << 21);
    target.AssignNewId();
    EXPECT_EQ(target.GetId(), (c << 21) + 1);

    GetIdGenerator().ResetCounters(cIdentifiedObject::GetClassDescriptor());
    EXPECT_EQ(GetIdGenerator().GetCounter(cTestTarget::GetClassDescriptor()), 0u);
    EXPECT_EQ(cIdentifiedObject().GetId(), k << 21);
    target.AssignNewId();
    EXPECT_EQ(target.GetId(), c << 21);
}

TEST(IdentifiedObject, UsedUpSerialsGiveNoIdInsteadOfTheNextClasses)
{
    cClassDescriptor* descriptor = cTestTarget::GetClassDescriptor();
    const uint32_t c = descriptor->GetClassId();
    cTestTarget target;
    cReports reports;
    GetIdGenerator().SetCounter(descriptor, cIdGenerator::kSerialCount - 1);
    target.AssignNewId();
    EXPECT_EQ(target.GetId(), (c << 21) + 0x1FFFFFu);
    for (int i = 0; i < 2; ++i)
    {
        target.AssignNewId();
        EXPECT_EQ(target.GetId(), cIdGenerator::kNoId);
    }
    ASSERT_EQ(reports.Records.size(), 1u);
    EXPECT_NE(reports.Records[0].find("cTestTarget"), std::string::npos);

    GetIdGenerator().ResetCounters(descriptor);
    target.AssignNewId();
    EXPECT_EQ(target.GetId(), c << 21);
}

// A load gives objects the ids they were saved with; what the level makes afterwards must not take them again.
TEST(IdentifiedObject, AnIdSetByHandStaysAheadOfTheIdsItsClassGivesLater)
{
    cClassDescriptor* descriptor = cTestTarget::GetClassDescriptor();
    const uint32_t c = descriptor->GetClassId();
    cIdGenerator& ids = GetIdGenerator();
    ids.ResetCounters(descriptor);
    cTestTarget loaded;
    loaded.SetId((c << 21) + 7);
    EXPECT_EQ(loaded.GetId(), (c << 21) + 7);
    cTestTarget later;
    later.AssignNewId();
    EXPECT_EQ(later.GetId(), (c << 21) + 8);

    // Counters put back later (a save's, a movement state's) stay past it until the next level resets them.
    ids.SetCounter(descriptor, 2);
    EXPECT_EQ(ids.GetCounter(descriptor), 8u);
    ids.SetCounters(std::vector<uint32_t>(cIdGenerator::kClassCount, 0));
    EXPECT_EQ(ids.GetCounter(descriptor), 8u);
    ids.SetCounter(descriptor, 20);
    EXPECT_EQ(ids.GetCounter(descriptor), 20u);

    // A failed level load puts counters and reservations back as they were, neither higher nor lower.
    const cIdGenerator::sState before = ids.GetState();
    ids.ResetCounters(cIdentifiedObject::GetClassDescriptor());
    EXPECT_EQ(ids.GetCounter(descriptor), 0u);
    loaded.SetId((c << 21) + 30);
    ids.SetState(before);
    EXPECT_EQ(ids.GetCounter(descriptor), 20u);
    ids.SetCounter(descriptor, 0);
    EXPECT_EQ(ids.GetCounter(descriptor), 8u);

    // No id, or one of a class without a counter, reserves nothing.
    ids.ResetCounters(descriptor);
    loaded.SetId(cIdGenerator::kNoId);
    loaded.SetId(uint32_t(cIdGenerator::kClassCount) << 21);
    EXPECT_EQ(loaded.GetId(), uint32_t(cIdGenerator::kClassCount) << 21);
    EXPECT_EQ(ids.GetCounter(descriptor), 0u);
    ids.SetCounter(descriptor, 0);
    EXPECT_EQ(ids.GetCounter(descriptor), 0u);
}

// Settings are made when first asked for, also in the middle of a level: they must not move its numbering.
TEST(IdentifiedObject, ASettingTakesNoIdSoTheLevelsObjectsKeepTheirs)
{
    const cClassDescriptor* plain = cIdentifiedObject::GetClassDescriptor();
    const uint32_t counter = GetIdGenerator().GetCounter(plain);
    cNumberSetting setting;
    EXPECT_EQ(setting.GetId(), cIdGenerator::kNoId);
    EXPECT_EQ(GetIdGenerator().GetCounter(plain), counter);
}

TEST(IdentifiedObject, StringIdIsAnUncopiedStringProperty)
{
    cTestTarget target;
    EXPECT_EQ(Std(target.GetStringID()), "");
    const cProperty* property = target.GetDescriptor()->FindProperty("StringID");
    ASSERT_NE(property, nullptr);
    EXPECT_EQ(property->GetKind(), kPropertyString);
    EXPECT_NE(property->GetAttribute(kAttributeNotCopied), nullptr);
    EXPECT_TRUE(property->SetFromText(&target, "Gate 1"));
    EXPECT_EQ(Std(target.GetStringID()), "Gate 1");
    // A C++ copy is a new identity, like a clone.
    cTestTarget copy(target);
    EXPECT_NE(copy.GetId(), target.GetId());
    EXPECT_EQ(Std(copy.GetStringID()), "");
    EXPECT_TRUE(copy.GetReferrers().IsEmpty());
}

TEST(Object, DescribeGivesClassAndAddress)
{
    cSender sender;
    char expected[64];
    std::snprintf(expected, sizeof expected, "cSender (0x%08" PRIxPTR ")", reinterpret_cast<uintptr_t>(&sender));
    EXPECT_EQ(Std(sender.Describe()), expected);
    EXPECT_TRUE(sender.IsZero(0));
    EXPECT_FALSE(sender.IsZero(5));
}

TEST(Object, CloneMakesTheSameClassWithoutTheStringIdOrNullWhenItCannot)
{
    cTestTarget target;
    target.SetStringID("Gate 1");
    cObject* copy = target.Clone(0);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetDescriptor(), target.GetDescriptor());
    EXPECT_EQ(Std(static_cast<cTestTarget*>(copy)->GetStringID()), "");
    copy->Destroy();
    EXPECT_EQ(CloneObject(0, nullptr), nullptr);
    cMinMaxAttribute limits(0.0f, 1.0f); // its class is not creatable
    EXPECT_EQ(limits.Clone(0), nullptr);
}

} // namespace
