#include <gtest/gtest.h>

#include <vector>

#include "Libs/Engine/Entities/ClassObjectSet.h"
#include "Libs/Engine/tests/EntityTestSupport.h"

using namespace EntityTest;

namespace
{
class ClassObjectSetTest : public ::testing::Test
{
protected:
    void SetUp() override { RegisterEntityTestClasses(); }

    template <typename T>
    static std::vector<cReferencedObject*> Query(const cClassObjectSet& set)
    {
        std::vector<cReferencedObject*> found;
        tClassSetIterator<> it(set, T::GetClassDescriptor());
        while (cReferencedObject* object = it.Next())
            found.push_back(object);
        return found;
    }

    cClassObjectSet m_Set{cEntity::GetClassDescriptor()};
};

TEST_F(ClassObjectSetTest, QueryForABaseClassFindsDerivedMembersInFamilyOrder)
{
    auto* soldier = new cTestSoldier;
    auto* tank = new cTestTank;
    auto* unit = new cTestUnit;
    auto* plain = new cEntity;
    ASSERT_TRUE(m_Set.Add(soldier));
    ASSERT_TRUE(m_Set.Add(tank));
    ASSERT_TRUE(m_Set.Add(unit));
    ASSERT_TRUE(m_Set.Add(plain));

    // The soldier made the buckets of its ancestors up to the root.
    EXPECT_NE(m_Set.FindBucket(cTestUnit::GetClassDescriptor()), nullptr);
    EXPECT_NE(m_Set.FindBucket(cEntity::GetClassDescriptor()), nullptr);
    EXPECT_EQ(m_Set.FindBucket(cIdentifiedObject::GetClassDescriptor()), nullptr);

    // Own members first, then the derived buckets in the order they were made.
    EXPECT_EQ(Query<cTestUnit>(m_Set), (std::vector<cReferencedObject*>{unit, soldier, tank}));
    // The unit bucket, made while the soldier's ancestors were walked, joined the root's family first.
    EXPECT_EQ(Query<cEntity>(m_Set), (std::vector<cReferencedObject*>{plain, unit, soldier, tank}));
    EXPECT_EQ(Query<cTestSoldier>(m_Set), (std::vector<cReferencedObject*>{soldier}));
    EXPECT_EQ(m_Set.CountAll(), 4);

    for (cEntity* entity : {static_cast<cEntity*>(soldier), static_cast<cEntity*>(tank), static_cast<cEntity*>(unit), plain})
        entity->Release();
    EXPECT_EQ(m_Set.CountAll(), 0);
    EXPECT_TRUE(Query<cEntity>(m_Set).empty());
}

TEST_F(ClassObjectSetTest, DeadMembersAreSkippedAtOnceAndCompactedAtTheNextAdd)
{
    auto* a = new cTestSoldier;
    auto* b = new cTestSoldier;
    auto* c = new cTestSoldier;
    m_Set.Add(a);
    m_Set.Add(b);
    m_Set.Add(c);
    cClassBucket* bucket = m_Set.FindBucket(cTestSoldier::GetClassDescriptor());
    ASSERT_NE(bucket, nullptr);

    a->Release();
    EXPECT_EQ(*bucket->GetHoles(), 1);
    EXPECT_EQ(bucket->GetMembers().GetCount(), 3);
    EXPECT_EQ(m_Set.CountAll(), 2);
    EXPECT_EQ(Query<cTestUnit>(m_Set), (std::vector<cReferencedObject*>{b, c}));

    auto* d = new cTestSoldier;
    m_Set.Add(d);
    EXPECT_EQ(*bucket->GetHoles(), 0);
    EXPECT_EQ(bucket->GetMembers().GetCount(), 3);
    // The moved member is still tracked: its death is seen after the compaction.
    c->Release();
    EXPECT_EQ(m_Set.CountAll(), 2);
    b->Release();
    d->Release();
    EXPECT_EQ(m_Set.CountAll(), 0);
}

TEST_F(ClassObjectSetTest, RemoveOfOneOfTwoEqualMembersLeavesTheOther)
{
    auto* unit = new cTestUnit;
    m_Set.Add(unit);
    m_Set.Add(unit);
    EXPECT_EQ(m_Set.CountAll(), 2);
    EXPECT_TRUE(m_Set.Remove(unit));
    EXPECT_TRUE(m_Set.Contains(unit));
    EXPECT_EQ(m_Set.CountAll(), 1);
    EXPECT_TRUE(m_Set.Remove(unit));
    EXPECT_FALSE(m_Set.Contains(unit));
    EXPECT_FALSE(m_Set.Remove(unit));
    // A class never added answers false and makes no bucket.
    auto* tank = new cTestTank;
    EXPECT_FALSE(m_Set.Contains(tank));
    EXPECT_FALSE(m_Set.Remove(tank));
    EXPECT_EQ(m_Set.FindBucket(cTestTank::GetClassDescriptor()), nullptr);
    tank->Release();
    unit->Release();
}

TEST_F(ClassObjectSetTest, ObjectOutsideTheRootHierarchyIsRefused)
{
    // A component is no entity: the ancestor walk would pass the root and run out of bases.
    auto* component = new cTestMotor;
    EXPECT_FALSE(m_Set.Add(component));
    EXPECT_FALSE(m_Set.Add(nullptr));
    EXPECT_EQ(m_Set.GetBucket(cTestMotor::GetClassDescriptor()), nullptr);
    EXPECT_EQ(m_Set.GetBucket(cIdentifiedObject::GetClassDescriptor()), nullptr);
    EXPECT_EQ(m_Set.CountAll(), 0);
    component->Delete();
}

TEST_F(ClassObjectSetTest, BucketIteratorRemovesTheCurrentMemberAndWalksOn)
{
    auto* a = new cTestUnit;
    auto* b = new cTestUnit;
    auto* c = new cTestUnit;
    m_Set.Add(a);
    m_Set.Add(b);
    m_Set.Add(c);
    std::vector<cReferencedObject*> seen;
    cClassBucketIterator it(m_Set.FindBucket(cTestUnit::GetClassDescriptor()));
    while (cReferencedObject* object = it.Next())
    {
        seen.push_back(object);
        if (object == b)
            it.RemoveCurrent();
    }
    EXPECT_EQ(seen, (std::vector<cReferencedObject*>{a, b, c}));
    EXPECT_EQ(Query<cTestUnit>(m_Set), (std::vector<cReferencedObject*>{a, c}));
    // Clearing lets go of every object: its death no longer reaches a bucket.
    m_Set.Clear();
    EXPECT_EQ(m_Set.CountAll(), 0);
    for (cTestUnit* unit : {a, b, c})
        unit->Release();
}
} // namespace
