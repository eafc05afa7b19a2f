// What the scene tests share: small engine classes standing in for the texture, group, material and
// node classes of the scene graph, a model loader that counts its reads, and a fixture that runs the
// engine with those classes as its indexed ones.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "Libs/Scene/Engine.h"
#include "Libs/Scene/FileLoader.h"
#include "Libs/Scene/ObjectManager.h"
#include "Libs/Scene/TObject.h"

namespace SceneTest
{
class cTestTexture : public cTObject
{
public:
    QV_DECLARE_DESCRIPTOR(cTestTexture)
};

class cTestGroup : public cTObject
{
public:
    QV_DECLARE_DESCRIPTOR(cTestGroup)
};

class cTestMaterial : public cTObject
{
public:
    QV_DECLARE_DESCRIPTOR(cTestMaterial)
};

// A node class: its copies are new registered objects, as a node tree's are.
class cTestNode : public cTObject
{
public:
    QV_DECLARE_DESCRIPTOR(cTestNode)
    tRefPtr<cTObject> Clone() override;
};

// Reads "TMOD" files: a node named by the path, or a plain object for paths holding "PLAIN". Paths
// holding "BROKEN" throw as a missing file does.
class cTestModelLoader : public cTLoader
{
public:
    QV_DECLARE_DESCRIPTOR(cTestModelLoader)
    bool CanLoad(const cString& extension) override;
    tRefPtr<cTObject> Load(const cString& path, uint32_t flags) override;

    static inline int32_t s_LoadCount = 0;
};

// Registers the test classes after the library lists; the global test environment calls it.
void RegisterTestClasses();

// A running engine with the test classes as its texture, group and node classes.
class EngineTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    cTObjectManager& Manager() { return *g_Engine->GetObjectManager(); }

    // The resource pattern: registered, then named.
    template <typename T>
    static tRefPtr<T> MakeNamed(const cString& name)
    {
        tRefPtr<T> object = new T();
        object->Register();
        object->SetName(name);
        return object;
    }
};
} // namespace SceneTest
