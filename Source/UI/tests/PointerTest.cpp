/*
 * Checks how a pointer groups its widget's cursor names into animations, picks the cursor to draw,
 * follows drags and presses, and takes turns with other pointers under a manager. The fixture
 * tests call MakeLayout before making a pointer, because its cursors are already there once the
 * constructor returns. They then drive the pointer by direct calls and move the animation clock by
 * hand, so the timings are exact. What happened is gathered in lists, by a message listener or by
 * subclasses that log and count, and compared whole, so order and repeats matter as much as
 * content.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Libs/Objects/MessageParameter.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/Settings.h"
#include "Source/UI/Pointer.h"
#include "Source/UI/PointerManager.h"
#include "Source/UI/tests/InterfaceLayoutFixture.h"

namespace
{
// Every message of cPointer, by number, with the float it carried.
class cPointerMessages : public cReferencedObject
{
public:
    // Sends all eight message numbers to the same Heard, so numbers keeps one order across them.
    // The listeners filter on the class and not on one object, so this can be made before the
    // pointer, and has to be made before the calls whose messages a test wants to see.
    cPointerMessages()
    {
        const int32_t pointerClass = int32_t(cPointer::GetClassDescriptor()->GetClassId());
        // 112 and 113 are not listened for, so an expected list says nothing about them.
        for (int32_t number : {106, 107, 108, 109, 110, 111, 114, 115})
            GetMessageManager()->AddListener(cMessageListener::Make<&cPointerMessages::Heard>(
                this, cMessageListener::kFilterType, nullptr, pointerClass, number));
    }
    void Heard(cRoutedMessage* message)
    {
        numbers.push_back(message->GetMessageNumber());
        // A message without a float parameter adds to numbers only, so the two vectors need not
        // match index by index.
        if (auto* value = dynamic_cast<tMessageParameter<float>*>(message->GetParameter()))
            values.push_back(value->GetValue());
    }
    std::vector<int32_t> numbers;
    std::vector<float> values;
};

class PointerTest : public InterfaceLayoutFixture
{
};

TEST(PointerAnimations, CursorNamesGroupIntoAnimationsByTheirKey)
{
    struct tCase
    {
        std::vector<const char*> cursors;
        std::vector<std::string> expected; // name first count E T
    };
    // The expected names show the key as the cursor name without its first two characters and its
    // last one: "N_Move1" gives "Move", "ET_Melee1" gives "_Melee" and "Default1" gives "fault".
    // In "Stop 2 1 1 0" the animation starts at cursor 2, has one frame, and has E set but not T.
    const tCase cases[] = {
        {{"N_Move1", "N_Move2", "E_Stop1"}, {"Move 0 2 0 0", "Stop 2 1 1 0"}},
        {{"ET_Melee1", "T_Attack1", "T_Attack2", "T_Attack3"}, {"_Melee 0 1 1 1", "Attack 1 3 0 1"}},
        // The same key again later is an animation of its own.
        {{"N_Move1", "E_Stop1", "N_Move2"}, {"Move 0 1 0 0", "Stop 1 1 1 0", "Move 2 1 0 0"}},
        // A name with no room for a key makes no animation; a name without "_" keys on the whole.
        {{"N_", "ab", "Default1"}, {"fault 2 1 0 0"}},
        {{}, {}},
    };
    for (const tCase& c : cases)
    {
        std::vector<cString> names;
        for (const char* name : c.cursors)
            names.emplace_back(name);
        // Each animation is flattened to one string, so a single comparison covers count, order
        // and fields, and a failure prints readably.
        std::vector<std::string> got;
        for (const cPointerAnimation& a : GroupCursorAnimations(names))
            got.push_back(std::string(a.name.GetText()) + " " + std::to_string(a.firstFrame) + " " +
                          std::to_string(a.frameCount) + " " + (a.flagE ? "1" : "0") + " " + (a.flagT ? "1" : "0"));
        EXPECT_EQ(got, c.expected) << (c.cursors.empty() ? "none" : c.cursors[0]);
    }
}

TEST_F(PointerTest, ThePointerAnimatesTheCursorsOfItsWidgetTenTimesARealSecond)
{
    MakeLayout(PointerWidget("DefaultPointer", {"N_Default1", "N_Default2", "E_Stop1"}));
    cPointer pointer(cString("DefaultPointer"));
    EXPECT_EQ(Platform::GetCursors().Get(), Platform::GetCursors().Arrow()) << "a pointer made hidden hides no arrow";
    ASSERT_EQ(pointer.GetCursorSet().GetCount(), 3) << "type and Visible name no cursor file";
    ASSERT_EQ(pointer.GetAnimationCount(), 2);
    EXPECT_TRUE(pointer.AnimationHasE(cString("Stop")));
    EXPECT_FALSE(pointer.AnimationHasE(cString("Default")));
    // No animation has the name "None"; asking for an unknown one answers false.
    EXPECT_FALSE(pointer.AnimationHasT(cString("None")));
    GetInterfaceRoot()->ActivateScreen(GetInterfaceRoot()->FindScreen("Pointer"));
    pointer.Activate(nullptr);
    Platform::Cursors& cursors = Platform::GetCursors();
    pointer.Draw();
    EXPECT_EQ(cursors.Get(), pointer.GetCursorSet().GetCursor(0));
    // A tenth of a second is one frame. "Default" has two frames, cursors 0 and 1, so the second
    // step wraps to 0 and never reaches cursor 2, which belongs to "Stop".
    Advance(kAnimLogicDomain, 0.1f, 1);
    pointer.Draw();
    EXPECT_EQ(cursors.Get(), pointer.GetCursorSet().GetCursor(1));
    Advance(kAnimLogicDomain, 0.1f, 1);
    pointer.Draw();
    EXPECT_EQ(cursors.Get(), pointer.GetCursorSet().GetCursor(0)) << "back to the first frame";
    pointer.HidePointer();
    pointer.Draw();
    EXPECT_EQ(cursors.Get(), Platform::kNoCursor);
    pointer.ShowPointer();
    // The pointer is shown again by now, so only the request for the arrow can keep its own cursor
    // from being set.
    UseWindowsArrowCursor(true);
    pointer.Draw();
    EXPECT_EQ(cursors.Get(), cursors.Arrow()) << "the arrow stays while it is asked for";
    // The request goes through a free function and not through the pointer, so it is taken back
    // here rather than left to end with the pointer.
    UseWindowsArrowCursor(false);
    pointer.Deactivate();
}

TEST_F(PointerTest, TheDragBoxShowsBeyondTwentyFivePixelsOfOctagonalDistance)
{
    MakeLayout(PointerWidget("DefaultPointer", {"N_Default1"}));
    struct tDrag
    {
        float dx, dy;
        bool box;
    };
    // The pairs tell the distance from simpler measures. For (20, 20) the larger axis is only 20,
    // yet the box shows; for (24, 2) the plain sum is 26, yet it does not. Exactly 25 is still no
    // drag, and the sign of an offset makes no difference.
    const tDrag drags[] = {{25, 0, false}, {26, 0, true}, {0, -26, true}, {20, 20, true}, {24, 2, false}, {-19, -19, true}};
    for (const tDrag& drag : drags)
    {
        // Derived only to make SetScreenPos callable from here. A new pointer for each case keeps
        // a drag start from carrying over.
        class cMovedPointer : public cPointer
        {
        public:
            using cPointer::cPointer;
            using cPointer::SetScreenPos;
        } pointer(cString("DefaultPointer"));
        pointer.SetDragStart(tVec2(100.0f, 100.0f));
        pointer.SetScreenPos(tVec2(100.0f + drag.dx, 100.0f + drag.dy));
        EXPECT_EQ(pointer.IsDragBoxActive(), drag.box) << drag.dx << ", " << drag.dy;
    }
}

TEST_F(PointerTest, PressesAndReleasesAreAnnouncedWithLongPressesAfterHalfASecond)
{
    MakeLayout(PointerWidget("DefaultPointer", {"N_Default1"}));
    cPointerMessages heard;
    cPointer pointer(cString("DefaultPointer"));
    // Without drag select (the menus' pointer) a press records no drag start.
    pointer.OnLeftDown();
    // An x of -1 stands for no drag start; the release further down puts it back.
    EXPECT_EQ(pointer.GetDragStart().x, -1.0f);
    pointer.EnableDragSelect();
    pointer.OnLeftDown();
    EXPECT_NE(pointer.GetDragStart().x, -1.0f);
    // Exactly half a second is not yet long: this release gives 107 without a 114 after it.
    Advance(kAnimLogicDomain, 0.5f, 1);
    pointer.OnLeftUp();
    EXPECT_EQ(pointer.GetDragStart().x, -1.0f);
    pointer.OnRightDown();
    // Three steps of 0.25 make 0.75 seconds, so the right release sends 109 and then 115. The
    // stray left release that follows still measures 0.75 from that press and sends 107 and 114.
    Advance(kAnimLogicDomain, 0.25f, 3);
    pointer.OnRightUp();
    pointer.OnLeftUp(); // a release without its press
    pointer.OnLeftDown();
    Advance(kAnimLogicDomain, 0.6f, 1);
    pointer.OnLeftUp();
    // The release without a press measures from the right press before it.
    EXPECT_EQ(heard.numbers, (std::vector<int32_t>{106, 106, 107, 108, 109, 115, 107, 114, 106, 107, 114}));
    for (float value : heard.values)
        EXPECT_FLOAT_EQ(value, 666.666f);
}

TEST_F(PointerTest, ActivatingAgainLeavesOneHandlerOfEachKind)
{
    MakeLayout(PointerWidget("DefaultPointer", {"N_Default1"}));
    cPointerMessages heard;
    cPointer pointer(cString("DefaultPointer"));
    // The layout has the background but not the minimap button, so activation has to cope with one
    // widget found and one absent.
    cVitrelWidget* background = GetInterfaceRoot()->FindWidget("MainViewport", "Background");
    cVitrelWidget* mapButton = GetInterfaceRoot()->FindWidget("MiniMapButtonScreen", "MapButton");
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(mapButton, nullptr);
    // The root may have handlers of its own, so only the difference from this count is checked.
    const int32_t rootBefore = GetInterfaceRoot()->GetEvents().GetCount();
    for (int32_t round = 0; round < 3; ++round)
    {
        pointer.Activate(nullptr);
        // A handler left over from the round before would raise this above 5 in the second round.
        EXPECT_EQ(background->GetEvents().GetCount(), 5);
        EXPECT_EQ(GetInterfaceRoot()->GetEvents().GetCount(), rootBefore + 1);
        pointer.Deactivate();
        EXPECT_EQ(background->GetEvents().GetCount(), 0);
        EXPECT_EQ(GetInterfaceRoot()->GetEvents().GetCount(), rootBefore);
    }
    // Each round gives one 110 for Activate and one 111 for Deactivate.
    EXPECT_EQ(heard.numbers, (std::vector<int32_t>{110, 111, 110, 111, 110, 111}));
    // The missing minimap button is reported once, however often the pointer comes back.
    EXPECT_EQ(ReportsNaming("\"MiniMapButtonScreen\""), 1);
}

TEST_F(PointerTest, AMissingPointerWidgetIsReportedOnceAndLeavesAPointerWithoutCursors)
{
    MakeLayout(PointerWidget("DefaultPointer", {"N_Default1"}));
    cPointer first(cString("NoSuchPointer"));
    // Made only to look for the same missing widget a second time; the report count at the end
    // must still be 1.
    cPointer second(cString("NoSuchPointer"));
    EXPECT_EQ(first.GetCursorSet().GetCount(), 0);
    EXPECT_EQ(first.GetAnimationCount(), 0);
    EXPECT_EQ(first.GetCurrentAnimation(), nullptr);
    // The whole cycle has to run with an empty cursor set and no current animation.
    first.Activate(nullptr);
    first.Draw();
    first.Deactivate();
    EXPECT_EQ(ReportsNaming("\"NoSuchPointer\""), 1);
}

// The pointer manager: who is activated with whom, in which order.
class cLoggedPointer : public cPointer
{
public:
    // The log is borrowed. The test declares it ahead of the manager, so it is destroyed after it.
    cLoggedPointer(const char* name, std::vector<std::string>* log) : cPointer(cString("DefaultPointer")), m_Label(name), m_Log(log) {}
    void Activate(cPointer* previous) override
    {
        // A null previous pointer casts to null and is logged as "none", as would be a pointer of
        // another class.
        auto* logged = dynamic_cast<cLoggedPointer*>(previous);
        m_Log->push_back("activate " + m_Label + " after " + (logged != nullptr ? logged->m_Label : std::string("none")));
        cPointer::Activate(previous);
    }
    void Deactivate() override
    {
        m_Log->push_back("deactivate " + m_Label);
        cPointer::Deactivate();
    }
    std::string m_Label;
    std::vector<std::string>* m_Log;
};

// The overrides count and do not call the base, so a test leaves the real system cursor alone.
class cCountingManager : public cPointerManager
{
public:
    int32_t hides = 0;
    int32_t shows = 0;

protected:
    void HideSystemCursor() override { ++hides; }
    void ShowSystemCursor() override { ++shows; }
};

TEST_F(PointerTest, TheManagerDeactivatesTheOldPointerBeforeActivatingTheNew)
{
    MakeLayout(PointerWidget("DefaultPointer", {"N_Default1"}));
    std::vector<std::string> log;
    cCountingManager manager;
    manager.AddPointer(new cLoggedPointer("a", &log));
    manager.AddPointer(new cLoggedPointer("b", &log));
    manager.Activate(); // none current yet
    EXPECT_TRUE(manager.IsActive());
    manager.SetPointerByIndex(0);
    manager.SetPointerByIndex(0); // already current
    manager.SetPointerByIndex(1);
    manager.Activate();
    manager.Deactivate();
    manager.Deactivate();
    manager.SetPointerByIndex(0); // inactive: only remembered
    manager.Activate();
    // Five entries from nine calls: activating without a current pointer, choosing the current one
    // again, and repeating Activate or Deactivate all log nothing. Choosing a while inactive is
    // silent too, and the Activate after it passes no previous pointer, although b was the last
    // one active.
    EXPECT_EQ(log, (std::vector<std::string>{"activate a after none", "deactivate a", "activate b after a", "deactivate b",
                                              "activate a after none"}));
    EXPECT_TRUE(GetInterfaceRoot()->FindScreen("Pointer")->IsActive());
    manager.Deactivate();
    EXPECT_FALSE(GetInterfaceRoot()->FindScreen("Pointer")->IsActive());
}

TEST_F(PointerTest, TheSystemCursorIsHiddenUnlessTheSettingOrTheScriptDebuggerSaysOtherwise)
{
    MakeLayout(PointerWidget("DefaultPointer", {"N_Default1"}));
    cSettings* settings = GetSettings();
    settings->DeleteSection(cString(kHideCursorSection));
    struct tCase
    {
        float hide;      // < 0: the setting is absent
        float debugger;  // < 0: absent
        int32_t hides;
    };
    // Only the value 1 hides the cursor: 0 and 2 both leave it, an absent setting counts as 1, and
    // a debugger value of 1 overrules a hide value of 1.
    const tCase cases[] = {{-1.0f, -1.0f, 1}, {1.0f, 0.0f, 1}, {0.0f, -1.0f, 0}, {1.0f, 1.0f, 0}, {2.0f, -1.0f, 0}};
    for (const tCase& c : cases)
    {
        // The settings are shared and the manager itself writes a missing value, so without this
        // the values of one case would reach the next.
        settings->DeleteSection(cString(kHideCursorSection));
        settings->DeleteSection(cString(kScriptDebuggerSection));
        if (c.hide >= 0.0f)
            settings->SetNumber(cString(kHideCursorSection), cString(kHideCursorKey), c.hide, 2, 0);
        if (c.debugger >= 0.0f)
            settings->SetNumber(cString(kScriptDebuggerSection), cString(kScriptDebuggerKey), c.debugger, 2, 0);
        cCountingManager manager;
        manager.AddPointer(new cPointer(cString("DefaultPointer")));
        manager.SetPointerByIndex(0);
        manager.Activate();
        manager.Deactivate();
        EXPECT_EQ(manager.hides, c.hides) << c.hide << " " << c.debugger;
        // Showing is not tied to hiding: it is called once even in the cases that never hid the
        // cursor.
        EXPECT_EQ(manager.shows, 1);
        EXPECT_EQ(settings->GetNumber(cString(kHideCursorSection), cString(kHideCursorKey)), c.hide < 0.0f ? 1.0f : c.hide)
            << "a missing setting is made with 1";
    }
    settings->DeleteSection(cString(kHideCursorSection));
    settings->DeleteSection(cString(kScriptDebuggerSection));
}
} // namespace
