// The target pointers and the smart pointer manager without a level: what a release reports and plays, the
// twenty pointers in the table's order, the return to the default pointer, the unload order posted while
// its pointer is still current, and the decisions with nothing selected.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Libs/Interface/VitrelScreen.h"
#include "Libs/Objects/MessageParameter.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Runtime/InputState.h"
#include "Source/Game/Entities/GameObjectSeams.h"
#include "Source/UI/IngameUI.h"
#include "Source/UI/InGamePointer.h"
#include "Source/UI/SmartPointerManager.h"
#include "Source/UI/TargetPointer.h"
#include "Source/UI/TargetProviderParameter.h"
#include "Source/UI/tests/InterfaceLayoutFixture.h"

namespace
{
// Every message of the pointers and every interface command, in the order heard, as "class number".
class cPointerTraffic : public cReferencedObject
{
public:
    // Subscribes by class and number for four messages, 107 and 109 of the pointer class and 100
    // and 101 of the target class, and by name for interface commands. Other pointer messages
    // never reach the log, so the exact comparisons in the tests speak only about these.
    cPointerTraffic()
    {
        cMessageRouter* router = GetMessageManager();
        const int32_t pointerClass = int32_t(cPointer::GetClassDescriptor()->GetClassId());
        const int32_t targetClass = int32_t(cTargetPointer::GetClassDescriptor()->GetClassId());
        for (int32_t number : {107, 109})
            router->AddListener(cMessageListener::Make<&cPointerTraffic::Heard>(this, cMessageListener::kFilterType, nullptr,
                                                                               pointerClass, number));
        for (int32_t number : {100, 101})
            router->AddListener(cMessageListener::Make<&cPointerTraffic::Heard>(this, cMessageListener::kFilterType, nullptr,
                                                                               targetClass, number));
        router->AddListener(cMessageListener::Make<&cPointerTraffic::Heard>(this, cMessageListener::kFilterName, nullptr, 0,
                                                                           0, cString(kInterfaceCommandName)));
    }
    // The command name is tested before the class, so a message with that name is logged as a
    // command whatever its class id. Anything that is neither a command nor of the target class
    // must come from the pointer subscriptions.
    void Heard(cRoutedMessage* message)
    {
        const bool command = message->GetName() == kInterfaceCommandName;
        const bool target = message->GetClassId() == int32_t(cTargetPointer::GetClassDescriptor()->GetClassId());
        log.push_back(std::string(command ? "command " : target ? "target " : "pointer ") +
                      std::to_string(message->GetMessageNumber()));
        if (auto* provider = dynamic_cast<cTargetProviderParameter*>(message->GetParameter()))
            providers.push_back(provider->GetProvider());
        // The hook runs last, so a test that looks from inside it finds the current message
        // already in the log and its provider already stored.
        if (onHeard)
            onHeard(message);
    }
    std::vector<std::string> log;
    // Grows only for messages whose parameter is a cTargetProviderParameter, so it can be shorter
    // than the log and its indices do not line up with it.
    std::vector<ITargetProvider*> providers;
    std::function<void(cRoutedMessage*)> onHeard;
};

// Stands in as the unit warning seam for as long as it lives, so the sounds asked for land in its
// sample list. The destructor clears the seam to null rather than restoring an earlier one, so two
// of these must not overlap.
class cHeardSamples : public cUnitWarningSeam
{
public:
    cHeardSamples() { SetUnitWarningSeam(this); }
    ~cHeardSamples() override { SetUnitWarningSeam(nullptr); }
};

class SmartPointerTest : public InterfaceLayoutFixture
{
protected:
    // Seventeen widgets serve the manager's twenty pointers, because AttackPointer is used three
    // times and MovePointer twice. The default pointer gets one animation, the others get an
    // enabled and a disabled one.
    std::string AllPointerWidgets()
    {
        std::string text = PointerWidget("DefaultPointer", {"N_Default1"});
        for (const char* name : {"MovePointer", "AttackPointer", "AttackCaterpillarPointer", "AttackTurretPointer",
                                 "MountPointer", "AttackPosPointer", "TurnPointer", "HaulPointer", "FollowPointer",
                                 "HealPointer", "RepairPointer", "DefusePointer", "AirStrikePointer", "ReconPointer",
                                 "ArtilleryPointer", "UnmountPointer"})
            text += PointerWidget(name, {"E_Default1", "N_Disabled1"});
        return text;
    }
};

TEST_F(SmartPointerTest, ARightReleaseReportsWhatTheAnimationAllowsAndPlaysTheErrorOtherwise)
{
    // Animations are selected by the text left after the first two characters and the final digit:
    // E_Default1 answers to "Default", T_Only1 to "Only", and ET_Both1 to "_Both".
    MakeLayout(PointerWidget("MovePointer", {"E_Default1", "N_Disabled1", "ET_Both1", "T_Only1"}));
    struct tCase
    {
        const char* animation;
        bool error;
        std::vector<std::string> heard;
    };
    // E decides whether the release is reported, and the error sound plays when E is missing or T
    // is present. So "_Both" reports and sounds, "Only" sounds without a report, and "Default"
    // reports in silence.
    const tCase cases[] = {
        {"Default", false, {"target 100", "pointer 109"}},
        {"_Both", true, {"target 100", "pointer 109"}}, // two flag letters name it from the "_"
        {"Disabled", true, {}},
        {"Only", true, {}},
        {"NoSuchAnimation", true, {}}, // no current animation counts as lacking E
    };
    for (const tCase& c : cases)
    {
        // Samples, traffic and pointer are built anew for every case, so the counts and the log
        // start empty and nothing carries over from the case before.
        SCOPED_TRACE(c.animation);
        cHeardSamples samples;
        cPointerTraffic traffic;
        cTargetPointer pointer(cString("MovePointer"));
        pointer.SelectAnimation(cString(c.animation));
        pointer.OnRightUp();
        EXPECT_EQ(traffic.log, c.heard);
        // Has to be an ASSERT: on a wrong count it leaves the test before samples[0] is read from
        // an empty list.
        ASSERT_EQ(samples.samples.GetCount(), c.error ? 1 : 0);
        if (c.error)
        {
            EXPECT_EQ(samples.samples[0], cString("Sounds/Interface/Error.wav"));
        }
        if (!c.heard.empty())
        {
            // Two messages are heard but only one of them carries a provider, hence one entry and
            // not two.
            ASSERT_EQ(traffic.providers.size(), 1u);
            EXPECT_EQ(traffic.providers[0], static_cast<ITargetProvider*>(&pointer)) << "the pointer is the provider";
        }
    }
}

TEST_F(SmartPointerTest, ALeftReleaseGivesTheOrderUpBetweenTwoReleaseMessages)
{
    MakeLayout(PointerWidget("MovePointer", {"E_Default1"}));
    cPointerTraffic traffic;
    cTargetPointer pointer(cString("MovePointer"));
    // Serves only as a previous pointer to be remembered. It shares the widget name with the
    // first, which does no harm because the checks compare addresses.
    cTargetPointer other(cString("MovePointer"));
    pointer.OnLeftUp();
    EXPECT_EQ(traffic.log, (std::vector<std::string>{"pointer 107", "target 101", "pointer 107"}));
    // Activate stores the pointer it is given as the previous one, and Deactivate makes it
    // readable through GetDeactivatedPrevious. Going through null first shows that null is passed
    // on as it is, and the second round that a new value replaces it.
    pointer.Activate(nullptr);
    pointer.Deactivate();
    EXPECT_EQ(pointer.GetDeactivatedPrevious(), nullptr);
    pointer.Activate(&other);
    EXPECT_EQ(pointer.GetPreviousPointer(), &other);
    pointer.Deactivate();
    EXPECT_EQ(pointer.GetDeactivatedPrevious(), &other);
}

TEST_F(SmartPointerTest, TheDefaultPointersRightReleasePostsCommandTwentyEightWithItselfAsTarget)
{
    MakeLayout(PointerWidget("DefaultPointer", {"N_Default1"}));
    cPointerTraffic traffic;
    cInGamePointer pointer(cString("DefaultPointer"));
    EXPECT_TRUE(pointer.IsDragSelectEnabled());
    // An x of -1 marks a drag start that has not been set, here on a pointer that has seen no
    // press yet.
    EXPECT_EQ(pointer.GetDragStartGroundPos().x, -1.0f);
    pointer.OnRightUp();
    EXPECT_EQ(traffic.log, (std::vector<std::string>{"command 28", "pointer 109"}));
    ASSERT_EQ(traffic.providers.size(), 1u);
    EXPECT_EQ(traffic.providers[0], static_cast<ITargetProvider*>(&pointer));
    // Without a level the ground point is the "none" point.
    EXPECT_EQ(traffic.providers[0]->GetTargetPos().x, -1.0f);
    EXPECT_EQ(traffic.providers[0]->GetTargetEntity(), nullptr);
}

TEST_F(SmartPointerTest, TheManagerHoldsTwentyPointersInTheTablesOrder)
{
    MakeLayout(AllPointerWidgets());
    cSmartPointerManager manager;
    manager.Init();
    manager.Init();
    // Names repeat on purpose: AttackPointer stands at 2, 5 and 6 and MovePointer at 1 and 18. A
    // pointer is therefore identified by its index, not by its name.
    const char* names[] = {"DefaultPointer", "MovePointer",      "AttackPointer", "AttackCaterpillarPointer",
                           "AttackTurretPointer", "AttackPointer", "AttackPointer", "MountPointer",
                           "AttackPosPointer", "TurnPointer",     "HaulPointer",   "FollowPointer",
                           "HealPointer",      "RepairPointer",    "DefusePointer", "AirStrikePointer",
                           "ReconPointer",     "ArtilleryPointer", "MovePointer",   "UnmountPointer"};
    ASSERT_EQ(manager.GetPointerCount(), 20) << "a second Init adds none";
    for (int32_t i = 0; i < 20; ++i)
    {
        EXPECT_EQ(std::string(manager.GetPointer(i)->GetName().GetText()), names[i]) << i;
        // Index 0 is a plain in-game pointer and the other nineteen are target pointers. The next
        // check holds for all twenty, since a target pointer is an in-game pointer too.
        EXPECT_EQ(dynamic_cast<cTargetPointer*>(manager.GetPointer(i)) != nullptr, i != 0) << i;
        EXPECT_NE(dynamic_cast<cInGamePointer*>(manager.GetPointer(i)), nullptr) << i;
    }
    EXPECT_EQ(manager.GetCurrentPointer(), manager.GetPointer(0));
    EXPECT_EQ(manager.GetPointer(5)->GetAnimationCount(), 2) << "built like the others";
}

TEST_F(SmartPointerTest, TheUnloadOrderIsPostedWhileItsPointerIsCurrentAndThenTheDefaultReturns)
{
    MakeLayout(AllPointerWidgets());
    cSmartPointerManager manager;
    manager.Init();
    manager.Activate();
    cPointerTraffic traffic;
    std::vector<std::string> currentWhenHeard;
    // Adds one entry per message heard, so entry n names the pointer that was current when log
    // entry n was written.
    traffic.onHeard = [&](cRoutedMessage*) { currentWhenHeard.push_back(manager.GetCurrentPointer()->GetName().GetText()); };
    const int32_t targetClass = int32_t(cTargetPointer::GetClassDescriptor()->GetClassId());
    struct tCase
    {
        int32_t armed;
        int32_t number;
        std::vector<std::string> heard;
        std::vector<std::string> current;
    };
    // With 19 armed, message 100 first sets off command 29 while UnmountPointer is still current.
    // The default pointer then returns, and only after that does the traffic hear message 100
    // itself. The log thus shows the command ahead of the message that caused it.
    const tCase cases[] = {
        // The sender-keyed unload listener runs before the type-keyed return.
        {19, 100, {"command 29", "target 100"}, {"UnmountPointer", "DefaultPointer"}},
        {1, 100, {"target 100"}, {"DefaultPointer"}},
        {8, 101, {"target 101"}, {"DefaultPointer"}},
    };
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(c.armed);
        manager.SetPointerByIndex(c.armed);
        ASSERT_EQ(manager.GetCurrentPointer(), manager.GetPointer(c.armed));
        EXPECT_FALSE(manager.IsAutomatic()) << "a button's pointer is explicit";
        // Cleared after arming, so only what the dispatch below causes is compared.
        traffic.log.clear();
        currentWhenHeard.clear();
        tMessageParameter<float> parameter(666.666f);
        // The armed pointer is passed as the sender because the unload listener is keyed to it;
        // class and number alone would reach only the listeners keyed by type.
        GetMessageManager()->Dispatch(manager.GetPointer(c.armed), targetClass, c.number, cString(), &parameter);
        EXPECT_EQ(traffic.log, c.heard);
        EXPECT_EQ(currentWhenHeard, c.current);
        EXPECT_EQ(manager.GetCurrentPointer(), manager.GetPointer(0));
    }
    manager.Deactivate();
}

TEST_F(SmartPointerTest, WithNothingSelectedEveryDecisionButSupportIsDisabled)
{
    MakeLayout(AllPointerWidgets());
    auto* ui = new cIngameUI();
    ui->Init();
    auto* manager = dynamic_cast<cSmartPointerManager*>(ui->GetPointerManager());
    ASSERT_NE(manager, nullptr) << "the in-game interface's manager is the smart one";
    // The screen has to be active and its hit index built before the hover can find the background
    // under the cursor.
    cVitrelScreen* view = GetInterfaceRoot()->FindScreen("MainViewport");
    GetInterfaceRoot()->ActivateScreen(view);
    view->RebuildHitIndex();
    cInputState input;
    // The input state lives on this test's stack, so the earlier query is kept here and put back
    // before the function ends.
    IInputQuery* previousQuery = GetInputQuery();
    SetInputQuery(&input);
    for (bool overTheView : {true, false})
    {
        SCOPED_TRACE(overTheView);
        // Off the layout no widget is under the cursor.
        input.MouseMove(overTheView ? 300 : 3000, overTheView ? 200 : 3000);
        // Moving the mouse only changes the input state; the hover is worked out again here,
        // before the background check and the decisions depend on it.
        GetInterfaceRoot()->UpdateHover();
        ASSERT_EQ(IsCursorOverBackground(), overTheView);
        for (int32_t i = 1; i < kSmartPointerCount; ++i)
        {
            const bool support = i == kSmartAirStrikePointer || i == kSmartReconPointer || i == kSmartArtilleryPointer;
            // Indices 5 and 6 are set apart first, wherever the cursor is. Of the rest, a support
            // pointer such as kSmartReconPointer expects "Default" at 300, 200 and "Disabled" at
            // 3000, 3000, while index 1 expects "Disabled" at both.
            const std::string expected = i == 5 || i == 6 ? "" : support && overTheView ? "Default" : "Disabled";
            EXPECT_EQ(std::string(manager->Decide(i).GetText()), expected) << i;
        }
        // The automatic choice finds nothing: the default pointer stays, with its own animation.
        EXPECT_EQ(manager->ChooseAutomatically(), (std::pair<int32_t, cString>(0, cString())));
    }
    SetInputQuery(previousQuery);
    ui->Delete();
}
} // namespace

namespace
{
// The target travels as a tracked reference: a pointer that dies while its choice is being handed round
// reads as no target, never as a dangling or cut address.
TEST_F(SmartPointerTest, AProviderThatDiesWhileItsChoiceTravelsReadsAsNone)
{
    MakeLayout(PointerWidget("MovePointer", {"E_Default1"}));
    // Allocated on the heap because the hook deletes it in the middle of the dispatch.
    auto* pointer = new cTargetPointer(cString("MovePointer"));
    cPointerTraffic traffic;
    std::vector<ITargetProvider*> read;
    traffic.onHeard = [&](cRoutedMessage* message) {
        auto* parameter = dynamic_cast<cTargetProviderParameter*>(message->GetParameter());
        ASSERT_NE(parameter, nullptr);
        // Read once before and once after the delete through the same parameter, so the two
        // entries differ only by the pointer's death.
        read.push_back(parameter->GetProvider());
        delete pointer;
        pointer = nullptr;
        read.push_back(parameter->GetProvider());
    };
    cTargetProviderParameter parameter(pointer);
    // The address is saved now because the hook sets the variable to null. Afterwards it is only
    // compared, never followed.
    const ITargetProvider* sent = pointer;
    // The number must be one the traffic subscribes to for the target class, otherwise the hook
    // never runs and the list stays empty.
    GetMessageManager()->Dispatch(pointer, int32_t(cTargetPointer::GetClassDescriptor()->GetClassId()),
                                  kTargetPointerMsgAccepted, cString(), &parameter);
    EXPECT_EQ(read, (std::vector<ITargetProvider*>{const_cast<ITargetProvider*>(sent), nullptr}));
}
} // namespace

namespace
{
// Over the minimap button only the corner left of 250 and below 500 pixels picks: there the ground point is
// the minimap's place of the cursor; elsewhere over the button nothing but the cursor position changes.
class MapCornerTest : public InterfaceLayoutFixture
{
protected:
    void MakeMapLayout()
    {
        const std::string path = m_Layout.GetPath() + "/layout.inf";
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before the interface reads it. The button covers x 0 to 400 and y 400 to 768,
        // wider than the picking corner, which leaves room for points over the button but outside
        // the corner.
        std::ofstream(path, std::ios::binary)
            << "[MainViewport]\r\n{\r\n[Background]\r\n{\r\ntype = Button\r\nTwoDArea = 0, 0, 1024, 768\r\n}\r\n}\r\n"
               "[MiniMapButtonScreen]\r\n{\r\n[MapButton]\r\n{\r\ntype = Button\r\nTwoDArea = 0, 400, 400, 368\r\n}\r\n}\r\n"
               "[Pointer]\r\n{\r\n"
            << PointerWidget("DefaultPointer", {"N_Default1"}) << "}\r\n";
        // The old interface is dropped before the new layout file is named, so the
        // GetInterfaceRoot calls below work on one built from this layout.
        cVitrel::DestroyInstance();
        ForgetInterfaceReports();
        SetInterfaceLayoutFile(cString(path.c_str()));
        for (const char* name : {"MainViewport", "MiniMapButtonScreen"})
        {
            cVitrelScreen* screen = GetInterfaceRoot()->FindScreen(name);
            GetInterfaceRoot()->ActivateScreen(screen);
            screen->RebuildHitIndex();
        }
    }
    Platform::TemporaryDirectory m_Layout;
};

TEST_F(MapCornerTest, OnlyTheMinimapButtonsCornerPicksAndThereTheMinimapGivesTheGround)
{
    MakeMapLayout();
    cInputState input;
    IInputQuery* previousQuery = GetInputQuery();
    SetInputQuery(&input);
    // Makes SetGroundPos callable from the test, which needs to plant a known ground point before
    // an update.
    class cShownPointer : public cInGamePointer
    {
    public:
        using cInGamePointer::cInGamePointer;
        using cInGamePointer::SetGroundPos;
    } pointer(cString("DefaultPointer"));
    // Dividing by ten gives results that are easy to tell apart: pixel 100, 600 becomes 10, 60,
    // and the pointer adds a height of 0.
    SetMiniMapToLevel([](tVec2 pixels) { return tVec2(pixels.x / 10.0f, pixels.y / 10.0f); });
    struct tCase
    {
        int32_t x, y;
        bool overButton;
        tVec3 ground;
    };
    // No case can produce this value by itself: the minimap gives height 0 and the "none" point is
    // -1 throughout. Finding 7 after an update proves the ground point was left alone.
    const tVec3 unchanged(7.0f, 7.0f, 7.0f);
    // Both limits are strict. 249, 501 is the last point inside the corner, 250, 600 fails on x
    // alone, 100, 500 on y alone, and 300, 420 on both.
    const tCase cases[] = {
        {100, 600, true, tVec3(10.0f, 60.0f, 0.0f)},
        {249, 501, true, tVec3(24.9f, 50.1f, 0.0f)},
        {250, 600, true, unchanged},
        {100, 500, true, unchanged},
        {300, 420, true, unchanged},
        // Over the main view without a level: the "none" point.
        {600, 200, false, tVec3(-1.0f, -1.0f, -1.0f)},
    };
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
        input.MouseMove(c.x, c.y);
        GetInterfaceRoot()->UpdateHover();
        ASSERT_EQ(IsCursorOverMapButton(), c.overButton);
        // Planted again for every case, so a point left by the previous case cannot pass for this
        // one's result.
        pointer.SetGroundPos(unchanged);
        pointer.UpdatePosition();
        EXPECT_EQ(pointer.GetScreenPos().x, float(c.x)) << "the cursor position follows everywhere";
        // Compared with a tolerance because values such as 24.9 have no exact float form.
        EXPECT_NEAR(pointer.GetGroundPos().x, c.ground.x, 1e-4f);
        EXPECT_NEAR(pointer.GetGroundPos().y, c.ground.y, 1e-4f);
        EXPECT_NEAR(pointer.GetGroundPos().z, c.ground.z, 1e-4f);
    }
    // The conversion is set globally, so clearing it serves the check below and also keeps this
    // test's function from staying behind for later ones.
    SetMiniMapToLevel(nullptr);
    input.MouseMove(100, 600);
    GetInterfaceRoot()->UpdateHover();
    pointer.UpdatePosition();
    EXPECT_EQ(pointer.GetGroundPos().x, -1.0f) << "no minimap, no place on it";
    SetInputQuery(previousQuery);
}
} // namespace
