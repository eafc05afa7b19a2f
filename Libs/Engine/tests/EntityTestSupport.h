// What the entity, template and holder tests share: small entity, template and component classes of their
// own (paired by name as the game's are), a loader of "TGRP" and "TMOD" model files that makes a group named by the
// path, and a fixture with a running engine, a game mode, a fresh world and the game's holder reading
// templates from a temporary folder.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "Libs/Engine/Entities/BaseHolder.h"
#include "Libs/Engine/Entities/Component.h"
#include "Libs/Engine/Entities/Entity.h"
#include "Libs/Engine/Entities/EntityBase.h"
#include "Libs/Scene/FileLoader.h"
#include "Platform/System/TemporaryDirectory.h"

class cGame;
class cWorld;

namespace EntityTest
{
class cTestUnit : public cEntity
{
public:
    QV_DECLARE_DESCRIPTOR(cTestUnit)
};
class cTestUnitBase : public cEntityBase
{
public:
    QV_DECLARE_DESCRIPTOR(cTestUnitBase)
};
class cTestSoldier : public cTestUnit
{
public:
    QV_DECLARE_DESCRIPTOR(cTestSoldier)
};
class cTestSoldierBase : public cTestUnitBase
{
public:
    QV_DECLARE_DESCRIPTOR(cTestSoldierBase)
};
class cTestTank : public cTestUnit
{
public:
    QV_DECLARE_DESCRIPTOR(cTestTank)
};
// Templates of the two other scale modes; their entities are plain cTestUniform / cTestFixed.
class cTestUniform : public cEntity
{
public:
    QV_DECLARE_DESCRIPTOR(cTestUniform)
};
class cTestUniformBase : public cEntityBase
{
public:
    QV_DECLARE_DESCRIPTOR(cTestUniformBase)
    int32_t GetScaleMode() override { return kScaleUniform; }
};
class cTestFixed : public cEntity
{
public:
    QV_DECLARE_DESCRIPTOR(cTestFixed)
};
class cTestFixedBase : public cEntityBase
{
public:
    QV_DECLARE_DESCRIPTOR(cTestFixedBase)
    int32_t GetScaleMode() override { return kScaleNone; }
};

// A component with a template property and a "GameLogic" timer registered by Start.
class cTestMotorBase : public cComponentBase
{
public:
    QV_DECLARE_DESCRIPTOR(cTestMotorBase)
    int32_t GetPower() const { return m_Power; }
    virtual void SetPower(int32_t power) { m_Power = power; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    int32_t m_Power = 0;
};
class cTestMotor : public cComponent
{
public:
    QV_DECLARE_DESCRIPTOR(cTestMotor)
    int32_t GetPower() const { return m_Power; }
    virtual void SetPower(int32_t power) { m_Power = power; }
    void OnStart() override { ++StartCount; }
    void Start() override;
    void Stop() override { ++StopCount; }
    void OnEntityInit() override { ++InitCount; }
    void OnTimer(float) { ++TimerCalls; }

    int32_t StartCount = 0;
    int32_t StopCount = 0;
    int32_t InitCount = 0;
    int32_t TimerCalls = 0;

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    int32_t m_Power = 0;
};
// A gear goes with the motor it depends on.
class cTestGearBase : public cComponentBase
{
public:
    QV_DECLARE_DESCRIPTOR(cTestGearBase)
    bool DependsOn(cComponentBase* other) override;
};
class cTestGear : public cComponent
{
public:
    QV_DECLARE_DESCRIPTOR(cTestGear)
};
// Refuses every template.
class cTestRefusedBase : public cComponentBase
{
public:
    QV_DECLARE_DESCRIPTOR(cTestRefusedBase)
    bool CanAttachTo(cEntityBase*) override { return false; }
};

// Reads "TGRP" and "TMOD" files: a group named by the path with one model child, whose material uses a
// skin texture for "TMOD" (for the resource lists); paths holding "BROKEN" throw a file exception, those
// holding "NOTMODEL" the loader's own.
class cTestGroupLoader : public cTLoader
{
public:
    QV_DECLARE_DESCRIPTOR(cTestGroupLoader)
    bool CanLoad(const cString& extension) override;
    tRefPtr<cTObject> Load(const cString& path, uint32_t flags) override;

    static inline int32_t s_LoadCount = 0;
};

void RegisterEntityTestClasses();

// Engine, game mode, one world, the game's holder on "<temp>/EntityBases/".
class WorldFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes a template file into the holder's folder.
    void WriteBaseFile(const std::string& fileName, const std::string& content);
    std::string BasePath(const std::string& fileName) const;
    std::string ReadBaseFile(const std::string& fileName) const;
    bool BaseFileExists(const std::string& fileName) const;

    // A template of the class named name, held by the holder, with the components given.
    cEntityBase* MakeBase(const char* name, const char* className, const char* modelName = "");

    Platform::TemporaryDirectory m_Folder;
    cGame* m_Game = nullptr;
    cWorld* m_World = nullptr;
    cBaseHolder* m_Holder = nullptr;
};
} // namespace EntityTest
