// The one editor frame: which accessor decides its class, the list it keeps, and the logic it blocks.
#include <gtest/gtest.h>

#include "Libs/Engine/Editor/EditorFrame.h"
#include "Libs/Objects/Scheduler.h"

namespace
{
// The level editor's own frame, as the editor library makes it.
class cLevelEditorFrame : public cEditorFrameSeam
{
};

cEditorFrameSeam* MakeLevelEditorFrame()
{
    return new cLevelEditorFrame;
}

class EditorFrameTest : public ::testing::Test
{
protected:
    // The factory is a global setting; the call hands back the one it replaces, and TearDown puts
    // that back for the next test.
    void SetUp() override { m_Previous = SetLevelEditorFrameFactory(&MakeLevelEditorFrame); }
    void TearDown() override { SetLevelEditorFrameFactory(m_Previous); }

    tEditorFrameFactory m_Previous = nullptr;
};

class cOwner : public cReferencedObject
{
public:
    void OnCall() { ++calls; }
    int32_t calls = 0;
};
} // namespace

// The first accessor called decides the class. GetEditorFrame goes through the factory, and the
// later calls by any of the three accessors return that same object.
TEST_F(EditorFrameTest, TheLevelEditorsAccessorFirstMakesItsFrameForEveryone)
{
    cEditorFrameSeam* frame = GetEditorFrame();
    EXPECT_NE(dynamic_cast<cLevelEditorFrame*>(frame), nullptr);
    EXPECT_EQ(GetEditorFrameBase(), frame);
    EXPECT_EQ(GetEditorBlock(), frame);
    EXPECT_EQ(GetEditorFrame(), frame);
}

// The order of the two calls is the point: once the base accessor has made a plain frame,
// GetEditorFrame returns it and does not ask the factory.
TEST_F(EditorFrameTest, TheBaseAccessorFirstMakesAPlainFrameThatStays)
{
    cEditorFrameSeam* frame = GetEditorFrameBase();
    EXPECT_EQ(dynamic_cast<cLevelEditorFrame*>(frame), nullptr);
    EXPECT_EQ(GetEditorFrame(), frame);
}

// A record added through the global accessor is called through the frame, so both lead to one
// list.
TEST_F(EditorFrameTest, TheCallbackListIsTheFrames)
{
    cOwner owner;
    GetEditorCallbacks().Add<&cOwner::OnCall>(2, &owner);
    EXPECT_EQ(&GetEditorCallbacks(), &GetEditorFrame()->GetCallbacks());
    GetEditorFrame()->GetCallbacks().Call(2);
    EXPECT_EQ(owner.calls, 1);
}

TEST_F(EditorFrameTest, AsTheCurrentModeItBlocksOnlyTheGameLogic)
{
    IAppMode* mode = GetEditorFrame();
    cScheduler* scheduler = GetTimeManager();
    scheduler->FindOrCreateDomain(kGameLogicDomain);
    // This domain is created too, so that the check below speaks of a domain that exists and is
    // left running.
    scheduler->FindOrCreateDomain("AnimLogic");
    mode->Enter(cString());
    EXPECT_TRUE(scheduler->IsPaused(kGameLogicDomain));
    EXPECT_FALSE(scheduler->IsPaused("AnimLogic"));
    mode->Leave();
    EXPECT_FALSE(scheduler->IsPaused(kGameLogicDomain));
}
