// What the script-setup tests share: a script that notes in one log what setups ask of it, with the
// publics a test gives it, and a world with scripted entities whose template names a setup.
#pragma once

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "Libs/Editor/ScriptSetup/ScriptSetup.h"
#include "Libs/Editor/tests/EditorTestSupport.h"
#include "Libs/Engine/EngineSettings.h"
#include "Libs/Engine/Script/LevelScript.h"
#include "Libs/Engine/Script/ScriptComponent.h"
#include "Libs/Engine/Script/ScriptObjectHandles.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/Settings.h"

namespace SetupTest
{
// Lines such as "load Bins\\Door_SETUP.amx", "run main 512", "exec 1 512 -1 message".
inline std::vector<std::string>& Log()
{
    static std::vector<std::string> log;
    return log;
}
// The publics of every script made from now on, by index.
inline std::vector<std::string>& Publics()
{
    static std::vector<std::string> publics;
    return publics;
}

class cRecordingScript : public cScript
{
public:
    int32_t Load(const cString& fileName) override
    {
        Log().push_back(std::string("load ") + fileName.GetText());
        m_Publics = Publics();
        return 0;
    }
    int32_t Run(const cString& name, int32_t parameter) override
    {
        Log().push_back(std::string("run ") + name.GetText() + " " + std::to_string(parameter));
        return 0;
    }
    void BuildPublicMap() override { m_Mapped = true; }
    int32_t FindPublicIndex(const cString& name) const override
    {
        for (size_t i = 0; m_Mapped && i < m_Publics.size(); ++i)
            if (m_Publics[i] == name.GetText())
                return static_cast<int32_t>(i);
        return -1;
    }
    int32_t ExecPublic(int32_t index, int32_t first, int32_t second, cRoutedMessage* message) override
    {
        Log().push_back("exec " + std::to_string(index) + " " + std::to_string(first) + " " + std::to_string(second) +
                        (message != nullptr ? " message" : ""));
        return 0;
    }
    void SaveEventBindings() override { Log().push_back("save bindings"); }
    void RestoreEventBindings() override { Log().push_back("restore bindings"); }

private:
    std::vector<std::string> m_Publics;
    bool m_Mapped = false;
};

inline int32_t Handle(cReferencedObject* object)
{
    return cScriptObjectHandles::GetInstance()->GetHandle(object);
}

class SetupFixture : public EditorTest::WorldFixture
{
protected:
    void SetUp() override
    {
        EditorTest::WorldFixture::SetUp();
        m_PreviousFactory = SetScriptFactory([]() -> cScript* { return new cRecordingScript(); });
        Log().clear();
        Publics() = {"main", "OnA", "OnB"};
        GetSettings()->SetString(kScriptSetupSection, kScriptSetupBinPathKey, "Bins\\", 1, 0, 2);
        m_Scripted = m_Game->GetBaseHolder()->CreateBase("scripted", "cEntityBase");
        ASSERT_NE(m_Scripted, nullptr);
        m_Scripted->AddComponentBase(new cCpScriptBase());
    }
    void TearDown() override
    {
        Holder().Clear();
        GetSettings()->SetString(kScriptSetupSection, kScriptSetupBinPathKey, "Scripts\\Bins\\", 1, 0, 2);
        SetScriptFactory(m_PreviousFactory);
        EditorTest::WorldFixture::TearDown();
    }

    static cScriptSetupHolder& Holder() { return *cGame::GetInstance()->GetScriptSetupHolder(); }

    // A setup of the name in the holder, with one timer element calling OnA.
    static cScriptSetup* AddSetup(const char* name)
    {
        auto* setup = new cScriptSetup();
        setup->SetStringID(name);
        auto* timer = new cScriptSetupElementTimer();
        timer->SetFunctionName("OnA");
        setup->InsertElement(timer, -1);
        EXPECT_TRUE(Holder().AddSetup(setup));
        return setup;
    }

    // A new entity whose template names the setup (and whose own component may name another).
    cEntity* MakeScripted(const char* setupName, const char* overrideName = "")
    {
        static_cast<cCpScriptBase*>(m_Scripted->FindComponentBase(cCpScriptBase::GetClassDescriptor()))
            ->SetScriptSetupName(setupName);
        cEntity* entity = m_Scripted->CreateEntity(true);
        entity->GetComponent<cCpScript>()->SetOverideScriptSetupName(overrideName);
        return entity;
    }
    static cScriptSetup* InstanceOf(cEntity* entity)
    {
        return dynamic_cast<cScriptSetup*>(entity->GetComponent<cCpScript>()->GetScriptSetup());
    }

    tScriptFactory m_PreviousFactory = nullptr;
    cEntityBase* m_Scripted = nullptr;
};
} // namespace SetupTest
