// The in-game frame and what it answers between activation and deactivation, on the sample's layout: the
// behaviour selectors following the selection and ordering it, the quick-select bar of the player's heroes,
// the command shortcuts' call point, turning weapons with Ctrl and the waiting text's pulse.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Libs/Engine/Cameras/CameraController.h"
#include "Libs/Interface/VitrelButton.h"
#include "Libs/Interface/VitrelParts.h"
#include "Libs/Interface/VitrelText.h"
#include "Libs/Objects/MessageParameter.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Runtime/InputState.h"
#include "Libs/Scene/TMaterial.h"
#include "Libs/Scene/TSprite.h"
#include "Libs/Scene/TTexture.h"
#include "Platform/System/Clock.h"
#include "Platform/System/TemporaryDirectory.h"
#include "Platform/Ui/Framework.h"
#include "Source/Game/Controllers/UnitController.h"
#include "Source/Game/Entities/Soldier.h"
#include "Source/Game/Entities/Vehicle.h"
#include "Source/Game/Missions/Management.h"
#include "Source/Game/Multiplayer/MultiplayerManager.h"
#include "Source/Game/Multiplayer/Orders.h"
#include "Source/Game/Weapons/DamageReceiver.h"
#include "Source/UI/CommandButtons.h"
#include "Source/UI/HPBar.h"
#include "Source/UI/InGamePointer.h"
#include "Source/UI/IngameUI.h"
#include "Source/UI/LedSelector.h"
#include "Source/UI/PointerManager.h"
#include "Source/UI/SelectionOrders.h"
#include "Source/UI/UIMessageRouter.h"
#include "Source/UI/tests/HudPanelsFixture.h"

namespace
{
// Plain copies of an order's values, which stay readable after the message itself has been
// released.
struct tKeptOrder
{
    int32_t command = 0;
    int32_t param = 0;
    tVec3 position{0.0f, 0.0f, 0.0f};
};
// Global because the order poster is installed as a plain function, which has no fixture to write
// to; SetUp empties it for each test.
std::vector<tKeptOrder> g_FrameOrders;

// Takes the place of the real order poster: multi commands are noted in the order they arrive, and
// other messages are dropped without a trace.
void KeepFrameOrder(cGameMessage* message)
{
    if (auto* order = dynamic_cast<cMultiCommand*>(message))
    {
        // The position keeps its default of zero unless the order is also a targeted one.
        tKeptOrder kept{order->GetCommand(), order->GetSimpleParam()};
        if (auto* targeted = dynamic_cast<cTargetMultiCommand*>(message))
            kept.position = targeted->GetTargetPos();
        g_FrameOrders.push_back(kept);
    }
    // Done for noted and ignored messages alike, since whoever receives a posted message here has
    // to give up its reference.
    message->Release();
}

// An in-game pointer whose ground point the test sets.
class cGroundPointer : public cInGamePointer
{
public:
    cGroundPointer() : cInGamePointer(cString("DefaultPointer")) {}
    using cInGamePointer::SetGroundPos;
};

// A pointer hovering whatever the test says.
class cHoverPointer : public cInGamePointer
{
public:
    cHoverPointer() : cInGamePointer(cString("DefaultPointer")) {}
    cEntity* GetHoveredEntity() const override { return hovered; }
    cEntity* hovered = nullptr;
};

// Counts the times it is asked to show its ranges.
class cRangeSoldier : public cSoldier
{
public:
    // Does not call the base class, so the test sees only the request to show ranges and none of
    // its effects.
    void ShowRanges() override { ++shown; }
    int32_t shown = 0;
};

// Makes SetPointerManager public, so that a test can install a pointer of its own.
class cFrameUI : public cIngameUI
{
public:
    using cUIMode::SetPointerManager;
};

class IngameFrameTest : public HudPanelsFixture
{
protected:
    // The waiting text, the input query and the order poster are in place before the interface is
    // initialised and activated. The list of orders is emptied before that too, so an order posted
    // during activation would show up in a test's count.
    void SetUp() override
    {
        HudPanelsFixture::SetUp();
        // The waiting text lives on "InGameUI2", which the test layout leaves empty.
        const std::string path = m_Folder.GetPath() + "/waiting.inf";
        // The stream is a temporary that closes at the end of this statement, so the file is
        // completely written before it is read below.
        std::ofstream(path, std::ios::binary) << "[WaitingOthersText]\r\n{\r\ntype = Text\r\nVisible = 0\r\n"
                                                 "Color = 255, 200, 100, 50\r\nTwoDArea = 380, 360, 264, 24\r\n}\r\n";
        cInfFile waiting{cString(path.c_str())};
        GetInterfaceRoot()->FindScreen("InGameUI2")->CreateWidgets(waiting.GetRoot(), cString("%s"), nullptr);
        SetInputQuery(&m_Input);
        SetOrderPoster(&KeepFrameOrder);
        g_FrameOrders.clear();
        m_UI = std::make_unique<cFrameUI>();
        m_UI->Init();
        m_UI->Activate();
    }
    // The interface is deactivated and destroyed while the hooks, the world and the layout still
    // exist. "Entities" is cleared here because the base fixture empties only the selection and
    // the numbered groups. The input query points at a member, so it is taken back before that
    // member goes.
    void TearDown() override
    {
        m_UI->Deactivate();
        m_UI.reset();
        cObjectGroups::GetInstance()->Clear(cString("Entities"));
        SetOrderPoster(nullptr);
        SetInputQuery(nullptr);
        HudPanelsFixture::TearDown();
    }
    // Soldiers made from this template have the damage receiver and the unit controller that the
    // tests reach for.
    cSoldierBase* SoldierTemplate(const char* name, int32_t category)
    {
        auto* base = Template<cSoldierBase>(name, category);
        auto* receiver = new cDRSimpleBase;
        // This is the full strength the health bars are measured against: a hero set to 25 later
        // reads as 0.25.
        receiver->GetBody()->SetHP(100.0f);
        base->AddComponentBase(receiver);
        base->AddComponentBase(new cUnitControllerBase);
        return base;
    }
    cSoldier* Soldier(cSoldierBase* base, int32_t team, int32_t firing = 2, int32_t movement = 2)
    {
        auto* soldier = Make<cSoldier>(base, team);
        soldier->SetFiringBehavior(firing);
        soldier->SetMovementBehavior(movement);
        return soldier;
    }
    // The lights of a selector as "0"/"1" per value.
    static std::string Lights(const cLedSelector& selector)
    {
        // The character at index i belongs to value i, so "011" means that 0 is dark and that 1
        // and 2 are lit.
        std::string lights;
        for (int32_t i = 0; i < selector.GetCount(); ++i)
            lights += selector.GetLed(i)->GetValue() != 0 ? '1' : '0';
        return lights;
    }
    // Hands the event directly to the widget, so neither a mouse position nor a search for the
    // widget under it is involved. The widget must exist, because the lookup is not checked.
    static void Press(const std::string& button, int32_t kind)
    {
        cVitrelInputEvent press;
        press.Kind = kind;
        press.Button = 1;
        Widget(button)->OnMouseEvent(press);
    }

    Platform::TemporaryDirectory m_Folder;
    cInputState m_Input;
    std::unique_ptr<cFrameUI> m_UI;
};

TEST_F(IngameFrameTest, TheSelectorsLightEveryBehaviourOfThePlayersSelectionAndShowTheMostFrequent)
{
    struct tCase
    {
        const char* what;
        std::vector<int32_t> firing;
        int32_t team;
        std::string lights;
        int32_t value;
        bool enabled;
    };
    // In {2, 1, 1, 0} every value occurs, so all three lights are on, and 1 wins with two
    // soldiers. In {1, 2} both counts end at one, and 1 got there first. An enemy selection gives
    // the same result as none: no lights, picture 3 and disabled click areas.
    const tCase cases[] = {
        {"1, 2, 2: both lit, two wins", {1, 2, 2}, 1, "011", 2, true},
        {"1, 2: a tie keeps the first to reach it", {1, 2}, 1, "011", 1, true},
        {"2, 1, 1, 0", {2, 1, 1, 0}, 1, "111", 1, true},
        {"nothing selected", {}, 1, "000", 3, false},
        {"only the enemy's", {0, 0}, 2, "000", 3, false},
    };
    cSoldierBase* rifleman = SoldierTemplate("Rifleman", 40);
    cLedSelector& firing = *m_UI->GetFiringBehaviourGadget();
    cLedSelector& movement = *m_UI->GetMovementBehaviourGadget();
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each change of the selection announces itself.
        m_UI->GetSelectionManager()->ClearSelection();
        // The movement behaviour is 0 for each soldier, which is why the movement selector is
        // expected to show "Value0" whenever the player's own soldiers are selected.
        for (int32_t value : c.firing)
            m_UI->GetSelectionManager()->Select(Soldier(rifleman, c.team, value, 0), false);
        EXPECT_EQ(Lights(firing), c.lights);
        // The selector shows its value by its picture; enabling it anew sets the value it keeps to 0.
        EXPECT_EQ(Picture("FiringBehaviour"), "Value" + std::to_string(c.value));
        EXPECT_EQ(Picture("MovementBehaviour"), c.firing.empty() || c.team != 1 ? "Value3" : "Value0");
        for (const char* area : {"FiringBehaviour_ClickArea0", "MovementBehaviour_ClickArea222"})
            EXPECT_EQ(Widget(area)->IsEnabled(), c.enabled) << area;
    }
    // The last case selects only enemies, so the movement lights must have gone out again after
    // the earlier cases.
    EXPECT_EQ(Lights(movement), "000");
}

TEST_F(IngameFrameTest, AClickOnASelectorsAreaOrdersTheSelectionToTakeThatBehaviour)
{
    cSoldierBase* rifleman = SoldierTemplate("Rifleman", 40);
    cSoldier* first = Soldier(rifleman, 1, 0, 0);
    cSoldier* second = Soldier(rifleman, 1, 0, 0);
    m_UI->GetSelectionManager()->Select(first, true);
    m_UI->GetSelectionManager()->Select(second, true);
    // The number in an area's name is not simply the value ordered: area 222 orders 2, while area
    // 1 orders 1.
    Press("FiringBehaviour_ClickArea222", kVitrelMousePressed);
    Press("MovementBehaviour_ClickArea1", kVitrelMousePressed);
    // One order per click and not one per soldier: two clicks with two soldiers selected make two
    // orders, not four.
    ASSERT_EQ(g_FrameOrders.size(), 2u);
    EXPECT_EQ(g_FrameOrders[0].command, kOrderSetFiringBehavior);
    EXPECT_EQ(g_FrameOrders[0].param, 2);
    EXPECT_EQ(g_FrameOrders[1].command, kOrderSetMovementBehavior);
    EXPECT_EQ(g_FrameOrders[1].param, 1);
}

TEST_F(IngameFrameTest, TheQuickSelectBarShowsThePlayersHeroesAndSelectsOrCentresOnThem)
{
    cSoldierBase* hero = SoldierTemplate("Hero", cIngameUI::kQuickSelectCategory);
    cSoldierBase* rifleman = SoldierTemplate("Rifleman", 40);
    cSoldier* enemyHero = Soldier(hero, 2);
    cSoldier* first = Soldier(hero, 1);
    cSoldier* plain = Soldier(rifleman, 1);
    cSoldier* second = Soldier(hero, 1);
    // The enemy's hero and the rifleman are mixed in between, so the test shows that they are
    // passed over and leave no gap: Anna takes slot 1 and Boris slot 2.
    for (cQVEntity* entity : std::vector<cQVEntity*>{enemyHero, first, plain, second})
        cObjectGroups::GetInstance()->Add(cString("Entities"), entity);
    first->GetDamageReceiver()->GetBody()->SetHP(100.0f);
    first->SetName(cString("Anna"));
    second->SetName(cString("Boris"));
    second->GetDamageReceiver()->GetBody()->SetHP(25.0f);
    // The bar runs on the interface's clock, 20 times a real second.
    Advance(kAnimLogicDomain, 0.05f, 1);
    struct tSlot
    {
        bool shown;
        const char* name;
        float bar;
    };
    // One entry per slot. Anna has 100 of 100 points and so a full bar, Boris 25 of 100 and so a
    // quarter; the slots without a hero are hidden with an empty bar.
    const tSlot slots[] = {{true, "Anna", 1.0f}, {true, "Boris", 0.25f}, {false, "", 0.0f}, {false, "", 0.0f}};
    for (int32_t i = 1; i <= 4; ++i)
    {
        SCOPED_TRACE(i);
        const std::string n = std::to_string(i);
        EXPECT_EQ(Shown("QuickSelect" + n), slots[i - 1].shown);
        EXPECT_EQ(Shown("QuickSelectBg" + n), slots[i - 1].shown);
        EXPECT_EQ(Shown("QuickSelectName" + n), slots[i - 1].shown);
        // The text is compared for shown slots only; what a hidden label holds is left open.
        if (slots[i - 1].shown)
        {
            EXPECT_EQ(Text("QuickSelectName" + n), slots[i - 1].name);
        }
        // Widget names count from 1 but the bars from 0, hence the i - 1.
        EXPECT_FLOAT_EQ(m_UI->GetQuickSelectBar(i - 1)->GetValue(), slots[i - 1].bar);
    }
    // The bar has its own position, expected at a fixed offset of 95 and 11 from the corner of the
    // slot's background.
    const tVitrelRect* bg = Widget("QuickSelectBg2")->GetLayout().GetMainRect();
    ASSERT_NE(bg, nullptr);
    EXPECT_FLOAT_EQ(m_UI->GetQuickSelectBar(1)->GetPosition().x, bg->x + 95.0f);
    EXPECT_FLOAT_EQ(m_UI->GetQuickSelectBar(1)->GetPosition().y, bg->y + 11.0f);

    // A hero gone from the entities leaves his slot hidden and its bar empty.
    cObjectGroups::GetInstance()->Remove(cString("Entities"), second);
    // The bar picks up the change of the group at its next step, so the clock has to advance
    // before the slot is checked.
    Advance(kAnimLogicDomain, 0.05f, 1);
    EXPECT_FALSE(Shown("QuickSelect2"));
    EXPECT_FLOAT_EQ(m_UI->GetQuickSelectBar(1)->GetValue(), 0.0f);
    // The bar is not stepped after this, yet the press on QuickSelect2 below must find Boris
    // again.
    cObjectGroups::GetInstance()->Add(cString("Entities"), second);

    Press("QuickSelect3", kVitrelMousePressed);
    EXPECT_EQ(cObjectGroups::GetInstance()->GetCount(cString("Selection")), 0) << "no third hero";
    Press("QuickSelect2", kVitrelMousePressed);
    ASSERT_EQ(cObjectGroups::GetInstance()->GetCount(cString("Selection")), 1);
    EXPECT_TRUE(m_UI->GetSelectionManager()->IsSelected(second));
    // Seated in a vehicle, the hero is selected as the vehicle.
    cVehicle* truck = Make<cVehicle>(Template<cVehicleBase>("Truck", 50));
    // Both halves of being seated are set: the reference to the vehicle and the controller's
    // mounted state.
    first->SetMount(tObjectRef<>(truck));
    first->GetUnitController()->SetMounted(true);
    Press("QuickSelect1", kVitrelMousePressed);
    // Boris was selected before this press, so a count of one also shows that the new selection
    // replaced the old one.
    ASSERT_EQ(cObjectGroups::GetInstance()->GetCount(cString("Selection")), 1);
    EXPECT_TRUE(m_UI->GetSelectionManager()->IsSelected(truck));
}

// The button's "Default" picture is the picture of the hero's template's management data, loaded when first
// shown; a hero of a template without one leaves the state without a picture, and the next hero's picture
// replaces it.
TEST_F(IngameFrameTest, AQuickSelectButtonShowsItsHerosPictureAsItsDefaultState)
{
    cSoldierBase* pictured = SoldierTemplate("PicturedHero", cIngameUI::kQuickSelectCategory);
    auto* management = new cManagementBase;
    management->SetPicture(cString("gfx\\interface\\units\\rifleman.tga"));
    pictured->AddComponentBase(management);
    cSoldierBase* plain = SoldierTemplate("PlainHero", cIngameUI::kQuickSelectCategory);
    cSoldier* first = Soldier(pictured, 1);
    cSoldier* second = Soldier(plain, 1);
    first->SetName(cString("Anna"));
    second->SetName(cString("Boris"));
    for (cQVEntity* entity : std::vector<cQVEntity*>{first, second})
        cObjectGroups::GetInstance()->Add(cString("Entities"), entity);
    // Follows the button's "Default" sprite through its material to the texture slot. Null means
    // that the sprite, the material or the texture is absent.
    const auto picture = [this](const char* button) -> const cTTexture* {
        const tRefPtr<cTSprite> sprite = Widget(button)->GetImages().FindSprite(cString("Default"));
        return sprite && sprite->GetMaterial() ? sprite->GetMaterial()->m_Textures[cVitrelImageSet::kTextureSlot].Get() : nullptr;
    };
    // The top byte of the sprite's colour is its alpha; a missing sprite also counts as 0.
    const auto alpha = [this](const char* button) {
        const tRefPtr<cTSprite> sprite = Widget(button)->GetImages().FindSprite(cString("Default"));
        return sprite ? sprite->m_Color >> 24 : 0u;
    };
    ASSERT_NE(picture("QuickSelect1"), nullptr) << "the layout's stand-in";
    // Remembered before the bar's first step, so that the check below can tell the hero's picture
    // from the one the layout brought.
    const cTTexture* standIn = picture("QuickSelect1");
    Advance(kAnimLogicDomain, 0.05f, 1);
    // The texture is loaded by the step just made, so it can be asked for only after the clock has
    // advanced.
    ASSERT_NE(management->GetPictureTexture(), nullptr) << "loaded for the bar";
    EXPECT_EQ(picture("QuickSelect1"), management->GetPictureTexture());
    EXPECT_NE(picture("QuickSelect1"), standIn);
    EXPECT_EQ(alpha("QuickSelect1"), 0xFFu);
    EXPECT_EQ(picture("QuickSelect2"), nullptr) << "a template without management data";
    EXPECT_EQ(alpha("QuickSelect2"), 0u) << "so nothing is drawn";

    // The pictured hero gone, the plain one moves up and takes the first button's picture away.
    cObjectGroups::GetInstance()->Remove(cString("Entities"), first);
    Advance(kAnimLogicDomain, 0.05f, 1);
    EXPECT_EQ(picture("QuickSelect1"), nullptr);
    EXPECT_EQ(alpha("QuickSelect1"), 0u);
    // Back, it shows its picture again on whichever button holds it.
    cObjectGroups::GetInstance()->Add(cString("Entities"), first);
    Advance(kAnimLogicDomain, 0.05f, 1);
    // Removing and adding Anna may change the order of the heroes, so the test reads from the name
    // label which button is hers instead of assuming one.
    const char* button = Text("QuickSelectName1") == "Anna" ? "QuickSelect1" : "QuickSelect2";
    // "QuickSelect" has eleven letters, so index 11 is the digit of the slot.
    const char* other = button[11] == '1' ? "QuickSelect2" : "QuickSelect1";
    EXPECT_EQ(picture(button), management->GetPictureTexture());
    EXPECT_EQ(alpha(button), 0xFFu);
    EXPECT_EQ(picture(other), nullptr);
}

// The same slot number does different things depending on the panel shown, so the steps build on
// each other: 3 opens the attack panel, 11 leads back, and a second 11 meets the main panel and
// changes nothing.
TEST_F(IngameFrameTest, ACommandShortcutPressesTheButtonOfTheShownPanelOnly)
{
    cCommandPanel* main = m_UI->GetCommandPanel();
    cCommandPanel* attack = m_UI->GetAttackPanel();
    m_UI->PressCommandShortcut(3);
    EXPECT_TRUE(attack->IsShown()) << "slot 3 of the main panel opens the special attacks";
    EXPECT_FALSE(main->IsShown());
    m_UI->PressCommandShortcut(11);
    EXPECT_TRUE(main->IsShown()) << "slot 11 is the open sub-menu's back button";
    EXPECT_FALSE(attack->IsShown());
    m_UI->PressCommandShortcut(11);
    EXPECT_TRUE(main->IsShown()) << "the main panel has no slot 11";
    // With the attack panel already closed, this leaves neither panel shown for the last press.
    main->Hide(false);
    m_UI->PressCommandShortcut(3);
    EXPECT_FALSE(attack->IsShown()) << "no panel shown, nothing pressed";
}

TEST_F(IngameFrameTest, ALeftPressWithCtrlTurnsTheSelectedActorsWeaponsTowardsTheGround)
{
    auto* pointer = new cGroundPointer();
    auto* pointers = new cPointerManager();
    pointers->AddPointer(pointer);
    // The manager holds just this one pointer, so index 0 makes it the current one.
    pointers->SetPointerByIndex(0);
    m_UI->SetPointerManager(pointers);
    cSoldierBase* rifleman = SoldierTemplate("Rifleman", 40);
    cSoldier* own = Soldier(rifleman, 1);
    own->SetPosition(tVec3{10.0f, 10.0f, 0.0f});
    cSoldier* enemy = Soldier(rifleman, 2);
    // Puts soldiers of both teams into the selection, so that the single order expected below
    // proves that the enemy was skipped.
    Select({own, enemy});
    // Due east of the rifleman, who faces along his matrix's second row.
    pointer->SetGroundPos(tVec3{20.0f, 10.0f, 0.0f});
    const float heading = own->GetHeading();
    // With a heading of 0 the expected x would be 0 as well, the value a kept order has by
    // default, and the comparison would prove nothing.
    ASSERT_NE(heading, 0.0f);
    // The pointer's message of a left press (its own press would pick the ground anew under the mouse).
    auto pressed = [&] {
        tMessageParameter<float> none(666.666f);
        GetMessageManager()->Dispatch(pointer, int32_t(cPointer::GetClassDescriptor()->GetClassId()),
                                      kPointerMsgLeftDown, cString(), &none);
    };
    pressed();
    EXPECT_TRUE(g_FrameOrders.empty()) << "without Ctrl a press turns nothing";
    // 17 is the Windows virtual-key code of Ctrl. It is released right after the press, so the key
    // does not stay down.
    m_Input.KeyDown(17);
    pressed();
    m_Input.KeyUp(17);
    ASSERT_EQ(g_FrameOrders.size(), 1u) << "the enemy's actor gets no order";
    EXPECT_EQ(g_FrameOrders[0].command, 10);
    // For this order x holds an angle and not a place: the direction due east is 0, and the
    // soldier's heading is taken from it. The plain difference is expected, even when it is
    // negative.
    EXPECT_NEAR(g_FrameOrders[0].position.x, 0.0f - heading, 1e-5f) << "not wrapped again";
    EXPECT_EQ(g_FrameOrders[0].position.y, -1000000.0f);
    EXPECT_EQ(g_FrameOrders[0].position.z, -1.0f);
}

TEST_F(IngameFrameTest, TheFrameShowsTheRangesOfASeenLivingActiveActorUnderThePointerWhoseTeamHasARelation)
{
    // The option is written to the profile: one of the test's own.
    Platform::TemporaryDirectory configuration;
    // Set before the first SetDisplayRanges, because that call writes the option to the profile.
    Platform::SetConfigurationFolder(configuration.GetPath());
    Platform::Application application{"Qv"};
    application.SetRegistryKey("Zelmor");
    // Towards the player's team 1, team 2 is hostile with -1 and team 5 neutral with 0. Only the
    // neutral one counts as having no relation.
    m_World.SetAlliance(2, 1, -1);
    m_World.SetAlliance(5, 1, 0);
    auto* pointer = new cHoverPointer();
    auto* pointers = new cPointerManager();
    pointers->AddPointer(pointer);
    pointers->SetPointerByIndex(0);
    m_UI->SetPointerManager(pointers);
    struct tCase
    {
        const char* what;
        bool option;
        int32_t team;
        // Red is the second byte from the top: 0xFFC0FFFF has red 192 and shows nothing, while
        // 0xFFC1FFFF has 193 and counts as seen. The two rows fix the limit from both sides.
        uint32_t tint;
        bool alive, active;
        int32_t shown;
    } const cases[] = {
        {"the player's, seen", true, 1, 0xFFFFFFFFu, true, true, 1},
        {"the option off", false, 1, 0xFFFFFFFFu, true, true, 0},
        {"in the fog: red 192 is not above the threshold", true, 1, 0xFFC0FFFFu, true, true, 0},
        {"red 193", true, 1, 0xFFC1FFFFu, true, true, 1},
        {"dead", true, 1, 0xFFFFFFFFu, false, true, 0},
        {"inactive", true, 1, 0xFFFFFFFFu, true, false, 0},
        {"an enemy seen: hostile is a relation", true, 2, 0xFFFFFFFFu, true, true, 1},
        {"a neutral team: none", true, 5, 0xFFFFFFFFu, true, true, 0},
    };
    cSoldierBase* rifleman = SoldierTemplate("Rifleman", 40);
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A new soldier for each case starts with a count of 0, so the expected number covers
        // exactly one Update.
        auto* soldier = Make<cRangeSoldier>(rifleman, c.team);
        soldier->SetTintColor(0, c.tint);
        soldier->SetAlive(c.alive);
        soldier->SetActive(c.active);
        m_UI->SetDisplayRanges(c.option);
        pointer->hovered = soldier;
        m_UI->Update();
        EXPECT_EQ(soldier->shown, c.shown);
    }
    // The pointer lets go of the last soldier, and one more Update runs with nothing hovered,
    // before TearDown destroys the entities.
    pointer->hovered = nullptr;
    m_UI->Update();
    // Switched on again while the test's own configuration folder is still set, so this write does
    // not reach the user's profile either.
    m_UI->SetDisplayRanges(true);
    Platform::SetConfigurationFolder({});
}

TEST(IngameFramePulse, TheWaitingTextsAlphaRunsUpDownAndBackOverAboutTwoSeconds)
{
    const struct
    {
        uint32_t ms;
        // Both bounds are inclusive and leave room for rounding. The values follow a sine around
        // 128 with a period of about 1885 ms: the top at a quarter (471), the middle at half (942)
        // and the bottom at three quarters (1414). At 300 ms the angle is about 1 radian, its sine
        // 0.84, and 128 plus roughly 107 gives 235.
        int lowest, highest;
    } cases[] = {
        {0, 128, 128}, {471, 255, 255}, {942, 127, 129}, {1414, 0, 1}, {1885, 126, 128}, {300, 235, 236},
        // The tick count wraps: a wait begun before the wrap reads as a small elapsed time.
        {0xFFFFFFFFu - 0xFFFFFFFEu, 128, 128},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.ms);
        const int alpha = cIngameUI::WaitingPulseAlpha(c.ms);
        EXPECT_GE(alpha, c.lowest);
        EXPECT_LE(alpha, c.highest);
    }
}

TEST_F(IngameFrameTest, WhileTheOthersAreWaitedForTheFramePulsesTheWaitingTextKeepingItsColour)
{
    cVitrelText* text = FindTextWidget("InGameUI2", "WaitingOthersText");
    ASSERT_NE(text, nullptr);
    // Taken before the first Update as the reference for the later checks, in which the lower
    // three bytes have to stay the same.
    const uint32_t colour = text->GetTextColor();
    cMultiplayerManager* multiplayer = cMultiplayerManager::GetInstance();
    // A start time of 0 means that nobody is being waited for, so Update must leave the text's
    // colour alone.
    multiplayer->SetWaitingSince(0);
    m_UI->Update();
    EXPECT_EQ(text->GetTextColor(), colour) << "nobody waited for";
    // A quarter of the period ago: the top of the pulse.
    multiplayer->SetWaitingSince(Platform::ReadTickMs() - 471u);
    // A few milliseconds may pass between reading the clock and this call. The curve is nearly
    // flat at its top and bottom, so they do not upset the checks there.
    m_UI->Update();
    EXPECT_EQ(text->GetTextColor(), (colour & 0x00FFFFFFu) | 0xFF000000u);
    multiplayer->SetWaitingSince(Platform::ReadTickMs() - 1414u);
    m_UI->Update();
    EXPECT_LE(text->GetTextColor() >> 24, 1u);
    EXPECT_EQ(text->GetTextColor() & 0x00FFFFFFu, colour & 0x00FFFFFFu);
    // The manager is a singleton, so the wait is ended here and does not run on into later tests.
    multiplayer->SetWaitingSince(0);
}
} // namespace
