// What the editor's tests share: the collision tests' running engine with the recording renderer, a mouse
// device on the input system, nodes with a bounding box, and the debugger output's records.
#pragma once

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "Libs/Editor/Frame/EditorCtrl.h"
#include "Libs/Engine/Entities/BaseHolder.h"
#include "Libs/Engine/Entities/Entity.h"
#include "Libs/Engine/Entities/EntityBase.h"
#include "Libs/Engine/Shell/Game.h"
#include "Libs/Engine/World/World.h"
#include "Libs/Engine/tests/CollisionTestSupport.h"
#include "Libs/Runtime/InputSystem.h"
#include "Platform/System/DebugOutput.h"
#include "Platform/System/TemporaryDirectory.h"
#include "Platform/Ui/Desktop.h"

namespace EditorTest
{
// The desktop's queued messages dispatched, as the program's loop does between frames.
inline void PumpDesktop()
{
    Platform::Desktop& desktop = Platform::GetDesktop();
    Platform::QueuedMessage message;
    while (desktop.GetQueuedCount() > 0 && desktop.PeekMessage(message, true))
        desktop.DispatchMessage(message);
}

// A person's left click at a point of the window's client area.
inline void ClickInClient(Platform::WindowId window, Platform::UiPoint client)
{
    Platform::Desktop& desktop = Platform::GetDesktop();
    desktop.SetCursorPosition(desktop.ClientToScreen(window, client));
    desktop.PressMouseButton(Platform::kVirtualKeyLeftButton);
    desktop.ReleaseMouseButton(Platform::kVirtualKeyLeftButton);
    PumpDesktop();
}

class EngineFixture : public CollisionTest::SceneFixture
{
protected:
    void SetUp() override
    {
        SceneFixture::SetUp();
        m_Mouse = new cMouseDevice();
        InputSystem::Get()->SetMouse(m_Mouse);
        m_PreviousSink = Platform::SetDebugOutputSink(&EngineFixture::Collect, this, &m_PreviousContext);
    }
    void TearDown() override
    {
        Platform::SetDebugOutputSink(m_PreviousSink, m_PreviousContext);
        InputSystem::Get()->SetMouse(nullptr);
        SceneFixture::TearDown();
    }

    int CountSubmitted(const void* model) const
    {
        int count = 0;
        for (const auto& call : m_Render.GetCalls())
            count += call.name == "SubmitModel" && call.target == model ? 1 : 0;
        return count;
    }

    // A model whose box spans the two corners.
    static tRefPtr<cTModel> MakeBoxedModel(const tVec3& low, const tVec3& high)
    {
        tRefPtr<cTModel> model = new cTModel();
        model->Register();
        model->CreateBuffers(2, 0, 0, 1, kBufferPositions | kBufferTriangleSets);
        tBoundingBox box;
        box.AddPoint(low);
        box.AddPoint(high);
        box.UpdateCentre();
        model->m_Streams.GetPositions(0)->SetBounds(&box);
        return model;
    }

    static void Collect(const char* text, void* context)
    {
        static_cast<EngineFixture*>(context)->m_Reports.emplace_back(text);
    }

    cMouseDevice* m_Mouse = nullptr;
    std::vector<std::string> m_Reports;
    Platform::DebugOutputSink m_PreviousSink = nullptr;
    void* m_PreviousContext = nullptr;
};
// A control made on a 640 by 480 screen (it takes the screen's size when it is made).
class CtrlFixture : public EngineFixture
{
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        m_Render.OpenWindow({}, {});
        m_Render.ResizeWindow(640, 480);
        m_Ctrl = std::make_unique<cEditorCtrl>();
    }
    void TearDown() override
    {
        m_Ctrl.reset();
        EngineFixture::TearDown();
    }

    std::unique_ptr<cEditorCtrl> m_Ctrl;
};
// The running engine with the game's empty level and an entity template "rock" to make entities of.
class WorldFixture : public EngineFixture
{
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        m_Game = cGame::GetInstance();
        m_Game->GetBaseHolder()->SetEntityBasePath(cString((m_Folder.GetPath() + "/").c_str()));
        m_Game->NewLevel();
        ASSERT_NE(cWorld::GetCurrent(), nullptr);
        m_Base = m_Game->GetBaseHolder()->CreateBase("rock", "cEntityBase");
        ASSERT_NE(m_Base, nullptr);
    }
    void TearDown() override
    {
        if (cGame* game = cGame::FindInstance())
            game->DestroyWorld();
        EngineFixture::TearDown();
    }
    cEntity* Make(const char* name)
    {
        cEntity* entity = m_Base->CreateEntity(true);
        entity->SetStringID(name);
        return entity;
    }

    Platform::TemporaryDirectory m_Folder;
    cGame* m_Game = nullptr;
    cEntityBase* m_Base = nullptr;
};
} // namespace EditorTest
