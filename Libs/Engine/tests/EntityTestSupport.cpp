/*
 * Gives entity and generator tests their class descriptors, a file loader that builds models in
 * memory, and a fixture that brings up and takes down the engine. SetUp registers the classes
 * first, then starts the engine, picks the loader, points the game's holder at a temporary folder
 * and opens a level. Tests then write template files or call MakeBase, and the loader answers
 * model requests from the path text alone, without opening a file. TearDown destroys the world
 * before it stops the engine.
 */
#include "Libs/Engine/tests/EntityTestSupport.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "Libs/Engine/Shell/Game.h"
#include "Libs/Engine/World/World.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/Property.h"
#include "Libs/Objects/Scheduler.h"
#include "Libs/Runtime/Exception.h"
#include "Libs/Scene/Engine.h"
#include "Libs/Scene/ObjectManager.h"
#include "Libs/Scene/SceneDriverRegistration.h"
#include "Libs/Scene/TGroup.h"
#include "Libs/Scene/TMaterial.h"
#include "Libs/Scene/TModel.h"
#include "Libs/Scene/TTexture.h"

namespace EntityTest
{
QV_DEFINE_ENTITY_DESCRIPTOR(cTestUnit, cEntity)
QV_DEFINE_DESCRIPTOR(cTestUnitBase, cEntityBase, Creatable)
QV_DEFINE_ENTITY_DESCRIPTOR(cTestSoldier, cTestUnit)
QV_DEFINE_DESCRIPTOR(cTestSoldierBase, cTestUnitBase, Creatable)
QV_DEFINE_ENTITY_DESCRIPTOR(cTestTank, cTestUnit)
QV_DEFINE_ENTITY_DESCRIPTOR(cTestUniform, cEntity)
QV_DEFINE_DESCRIPTOR(cTestUniformBase, cEntityBase, Creatable)
QV_DEFINE_ENTITY_DESCRIPTOR(cTestFixed, cEntity)
QV_DEFINE_DESCRIPTOR(cTestFixedBase, cEntityBase, Creatable)
QV_DEFINE_DESCRIPTOR(cTestMotorBase, cComponentBase, Creatable, &cTestMotorBase::DescribeClass)
QV_DEFINE_DESCRIPTOR(cTestMotor, cComponent, Creatable, &cTestMotor::DescribeClass)
QV_DEFINE_DESCRIPTOR(cTestGearBase, cComponentBase, Creatable)
QV_DEFINE_DESCRIPTOR(cTestGear, cComponent, Creatable)
QV_DEFINE_DESCRIPTOR(cTestRefusedBase, cComponentBase, Creatable)
QV_DEFINE_DESCRIPTOR(cTestGroupLoader, cTLoader, Creatable)

void cTestMotorBase::DescribeClass(cClassDescriptor& descriptor)
{
    // The accessors are template arguments, so the property reaches m_Power only through GetPower
    // and SetPower. The motor component below describes a property of the same name and type.
    descriptor.AddProperty(cProperty::InitInt<&cTestMotorBase::GetPower, &cTestMotorBase::SetPower>("Power"));
}

void cTestMotor::DescribeClass(cClassDescriptor& descriptor)
{
    descriptor.AddProperty(cProperty::InitInt<&cTestMotor::GetPower, &cTestMotor::SetPower>("Power"));
}

// May be called again on a started motor: the base Start runs each time, but the timer is added
// only on the call that found it not started, so repeated starts do not stack OnTimer calls.
void cTestMotor::Start()
{
    // Read before the base call, so the answer describes the state before this Start.
    const bool first = !GetStarted();
    cComponent::Start();
    if (first)
        GetTimeManager()->AddTimer(kGameLogicDomain, 10.0f, 0, this, &cTestMotor::OnTimer);
}

bool cTestGearBase::DependsOn(cComponentBase* other)
{
    // The cast also accepts classes derived from the motor template, and gives false for a null
    // pointer.
    return dynamic_cast<cTestMotorBase*>(other) != nullptr;
}

bool cTestGroupLoader::CanLoad(const cString& extension)
{
    // The extension is compared without its dot.
    return extension == "TGRP" || extension == "TMOD";
}

tRefPtr<cTObject> cTestGroupLoader::Load(const cString& path, uint32_t)
{
    // Counted before either throw, so failed loads add to the count too.
    ++s_LoadCount;
    // Find gives an index, so 0 is a match as well. This check comes first: a path holding both
    // marker words throws the file exception. Both exceptions are thrown as pointers, so a handler
    // must catch a pointer.
    if (path.Find("BROKEN") >= 0)
        throw new cFileException(path, "Cannot open file");
    if (path.Find("NOTMODEL") >= 0)
        throw new cException(cString("This is not a BMOD file: ") + path);
    tRefPtr<cTGroup> group = new cTGroup();
    group->Register();
    group->SetName(path);
    tRefPtr<cTModel> model = new cTModel();
    model->Register();
    model->SetName(path + "_MODEL");
    // Only ".TMOD" paths get a material; a ".TGRP" model stays without one. For "TANK.TMOD" the
    // group is "TANK.TMOD", the model "TANK.TMOD_MODEL" and the first texture
    // "TANK.TMOD_SKIN.TGA.". The material name is the same for each such model, while the skin
    // name follows the path.
    if (path.Right(5) == ".TMOD")
    {
        tRefPtr<cTMaterial> material = new cTMaterial();
        material->Register();
        material->SetName("UNIT.MAT");
        material->m_Textures[0] = cTTexture::FindOrLoad(path + "_SKIN.TGA.");
        material->m_Textures[1] = cTTexture::FindOrLoad(".");
        model->m_Materials.Add(material.Get());
    }
    group->AddChild(tRefPtr<cTNode>(model.Get()));
    return tRefPtr<cTObject>(group.Get());
}

void RegisterEntityTestClasses()
{
    // The calls are made for their effect and the descriptors returned are dropped. SetUp runs
    // them before it asks for the registered engine classes.
    cTestUnit::GetClassDescriptor();
    cTestUnitBase::GetClassDescriptor();
    cTestSoldier::GetClassDescriptor();
    cTestSoldierBase::GetClassDescriptor();
    cTestTank::GetClassDescriptor();
    cTestUniform::GetClassDescriptor();
    cTestUniformBase::GetClassDescriptor();
    cTestFixed::GetClassDescriptor();
    cTestFixedBase::GetClassDescriptor();
    cTestMotorBase::GetClassDescriptor();
    cTestMotor::GetClassDescriptor();
    cTestGearBase::GetClassDescriptor();
    cTestGear::GetClassDescriptor();
    cTestRefusedBase::GetClassDescriptor();
    cTestGroupLoader::GetClassDescriptor();
}

void WorldFixture::SetUp()
{
    RegisterEntityTestClasses();
    RegisterSceneDrivers();
    StartEngine("");
    // A failed ASSERT leaves SetUp at once. The test framework then skips the test body but still
    // calls TearDown, which therefore has to cope with a half-built fixture.
    ASSERT_NE(g_Engine, nullptr);
    g_Engine->GetObjectManager()->SetEngineClasses(tEngineClasses::FindRegistered());
    g_Engine->SetLoader("PCLOADER");
    ASSERT_NE(g_FileLoader, nullptr);
    // The counter is static and outlives a fixture, so each test starts it again from zero.
    cTestGroupLoader::s_LoadCount = 0;
    std::filesystem::create_directories(m_Folder.GetPath() + "/EntityBases");
    m_Game = cGame::GetInstance();
    m_Holder = m_Game->GetBaseHolder();
    ASSERT_EQ(cBaseHolder::GetCurrent(), m_Holder);
    m_Holder->SetEntityBasePath(cString((m_Folder.GetPath() + "/EntityBases/").c_str()));
    // The holder gets its folder before the level is made, and the world pointer is fetched only
    // afterwards, since this call is what provides the world.
    m_Game->NewLevel();
    m_World = cWorld::GetCurrent();
    ASSERT_NE(m_World, nullptr);
}

void WorldFixture::TearDown()
{
    // Entities hold engine objects: they go before the engine does.
    if (cGame* game = cGame::FindInstance())
        game->DestroyWorld();
    // Runs even when no game instance was found, as after a SetUp that stopped early.
    StopEngine();
}

std::string WorldFixture::BasePath(const std::string& fileName) const
{
    return m_Folder.GetPath() + "/EntityBases/" + fileName;
}

void WorldFixture::WriteBaseFile(const std::string& fileName, const std::string& content)
{
    // The temporary stream closes at the end of the statement, so the content is written out when
    // the method returns. An existing file is replaced, and binary mode keeps line ends as given.
    std::ofstream(BasePath(fileName), std::ios::binary) << content;
}

std::string WorldFixture::ReadBaseFile(const std::string& fileName) const
{
    // A file that cannot be opened gives an empty string, the same as an empty file;
    // BaseFileExists tells the two apart.
    std::ifstream in(BasePath(fileName), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool WorldFixture::BaseFileExists(const std::string& fileName) const
{
    return std::filesystem::exists(BasePath(fileName));
}

cEntityBase* WorldFixture::MakeBase(const char* name, const char* className, const char* modelName)
{
    // A null result from the holder is handed on to the caller, and the model name is set only on
    // a template that was made.
    cEntityBase* entityBase = m_Holder->CreateBase(name, className);
    if (entityBase != nullptr)
        entityBase->SetModelName(modelName);
    return entityBase;
}
} // namespace EntityTest
