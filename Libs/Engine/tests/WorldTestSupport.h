// What the world tests share: a log of world and game-mode messages, a script host that records what the
// world asks of the level script, and a fixture running the engine (its models come from the entity tests'
// loader of "TMOD" files) with the game mode whose template holder reads the templates of
// tests/data/EntityBases.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Libs/Engine/Shell/Game.h"
#include "Libs/Engine/Script/LevelScript.h"
#include "Libs/Engine/World/World.h"
#include "Libs/Objects/ReferencedObject.h"
#include "Libs/Scene/FileLoader.h"
#include "Platform/System/TemporaryDirectory.h"

class cEntity;
class cRoutedMessage;

namespace WorldSupport
{
struct LoggedMessage
{
    bool fromWorld = false; // else from the game mode
    int32_t number = 0;
    int32_t value = 0; // the integer parameter, 0 for the default one
    bool operator==(const LoggedMessage&) const = default;
};

// Listens to every world message 0 to 5 and 12 to 14 and to both game-mode messages.
class cMessageLog : public cReferencedObject
{
public:
    cMessageLog();
    void OnMessage(cRoutedMessage* message);
    std::vector<int32_t> WorldNumbers() const;
    int32_t Count(int32_t worldNumber) const;

    std::vector<LoggedMessage> messages;
};

class cRecordingScriptHost : public IScriptHost
{
public:
    cRecordingScriptHost() { m_Previous = SetScriptHost(this); }
    ~cRecordingScriptHost() override { SetScriptHost(m_Previous); }
    int32_t Load(cScript& script, const cString& fileName) override;
    // Records "Run <name>", with " (drawing suspended)" while the application suspends rendering.
    int32_t Run(cScript& script, const cString& name, int32_t parameter) override;

    int32_t loadResult = 0;
    std::vector<std::string> calls;
    // For each run: whether the script's world had started play (was active) by then.
    std::vector<bool> worldActive;

private:
    IScriptHost* m_Previous = nullptr;
};

class WorldFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    cGame& Game() { return *cGame::GetInstance(); }
    // A world with contents, made by the game mode.
    cWorld& NewWorld();
    // A started entity of the template, placed at the position (when it has a model).
    cEntity* Place(const char* templateName, const tVec3& position);
    std::string TempPath(const std::string& name) const { return m_Temp.GetPath() + "/" + name; }
    static void SetBinaryInfFiles(float value);

    Platform::TemporaryDirectory m_Temp;
};
} // namespace WorldSupport
