// The army screen's mouse on the sample mission as a person uses it: the pointer over a slot, a press held
// or let go, the drop at a point of the screen, double clicks, the amount windows and the transfers they
// hand on, Clear. The sample offers a tank, a truck at levels 0 and 1 and six riflemen (10 points each);
// its default army is the truck (level 1, two crewmen) and two riflemen.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Libs/Engine/Entities/BaseHolder.h"
#include "Libs/Engine/Entities/EntityBase.h"
#include "Libs/Engine/World/WorldRegistry.h"
#include "Libs/Interface/Vitrel.h"
#include "Libs/Interface/VitrelWidget.h"
#include "Libs/Objects/InfFile.h"
#include "Libs/Objects/MessageParameter.h"
#include "Libs/Objects/tests/WorkFolderTestSupport.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/Scheduler.h"
#include "Libs/Objects/VirtualTimeManager.h"
#include "Platform/System/FileStream.h"
#include "Platform/System/FileSystem.h"
#include "Source/Game/Controllers/MountPoint.h"
#include "Source/Game/Game/AutoHints.h"
#include "Source/Game/Game/PlayerOptions.h"
#include "Source/Game/Missions/GameMode.h"
#include "Source/Game/Missions/GameModes.h"
#include "Source/Game/Entities/Unit.h"
#include "Source/Game/Missions/Management.h"
#include "Source/UI/Dialog/ManagementDialog/AmountWindows.h"
#include "Source/UI/Dialog/ManagementDialog/ManagementDialog.h"
#include "Source/UI/Dialog/MessageWindow.h"
#include "Source/UI/Dialog/ScreenRegistry.h"
#include "Source/UI/Dialog/UserInterface.h"
#include "Source/UI/Pointer.h"
#include "Source/UI/PointerManager.h"
#include "Source/tests/SampleScreensSupport.h"

namespace
{
// The sound player set in SetUp is a lambda without captures, so it reaches the running fixture's
// m_Sounds through this pointer.
std::vector<std::string>* g_ArmySounds = nullptr;

// Drives the army screen without a real mouse. PointAt sends the enter and leave events and sets
// the pointer's position, Press steps the animation clock between press and release, and
// UpdateFrame lets the dialog act on the time gone by. Results are then read from the dialog: the
// pool through Count, the army through GroupNames, and the windows through Shown. Table tests call
// Again() where a case has changed the army or the points, as the next row starts from the
// mission's default army.
class SampleArmyMouse : public SamplePlay::cSampleScreensTest
{
protected:
    bool BeginsPlay() const override { return false; }
    void SetUp() override
    {
        SamplePlay::cSampleScreensTest::SetUp();
        m_Dialog = dynamic_cast<cManagementDialog*>(m_UserInterface->GetScreenRegistry()->GetReference("Management"));
        ASSERT_NE(m_Dialog, nullptr);
        g_ArmySounds = &m_Sounds;
        // Drag sounds are collected as file names instead of being played, so a test can compare
        // exactly what sounded.
        cManagementDialog::SetDragSoundPlayer([](const cString& file) { g_ArmySounds->push_back(file.GetText()); });
        Clock(100.0);
        cVitrel::Instance()->FindScreen(cString("Management"))->ActivateScreen();
        cVitrel::Instance()->DrawScreens();
    }
    void TearDown() override
    {
        // The player goes first: it dereferences g_ArmySounds, so a sound between these two lines
        // would otherwise go through a null pointer.
        cManagementDialog::SetDragSoundPlayer(nullptr);
        g_ArmySounds = nullptr;
        SamplePlay::cSampleScreensTest::TearDown();
    }
    static void Clock(double seconds)
    {
        // Near 100 a float steps by less than 0.00001, so a hold of 0.199 s stays distinct from
        // one of 0.2 s.
        const float now = float(seconds);
        GetTimeManager()->FindOrCreateDomain(cString(kAnimLogicDomain))->SetClock(now, now, now);
    }
    static cVitrelWidget* Widget(const char* name) { return cVitrel::Instance()->FindWidget(cString("Management"), cString(name)); }
    // The pointer over the widget (and off every other it was over), at the point.
    void PointAt(const char* widget, int x, int y)
    {
        // At most one widget is in the list, since each call empties it before adding its own.
        // Without the leave event the dialog would still take the former slot for the one under
        // the pointer.
        for (cVitrelWidget* over : m_Over)
        {
            cVitrelInputEvent left;
            left.Kind = kVitrelMouseLeft;
            over->OnMouseEvent(left);
        }
        m_Over.clear();
        // A null name puts the pointer over no widget, which is how a drop at a bare point of the
        // screen is made.
        if (cVitrelWidget* found = widget != nullptr ? Widget(widget) : nullptr)
        {
            cVitrelInputEvent entered;
            entered.Kind = kVitrelMouseEntered;
            found->OnMouseEvent(entered);
            m_Over.push_back(found);
        }
        // The position is set apart from the widget events and is not checked against the widget's
        // rectangle. The caller has to give a point that fits the widget named.
        m_Input.ScreenPosition() = sInputVector{float(x), float(y)};
    }
    // A press held for the time and let go where the pointer then is (the frames between run the screen).
    void Press(bool left, double heldSeconds, const char* dropOn = nullptr, int x = 0, int y = 0)
    {
        // The press is taken at the clock's present value, so the time held is the step made
        // below.
        if (left)
            m_Dialog->OnLeftPress();
        else
            m_Dialog->OnMiddlePress();
        m_Now += heldSeconds;
        Clock(m_Now);
        // The frame runs before the pointer moves: a press held long enough turns into a drag
        // here, still over the slot it began on.
        m_Dialog->UpdateFrame();
        // With neither a widget nor an x the pointer stays put and a short press is a click. A
        // drop at x = 0 needs a widget name, because y alone does not move the pointer.
        if (dropOn != nullptr || x != 0)
            PointAt(dropOn, x, y);
        if (left)
            m_Dialog->OnLeftRelease();
        else
            m_Dialog->OnMiddleRelease();
    }
    // The screen as it was at the start of the test, for the next case of a table.
    void Again()
    {
        // The recorded widgets belong to the screen about to be torn down. They are dropped
        // without a leave event, so that the next PointAt does not send one to them.
        m_Over.clear();
        TearDown();
        SetUp();
    }
    static cEntityBase* Base(const char* name) { return cBaseHolder::GetCurrent()->GetBase(cString(name)); }
    int32_t Count(const char* name, int32_t level) const
    {
        // A name without a pool record counts as 0, so tests can ask for a unit the pool does not
        // list. The level is used as an index unchecked.
        const int32_t i = m_Dialog->FindPoolRecord(Base(name));
        return i >= 0 ? m_Dialog->GetPoolRecord(i).Counts[level] : 0;
    }
    std::vector<std::string> GroupNames() const
    {
        std::vector<std::string> names;
        // One text for each group in the army's order, named after the group's first unit, as in
        // "Truck x1", "Rifleman x2". A group must hold at least one unit, as element 0 is read.
        for (int32_t g = 0; g < m_Dialog->GetGroupCount(); ++g)
            names.push_back(std::string(m_Dialog->GetGroup(g)[0]->GetEntityBaseName().GetText()) + " x" +
                            std::to_string(m_Dialog->GetGroup(g).size()));
        return names;
    }
    static bool Shown(const char* screen) { return cVitrel::Instance()->FindScreen(cString(screen))->IsActive(); }
    cMultiTransferWindow* TransferWindow() const
    {
        return dynamic_cast<cMultiTransferWindow*>(m_UserInterface->GetScreenRegistry()->GetReference("MultiTransferWindow"));
    }
    void Answer(int32_t answer)
    {
        cMessageWindow* window = m_UserInterface->GetScreenRegistry()->GetMessageWindow();
        // Any answer other than Yes is given as No.
        answer == kMessageAnswerYes ? window->OnYes() : window->OnNo();
    }

public:
    // Focuses the truck with a short click, opens the page of its mounted crew, drags the first
    // seat's crewman to the point and confirms the amount window that opens there. It is public
    // because a free function calls it. An ASSERT failing in here leaves this method, not the test
    // that called it.
    void DragCrewman(int x, int y, const char* windowName, int32_t kind, int32_t poolCrew, size_t groups)
    {
        cEntity* truck = m_Dialog->GetGroup(0)[0];
        cMountPoint* seats = FindEntityComponent<cMountPoint>(truck);
        auto* crewman = dynamic_cast<cEntity*>(seats->GetMountedRecord(0)->GetSoldierRef().Get());
        ASSERT_NE(crewman, nullptr);
        const std::string crew = crewman->GetEntityBaseName().GetText();
        // Counted before the drag, so that poolCrew can be given as a difference and the test need
        // not know how many the pool starts with.
        const int32_t inPool = Count(crew.c_str(), 0);
        PointAt("Unit_1", 650, 560);
        Press(true, 0.05);
        ASSERT_EQ(m_Dialog->GetFocusedUnit(), truck);
        m_Dialog->UpdateFrame();
        // The crew's slots are on the card's mounted page, so it is brought up before "Mounted_1"
        // is pointed at.
        m_Dialog->ShowMountedPage(m_Dialog->GetCardTemplate(), m_Dialog->GetCardUnit());
        PointAt("Mounted_1", 700, 300);
        Press(true, 0.3, nullptr, x, y);
        ASSERT_TRUE(Shown(windowName)) << windowName;
        EXPECT_EQ(m_Dialog->GetTransferKind(), kind);
        // Both crewmen are of one kind, so the window offers the pair although a single one was
        // dragged.
        EXPECT_EQ(m_Dialog->GetOfferedMaximum(), 2);
        auto* window = dynamic_cast<cAmountWindowBase*>(m_UserInterface->GetScreenRegistry()->GetReference(windowName));
        ASSERT_NE(window, nullptr);
        // Ok is pressed without setting an amount, which moves one: two seated become one.
        window->OnOk();
        EXPECT_EQ(seats->GetMountedCount(), 1) << windowName;
        EXPECT_EQ(Count(crew.c_str(), 0), inPool + poolCrew) << windowName;
        EXPECT_EQ(GroupNames().size(), groups) << windowName;
    }

protected:
    // The third shown pool slot holds the riflemen; the army's second slot the two riflemen.
    static constexpr const char* kRiflemanSlot = "AvailableUnit_1_3";
    static constexpr const char* kArmyRiflemen = "Unit_2";
    // Looked up anew by each SetUp. After Again() it points at the new screen's dialog, and units
    // or widgets fetched before that belong to the old one.
    cManagementDialog* m_Dialog = nullptr;
    std::vector<cVitrelWidget*> m_Over;
    std::vector<std::string> m_Sounds;
    // The clock value Press last set, in seconds. A test that holds a press by hand has to advance
    // it as well, or the next Press would count from an older time.
    double m_Now = 100.0;
};

TEST_F(SampleArmyMouse, APressLetGoWithin200MsClicksAndOneHeldLongerDragsWithoutAMove)
{
    // Ten riflemen's worth of points, so that a lack of points cannot be what keeps a press from
    // becoming a drag.
    m_Dialog->SetCurrentPoints(100);
    struct tCase
    {
        double held;
        bool drags;
    };
    // The two middle rows bracket the limit of 0.2 s. In the first the press is made at 100.0 and
    // the frame runs at 100.15, so it is a click; the second click then moves the clock to 100.2,
    // where the next row's press starts.
    for (const tCase& c : {tCase{0.15, false}, tCase{0.199, false}, tCase{0.25, true}, tCase{1.0, true}})
    {
        PointAt(kRiflemanSlot, 150, 300);
        m_Dialog->OnLeftPress();
        m_Now += c.held;
        Clock(m_Now);
        m_Dialog->UpdateFrame();
        EXPECT_EQ(m_Dialog->IsDragging(), c.drags) << c.held;
        // Whatever the press and the drag's start sounded is dropped here, so the comparison below
        // sees the release alone.
        m_Sounds.clear();
        // Let go where it was: a click focuses the riflemen (and a second click would drop the focus), a drop
        // beside every area only sounds.
        m_Dialog->OnLeftRelease();
        EXPECT_FALSE(m_Dialog->IsDragging()) << c.held;
        EXPECT_EQ(m_Dialog->GetFocusedTemplate() == Base("Rifleman"), !c.drags) << c.held;
        EXPECT_EQ(m_Sounds, c.drags ? std::vector<std::string>{"Sounds/Interface/Drag&Drop-Drop.wav"}
                                    : std::vector<std::string>{}) << c.held;
        EXPECT_EQ(Count("Rifleman", 0), 6) << c.held;
        // After a click row the riflemen are still focused, and a second click clears that for the
        // next row. After a drag row nothing is focused and no click is made.
        if (m_Dialog->GetFocusedTemplate() != nullptr)
            Press(true, 0.05);
        EXPECT_EQ(m_Dialog->GetFocusedTemplate(), nullptr) << "the second click drops the focus";
    }
}

TEST_F(SampleArmyMouse, RiflemenDroppedOnTheArmyAreBoughtOrOfferedInTheWindowByButtonAndPoints)
{
    struct tCase
    {
        bool left;
        int32_t points;
        bool window;
        // The lesser of what the points pay and what the pool holds: 20 points give 2, while 100
        // would pay for ten and give 6. Rows that open no window do not compare it.
        int32_t maximum;
    };
    // Six riflemen at 10: the left button buys one at once unless the points pay two; the middle always asks.
    const tCase cases[] = {{true, 10, false, 0}, {true, 19, false, 0}, {true, 20, true, 2}, {true, 100, true, 6},
                           {false, 10, true, 1}};
    for (const tCase& c : cases)
    {
        m_Dialog->SetCurrentPoints(c.points);
        PointAt(kRiflemanSlot, 150, 300);
        Press(c.left, 0.3, nullptr, 700, 600);
        EXPECT_EQ(Shown("MultiTransferWindow"), c.window) << c.points;
        if (!c.window)
        {
            // The bought rifleman joins the two already in the army, making one group of three and
            // not a group of its own. With 19 points, 9 are left.
            EXPECT_EQ(GroupNames(), (std::vector<std::string>{"Truck x1", "Rifleman x3"})) << c.points;
            EXPECT_EQ(m_Dialog->GetCurrentPoints(), c.points - 10);
            EXPECT_EQ(Count("Rifleman", 0), 5);
            EXPECT_FALSE(m_Dialog->IsDragging());
            Again();
            continue;
        }
        EXPECT_EQ(m_Dialog->GetOfferedMaximum(), c.maximum) << c.points;
        EXPECT_TRUE(m_Dialog->IsDragging()) << "held for the window's transfer";
        // While the window shows, the screen's mouse does nothing.
        m_Dialog->OnLeftPress();
        // A press time of 0 means no press is pending, so the press made just above was not taken.
        EXPECT_EQ(m_Dialog->GetPressTime(), 0u);
        TransferWindow()->SetAmount(c.maximum);
        TransferWindow()->OnOk();
        EXPECT_FALSE(Shown("MultiTransferWindow"));
        // Confirming the full offer leaves 4 of the six at 20 points, none at 100 and 5 for the
        // middle button's row. The points fall by 10 for each one, so 100 become 40.
        EXPECT_EQ(Count("Rifleman", 0), 6 - c.maximum) << c.points;
        EXPECT_EQ(m_Dialog->GetCurrentPoints(), c.points - 10 * c.maximum) << c.points;
        EXPECT_FALSE(m_Dialog->IsDragging());
        // The window's answer swallows a click before the next frame: the new unit keeps the focus.
        ASSERT_NE(m_Dialog->GetFocusedUnit(), nullptr);
        // At 100 points all six were bought. The slot then has no riflemen left to click, so the
        // rest of the row is skipped.
        if (Count("Rifleman", 0) == 0)
        {
            Again();
            continue;
        }
        PointAt(kRiflemanSlot, 150, 300);
        // Press and release come with no frame between them and the window's Ok, which is the span
        // in which a click is swallowed.
        m_Dialog->OnLeftPress();
        m_Dialog->OnLeftRelease();
        EXPECT_NE(m_Dialog->GetFocusedUnit(), nullptr) << c.points;
        // This frame ends the swallowing; the pointer is still over the slot, so the next press
        // counts as an ordinary click.
        m_Dialog->UpdateFrame();
        Press(true, 0.05);
        EXPECT_EQ(m_Dialog->GetFocusedUnit(), nullptr) << "the next click focuses the pool's riflemen";
        EXPECT_EQ(m_Dialog->GetFocusedTemplate(), Base("Rifleman"));
        Again();
    }
}

TEST_F(SampleArmyMouse, ADragThePointsCannotPayFlashesThePointsAndMovesNothing)
{
    // Half of one rifleman's price, so not even a single one can be paid.
    m_Dialog->SetCurrentPoints(5);
    PointAt(kRiflemanSlot, 150, 300);
    Press(true, 0.3, nullptr, 700, 600);
    EXPECT_FALSE(m_Dialog->IsDragging());
    EXPECT_EQ(m_Dialog->GetPointsFlashCount(), 1);
    EXPECT_EQ(Count("Rifleman", 0), 6);
    EXPECT_EQ(GroupNames(), (std::vector<std::string>{"Truck x1", "Rifleman x2"}));
    // The flash blinks a quarter of a second off, a quarter on, for two seconds; then the points stay shown.
    Clock(m_Now + 0.1);
    // The flash began while the clock stood at m_Now, which stays unchanged below, so the offsets
    // are times since its start: 0.1 is in the first, dark quarter and 0.3 in the second, shown
    // one.
    m_Dialog->UpdateFrame();
    EXPECT_FALSE(Widget("MP")->IsVisible());
    Clock(m_Now + 0.3);
    m_Dialog->UpdateFrame();
    EXPECT_TRUE(Widget("MP")->IsVisible());
    // 1.6 / 0.25 is 6.4, which lies in the seventh quarter, dark like the first: the blinking goes
    // on past a single blink.
    Clock(m_Now + 1.6);
    m_Dialog->UpdateFrame();
    EXPECT_FALSE(Widget("MP")->IsVisible());
    // Past the two seconds the points must show again whatever the blink's phase would have been.
    Clock(m_Now + 2.1);
    m_Dialog->UpdateFrame();
    EXPECT_TRUE(Widget("MP")->IsVisible());
}

TEST_F(SampleArmyMouse, DoubleClicksSellAnArmyUnitAndBuyAPoolOne)
{
    PointAt(kArmyRiflemen, 700, 600);
    // A double click acts on the slot under the pointer; no press or clock step has to come before
    // it.
    m_Dialog->OnDoubleClick();
    EXPECT_EQ(GroupNames(), (std::vector<std::string>{"Truck x1", "Rifleman x1"}));
    EXPECT_EQ(Count("Rifleman", 0), 7);
    // The mission starts with 0 points, so these 10 are the sold rifleman's price, and they pay
    // for the one bought back next.
    EXPECT_EQ(m_Dialog->GetCurrentPoints(), 10);
    PointAt(kRiflemanSlot, 150, 300);
    m_Dialog->OnDoubleClick();
    EXPECT_EQ(GroupNames(), (std::vector<std::string>{"Truck x1", "Rifleman x2"}));
    EXPECT_EQ(Count("Rifleman", 0), 6);
    EXPECT_EQ(m_Dialog->GetCurrentPoints(), 0);
    EXPECT_EQ(m_Dialog->GetFocusedTemplate(), Base("Rifleman")) << "the new unit is focused";
    // Without the points the pool's unit stays and the points flash.
    m_Dialog->OnDoubleClick();
    // The pointer is still over the pool's slot and the points are back at 0, so the same double
    // click is now refused.
    EXPECT_EQ(Count("Rifleman", 0), 6);
    EXPECT_EQ(m_Dialog->GetPointsFlashCount(), 1);
}

TEST_F(SampleArmyMouse, TransfersMoveWhatThereIsAndReportWhatIsMissing)
{
    struct tCase
    {
        int32_t count;
        std::vector<std::string> groups;
        int32_t pool;
        int32_t errors;
    };
    // Army to pool, riflemen: none, one, both, three of the two (one pass finds none).
    const tCase cases[] = {{0, {"Truck x1", "Rifleman x2"}, 6, 0},
                           {1, {"Truck x1", "Rifleman x1"}, 7, 0},
                           {2, {"Truck x1"}, 8, 0},
                           {3, {"Truck x1"}, 8, 1}};
    for (const tCase& c : cases)
    {
        // Starting from 0, the points afterwards are exactly the refund: a pool of 8 means two
        // sold, which is 10 * (8 - 6) = 20.
        m_Dialog->SetCurrentPoints(0);
        PointAt(kArmyRiflemen, 700, 600);
        Press(false, 0.3, nullptr, 300, 300);
        ASSERT_TRUE(Shown("MultiTransferWindow")) << c.count;
        EXPECT_EQ(m_Dialog->GetTransferKind(), cManagementDialog::kArmyToPool);
        EXPECT_EQ(m_Dialog->GetOfferedMaximum(), 2);
        // Closing the window leaves its transfer pending, so the count can be handed to the dialog
        // directly. That lets the last row ask for 3, more than the two the window offers.
        TransferWindow()->CloseDialog();
        m_Dialog->MultiTransfer(c.count);
        EXPECT_EQ(GroupNames(), c.groups) << c.count;
        EXPECT_EQ(Count("Rifleman", 0), c.pool) << c.count;
        EXPECT_EQ(m_Dialog->GetCurrentPoints(), 10 * (c.pool - 6)) << c.count;
        // Asking for 3 sells the two there are and keeps them sold; the third pass finds no
        // rifleman and is counted as one error.
        EXPECT_EQ(m_Dialog->GetTransferErrorCount(), c.errors) << c.count;
        EXPECT_FALSE(m_Dialog->IsDragging()) << "every transfer ends the drag, 0 too";
        EXPECT_EQ(m_Dialog->GetPressTime(), 0u);
        Again();
    }
}

TEST_F(SampleArmyMouse, ARiflemanDroppedOnTheFocusedTrucksCardTakesAFreeSeat)
{
    cEntity* truck = m_Dialog->GetGroup(0)[0];
    cMountPoint* seats = FindEntityComponent<cMountPoint>(truck);
    ASSERT_NE(seats, nullptr);
    const int32_t seated = seats->GetMountedCount();
    ASSERT_GT(seats->CountFreePositions(), 0);
    PointAt("Unit_1", 650, 560);
    // The card shows the focused unit, so the truck has to be clicked before anything can be
    // dropped on its seats.
    Press(true, 0.05);
    ASSERT_EQ(m_Dialog->GetFocusedUnit(), truck);
    // Exactly one rifleman's price: the left button's drop then goes through without an amount
    // window, and the points end at 0.
    m_Dialog->SetCurrentPoints(10);
    PointAt(kRiflemanSlot, 150, 300);
    // The point lies on the card, above the army's slots at y = 600, so the rifleman is seated and
    // does not join the riflemen's group.
    Press(true, 0.3, nullptr, 700, 300);
    EXPECT_EQ(seats->GetMountedCount(), seated + 1);
    EXPECT_EQ(m_Dialog->GetCurrentPoints(), 0);
    EXPECT_EQ(Count("Rifleman", 0), 5);
    EXPECT_EQ(GroupNames(), (std::vector<std::string>{"Truck x1", "Rifleman x2"})) << "seated, not in the army";
}

TEST_F(SampleArmyMouse, ClearAsksAndYesSellsTheArmyBackAndNoKeepsIt)
{
    cMountPoint* seats = FindEntityComponent<cMountPoint>(m_Dialog->GetGroup(0)[0]);
    // The sums at the end count on two crewmen.
    ASSERT_EQ(seats->GetMountedCount(), 2);
    auto* crewman = dynamic_cast<cEntity*>(seats->GetMountedRecord(0)->GetSoldierRef().Get());
    ASSERT_NE(crewman, nullptr);
    const std::string crew = crewman->GetEntityBaseName().GetText();
    const int32_t crewInPool = Count(crew.c_str(), 0);
    for (const int32_t answer : {kMessageAnswerNo, kMessageAnswerYes})
    {
        m_Dialog->OnClear();
        EXPECT_TRUE(Shown("MessageWindow"));
        Answer(answer);
    }
    EXPECT_TRUE(GroupNames().empty());
    // Two riflemen and the truck's two crewmen back to the pool, the truck at its level.
    EXPECT_EQ(Count("Rifleman", 0), crew == "Rifleman" ? 10 : 8);
    // The crew's kind is read from the truck, not assumed. When the crew are riflemen themselves,
    // the count above covers them: 6 + 2 + 2 = 10.
    if (crew != "Rifleman")
    {
        EXPECT_EQ(Count(crew.c_str(), 0), crewInPool + 2);
    }
    // The pool's one truck of level 1 and the one sold back. It returns under its own level, not
    // under level 0.
    EXPECT_EQ(Count("Truck", 1), 2);
    // The truck's 40, its two crewmen's 20 and the two riflemen's 20, on top of the 0 points the
    // mission starts with.
    EXPECT_EQ(m_Dialog->GetCurrentPoints(), 80);
}

TEST_F(SampleArmyMouse, ATemplateThatCostsNothingIsOfferedAsManyAsThePoolHolds)
{
    auto* management = static_cast<cManagementBase*>(Base("Rifleman")->FindComponentBase(cManagementBase::GetClassDescriptor()));
    ASSERT_NE(management, nullptr);
    // The price belongs to the riflemen's entity base and not to this screen, so it is kept here
    // and put back as soon as the offer has been made, before any check.
    const int32_t value = management->GetValue();
    management->SetValue(0);
    m_Dialog->SetCurrentPoints(0);
    PointAt(kRiflemanSlot, 150, 300);
    Press(false, 0.3, nullptr, 700, 600);
    management->SetValue(value);
    EXPECT_TRUE(Shown("MultiTransferWindow"));
    // With a price of 0 the points set no limit, not even at 0 points, and the pool's six are the
    // whole offer.
    EXPECT_EQ(m_Dialog->GetOfferedMaximum(), 6);
}

TEST_F(SampleArmyMouse, CloneShowsWhenThePoolAndThePointsHoldTheFocusedUnitWithItsCrewAndMakesItsTwin)
{
    cEntity* truck = m_Dialog->GetGroup(0)[0];
    PointAt("Unit_1", 650, 560);
    Press(true, 0.05);
    ASSERT_EQ(m_Dialog->GetFocusedUnit(), truck);
    const std::vector<std::string> before = GroupNames();
    cMountPoint* seats = FindEntityComponent<cMountPoint>(truck);
    auto* crewman = dynamic_cast<cEntity*>(seats->GetMountedRecord(0)->GetSoldierRef().Get());
    ASSERT_NE(crewman, nullptr);
    const char* crew = crewman->GetEntityBaseName().GetText();
    // The truck's own 40 and its two crewmen's 10 each: 60; the pool holds a truck at level 1 and, once two
    // are added, two crewmen.
    struct tCase
    {
        int32_t crewInPool;
        int32_t points;
        bool shown;
    };
    const int32_t crewWas = Count(crew, 0);
    for (const tCase& c : {tCase{1, 60, false}, tCase{2, 59, false}, tCase{2, 60, true}})
    {
        // The pool is topped up and nothing is taken out, so the rows have to come in rising order
        // of crewInPool. The third row finds its two already there and adds none.
        if (Count(crew, 0) < crewWas + c.crewInPool)
            m_Dialog->AddToPool(Base(crew), 0, crewWas + c.crewInPool - Count(crew, 0), false);
        m_Dialog->SetCurrentPoints(c.points);
        m_Dialog->UpdateFrame();
        // If the pool held two such crewmen from the start, the first row has crew enough as well
        // and the points alone decide; the second part of the condition allows for that. At 59
        // points the button stays hidden either way.
        EXPECT_EQ(Widget("Clone")->IsVisible(), c.shown || (crewWas >= 2 && c.points >= 60)) << c.crewInPool << " " << c.points;
    }
    const int32_t crewBefore = Count(crew, 0);
    // Runs on the state the last row left: 60 points, a truck and at least two crewmen in the
    // pool. The twin uses up all the points, the truck and two crewmen.
    m_Dialog->OnClone();
    EXPECT_EQ(m_Dialog->GetCurrentPoints(), 0);
    EXPECT_EQ(Count("Truck", 1), 0);
    EXPECT_EQ(Count(crew, 0), crewBefore - 2);
    ASSERT_NE(m_Dialog->GetFocusedUnit(), truck);
    EXPECT_EQ(FindEntityComponent<cMountPoint>(m_Dialog->GetFocusedUnit())->GetMountedCount(), 2);
    // The twin stands in a group of its own and does not stack with the truck it was made from.
    EXPECT_EQ(int32_t(GroupNames().size()), int32_t(before.size()) + 1);
    m_Dialog->UpdateFrame();
    EXPECT_FALSE(Widget("Clone")->IsVisible()) << "the pool has no other truck of that level";
}

TEST_F(SampleArmyMouse, TheArmyIsWrittenAsTheDefaultArmyWholeOrNotAtAll)
{
    auto* mode = dynamic_cast<cScenario*>(GetCurrentGameMode());
    ASSERT_NE(mode, nullptr);
    // The army is written into the description beside the level, here levels/Edge.desc, which each
    // row below writes afresh.
    mode->SetActLevelFileName(cString("levels/Edge.level"));
    const std::string kept = "[Info]\r\n{\r\n\tName = \"Edge\"\r\n\t[DefaultUnits]\r\n\t{\r\n\t\t[Tank]\r\n\t\t{\r\n"
                             "\t\t\tLevel1Amount = 5\r\n\t\t}\r\n\t}\r\n}\r\n";
    struct tCase
    {
        const char* text;
        int32_t failingMoves;
        bool written;
        bool fullDisk = false;
    };
    // The first row's description has no Info section to hold the army. The next two start from a
    // sound description but fail on the file's move and on a full disk. The last is the same text
    // with nothing in the way.
    const tCase cases[] = {{"[Other]\r\n{\r\n}\r\n", 0, false},
                           {kept.c_str(), 1, false},
                           {kept.c_str(), 0, false, true},
                           {kept.c_str(), 0, true}};
    for (const tCase& c : cases)
    {
        // The temporary stream closes at the end of this statement, so the whole text is on disk
        // before the army is saved.
        std::ofstream("levels/Edge.desc", std::ios::binary | std::ios::trunc) << c.text;
        Platform::FailWholeFileMovesForTests(c.failingMoves > 0 ? 0 : -1, c.failingMoves);
        Platform::SetDiskSpaceForTests(c.fullDisk ? 0 : -1);
        EXPECT_EQ(m_Dialog->SaveDefaultArmy(), c.written) << c.text;
        // Both hooks are switched off before anything is checked, so a failing row does not pass
        // its failure on to the next.
        Platform::SetDiskSpaceForTests(-1);
        Platform::FailWholeFileMovesForTests(-1);
        EXPECT_FALSE(std::filesystem::exists("levels/Edge.desc.new")) << "nothing is left beside";
        EXPECT_FALSE(std::filesystem::exists("levels/Edge.desc.part")) << "nothing is left beside";
        const std::string now = WorkFolderTest::ReadBytes("levels/Edge.desc");
        if (!c.written)
        {
            // Compared byte for byte: a save that failed must not have touched the description.
            EXPECT_EQ(now, c.text) << "the description as it was";
            continue;
        }
        cInfFile file(cString("levels/Edge.desc"));
        cInfSection* units = file.GetRoot().FindSection(cString("Info"))->FindSection(cString("DefaultUnits"));
        ASSERT_NE(units, nullptr);
        EXPECT_EQ(units->FindSection(cString("Tank")), nullptr) << "the old army is emptied";
        cInfSection* riflemen = units->FindSection(cString("Rifleman"));
        ASSERT_NE(riflemen, nullptr);
        ASSERT_NE(riflemen->FindEntry(cString("Level1Amount")), nullptr);
        // Levels in the file count from 1: the riflemen's level 0 is written as Level1Amount, the
        // truck's level 1 as Level2Amount or, in an instance, as Level = 2.
        EXPECT_EQ(riflemen->FindEntry(cString("Level1Amount"))->GetValueAsInt(0), 2);
        // The truck (level 1) with its crew: Level2Amount when the crew is the default one, else an instance.
        cInfSection* truck = units->FindSection(cString("Truck"));
        ASSERT_NE(truck, nullptr) << now;
        cInfSection* instance = truck->FindSection(cString("Instance"));
        const cInfEntry* amount = truck->FindEntry(cString("Level2Amount"));
        // Exactly one of the two forms may be there. Both together would list the truck twice,
        // neither would lose it.
        ASSERT_TRUE((instance != nullptr) != (amount != nullptr));
        if (instance != nullptr)
        {
            EXPECT_EQ(instance->FindEntry(cString("Level"))->GetValueAsInt(0), 2);
            int32_t mounted = 0;
            // Each crewman is an entry of the same name, "Mounted", so the entries are counted in
            // a loop; a search by name would show no more than that there is one.
            for (int32_t i = 0; i < instance->GetEntryCount(); ++i)
                mounted += instance->GetEntry(i)->Name == cString("Mounted") ? 1 : 0;
            EXPECT_EQ(mounted, 2);
        }
        else
            EXPECT_EQ(amount->GetValueAsInt(0), 1);
    }
}

// A crewman of the focused truck (two crewmen alike) dragged off its seats: the amount window of the drop's
// kind opens, and its Ok moves one.
struct tCrewDrop
{
    int x;
    int y;
    const char* window;
    int32_t kind;
    int32_t poolCrew; // more in the pool after it
    // The army's groups after the drop: the truck and the riflemen make 2, and a crewman who gets
    // a group of his own makes 3.
    size_t groups;
};

// Spreads the row over DragCrewman's parameters, so each test below is a single row of values.
void DragCrewmanAndTakeOne(SampleArmyMouse& test, const tCrewDrop& c)
{
    test.DragCrewman(c.x, c.y, c.window, c.kind, c.poolCrew, c.groups);
}

TEST_F(SampleArmyMouse, ACrewmanDraggedFromTheTrucksSeatsToThePoolGoesThroughTheTransferWindow)
{
    DragCrewmanAndTakeOne(*this, {300, 400, "MultiTransferWindow", cManagementDialog::kCrewToPool, 1, 2});
}

TEST_F(SampleArmyMouse, ACrewmanDraggedFromTheTrucksSeatsToTheArmyGoesThroughTheMountWindow)
{
    // The crewman stays in the army, so the pool gains none and a third group appears, whereas the
    // drop on the pool adds one there and leaves the two groups.
    DragCrewmanAndTakeOne(*this, {700, 620, "MultiMountWindow", cManagementDialog::kCrewToArmy, 0, 3});
}

TEST_F(SampleArmyMouse, DefaultAsksAndYesDestroysTheArmyWithItsCrewsAndBringsBackTheMissionsArmyAndPoints)
{
    // The army changed first: both riflemen sold, points gained.
    PointAt(kArmyRiflemen, 700, 600);
    m_Dialog->OnDoubleClick();
    m_Dialog->OnDoubleClick();
    ASSERT_EQ(GroupNames(), (std::vector<std::string>{"Truck x1"}));
    // Counted after the sales, with the truck and its two crewmen left of the army. Yes removes
    // those 3 and makes 5, a truck, two crewmen and two riflemen, which gives the 2 more expected
    // at the end.
    const int32_t entities = int32_t(World()->GetRegistry()->GetEntities().GetCount());
    for (const int32_t answer : {kMessageAnswerNo, kMessageAnswerYes})
    {
        m_Dialog->OnDefault();
        ASSERT_TRUE(Shown("MessageWindow"));
        Answer(answer);
        // The refusal is checked inside the loop, before Yes replaces the army: the sold riflemen
        // are still missing.
        if (answer == kMessageAnswerNo)
        {
            EXPECT_EQ(GroupNames(), (std::vector<std::string>{"Truck x1"}));
        }
    }
    EXPECT_EQ(GroupNames(), (std::vector<std::string>{"Truck x1", "Rifleman x2"}));
    EXPECT_EQ(m_Dialog->GetCurrentPoints(), 0) << "the mission's own points";
    EXPECT_EQ(FindEntityComponent<cMountPoint>(m_Dialog->GetGroup(0)[0])->GetMountedCount(), 2);
    // The old truck and its crew are gone, the new army made: two riflemen more than before.
    EXPECT_EQ(int32_t(World()->GetRegistry()->GetEntities().GetCount()), entities + 2);
}
} // namespace

// A drag carries the unit's picture on the pointer: the "Pointer" screen's drag image shows from the drag's
// start until the drop, whatever the drop does (10 points buy one rifleman at once).
TEST_F(SampleArmyMouse, ADraggedUnitsPictureFollowsThePointerUntilItIsDropped)
{
    m_Dialog->SetCurrentPoints(10);
    cPointer* pointer = m_UserInterface->GetScreenRegistry()->GetPointerManager()->GetCurrentPointer();
    ASSERT_NE(pointer, nullptr);
    cVitrelWidget* image = cVitrel::Instance()->FindWidget(cString("Pointer"), cString(kManagementDragImage));
    ASSERT_NE(image, nullptr);
    EXPECT_FALSE(image->IsVisible());
    struct tCase
    {
        const char* what;
        int x;
        int y;
        int32_t riflemen;
    };
    for (const tCase& c : {tCase{"onto the army", 700, 600, 5}, tCase{"beside every area", 20, 20, 6}})
    {
        PointAt(kRiflemanSlot, 150, 300);
        // The press is made by hand and not through Press, because the picture has to be looked at
        // in the middle of the drag.
        m_Dialog->OnLeftPress();
        m_Now += 0.3;
        Clock(m_Now);
        m_Dialog->UpdateFrame();
        ASSERT_TRUE(m_Dialog->IsDragging()) << c.what;
        EXPECT_TRUE(image->IsVisible()) << c.what;
        EXPECT_EQ(pointer->GetAttachedImage(), image) << c.what;
        PointAt(nullptr, c.x, c.y);
        m_Dialog->OnLeftRelease();
        EXPECT_FALSE(m_Dialog->IsDragging()) << c.what;
        EXPECT_FALSE(image->IsVisible()) << c.what;
        EXPECT_EQ(pointer->GetAttachedImage(), nullptr) << c.what;
        EXPECT_EQ(Count("Rifleman", 0), c.riflemen) << c.what;
        Again();
        // Again() brought back the mission's 0 points and a new interface, so the points are set
        // and the pointer and its image looked up once more; the old pointers belong to the screen
        // torn down.
        m_Dialog->SetCurrentPoints(10);
        pointer = m_UserInterface->GetScreenRegistry()->GetPointerManager()->GetCurrentPointer();
        image = cVitrel::Instance()->FindWidget(cString("Pointer"), cString(kManagementDragImage));
    }
}

namespace
{
// Adds nothing of its own: the list of hints shown and the screenActive switch the test uses come
// from the base.
class cArmyHintWindow : public cHintWindowSeam
{
};
} // namespace

// A single player's army screen offers its hint on its frame, once: a hint shown is not shown again.
TEST_F(SampleArmyMouse, TheScreensFrameOffersItsHintOnce)
{
    cArmyHintWindow window;
    SetHintWindow(&window);
    WriteProfileInt(ProfileKeys::kHints, 1);
    cAutoHints* hints = GetCurrentGameMode()->GetAutoHints();
    ASSERT_NE(hints, nullptr);
    hints->Activate();
    // Hints already shown are remembered, so the memory is cleared to make the first frame's hint
    // certain to be due.
    hints->ResetShownHints();
    m_Dialog->UpdateFrame();
    ASSERT_EQ(window.shown.GetCount(), 1);
    EXPECT_EQ(std::string(window.shown[0].GetText()), "#iHINT_MANAGEMENT_TITLE#|#iHINT_MANAGEMENT#");
    // The hint's window is marked as no longer up, so that the second frame's silence comes from
    // the hint being remembered and not from a window still open.
    window.screenActive = false;
    m_Dialog->UpdateFrame();
    EXPECT_EQ(window.shown.GetCount(), 1);
    // The window is a local of this test; left registered, it would be a dangling pointer for the
    // next hint.
    SetHintWindow(nullptr);
}
