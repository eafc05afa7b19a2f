/*
 * Checks how generators scatter entities inside a sphere or a box, and how they behave at game
 * start, on activation and when cloned. A small loader turns file names into models of known
 * radius, so the expected limits can be worked out by hand. Most tests make a generator from a
 * template, add lines naming what to place, and compare the resulting placements. The random
 * stream is shared state: tests that depend on exact draws seed it just before generating, and
 * some replay the draws to check how many were used.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "Libs/Engine/Entities/Generator.h"
#include "Libs/Engine/World/World.h"
#include "Libs/Engine/World/WorldRegistry.h"
#include "Libs/Engine/tests/EntityTestSupport.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/Random.h"
#include "Libs/Runtime/Random.h"
#include "Libs/Scene/TGroup.h"
#include "Libs/Scene/TLodExtension.h"
#include "Libs/Scene/TModel.h"

namespace
{
// "TSPH" models: "r<radius>.tsph" is a group whose one model has a box of that radius (along x), with a
// level-of-detail extension on the model.
class cRadiusModelLoader : public cTLoader
{
public:
    QV_DECLARE_DESCRIPTOR(cRadiusModelLoader)
    bool CanLoad(const cString& extension) override { return extension == "TSPH"; }
    tRefPtr<cTObject> Load(const cString& path, uint32_t) override
    {
        // For "r10.tsph" the letter is at 0 and atof reads "10." up to the "t", giving 10. The
        // first r in the path decides, so no earlier part of the path may hold one. Without an r
        // the radius is 0.
        const int32_t at = path.FindOneOf("rR");
        const float radius = at >= 0 ? float(std::atof(path.GetText() + at + 1)) : 0.0f;
        tRefPtr<cTGroup> group = new cTGroup();
        group->Register();
        group->SetName(path);
        tRefPtr<cTModel> model = new cTModel();
        model->Register();
        // Makes the position stream that the bounds are set on below; the box is given by hand and
        // not computed from vertices.
        model->CreateBuffers(1, 0, 0, 0, kBufferPositions);
        tBoundingBox box;
        // Two opposite points on the x axis give a box centred on the origin that is flat in y and
        // z, so its half length, and with it the bounding radius, is exactly the number in the
        // name.
        box.AddPoint(tVec3(-radius, 0.0f, 0.0f));
        box.AddPoint(tVec3(radius, 0.0f, 0.0f));
        box.UpdateCentre();
        model->m_Streams.GetPositions(0)->SetBounds(&box);
        tRefPtr<cTLODExtension> lod = new cTLODExtension();
        lod->Register();
        model->AddExtension(tRefPtr<cTExtension>(lod.Get()));
        group->AddChild(tRefPtr<cTNode>(model.Get()));
        // Comes after AddChild, so that the group's box takes in the model.
        group->UpdateBoundingBox();
        return tRefPtr<cTObject>(group.Get());
    }
};
QV_DEFINE_DESCRIPTOR(cRadiusModelLoader, cTLoader, Creatable)

constexpr int32_t kGameStream = 1;

// The game stream's state after n more draws.
int32_t StateAfterDraws(int32_t state, int32_t n)
{
    // Replays the generator's own step function, so a test can tell how many numbers were drawn
    // from the final state alone. With n of 0 the state comes back unchanged.
    uint32_t value = uint32_t(state);
    for (int32_t i = 0; i < n; ++i)
        value = StepRandomState(value);
    return int32_t(value);
}

// A copy of what a test compares, which stays valid after the entity is released. Equality is
// exact, without tolerance, because the same seed must repeat the same arithmetic; of the scale
// only x is compared.
struct Placement
{
    tVec3 pos;
    tQuat rot;
    tVec3 scale;
    bool operator==(const Placement& other) const
    {
        return pos.x == other.pos.x && pos.y == other.pos.y && pos.z == other.pos.z && rot == other.rot &&
               scale.x == other.scale.x;
    }
};

class GeneratorTest : public EntityTest::WorldFixture
{
protected:
    void SetUp() override
    {
        // Registered before the base SetUp, so the class is known by the time the engine starts
        // and its loader is set.
        cRadiusModelLoader::GetClassDescriptor();
        EntityTest::WorldFixture::SetUp();
        // The rock's radius of 10 is the margin that the limits in the tests below subtract,
        // multiplied by the rock's scale.
        MakeBase("Rock", "cTestUnitBase", "r10.tsph");
        MakeBase("GenSphere", "cGeneratorSphereBase", "r1.tsph");
        MakeBase("GenBox", "cGeneratorBoxBase", "r1.tsph");
    }

    template <typename T>
    T* MakeGenerator(const char* templateName)
    {
        // The template must exist, since the result of GetBase is used unchecked. An entity of
        // another class fails the expectation and comes back as null.
        cEntity* entity = m_Holder->GetBase(templateName)->CreateEntity(true);
        auto* generator = dynamic_cast<T*>(entity);
        EXPECT_NE(generator, nullptr);
        return generator;
    }

    static cGenInfo* AddInfo(cGeneratorEntity* generator, const char* baseName, int32_t number, float minScale = 1.0f,
                             float maxScale = 1.0f)
    {
        auto* info = new cGenInfo();
        info->SetBaseName(baseName);
        info->SetNumber(number);
        info->SetMinScale(minScale);
        info->SetMaxScale(maxScale);
        // The index -1 appends, so lines keep the order of the calls. The generator owns the info
        // from here on; the pointer returned is for changing it later, not for deleting.
        generator->InsertInfo(info, -1);
        return info;
    }

    static std::vector<Placement> GenerateAndRelease(cGeneratorEntity* generator, int32_t seed)
    {
        // Seeding on each call makes runs comparable whatever was drawn before. The entities are
        // released before returning, so a following run does not meet those of this one.
        SeedRandom(kGameStream, seed);
        tPtrArray<cEntity*> made{1};
        generator->Generate(made);
        std::vector<Placement> placements;
        for (cEntity* entity : made)
        {
            placements.push_back({entity->GetPos(), entity->GetRot(), entity->GetScale()});
            entity->Release();
        }
        return placements;
    }
};

TEST_F(GeneratorTest, SameSeedGivesTheSamePlacementsInsideTheSphere)
{
    auto* generator = MakeGenerator<cGeneratorSphere>("GenSphere");
    generator->SetPos(tVec3(100.0f, 200.0f, 0.0f));
    cGenInfo* info = AddInfo(generator, "Rock", 8, 0.5f, 2.0f);
    info->SetRotX(true);
    info->SetRotY(true);
    info->SetRotZ(true);

    const std::vector<Placement> first = GenerateAndRelease(generator, 1234);
    const std::vector<Placement> second = GenerateAndRelease(generator, 1234);
    const std::vector<Placement> other = GenerateAndRelease(generator, 99);
    // Checked first, because the loop below would pass on an empty list.
    ASSERT_EQ(first.size(), 8u);
    EXPECT_EQ(first, second);
    // A second seed shows that the equality above does not come from placements that ignore the
    // random numbers.
    EXPECT_NE(first, other);
    for (const Placement& p : first)
    {
        const float dx = p.pos.x - 100.0f, dy = p.pos.y - 200.0f, dz = p.pos.z;
        // The sphere's radius is 500 and the whole rock must fit: at scale 2 its centre stays
        // within 480, at scale 0.5 within 495.
        EXPECT_LT(std::sqrt(dx * dx + dy * dy + dz * dz), 500.0f - 10.0f * p.scale.x);
        EXPECT_GE(p.scale.x, 0.5f);
        EXPECT_LE(p.scale.x, 2.0f);
    }
}

TEST_F(GeneratorTest, SwappedScaleLimitsActAsOrderedOnesAndEqualOnesDrawNothing)
{
    auto* generator = MakeGenerator<cGeneratorSphere>("GenSphere");
    cGenInfo* info = AddInfo(generator, "Rock", 5, 1.0f, 2.0f);
    const std::vector<Placement> ordered = GenerateAndRelease(generator, 77);
    // Only the order of the limits changes; the same seed must then give the same scales and
    // positions.
    info->SetMinScale(2.0f);
    info->SetMaxScale(1.0f);
    const std::vector<Placement> swapped = GenerateAndRelease(generator, 77);
    ASSERT_EQ(ordered.size(), 5u);
    EXPECT_EQ(ordered, swapped);

    // Equal limits: the first number drawn goes to the position, so the scale draw is missing.
    info->SetMinScale(1.5f);
    info->SetMaxScale(1.5f);
    const std::vector<Placement> fixed = GenerateAndRelease(generator, 77);
    ASSERT_EQ(fixed.size(), 5u);
    for (const Placement& p : fixed)
        EXPECT_EQ(p.scale.x, 1.5f);
    // Replays the first entity's draws from the same seed. The result matches only if nothing was
    // drawn for scale or rotation before the position.
    SeedRandom(kGameStream, 77);
    // The rock's radius of 10 at scale 1.5 takes 15 off the sphere, leaving 485.
    const float r = 500.0f - 15.0f;
    // Points are drawn in the enclosing cube until one lies inside the sphere. A draw of 8000
    // becomes 8000 * 485 / 16000 = 242.5; three draws of 16000 give a corner about 840 from the
    // centre, which is rejected. The generator was not moved, so the accepted point is compared
    // directly with the entity's position.
    for (;;)
    {
        float v[3];
        for (float& value : v)
            value = float(GetRandomInt(kGameStream, -16000, 16000)) * r / 16000.0f;
        if (std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]) < r)
        {
            EXPECT_EQ(fixed[0].pos.x, v[0]);
            EXPECT_EQ(fixed[0].pos.z, v[2]);
            break;
        }
    }
}

TEST_F(GeneratorTest, RotationFlagsClearKeepTheTemplateRotationAndDrawNoAngle)
{
    auto* generator = MakeGenerator<cGeneratorSphere>("GenSphere");
    AddInfo(generator, "Rock", 1);
    const std::vector<Placement> plain = GenerateAndRelease(generator, 5);
    ASSERT_EQ(plain.size(), 1u);
    EXPECT_EQ(plain[0].rot, tQuat::Identity);

    // Only z: a turn about the z axis, drawn before the position.
    generator->GetInfoAt(0)->SetRotZ(true);
    const std::vector<Placement> turned = GenerateAndRelease(generator, 5);
    ASSERT_EQ(turned.size(), 1u);
    // A turn about z leaves the x and y parts of the quaternion at zero; the small tolerance
    // allows for rounding.
    EXPECT_NEAR(turned[0].rot.x, 0.0f, 1e-6f);
    EXPECT_NEAR(turned[0].rot.y, 0.0f, 1e-6f);
    EXPECT_NE(turned[0].rot, tQuat::Identity);
    // The seed is the same in both runs, so a different position shows that the angle took a
    // number from the stream first.
    EXPECT_NE(turned[0].pos.x, plain[0].pos.x);
}

TEST_F(GeneratorTest, VolumesTooSmallPlaceNothingAndDrawTheRandomNumbersTheirAttemptsNeed)
{
    struct Case
    {
        const char* name;
        const char* generatorTemplate;
        tVec3 generatorScale;
        int32_t drawsPerEntity; // with equal scale limits and no rotation
    };
    // The sphere of scale 0.01 has radius 5 and the box has a half height of 5, both less than the
    // rock's 10. Such a volume is given up before any draw, and for the box one thin axis is
    // enough, although the other two leave 490.
    const Case cases[] = {
        // 500 x 0.02 = 10 = the bounding radius: r = 0, 100 attempts of 20 points of 3 numbers.
        {"sphere of the entity's radius", "GenSphere", tVec3(0.02f, 0.02f, 0.02f), 6000},
        {"sphere smaller than the entity", "GenSphere", tVec3(0.01f, 0.01f, 0.01f), 0},
        {"box too thin along y", "GenBox", tVec3(1.0f, 0.01f, 1.0f), 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        cEntity* entity = m_Holder->GetBase(c.generatorTemplate)->CreateEntity(true);
        auto* generator = dynamic_cast<cGeneratorEntity*>(entity);
        ASSERT_NE(generator, nullptr);
        generator->SetScale(c.generatorScale);
        AddInfo(generator, "Rock", 2);
        SeedRandom(kGameStream, 3);
        // Read back from the stream after seeding, so the expected state starts from the value it
        // really holds.
        const int32_t before = GetRandomSeed(kGameStream);
        tPtrArray<cEntity*> made{1};
        generator->Generate(made);
        EXPECT_EQ(made.GetCount(), 0);
        // Two entities are asked for, so the first case must use 12000 numbers in all, while the
        // other two must leave the state untouched.
        EXPECT_EQ(GetRandomSeed(kGameStream), StateAfterDraws(before, 2 * c.drawsPerEntity));
        // The released entities left the world.
        EXPECT_EQ(m_World->GetRegistry()->FindByStringID("rock1"), nullptr);
        // Released in each round, so that the next case starts without this generator in the
        // world.
        generator->Release();
    }
}

TEST_F(GeneratorTest, BoxPlacesInsideItsAxesAroundItsPosition)
{
    auto* generator = MakeGenerator<cGeneratorBox>("GenBox");
    // The unscaled half size is 500, so the box reaches 500, 250 and 50 along its axes. Taking off
    // the rock's radius of 10 gives the limits 490, 240 and 40 checked below.
    generator->SetScale(tVec3(1.0f, 0.5f, 0.1f));
    generator->SetPos(tVec3(1000.0f, -50.0f, 20.0f));
    AddInfo(generator, "Rock", 20);
    const std::vector<Placement> placed = GenerateAndRelease(generator, 11);
    ASSERT_EQ(placed.size(), 20u);
    for (const Placement& p : placed)
    {
        // The slack covers float rounding when the generator's position is added and subtracted
        // again.
        EXPECT_LE(std::fabs(p.pos.x - 1000.0f), 490.0f + 1e-3f);
        EXPECT_LE(std::fabs(p.pos.y + 50.0f), 240.0f + 1e-3f);
        EXPECT_LE(std::fabs(p.pos.z - 20.0f), 40.0f + 1e-3f);
    }
}

TEST_F(GeneratorTest, LinesMakeEntitiesInOrderWithDistinctIdsAndSkipUnknownAndGeneratorTemplates)
{
    auto* generator = MakeGenerator<cGeneratorSphere>("GenSphere");
    // Of the four lines only the last makes anything: the first names no template, the second
    // names a generator, and the third asks for none. "rock" finds the template made as "Rock", so
    // letter case does not matter in the lookup.
    AddInfo(generator, "NoSuchTemplate", 2);
    AddInfo(generator, "GenBox", 2);
    AddInfo(generator, "Rock", 0);
    AddInfo(generator, "rock", 3);
    tPtrArray<cEntity*> made{1};
    generator->Generate(made);
    ASSERT_EQ(made.GetCount(), 3);
    // Numbering starts at 1, and the skipped lines use up no numbers.
    EXPECT_EQ(made[0]->GetStringID(), cString("rock1"));
    EXPECT_EQ(made[1]->GetStringID(), cString("rock2"));
    EXPECT_EQ(made[2]->GetStringID(), cString("rock3"));
    for (cEntity* entity : made)
        EXPECT_EQ(m_World->GetRegistry()->FindByStringID(entity->GetStringID()), entity);
}

TEST_F(GeneratorTest, GameStartGeneratesAndHidesTheMarkerWithoutLevelOfDetail)
{
    auto* generator = MakeGenerator<cGeneratorSphere>("GenSphere");
    AddInfo(generator, "Rock", 2);
    ASSERT_TRUE(generator->GetModel());
    const cTGroup& marker = *generator->GetModel();
    ASSERT_EQ(marker.GetModels().GetCount(), 1);
    // The loader puts this extension on each model it makes, so its absence shows that the
    // generator's model lost it, already before the game starts.
    EXPECT_FALSE(marker.GetModels()[0]->GetExtension(cTLODExtension::GetClassDescriptor()));

    // Generate is not called here: starting the world has to make the rocks. The marker reference
    // taken above is used again afterwards to see the hidden flag on the same model.
    m_World->StartGame();
    EXPECT_TRUE(generator->IsGameStarted());
    EXPECT_NE(marker.GetModels()[0]->GetRenderFlags() & kModelHidden, 0u);
    // Finding the second rock shows that the line was carried out in full. It must also be started
    // itself, although it came into being during the start.
    cEntity* rock = m_World->GetRegistry()->FindByStringID("rock2");
    ASSERT_NE(rock, nullptr);
    EXPECT_TRUE(rock->IsGameStarted());
}

// A world read from a saved game under way holds what its generators made: activated, it starts their
// entities once without generating again.
TEST_F(GeneratorTest, AGameReadAlreadyStartedCountsItsGeneratorStartedWithoutGeneratingAgain)
{
    auto* generator = MakeGenerator<cGeneratorSphere>("GenSphere");
    AddInfo(generator, "Rock", 2);
    const int32_t before = m_World->GetRegistry()->GetEntities().GetCount();
    // Set before Activate, so that activation meets a game already under way. The generator must
    // then count as started while the number of entities stays the same.
    m_World->SetGameStarted(true);
    m_World->Activate();
    EXPECT_TRUE(generator->IsGameStarted());
    EXPECT_EQ(m_World->GetRegistry()->GetEntities().GetCount(), before);
    EXPECT_EQ(m_World->GetRegistry()->FindByStringID("rock1"), nullptr);
}

TEST_F(GeneratorTest, InfosAreOwnedAndCopiedWithTheGenerator)
{
    auto* generator = MakeGenerator<cGeneratorBox>("GenBox");
    AddInfo(generator, "Rock", 4, 2.0f, 3.0f);
    AddInfo(generator, "Rock", 1);
    auto* clone = dynamic_cast<cGeneratorEntity*>(generator->Clone(0));
    ASSERT_NE(clone, nullptr);
    ASSERT_EQ(clone->GetInfoCount(), 2);
    // Different pointers show that the clone has infos of its own; the values checked next show
    // that their content was copied.
    EXPECT_NE(clone->GetInfoAt(0), generator->GetInfoAt(0));
    EXPECT_EQ(clone->GetInfoAt(0)->GetNumber(), 4);
    EXPECT_EQ(clone->GetInfoAt(0)->GetMaxScale(), 3.0f);
    generator->RemoveInfoAt(0);
    // An index past the end is ignored, so of the two infos only the one removed before is gone.
    generator->RemoveInfoAt(5);
    EXPECT_EQ(generator->GetInfoCount(), 1);
    clone->Release();
}
} // namespace
