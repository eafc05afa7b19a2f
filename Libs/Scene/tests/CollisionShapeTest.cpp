// The null collision driver's objects: what they record and what their clones leave behind.
#include <gtest/gtest.h>

#include "Libs/Runtime/Matrix.h"
#include "Libs/Scene/CollisionDriver.h"
#include "Libs/Scene/CollisionShape.h"
#include "Libs/Scene/ObjectManager.h"
#include "Libs/Scene/tests/SceneTestSupport.h"

using namespace SceneTest;

namespace
{
// gtest builds a new fixture for every test, so each one starts with its own driver and shares no
// shapes with the others.
class CollisionShapeTest : public EngineTest
{
protected:
    cTCollisionDriver m_Driver;
};

// A geometry stores only which shape setter ran last, and the transform separately from it. Its
// clone is a registered object of its own that takes the name but neither of those two.
TEST_F(CollisionShapeTest, GeometryKeepsTheLastKindAndTransformAndItsCloneStartsAfresh)
{
    tRefPtr<cTCollisionGeometry> geometry = m_Driver.CreateCollisionGeometry();
    ASSERT_TRUE(geometry);
    EXPECT_TRUE(geometry->IsRegistered());
    EXPECT_EQ(geometry->GetReferenceCount(), 1);
    EXPECT_EQ(geometry->GetKind(), 0);
    EXPECT_EQ(geometry->GetTransform(), tMatrix4::Identity);

    tMatrix4 transform = tMatrix4::Identity;
    // Any value that differs from identity will do: it lets the later checks tell a kept transform
    // from a default one.
    transform[12] = 3.0f;
    geometry->SetTransform(transform);
    // Two shape calls in a row show that the later one replaces the kind, 2 and then 4, while the
    // transform set before both stays.
    geometry->SetShape2(1.0f, 2.0f);
    EXPECT_EQ(geometry->GetKind(), 2);
    geometry->SetShape4(1.0f, 2.0f, 3.0f);
    EXPECT_EQ(geometry->GetKind(), 4);
    EXPECT_EQ(geometry->GetTransform(), transform);

    geometry->SetName("Hull");
    tRefPtr<cTObject> object = geometry->Clone();
    // The cast pointer owns nothing; the clone lives only as long as the reference in object.
    auto* clone = dynamic_cast<cTCollisionGeometry*>(object.Get());
    ASSERT_NE(clone, nullptr);
    EXPECT_TRUE(clone->IsRegistered());
    EXPECT_EQ(clone->GetName(), "Hull");
    EXPECT_EQ(clone->GetKind(), 0);
    EXPECT_EQ(clone->GetTransform(), tMatrix4::Identity);
}

TEST_F(CollisionShapeTest, NewModelAndBodyAreEmptyAndAnswerOnlyThemselves)
{
    tRefPtr<cTCollisionModel> model = m_Driver.CreateCollisionModel();
    ASSERT_TRUE(model);
    EXPECT_TRUE(model->IsRegistered());
    EXPECT_FALSE(model->GetMaterial());
    EXPECT_EQ(model->GetGeometryCount(), 0);
    EXPECT_FALSE(model->GetGeometry(0));
    // On an empty model index 0 is already past the end, so it must give null just as a negative
    // index does.
    EXPECT_FALSE(model->GetGeometry(-1));
    EXPECT_FALSE(model->GetBody());

    // The null driver attaches nothing: what is handed in is only let go.
    tRefPtr<cTCollisionGeometry> geometry = m_Driver.CreateCollisionGeometry();
    tRefPtr<cTDynamicBody> body = m_Driver.CreateDynamicBody();
    model->AddGeometry(geometry);
    model->SetBody(body);
    EXPECT_EQ(model->GetGeometryCount(), 0);
    EXPECT_FALSE(model->GetBody());
    // A count of 1 is the local pointer alone; a model that held on to the geometry would make it
    // 2.
    EXPECT_EQ(geometry->GetReferenceCount(), 1);
    EXPECT_EQ(body->GetReferenceCount(), 1);
    EXPECT_EQ(body->GetBodyObject(), body.Get());
    EXPECT_EQ(body->GetMass(), 0.0f);
    EXPECT_EQ(body->GetMatrix(), tMatrix4::Identity);

    tRefPtr<cTCollisionMaterial> material = new cTCollisionMaterial();
    // The material is the exception to letting go: the model does hold it and hands the same one
    // back, yet a clone starts without it.
    model->SetMaterial(material);
    EXPECT_EQ(model->GetMaterial(), material);
    tRefPtr<cTObject> object = model->Clone();
    auto* clone = dynamic_cast<cTCollisionModel*>(object.Get());
    ASSERT_NE(clone, nullptr);
    EXPECT_FALSE(clone->GetMaterial());
    // All four pointers are still in scope here, so each object is counted; the material adds
    // nothing to the manager's count.
    EXPECT_EQ(Manager().GetObjectCount(), 4); // model, geometry, body, clone
}
// Every value passed in differs from the default that the getters report, so a setter that stored
// its argument would show up in the checks after it.
TEST_F(CollisionShapeTest, SettersAndPushesOfTheNullDriverChangeNothingAnyQuerySees)
{
    tRefPtr<cTCollisionModel> model = m_Driver.CreateCollisionModel();
    tRefPtr<cTDynamicBody> body = m_Driver.CreateDynamicBody();
    tRefPtr<cTCollisionGeometry> geometry = m_Driver.CreateCollisionGeometry();
    tMatrix4 moved = tMatrix4::Identity;
    moved[12] = 5.0f;
    const tVec3 push(1.0f, 2.0f, 3.0f);

    body->SetMass(10.0f);
    body->SetInertia(push);
    body->SetMatrix(moved);
    body->SetVelocity(push);
    body->SetAngularVelocity(push);
    body->AddForce(push);
    body->AddTorque(push);
    body->SetEnabled(true);
    // The body still names itself as its body object, and mass and matrix read 0 and identity
    // despite the 10 and the moved matrix set above.
    EXPECT_EQ(body->GetBodyObject(), body.Get());
    EXPECT_EQ(body->GetMass(), 0.0f);
    EXPECT_EQ(body->GetMatrix(), tMatrix4::Identity);

    model->AddGeometry(geometry);
    model->RemoveGeometry(geometry);
    model->RemoveAllGeometries();
    model->SetBody(body);
    model->SetMatrix(moved);
    model->SetEnabled(true);
    model->SetStatic(true);
    model->UpdateBounds();
    model->ClearContacts();
    model->SetCollisionMask(0xFFu);
    model->Step(0.5f);
    model->Attach();
    model->Detach();
    EXPECT_EQ(model->GetModelObject(), model.Get());
    EXPECT_EQ(model->GetGeometryCount(), 0);
    EXPECT_FALSE(model->GetContactGeometry());
    EXPECT_FALSE(model->GetBody());
    EXPECT_FALSE(model->IsColliding());
    EXPECT_FALSE(model->IsResting());
    EXPECT_EQ(model->GetMatrix(), tMatrix4::Identity);
    // Nothing handed in is kept.
    EXPECT_EQ(geometry->GetReferenceCount(), 1);
    EXPECT_EQ(body->GetReferenceCount(), 1);
}
} // namespace
