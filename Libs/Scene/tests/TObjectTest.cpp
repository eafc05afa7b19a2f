/*
 * Checks the lifetime rules of engine objects: counted references keep an object alive, node
 * references follow it without owning it, and the object manager lists it from registration until
 * it dies. The tests compare the reference or referrer count on the object, the manager's object
 * count and the calls logged by a recording renderer. Further tests cover load requests filtered
 * by renderer capabilities, cloning, direct destruction and class reflection. Object counts are
 * exact, so one extra live object in a test breaks its expectations.
 */
#include <gtest/gtest.h>

#include "Libs/Runtime/Array.h"
#include "Libs/Scene/Engine.h"
#include "Libs/Scene/ObjectManager.h"
#include "Libs/Scene/SceneClassRegistration.h"
#include "Libs/Scene/TObject.h"
#include "Libs/Scene/TRender.h"
#include "Libs/Scene/tests/RecordingRender.h"
#include "Libs/Scene/tests/SceneTestSupport.h"

using namespace SceneTest;

namespace
{
// Engine objects with a recording renderer installed, which gives the test node class capabilities.
class TObjectTest : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // With 0x3F, texture requests within the low six bits can reach the renderer.
        // cTestMaterial is given nothing, which the load test relies on. If SetRenderer does not
        // answer 1, the fatal assertion keeps the test body from running.
        m_Render.SetCapabilities(cTestTexture::GetClassDescriptor(), 0x3F);
        ASSERT_EQ(g_Engine->SetRenderer(cRecordingRender::kDefaultTypeName), 1);
    }

    cRecordingRender m_Render;
};

TEST_F(TObjectTest, CountedReferenceSelfAssignmentKeepsTheCount)
{
    // Both assignments below hand the pointer its own object while the count is 1. Releasing the
    // old target before taking the new one would reach 0 and destroy the object being assigned.
    tRefPtr<cTestTexture> texture = MakeNamed<cTestTexture>("a.tga");
    tRefPtr<cTestTexture>& same = texture;
    texture = same;
    texture = texture.Get();
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->GetReferenceCount(), 1);

    // The count belongs to the object, so a reference typed on the base class raises the same
    // number.
    tRefPtr<cTObject> second = texture;
    EXPECT_EQ(texture->GetReferenceCount(), 2);
    second = nullptr;
    EXPECT_EQ(texture->GetReferenceCount(), 1);
    EXPECT_EQ(Manager().GetObjectCount(), 1);
}

TEST_F(TObjectTest, LastReleaseUnregistersAndTellsTheRenderer)
{
    tNodeRef<cTestTexture> tracked;
    // Used for comparison by address alone; the object is dead by then, so it must not be
    // dereferenced.
    const cTObject* address = nullptr;
    {
        tRefPtr<cTestTexture> texture = MakeNamed<cTestTexture>("gone.tga");
        tracked = texture.Get();
        address = texture.Get();
        EXPECT_EQ(texture->GetCapabilities(), 0x3Fu);
        EXPECT_EQ(texture->GetSerial(), 0);
        // Drops what was logged so far, so the one call expected below comes from the release at
        // the closing brace.
        m_Render.ClearCalls();
    }
    EXPECT_EQ(tracked.Get(), nullptr);
    EXPECT_EQ(Manager().GetObjectCount(), 0);
    EXPECT_FALSE(Manager().Find(cTestTexture::GetClassDescriptor(), "gone.tga"));
    ASSERT_EQ(m_Render.GetCalls().size(), 1u);
    EXPECT_EQ(m_Render.GetCalls()[0].name, "OnObjectUnregistered");
    EXPECT_EQ(m_Render.GetCalls()[0].target, address);
}

TEST_F(TObjectTest, ObjectNeverTakenKeepsCountZeroAndStaysRegistered)
{
    // A new object starts at count 0 and registering adds no reference, so the manager lists it
    // without owning it.
    auto* object = new cTObject();
    object->Register();
    EXPECT_EQ(object->GetReferenceCount(), 0);
    EXPECT_TRUE(object->IsRegistered());
    EXPECT_EQ(Manager().GetObjectCount(), 1);

    // Taking and dropping it is what ends it.
    tRefPtr<cTObject> taken = object;
    taken = nullptr;
    EXPECT_EQ(Manager().GetObjectCount(), 0);
}

TEST_F(TObjectTest, NodeReferencesReadNullAfterTheTargetDiesAlsoInAGrownArray)
{
    tRefPtr<cTestNode> node = MakeNamed<cTestNode>("node");
    tRefPtr<cTestNode> other = MakeNamed<cTestNode>("other");
    // The 2 is starting room, not a length: the 50 additions land at indexes 0 to 49. Ten of them
    // (4, 9, ... 49) refer to other and 40 to node.
    tArray<tNodeRef<cTestNode>> references(2);
    for (int32_t i = 0; i < 50; ++i)
        references.Add(i % 5 == 4 ? other.Get() : node.Get()); // moves to new storage many times
    EXPECT_EQ(node->GetReferrerCount(), 40);
    EXPECT_EQ(other->GetReferrerCount(), 10);

    // Index 49, a reference to other, fills slot 0: node falls to 39 and other stays at 10.
    // Overwriting slot 1 then gives 38 and 11.
    references.RemoveAtSwap(0);
    references[1] = other.Get();
    EXPECT_EQ(node->GetReferrerCount(), 38);
    EXPECT_EQ(other->GetReferrerCount(), 11);

    // The 38 remaining node references do not keep the node alive, so they must read null from
    // here on.
    node = nullptr;
    for (int32_t i = 0; i < references.GetCount(); ++i)
        EXPECT_EQ(references[i].Get(), i <= 1 || i % 5 == 4 ? other.Get() : nullptr) << "at " << i;

    references.SetCount(0);
    EXPECT_EQ(other->GetReferrerCount(), 0);
}

TEST_F(TObjectTest, RefPtrArrayCountsItsSlots)
{
    tRefPtr<cTestNode> a = MakeNamed<cTestNode>("a");
    tRefPtr<cTestNode> b = MakeNamed<cTestNode>("b");
    tRefPtr<cTestNode> c = MakeNamed<cTestNode>("c");
    {
        tRefPtrArray<cTestNode> array(2);
        EXPECT_TRUE(array.SetAt(0, a.Get()));
        EXPECT_TRUE(array.SetAt(1, b.Get()));
        // Storing the pointer a slot already holds reports no change.
        EXPECT_FALSE(array.SetAt(1, b.Get()));
        for (int32_t i = 0; i < 20; ++i)
            array.SetAt(array.GetCount(), c.Get());
        // One reference is the local variable; the rest are slots, so c has 1 + 20.
        EXPECT_EQ(a->GetReferenceCount(), 2);
        EXPECT_EQ(c->GetReferenceCount(), 21);

        EXPECT_TRUE(array.SetAt(0, nullptr)); // the last element takes the slot
        EXPECT_EQ(array[0], c.Get());
        EXPECT_EQ(a->GetReferenceCount(), 1);
        // Replacing c in slot 0 gives b the local reference plus slots 0 and 1.
        EXPECT_TRUE(array.SetAt(0, b.Get()));
        EXPECT_EQ(b->GetReferenceCount(), 3);
        EXPECT_EQ(c->GetReferenceCount(), 20);

        // Keeps the two b slots and releases every slot that held c.
        array.SetCount(2);
        EXPECT_EQ(c->GetReferenceCount(), 1);
    }
    EXPECT_EQ(b->GetReferenceCount(), 1);

    // The array's reference may be the last one.
    cTestNode* only = new cTestNode();
    only->Register();
    {
        tRefPtrArray<cTestNode> array;
        array.SetAt(0, only);
    }
    EXPECT_EQ(Manager().GetObjectCount(), 3);
}

TEST_F(TObjectTest, LoadRequestsFollowCapabilitiesAndFileContentTakesNoMore)
{
    tRefPtr<cTestTexture> texture = MakeNamed<cTestTexture>("t.tga");
    tRefPtr<cTestMaterial> material = MakeNamed<cTestMaterial>("m.mat");

    EXPECT_EQ(material->RequestLoad(1), 0); // no capabilities
    EXPECT_EQ(material->GetState(), 0u);
    EXPECT_EQ(texture->RequestLoad(0x40), 0); // not among them
    EXPECT_EQ(texture->GetState(), 0u);

    // The renderer's answer is what RequestLoad returns once the capabilities let a request
    // through.
    m_Render.m_LoadResult = 7;
    EXPECT_EQ(texture->RequestLoad(1), 7);
    EXPECT_EQ(texture->RequestLoad(cTObject::kRequestFromFile), 7);
    EXPECT_EQ(texture->GetState(), cTObject::kRequestFromFile);
    // With file content loaded, repeated and other requests return 0 without reaching the
    // renderer, so its log stays at the two states 1 and 2.
    EXPECT_EQ(texture->RequestLoad(cTObject::kRequestFromFile), 0);
    EXPECT_EQ(texture->RequestLoad(1), 0);
    EXPECT_EQ(m_Render.GetLoadedStates(), (std::vector<uint32_t>{1, 2}));
    EXPECT_FALSE(texture->Clone());
}

TEST_F(TObjectTest, CloneIsANewRegisteredObjectOfTheNextGeneration)
{
    tRefPtr<cTObject> source = MakeNamed<cTObject>("thing");
    tRefPtr<cTObject> clone = source->Copy();
    ASSERT_TRUE(clone);
    EXPECT_NE(clone.Get(), source.Get());
    EXPECT_EQ(clone->GetDescriptor(), cTObject::GetClassDescriptor());
    EXPECT_EQ(clone->GetName(), "thing");
    EXPECT_EQ(clone->GetCloneGeneration(), 1);
    // The generation counts from the object being cloned: 1 for the clone, 2 for a clone of it.
    // The serial differs: the source took 0, so the clone has 1.
    EXPECT_EQ(clone->Clone()->GetCloneGeneration(), 2);
    EXPECT_EQ(clone->GetSerial(), 1);
    EXPECT_EQ(clone->GetInfoText(), "<cTObject>");
}

TEST_F(TObjectTest, DestroyThroughTheObjectBaseStillUnregisters)
{
    // No counted reference is ever taken here, so Destroy alone has to remove the object from the
    // manager.
    cObject* object = new cTestTexture();
    static_cast<cTObject*>(object)->Register();
    object->Destroy();
    EXPECT_EQ(Manager().GetObjectCount(), 0);
}

TEST(TObjectClasses, EngineClassesAreReflectedAndNotCreatableByName)
{
    // This test has no fixture, so it registers the classes itself before reading their
    // descriptors.
    RegisterSceneClasses();
    EXPECT_EQ(cTObject::GetClassDescriptor()->GetBase(), cTDummy::GetClassDescriptor());
    EXPECT_EQ(cTDummy::GetClassDescriptor()->GetBase(), cObject::GetClassDescriptor());
    EXPECT_EQ(cTObject::GetClassDescriptor()->GetName(), "cTObject");
    EXPECT_EQ(cTObject::GetClassDescriptor()->CreateInstance(), nullptr);
}
} // namespace
