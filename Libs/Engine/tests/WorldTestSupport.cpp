/*
 * Supplies what the world tests share: a log of world and game messages, a script host that
 * records its calls, and a fixture that starts and stops the engine. The fixture's SetUp must run
 * before NewWorld or Place, since those work through the game and the entity bases it sets up.
 * Tests make a log after their world when they want to leave out the messages of its creation.
 */
#include "WorldTestSupport.h"

#include "Libs/Engine/Shell/Application.h"

#include "Libs/Engine/tests/EntityTestSupport.h"

#include "Libs/Engine/Entities/BaseHolder.h"
#include "Libs/Engine/Entities/Entity.h"
#include "Libs/Engine/Entities/EntityBase.h"
#include "Libs/Objects/MessageParameter.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/Setting.h"
#include "Libs/Objects/Settings.h"
#include "Libs/Runtime/Exception.h"
#include "Libs/Scene/Engine.h"
#include "Libs/Scene/SceneDriverRegistration.h"
#include "Libs/Scene/TGroup.h"
#include "Libs/Scene/TMaterial.h"
#include "Libs/Scene/TModel.h"
#include "Libs/Scene/TTexture.h"
#include "TestSupport/TestData.h"

namespace WorldSupport
{
cMessageLog::cMessageLog()
{
    cMessageRouter* router = GetMessageManager();
    const int32_t worldClass = int32_t(cWorld::GetClassDescriptor()->GetClassId());
    const int32_t gameClass = int32_t(cGame::GetClassDescriptor()->GetClassId());
    // Only the numbers listed here are heard. A test that expects another one must add it, or the
    // log stays silent about it.
    for (int32_t number : {0, 1, 2, 3, 4, 5, 12, 13, 14})
        router->AddListener(cMessageListener::Make<&cMessageLog::OnMessage>(this, cMessageListener::kFilterType,
                                                                           nullptr, worldClass, number));
    for (int32_t number : {0, 1})
        router->AddListener(cMessageListener::Make<&cMessageLog::OnMessage>(this, cMessageListener::kFilterType,
                                                                           nullptr, gameClass, number));
}

void cMessageLog::OnMessage(cRoutedMessage* message)
{
    LoggedMessage logged;
    // World and game both use the numbers 0 and 1, so the number alone does not tell who sent a
    // message.
    logged.fromWorld = message->GetClassId() == int32_t(cWorld::GetClassDescriptor()->GetClassId());
    logged.number = message->GetMessageNumber();
    // A message without an int32_t parameter keeps the default value of LoggedMessage.
    if (int32_t* value = GetParameterValue<int32_t>(message->GetParameter()))
        logged.value = *value;
    messages.push_back(logged);
}

std::vector<int32_t> cMessageLog::WorldNumbers() const
{
    std::vector<int32_t> numbers;
    for (const LoggedMessage& message : messages)
        if (message.fromWorld)
            numbers.push_back(message.number);
    return numbers;
}

int32_t cMessageLog::Count(int32_t worldNumber) const
{
    int32_t count = 0;
    for (const LoggedMessage& message : messages)
        count += message.fromWorld && message.number == worldNumber ? 1 : 0;
    return count;
}

int32_t cRecordingScriptHost::Load(cScript&, const cString& fileName)
{
    // The call is recorded before the result is returned, so a load set to fail still shows up in
    // calls.
    calls.push_back(std::string("Load ") + fileName.GetText());
    return loadResult;
}

int32_t cRecordingScriptHost::Run(cScript& script, const cString& name, int32_t)
{
    // If the script's self is not a world, the cast gives null and false is recorded.
    auto* world = dynamic_cast<cWorld*>(script.GetSelf());
    worldActive.push_back(world != nullptr && world->IsActive());
    // Most tests make no application object, and drawing then counts as not suspended.
    const bool suspended = GetApplication() != nullptr && GetApplication()->IsRenderingSuspended();
    calls.push_back(std::string("Run ") + name.GetText() + (suspended ? " (drawing suspended)" : ""));
    return 0;
}

void WorldFixture::SetUp()
{
    ASSERT_FALSE(m_Temp.GetPath().empty());
    EntityTest::cTestGroupLoader::GetClassDescriptor();
    // The counter is static and would otherwise carry over from the test before.
    EntityTest::cTestGroupLoader::s_LoadCount = 0;
    RegisterSceneDrivers();
    StartEngine("");
    ASSERT_NE(g_Engine, nullptr);
    g_Engine->SetLoader(cTFileLoader::kTypeName);
    ASSERT_NE(g_FileLoader, nullptr);
    Game().GetBaseHolder()->SetEntityBasePath(QvTest::DataPath("EntityBases/").c_str());
}

void WorldFixture::TearDown()
{
    // Uses FindInstance because a test may have stopped the game itself. The game goes before the
    // engine it runs on.
    if (cGame* game = cGame::FindInstance())
        game->Stop();
    StopEngine();
}

// The reference holds until the next NewWorld or NewLevel, which destroys this world.
cWorld& WorldFixture::NewWorld()
{
    Game().NewLevel();
    return *Game().GetWorld();
}

// Gives null for an unknown template or when the base makes no entity, so tests that need the
// entity have to check.
cEntity* WorldFixture::Place(const char* templateName, const tVec3& position)
{
    cEntityBase* base = Game().GetBaseHolder()->GetBase(templateName);
    if (base == nullptr)
        return nullptr;
    cEntity* entity = base->CreateEntity(true);
    if (entity != nullptr)
    {
        entity->SetPos(position);
        // Numbers the entities of one template in the order they are placed: the first "Tank" gets
        // 1, the second 2.
        entity->SetStringID(cWorld::MakeUniqueStringID(entity));
    }
    return entity;
}

void WorldFixture::SetBinaryInfFiles(float value)
{
    GetSettings()->SetNumber(kGameEngineSection, kBinaryInfFilesKey, value, kSettingDeveloper, kSettingLocal);
}
} // namespace WorldSupport
