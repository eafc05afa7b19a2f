// The native tests' fixture: natives of the game table called by name on a machine of their own, with
// texts and vectors written into its data; a world of the game when a test asks for one; the stage seam
// and the in-game interface's seam keep what they were asked.
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "Libs/Engine/Shell/Game.h"
#include "Source/Game/Game/GameSeams.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/Game/Scripting/GameNatives.h"
#include "Source/Game/Scripting/NativeArguments.h"
#include "Source/Game/Scripting/NativeSeams.h"
#include "Source/Game/Scripting/tests/ScriptingTestSupport.h"
#include "Source/Game/World/QVWorld.h"

namespace NativeCallTest
{
using Platform::Amx::Cell;

// The game's protected world slot, reached through a derived class's name.
struct cWorldSlot : cGame
{
    static void Set(cGame* game, cWorld* world)
    {
        void (cGame::*set)(cWorld*) = &cWorldSlot::SetWorld;
        (game->*set)(world);
    }
};

class cNativeCallTest : public ScriptingTest::cScriptingTest
{
protected:
    void SetUp() override
    {
        cScriptingTest::SetUp();
        SetScriptStage(&m_Stage);
        SetIngameInterface(&m_Interface);
        SetCutScene(&m_CutScene);
    }
    void TearDown() override
    {
        DropWorld();
        SetCutScene(nullptr);
        SetIngameInterface(nullptr);
        SetScriptStage(nullptr);
        cScriptingTest::TearDown();
    }

    // The game's current world, 64 by 64, until the test ends.
    cQVWorld* MakeWorld()
    {
        DropWorld();
        m_World = new cQVWorld();
        cWorldSlot::Set(cQVGame::GetInstance(), m_World);
        m_World->CreateContents();
        m_World->SetSize(tVec2(64.0f, 64.0f));
        return m_World;
    }
    void DropWorld()
    {
        if (m_World == nullptr)
            return;
        m_World->DestroyContents();
        cWorldSlot::Set(cQVGame::GetInstance(), nullptr);
        delete m_World;
        m_World = nullptr;
    }

    // The native of that name with the cells as its arguments.
    Cell Call(const char* name, std::initializer_list<Cell> arguments)
    {
        const Platform::Amx::NativeEntry* table = GetGameNatives();
        for (int32_t i = 0; i < kGameNativeCount; ++i)
            if (std::strcmp(table[i].name, name) == 0)
            {
                std::vector<Cell> params{Cell(arguments.size() * 4)};
                params.insert(params.end(), arguments.begin(), arguments.end());
                // The machine's zero cells past the stack top: a native reading further reads 0.
                params.resize(params.size() + 8, 0);
                return table[i].function(m_Machine, params.data());
            }
        ADD_FAILURE() << "no native " << name;
        return 0;
    }
    // The text, a character a cell, at the next free data address.
    Cell Text(const char* text)
    {
        const Cell address = m_Next;
        for (const char* p = text;; ++p)
        {
            EXPECT_EQ(m_Machine.WriteCell(m_Next, Cell(static_cast<unsigned char>(*p))), Platform::Amx::Error::None);
            m_Next += 4;
            if (*p == 0)
                break;
        }
        return address;
    }
    Cell Floats(std::initializer_list<float> values)
    {
        const Cell address = m_Next;
        for (float value : values)
        {
            EXPECT_EQ(m_Machine.WriteCell(m_Next, F(value)), Platform::Amx::Error::None);
            m_Next += 4;
        }
        return address;
    }
    float FloatAt(Cell address)
    {
        Cell cell = 0;
        m_Machine.ReadCell(address, cell);
        return std::bit_cast<float>(cell);
    }
    static Cell F(float value) { return std::bit_cast<Cell>(value); }
    static float AsFloat(Cell cell) { return std::bit_cast<float>(cell); }
    static Cell H(cReferencedObject* object) { return GameNativeArguments::HandleOf(object); }

    Platform::Amx::Machine m_Machine{1024, 256};
    Cell m_Next = 0;
    cScriptStageSeam m_Stage;
    cIngameInterfaceSeam m_Interface;
    cCutSceneSeam m_CutScene;
    cQVWorld* m_World = nullptr;
};
} // namespace NativeCallTest
