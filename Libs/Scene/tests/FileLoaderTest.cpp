/*
 * Checks the model file loader's cache, running the loader on the test engine with
 * cTestModelLoader doing the reading. A path is normalised, matched to a loader by its extension
 * and read at most once while it stays cached; nodes are then handed out as clones and other
 * objects as themselves. The static read counter tells a cache hit from a new read, and the
 * manager's object count shows which objects are still alive.
 */
#include <gtest/gtest.h>

#include "Libs/Runtime/Exception.h"
#include "Libs/Scene/Engine.h"
#include "Libs/Scene/FileLoader.h"
#include "Libs/Scene/TObject.h"
#include "Libs/Scene/tests/SceneTestSupport.h"
#include "TestSupport/ExceptionTest.h"

using namespace SceneTest;

namespace
{
class FileLoaderTest : public EngineTest
{
protected:
    void SetUp() override
    {
        // The base fixture has to run first: it starts the engine that the next line calls and
        // resets the read counter.
        EngineTest::SetUp();
        g_Engine->SetLoader(cTFileLoader::kTypeName);
        ASSERT_NE(g_FileLoader, nullptr);
    }

    cTFileLoader& Loader() { return *g_FileLoader; }
};

TEST_F(FileLoaderTest, SameModelTwiceIsReadOnceAndHandedOutAsCopies)
{
    // The literal holds two backslashes in a row. Case, slash direction and the doubled separator
    // all normalise away, so both paths become MODELS/TANK.TMOD.
    tRefPtr<cTObject> first = Loader().LoadFile("Models\\\\Tank.tmod", 0);
    tRefPtr<cTObject> second = Loader().LoadFile("models/TANK.TMOD", 0);
    EXPECT_EQ(cTestModelLoader::s_LoadCount, 1);
    EXPECT_EQ(Loader().GetCacheCount(), 1);
    ASSERT_TRUE(first);
    ASSERT_TRUE(second);
    EXPECT_NE(first.Get(), second.Get());
    EXPECT_EQ(first->GetDescriptor(), cTestNode::GetClassDescriptor());
    EXPECT_EQ(first->GetName(), "MODELS/TANK.TMOD");
    EXPECT_EQ(second->GetName(), "MODELS/TANK.TMOD");
    EXPECT_EQ(first->GetCloneGeneration(), 1);
    EXPECT_EQ(second->GetCloneGeneration(), 1);
    // The cached original plus the two copies.
    EXPECT_EQ(Manager().GetObjectCount(), 3);
}

TEST_F(FileLoaderTest, AnObjectThatIsNoNodeIsHandedOutItself)
{
    tRefPtr<cTObject> first = Loader().LoadFile("plain.tmod", 0);
    tRefPtr<cTObject> second = Loader().LoadFile("PLAIN.tmod", 0);
    EXPECT_EQ(first.Get(), second.Get());
    // Three references: first, second and the one the cache holds.
    EXPECT_EQ(first->GetReferenceCount(), 3);
}

TEST_F(FileLoaderTest, BypassingReadsEveryTimeAndLeavesTheCacheAlone)
{
    tRefPtr<cTObject> first = Loader().LoadFile("a.tmod", cTFileLoader::kBypassCache);
    tRefPtr<cTObject> second = Loader().LoadFile("a.tmod", cTFileLoader::kBypassCache);
    EXPECT_EQ(cTestModelLoader::s_LoadCount, 2);
    EXPECT_EQ(Loader().GetCacheCount(), 0);
    EXPECT_NE(first.Get(), second.Get());
    EXPECT_EQ(first->GetCloneGeneration(), 0); // the loaded object itself
}

TEST_F(FileLoaderTest, PathsNoLoaderTakesGiveNull)
{
    // In order: no extension, an extension without a loader, an empty extension and an empty path.
    // The read counter staying 0 shows that Load was not reached.
    for (const char* path : {"models/tank", "models/tank.zzz", "tank.", ""})
        EXPECT_FALSE(Loader().LoadFile(path, 0)) << path;
    EXPECT_EQ(cTestModelLoader::s_LoadCount, 0);
    EXPECT_EQ(Loader().GetCacheCount(), 0);
}

TEST_F(FileLoaderTest, WhatTheLoaderThrowsReachesTheCallerAndNothingIsCached)
{
    EXPECT_TRUE(QvTest::ThrowsException<cFileException>([&] { Loader().LoadFile("broken.tmod", 0); },
                                                         "FileException", "BROKEN.TMOD",
                                                         QvTest::TextMatch::Contains));
    EXPECT_EQ(Loader().GetCacheCount(), 0);
}

TEST_F(FileLoaderTest, PurgeAfterALevelStartKeepsOnlyWhatWasLoadedAgain)
{
    Loader().LoadFile("old.tmod", 0);
    Loader().LoadFile("kept.tmod", 0);
    // Starting a scene makes the two cached entries old. Only a real read marks an entry as
    // current, so of old, kept and new just new survives the purge, after three reads in all.
    g_Engine->NewScene();
    Loader().LoadFile("kept.tmod", 0); // found in the cache: not marked again
    Loader().LoadFile("new.tmod", 0);
    Loader().PurgeCache();
    EXPECT_EQ(Loader().GetCacheCount(), 1);
    EXPECT_EQ(cTestModelLoader::s_LoadCount, 3);
    Loader().LoadFile("new.tmod", 0);
    EXPECT_EQ(cTestModelLoader::s_LoadCount, 3);

    g_Engine->NewScene();
    Loader().PurgeCache();
    EXPECT_EQ(Loader().GetCacheCount(), 0);
    // The results of LoadFile were dropped at once, so the cache held the last references and
    // purging destroys the objects.
    EXPECT_EQ(Manager().GetObjectCount(), 0);
}

TEST_F(FileLoaderTest, InitMakesOneInstanceOfEachLoaderClass)
{
    // The model-file loader of the library and the test's own.
    auto hasTestLoader = [&] {
        for (int32_t i = 0; i < Loader().GetLoaders().GetCount(); ++i)
            if (Loader().GetLoaders()[i]->GetDescriptor() == cTestModelLoader::GetClassDescriptor())
                return true;
        return false;
    };
    EXPECT_EQ(Loader().GetLoaders().GetCount(), 2);
    // SetUp has already installed the loader once. Installing it again must leave two loaders, not
    // four.
    g_Engine->SetLoader(cTFileLoader::kTypeName);
    ASSERT_EQ(Loader().GetLoaders().GetCount(), 2);
    EXPECT_TRUE(hasTestLoader());
}
} // namespace
