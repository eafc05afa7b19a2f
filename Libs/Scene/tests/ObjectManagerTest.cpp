/*
 * Checks how the object manager finds objects by name, numbers them and lets them go. Registering
 * enters an object in the object index and, for the texture and group classes set by the fixture,
 * in a name index that SetName keeps up to date. The indexes hold no counted reference, so
 * dropping the last tRefPtr removes the entry, and many tests use that to empty the manager. The
 * last two tests stop the engine while an object is still held.
 */
#include <gtest/gtest.h>

#include "Libs/Scene/Engine.h"
#include "Libs/Scene/ObjectManager.h"
#include "Libs/Scene/TObject.h"
#include "Libs/Scene/tests/SceneTestSupport.h"

using namespace SceneTest;

namespace
{
using ObjectManagerTest = EngineTest;

const cClassDescriptor* TextureClass() { return cTestTexture::GetClassDescriptor(); }
const cClassDescriptor* GroupClass() { return cTestGroup::GetClassDescriptor(); }

TEST_F(ObjectManagerTest, FindsATextureByItsNormalisedName)
{
    struct Case
    {
        const char* registered;
        const char* looked;
    };
    const Case kCases[] = {
        {"gfx\\tex.tga", "Gfx/Tex.TGA"},
        {"Gfx/Tex.TGA", "gfx\\tex.tga"},
        {"GFX/SUB/a.dds", "gfx\\sub\\A.DDS"},
        {"", ""},
    };
    for (const Case& c : kCases)
    {
        // The texture dies at the end of each pass. Without that, the second row, whose name
        // normalises like the first, would find the earlier texture.
        tRefPtr<cTestTexture> texture = MakeNamed<cTestTexture>(c.registered);
        EXPECT_EQ(Manager().Find(TextureClass(), c.looked).Get(), texture.Get()) << c.looked;
        // Any class but the group class looks among the textures.
        EXPECT_EQ(Manager().Find(cTestMaterial::GetClassDescriptor(), c.looked).Get(), texture.Get()) << c.looked;
        EXPECT_FALSE(Manager().Find(GroupClass(), c.registered)) << c.registered;
    }
    EXPECT_EQ(Manager().GetObjectCount(), 0);
}

// A lookup by the material class searches the textures, so the registered material is not found
// even by its exact name. Group names, unlike texture names, keep their case and slash direction.
TEST_F(ObjectManagerTest, FindsOnlyTexturesAndGroupsAndGroupsByExactName)
{
    tRefPtr<cTestMaterial> material = MakeNamed<cTestMaterial>("stone.mat");
    tRefPtr<cTestGroup> group = MakeNamed<cTestGroup>("Models/Tank");
    EXPECT_FALSE(Manager().Find(cTestMaterial::GetClassDescriptor(), "stone.mat"));
    EXPECT_EQ(Manager().Find(GroupClass(), "Models/Tank").Get(), group.Get());
    EXPECT_FALSE(Manager().Find(GroupClass(), "models/tank"));
    EXPECT_FALSE(Manager().Find(GroupClass(), "Models\\Tank"));
    EXPECT_FALSE(Manager().Find(TextureClass(), "Models/Tank"));

    // Found references are counted.
    tRefPtr<cTObject> found = Manager().Find(GroupClass(), "Models/Tank");
    // One reference is group and the other is found; the temporaries of the lookups above are
    // already gone.
    EXPECT_EQ(group->GetReferenceCount(), 2);
}

TEST_F(ObjectManagerTest, FirstOfTwoTexturesOfOneNameWinsWhileItLives)
{
    tRefPtr<cTestTexture> first = MakeNamed<cTestTexture>("Tex.tga");
    tRefPtr<cTestTexture> second = MakeNamed<cTestTexture>("tex.TGA");
    EXPECT_EQ(Manager().Find(TextureClass(), "tex.tga").Get(), first.Get());
    // This drops the only reference to the first texture. The second was registered under the same
    // normalised name all along and now answers the lookup.
    first = nullptr;
    EXPECT_EQ(Manager().Find(TextureClass(), "tex.tga").Get(), second.Get());
}

TEST_F(ObjectManagerTest, MarkedGroupNamesLeaveTheIndexOnlyWhenGiven)
{
    tRefPtr<cTestGroup> renamed = MakeNamed<cTestGroup>("Temp");
    // Renaming a registered group to a marked name removes the old entry and adds no new one, so
    // neither name finds it.
    renamed->SetName("---Temp");
    EXPECT_FALSE(Manager().Find(GroupClass(), "---Temp"));
    EXPECT_FALSE(Manager().Find(GroupClass(), "Temp"));

    // Named before it was registered: registration enters it whatever its name.
    tRefPtr<cTestGroup> marked = new cTestGroup();
    marked->SetName("!!!Temp");
    marked->Register();
    EXPECT_EQ(Manager().Find(GroupClass(), "!!!Temp").Get(), marked.Get());
}

TEST_F(ObjectManagerTest, RegisteringThenNamingMovesTheEntry)
{
    tRefPtr<cTestTexture> texture = new cTestTexture();
    texture->Register();
    // Registration enters the texture under the name it has at that moment, here the empty one.
    EXPECT_EQ(Manager().Find(TextureClass(), "").Get(), texture.Get());
    texture->SetName("a.tga");
    EXPECT_FALSE(Manager().Find(TextureClass(), ""));
    texture->SetName("b.tga");
    EXPECT_FALSE(Manager().Find(TextureClass(), "a.tga"));
    EXPECT_EQ(Manager().Find(TextureClass(), "B.TGA").Get(), texture.Get());
    // Renaming re-enters a texture in the object index; it is still there once.
    EXPECT_EQ(Manager().GetObjectCount(), 1);
    texture = nullptr;
    EXPECT_EQ(Manager().GetObjectCount(), 0);
    EXPECT_EQ(Manager().GetTextureIndex().GetCount(), 0);
}

// SetName touches the indexes only for a registered object, so the name is kept by the object but
// cannot be looked up.
TEST_F(ObjectManagerTest, NamingAnUnregisteredObjectLeavesTheIndexesAlone)
{
    tRefPtr<cTestTexture> texture = new cTestTexture();
    texture->SetName("loose.tga");
    EXPECT_FALSE(Manager().Find(TextureClass(), "loose.tga"));
    EXPECT_EQ(texture->GetSerial(), cTObject::kUnregistered);
    EXPECT_EQ(Manager().GetObjectCount(), 0);
}

TEST_F(ObjectManagerTest, SerialsCountRegistrationsAndASecondRegistrationIsIgnored)
{
    tRefPtr<cTObject> a = MakeNamed<cTObject>("a");
    tRefPtr<cTestGroup> b = MakeNamed<cTestGroup>("b");
    // The repeated call must not use up a serial: c gets 2 below, not 3.
    b->Register();
    tRefPtr<cTObject> c = MakeNamed<cTObject>("c");
    EXPECT_EQ(a->GetSerial(), 0);
    EXPECT_EQ(b->GetSerial(), 1);
    EXPECT_EQ(c->GetSerial(), 2);
    EXPECT_EQ(Manager().GetObjectCount(), 3);
    // Releasing b takes it out of both the object index and the group index. The plain objects a
    // and c count as objects but have no name index.
    b = nullptr;
    EXPECT_EQ(Manager().GetObjectCount(), 2);
    EXPECT_EQ(Manager().GetGroupIndex().GetCount(), 0);
}

TEST_F(ObjectManagerTest, NullObjectsAreIgnored)
{
    Manager().Register(nullptr);
    Manager().Unregister(nullptr);
    Manager().AddToNameIndex(nullptr);
    Manager().RemoveFromNameIndex(nullptr);
    EXPECT_EQ(Manager().GetObjectCount(), 0);
    // A null class gives an empty result and does not fall back to the textures, as other
    // non-group classes do.
    EXPECT_FALSE(Manager().Find(nullptr, "x"));
}

TEST_F(ObjectManagerTest, ObjectsOutlivingTheEngineAreReleasedSafely)
{
    tRefPtr<cTestTexture> survivor = MakeNamed<cTestTexture>("late.tga");
    // Stopping the engine clears the survivor's manager pointer but leaves its reference count
    // alone, so the test still owns it.
    StopEngine();
    EXPECT_EQ(survivor->GetManager(), nullptr);
    EXPECT_EQ(survivor->GetReferenceCount(), 1);
    survivor = nullptr; // would reach the deleted manager
    // TearDown stops the engine again, so one is started for it. The indexed classes are not set
    // on this one; the next test's SetUp sets them on its own engine.
    StartEngine("");
}

TEST_F(ObjectManagerTest, AnObjectMadeButNeverRegisteredOutlivesTheEngineSafely)
{
    // An interface picture made while the engine runs and released after it stopped.
    tRefPtr<cTestTexture> unregistered(new cTestTexture);
    ASSERT_FALSE(unregistered->IsRegistered());
    StopEngine();
    // The manager has no record of this object, so stopping the engine cannot detach it as it does
    // a registered one. Its release must cope without a manager.
    unregistered = nullptr;
    StartEngine("");
}
} // namespace
