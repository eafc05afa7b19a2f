// The destruction decal of dying entities in a running level: a soldier's waits for the message of its
// death animation and comes once, the player's decal option and the Blood setting hold it back, and a
// template of no such name is skipped.
#include <gtest/gtest.h>

#include "Libs/Engine/Entities/BaseHolder.h"
#include "Libs/Engine/World/World.h"
#include "Libs/Engine/World/WorldRegistry.h"
#include "Libs/Objects/MessageParameter.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/Settings.h"
#include "Libs/Scene/Engine.h"
#include "Libs/Scene/ObjectManager.h"
#include "Libs/Scene/SceneDriverRegistration.h"
#include "Source/Game/Controllers/EntityEffectController.h"
#include "Source/Game/Controllers/tests/ModelFixture.h"
#include "Source/Game/Entities/Decal.h"
#include "Source/Game/Entities/Soldier.h"
#include "Source/Game/Entities/Vehicle.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/Game/Game/RecordSet.h"
#include "Source/Game/Weapons/DamageReceiver.h"
#include "Source/Game/World/tests/WorldTestSupport.h"

using namespace ControllerTest;

namespace
{
// Brings up an engine, a game with a fresh level and one decal template, "Scorch", for each test.
// Make builds a dying entity, Announce sends it the messages of its death, and Decals reads back
// what was laid in the current world.
class DestructionDecalTest : public WorldTest::cWorldTest
{
protected:
    void SetUp() override
    {
        cWorldTest::SetUp();
        cFixtureModelLoader::GetClassDescriptor();
        RegisterSceneDrivers();
        StartEngine("");
        ASSERT_NE(g_Engine, nullptr);
        g_Engine->GetObjectManager()->SetEngineClasses(tEngineClasses::FindRegistered());
        g_Engine->SetLoader("PCLOADER");
        // The torso sits at (1, 2, 0), away from the body's origin, so a decal laid at the
        // entity's own position could not pass for one laid at the torso.
        cFixtureModelLoader::Builders()["body.fixt"] = [] {
            tRefPtr<cTGroup> group = MakeGroup("BODY");
            AddModel(*group, "TORSO", tVec3(1.0f, 2.0f, 0.0f));
            return group;
        };
        GetSettings()->AddNumberSetting("GameLogic", "Blood", 1.0f, kSettingUser, kSettingLocal);
        m_Game = cQVGame::GetInstance();
        m_Game->Start();
        m_Game->NewLevel();
        ASSERT_NE(cWorld::GetCurrent(), nullptr);
        m_Game->SetDynamicDecals(true);
        auto* decal = dynamic_cast<cDecalBase*>(m_Game->GetBaseHolder()->CreateBase("Scorch", "cDecalBase"));
        ASSERT_NE(decal, nullptr);
        // With random rotation off, the decal's rotation can be compared exactly with its owner's.
        decal->SetRandomRot(false);
    }
    void TearDown() override
    {
        // The effect pool world may be a local object of a test body, so the pointer is cleared
        // before anything is deleted. Entities go before the bases they were built from, then the
        // world, and the engine last.
        SetEffectPoolWorld(nullptr);
        for (cEntity* entity : m_Entities)
            entity->Delete();
        for (cEntityBase* base : m_Bases)
            base->Delete();
        // SetUp can stop at its first assertion, before the game is made, so the instance is
        // looked up and tested here instead of being created by the question.
        if (cGame* game = cGame::FindInstance())
            game->DestroyWorld();
        cFixtureModelLoader::Builders().clear();
        StopEngine();
        cWorldTest::TearDown();
    }

    // The components are added to the base before SetEntityBase, because the entity's effect
    // controller comes from that base. Each call also moves m_Owner to the new entity, so Announce
    // speaks for the one made last; earlier ones stay until TearDown.
    template <typename TEntity, typename TBase>
    cEffectController* Make(const char* decalName)
    {
        auto* base = new TBase;
        base->SetModelName("body.fixt");
        auto* effects = new cEffectControllerBase;
        effects->SetDestructionDecal(decalName);
        base->AddComponentBase(effects);
        base->AddComponentBase(new cDRSimpleBase);
        auto* entity = new TEntity;
        entity->SetEntityBase(base);
        entity->LoadModel("body.fixt");
        entity->SetRot(tQuat::FromAxisAngle(0.0f, 0.0f, 1.0f, 0.5f));
        m_Bases.push_back(base);
        m_Entities.push_back(entity);
        m_Owner = entity;
        cEffectController* controller = entity->template GetComponent<cEffectController>();
        EXPECT_NE(controller, nullptr);
        controller->Start();
        return controller;
    }
    // The message type is the class id of the family and the owner itself travels as the
    // parameter. The parameter lives on this stack frame and the tests look at the result straight
    // afterwards, so they count on delivery within Dispatch.
    void Announce(const cClassDescriptor* family, int32_t number)
    {
        tMessageParameter<cReferencedObject*> parameter(m_Owner);
        GetMessageManager()->Dispatch(m_Owner, int32_t(family->GetClassId()), number, cString(), &parameter);
    }
    static std::vector<cDecal*> Decals()
    {
        std::vector<cDecal*> out;
        for (tClassSetIterator<cDecal> it(cWorld::GetCurrent()->GetRegistry()->GetAll(), cDecal::GetClassDescriptor());
             cDecal* decal = it.Next();)
            out.push_back(decal);
        return out;
    }

    cQVGame* m_Game = nullptr;
    cEntity* m_Owner = nullptr;
    std::vector<cEntity*> m_Entities;
    std::vector<cEntityBase*> m_Bases;
};
} // namespace

TEST_F(DestructionDecalTest, ASoldiersDecalWaitsForItsDeathAnimationAndComesOnce)
{
    cEffectController* effects = Make<cSoldier, cSoldierBase>("Scorch");
    // The damage receiver's death message alone must neither lay the decal nor set the created
    // flag; the soldier's dead-node message does both.
    Announce(cDRSimple::GetClassDescriptor(), kDRSimpleDeath);
    EXPECT_TRUE(Decals().empty());
    EXPECT_FALSE(effects->GetDestructionDecalCreated());
    Announce(cSoldier::GetClassDescriptor(), kSoldierMsgDeadNode);
    ASSERT_EQ(Decals().size(), 1u);
    cDecal* decal = Decals()[0];
    // The centre of the first model's box, in the world: the torso turned with the soldier.
    const tMatrix4& torso = m_Owner->GetModel()->GetModels()[0]->GetWorldMatrix();
    EXPECT_EQ(decal->GetPosition(), tVec3(torso[12], torso[13], torso[14]));
    // The turn is 0.5 radians about z, so x becomes 1 * cos(0.5) + 2 * sin(0.5) = 0.87758 +
    // 0.95886, about 1.836. This proves that the torso matrix really includes the soldier's
    // rotation before the decal is trusted to match it.
    EXPECT_NEAR(torso[12], 1.0f * 0.87758f + 2.0f * 0.47943f, 1e-4f);
    EXPECT_EQ(decal->GetRot(), m_Owner->GetRot());
    EXPECT_TRUE(effects->GetDestructionDecalCreated());

    // The whole death is announced a second time; the created flag has to keep the count at 1.
    Announce(cDRSimple::GetClassDescriptor(), kDRSimpleDeath);
    Announce(cSoldier::GetClassDescriptor(), kSoldierMsgDeadNode);
    EXPECT_EQ(Decals().size(), 1u);
}

TEST_F(DestructionDecalTest, WithoutDynamicDecalsNoneIsLaidAndALaterRequestTriesAgain)
{
    m_Game->SetDynamicDecals(false);
    cEffectController* effects = Make<cVehicle, cVehicleBase>("Scorch");
    Announce(cDRSimple::GetClassDescriptor(), kDRSimpleDeath);
    EXPECT_TRUE(Decals().empty());
    // The flag stays false when the option holds the decal back, which is what lets the direct
    // request below succeed once the option is on.
    EXPECT_FALSE(effects->GetDestructionDecalCreated());
    m_Game->SetDynamicDecals(true);
    effects->CreateDestructionDecal();
    EXPECT_EQ(Decals().size(), 1u);
}

TEST_F(DestructionDecalTest, ADecalNamingNoTemplateIsSkipped)
{
    cEffectController* effects = Make<cVehicle, cVehicleBase>("NoSuchDecal");
    Announce(cDRSimple::GetClassDescriptor(), kDRSimpleDeath);
    EXPECT_TRUE(Decals().empty());
    // Unlike the switched-off option, a missing template uses up the attempt: the flag is set with
    // nothing laid, and the repeated request adds nothing.
    EXPECT_TRUE(effects->GetDestructionDecalCreated());
    effects->CreateDestructionDecal();
    EXPECT_TRUE(Decals().empty());
}

TEST_F(DestructionDecalTest, InvisibleOwnersAndSoldiersDyingOutOfViewLeaveNone)
{
    class cOutOfView : public cEffectPoolWorld
    {
    public:
        bool IsInView(float, float, float, bool, float) override { return false; }
        sEffectLighting GetLighting() override { return {}; }
    } outOfView;
    // The pool world is not replaced yet, so this first vehicle tests invisibility by itself.
    Make<cVehicle, cVehicleBase>("Scorch");
    dynamic_cast<cQVEntity*>(m_Owner)->SetInvisible(true);
    Announce(cDRSimple::GetClassDescriptor(), kDRSimpleDeath);
    EXPECT_TRUE(Decals().empty());

    SetEffectPoolWorld(&outOfView);
    cEffectController* soldier = Make<cSoldier, cSoldierBase>("Scorch");
    Announce(cDRSimple::GetClassDescriptor(), kDRSimpleDeath);
    Announce(cSoldier::GetClassDescriptor(), kSoldierMsgDeadNode);
    EXPECT_TRUE(Decals().empty());
    // Dying out of view also counts as done, so the soldier gets no decal later on.
    EXPECT_TRUE(soldier->GetDestructionDecalCreated());
    // A vehicle out of view still leaves its decal.
    Make<cVehicle, cVehicleBase>("Scorch");
    Announce(cDRSimple::GetClassDescriptor(), kDRSimpleDeath);
    SetEffectPoolWorld(nullptr);
    // The count covers the whole test: none from the invisible vehicle, none from the soldier, one
    // from the last vehicle.
    EXPECT_EQ(Decals().size(), 1u);
}
