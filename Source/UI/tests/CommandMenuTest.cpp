// The command menu over a layout of its twenty-four toggle buttons: the buttons each panel holds, their
// enabling by the selection, the sub-menus, and clicks on the widgets that post interface commands, arm a
// target pointer and post its pick.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Libs/Engine/Entities/ObjectGroups.h"
#include "Libs/Interface/Vitrel.h"
#include "Libs/Interface/VitrelButton.h"
#include "Libs/Objects/MessageParameter.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Runtime/InputState.h"
#include "Source/Game/Entities/ActorEntity.h"
#include "Source/Game/Game/GameSeams.h"
#include "Source/Game/Multiplayer/Orders.h"
#include "Source/UI/CommandButtons.h"
#include "Source/UI/IngameUI.h"
#include "Source/UI/PointerManager.h"
#include "Source/UI/SelectionManager.h"
#include "Source/UI/SelectionOrders.h"
#include "Source/UI/TargetProviderParameter.h"
#include "Source/UI/UIMessageRouter.h"
#include "Source/UI/tests/InterfaceLayoutFixture.h"

namespace
{
// Each name is used three times: as a section of the layout SetUp writes, as the key for Widget,
// and as the key for Button. The order matters as well, since SetUp places the widgets from left
// to right; CM_Stop must stay first for the mouse test, which aims at x 16.
const char* const kMenuWidgets[] = {
    "CM_Stop", "CM_Move", "CM_Attack", "CM_SpecialAttack", "CM_Turn", "CM_SpecialAbilities", "CM_DigInOut",
    "CM_Follow", "CM_RunCrawl", "CM_MountUnmount", "CM_MoveFormation", "CM_SpecialAbilities_Back",
    "CM_SpecialAbilities_Heal", "CM_SpecialAbilities_Repair", "CM_SpecialAbilities_Haul",
    "CM_SpecialAbilities_DisableMine", "CM_SpecialAttack_Back", "CM_SpecialAttack_AttackPosition",
    "CM_SpecialAttack_AttackCaterpillar", "CM_SpecialAttack_AttackGun", "CM_SpecialAttack_AirDefense", "AirStrike",
    "Recon", "Artillery",
};

// A pointer whose pick lies where a test says.
class cPickPointer : public cPointer
{
public:
    explicit cPickPointer(int32_t index) : cPointer(cString("Pick") + cString::InitFromInt(index)) {}
    // The position is constant, so a pick needs neither a mouse position nor a scene under it.
    tVec3 GetTargetPos() override { return tVec3(7.0f, 8.0f, 0.0f); }
    // As the target pointer accepts a right release.
    void Pick()
    {
        // The parameter is a local whose address goes into the dispatch, so it is valid only until
        // Pick returns.
        cTargetProviderParameter parameter(this);
        // The pointer itself is the sender, which is how a pick finds the button that armed it.
        // Pick checks nothing first, so a test can also let a pointer pick that no button has
        // taken.
        GetMessageManager()->Dispatch(this, TargetPointerMessageClass(), kTargetPointerMsgAccepted, cString(), &parameter);
    }
};

// The in-game interface whose pointers a test puts in.
class cPickPointersIngameUI : public cIngameUI
{
public:
    using cUIMode::SetPointerManager;
};

// Every "QvUICommand": its id and whether it came with a target record.
class cCommandLog : public cReferencedObject
{
public:
    cCommandLog()
    {
        // Filtered by the message name alone, so commands from different buttons land in the same
        // log, in the order they were posted.
        GetMessageManager()->AddListener(cMessageListener::Make<&cCommandLog::OnCommand>(
            this, cMessageListener::kFilterName, nullptr, kUnsetMessageType, kUnsetMessageType, cString(kUICommandMessage)));
    }
    // Pushes one entry to each of the three vectors, so index i in all of them describes the same
    // command.
    void OnCommand(cRoutedMessage* message)
    {
        ids.push_back(message->GetMessageNumber());
        // The cast gives null for a missing parameter as well as for one of another kind, so both
        // are logged as untargeted.
        targeted.push_back(dynamic_cast<cTargetProviderParameter*>(message->GetParameter()) != nullptr);
        senders.push_back(message->GetSender());
    }
    std::vector<int32_t> ids;
    std::vector<bool> targeted;
    // Kept for comparing addresses only; the log does not own the senders.
    std::vector<cReferencedObject*> senders;
};

// KeepCommand is a free function with no fixture to write to, so the numbers of the posted orders
// are collected here. SetUp empties the list, or one test's orders would count in the next.
std::vector<int32_t> g_Commands;

// Stands where the game would take a posted order. It notes the command number and ends the
// message, so a test sees what was ordered without a game to carry it out.
void KeepCommand(cGameMessage* message)
{
    if (auto* order = dynamic_cast<cMultiCommand*>(message))
        g_Commands.push_back(order->GetCommand());
    // Released whatever its kind: a message that is no cMultiCommand is not recorded, but the
    // poster still has to let go of it.
    message->Release();
}

// A test starts with the main and support panels shown, nothing selected and the default pointer
// current. Selecting m_Own counts as a unit of the player's, selecting m_Enemy does not.
class CommandMenuTest : public InterfaceLayoutFixture
{
protected:
    void SetUp() override
    {
        // The base fixture goes first here and nearly last in TearDown, so the interface lives
        // wholly inside its lifetime.
        InterfaceLayoutFixture::SetUp();
        std::string widgets;
        int32_t x = 0;
        for (const char* name : kMenuWidgets)
        {
            // One section per name. CM_Move, the second, gets the area 36, 700, 32, 32: squares of
            // 32 at steps of 36 leave a gap of 4, so no two widgets overlap and a mouse position
            // meets one at most.
            widgets += std::string("[") + name + "]\n{\ntype = ToggleButton\nTwoDArea = " + std::to_string(x) +
                       ", 700, 32, 32\n}\n";
            x += 36;
        }
        // Feed and query are the same object, so the moves and keys a test puts into m_Input are
        // what the interface reads back.
        SetInputFeed(&m_Input);
        SetInputQuery(&m_Input);
        // The layout has to stand before the interface is made below, because the buttons refer to
        // their widgets by name.
        MakeLayout(PointerWidget("DefaultPointer", {"N_Default1"}), widgets);
        SetGameSound(&m_Sound);
        SetOrderPoster(&KeepCommand);
        g_Commands.clear();
        // The groups are a single shared instance that outlives the fixture. Cleared here and
        // again in TearDown, so that no unit belonging to another test's fixture is still in the
        // selection.
        cObjectGroups::GetInstance()->Clear(cString("Selection"));
        m_UI = std::make_unique<cPickPointersIngameUI>();
        m_UI->Init();
        // In place of the in-game pointers the menu takes by index, 1 to 18 after the default pointer, ones
        // whose pick the tests set.
        auto* pointers = new cPointerManager();
        // Added first so that it takes index 0. The loop then gives each pick pointer the index in
        // its name, Pick15 at index 15, which PointerAt and the table of buttons count on.
        pointers->AddPointer(new cPointer(cString("DefaultPointer")));
        for (int32_t i = 1; i <= 18; ++i)
            pointers->AddPointer(new cPickPointer(i));
        pointers->SetPointerByIndex(0);
        // Has to come before MakeCommandMenu, which gives the targeted buttons their pointers by
        // index; buttons made earlier would not hold the pick pointers. The interface takes over
        // the manager, and the fixture never deletes it.
        m_UI->SetPointerManager(pointers);
        m_UI->MakeCommandMenu();
        m_UI->Activate();
        m_Own.SetTeam(0);
        m_Enemy.SetTeam(1);
    }
    void TearDown() override
    {
        // Deactivated and destroyed while the layout, the input and the sound are still in place,
        // in the reverse of the order SetUp made them.
        m_UI->Deactivate();
        m_UI.reset();
        cObjectGroups::GetInstance()->Clear(cString("Selection"));
        SetOrderPoster(nullptr);
        // m_Sound is a member of the fixture, so the global must let go of it before the fixture
        // is destroyed.
        SetGameSound(nullptr);
        InterfaceLayoutFixture::TearDown();
        // The input is detached only after the base has taken the layout down, mirroring SetUp,
        // where it is attached before the layout is made.
        SetInputQuery(nullptr);
        SetInputFeed(nullptr);
    }
    // Gives null for a name the layout lacks or a widget of another type. The callers use the
    // result unchecked, so pass only names from kMenuWidgets.
    static cVitrelToggleButton* Widget(const char* name)
    {
        return dynamic_cast<cVitrelToggleButton*>(GetInterfaceRoot()->FindWidget(cString("InGameUI"), cString(name)));
    }
    // A left click released over the widget, as the root hands it on.
    static void Click(const char* name)
    {
        // Only the kind is set, and the event goes straight to the widget: no hover, no position
        // and no press before it. The road through the root has a test of its own below.
        cVitrelInputEvent release;
        release.Kind = kVitrelMouseReleased;
        Widget(name)->OnMouseEvent(release);
    }
    cPickPointer* PointerAt(int32_t index) const
    {
        // Null for index 0, since the default pointer is a plain cPointer; that one is fetched
        // from the manager directly.
        return dynamic_cast<cPickPointer*>(m_UI->GetPointerManager()->GetPointer(index));
    }
    // Looks through the four panels in turn and returns the first button bound to the named
    // widget, or null. The names are unique across the panels, so the order of the search does not
    // matter.
    cCommandButton* Button(const char* name) const
    {
        for (cCommandPanel* panel : {m_UI->GetCommandPanel(), m_UI->GetAbilitiesPanel(), m_UI->GetAttackPanel(),
                                     m_UI->GetSupportPanel()})
            if (cCommandButton* button = panel->FindItem(cString(name)))
                return button;
        return nullptr;
    }

    cInputState m_Input;
    cGameSoundSeam m_Sound;
    // Reset by hand in TearDown instead of being left to the destructor, which would run only
    // after the layout is gone.
    std::unique_ptr<cPickPointersIngameUI> m_UI;
    cActorEntity m_Own;
    cActorEntity m_Enemy;
};

// Each row is checked against the next unread button of its panel, so the table proves the order
// as well as the contents. Within a panel the rows must therefore stand in the order the menu adds
// its buttons.
TEST_F(CommandMenuTest, TheFourPanelsHoldTheTwentyFourButtonsInTheirOrder)
{
    enum eKind
    {
        kSimple,
        kTargeted,
        kSubMenu
    };
    struct sRow
    {
        int32_t panel;
        const char* widget;
        eKind kind;
        // The interface command the button posts; 0 for the sub-menu buttons, which only switch
        // panels.
        int32_t command;
        // Slots count within one panel: 3 is CM_SpecialAttack in the main panel and
        // CM_SpecialAbilities_DisableMine among the abilities. Both back buttons sit at 11, a slot
        // the main panel leaves empty.
        int32_t slot;
        const char* ability;
        // Index into the pointer manager, read for targeted rows only; -1 marks the rows without
        // one.
        int32_t pointer;
        // Says only whether the button has an extra condition, not which one.
        bool predicate;
    };
    const sRow rows[] = {
        {0, "CM_Stop", kSimple, 1, 0, "", -1, false},
        {0, "CM_Move", kTargeted, 2, 1, "AbleToMove", 1, true},
        {0, "CM_Attack", kTargeted, 3, 2, "AbleToAttack", 2, true},
        {0, "CM_SpecialAttack", kSubMenu, 0, 3, "", -1, true},
        {0, "CM_Turn", kTargeted, 23, 4, "AbleToTurn", 9, true},
        {0, "CM_SpecialAbilities", kSubMenu, 0, 5, "", -1, true},
        {0, "CM_DigInOut", kSimple, 19, 6, "AbleToDigin", -1, false},
        {0, "CM_Follow", kTargeted, 17, 7, "AbleToMove", 11, true},
        {0, "CM_RunCrawl", kSimple, 20, 8, "AbleToCrawl", -1, false},
        {0, "CM_MountUnmount", kTargeted, 18, 9, "AbleToMountOrUnmount", 7, true},
        {0, "CM_MoveFormation", kTargeted, 24, 10, "AbleToMove", 18, true},
        {1, "CM_SpecialAbilities_Back", kSubMenu, 0, 11, "", -1, false},
        {1, "CM_SpecialAbilities_Heal", kTargeted, 12, 0, "AbleToHeal", 12, false},
        {1, "CM_SpecialAbilities_Repair", kTargeted, 13, 1, "AbleToRepair", 13, false},
        {1, "CM_SpecialAbilities_Haul", kTargeted, 14, 2, "AbleToHaul", 10, false},
        {1, "CM_SpecialAbilities_DisableMine", kTargeted, 15, 3, "AbleToDefuseMine", 14, false},
        {2, "CM_SpecialAttack_Back", kSubMenu, 0, 11, "", -1, false},
        {2, "CM_SpecialAttack_AttackPosition", kTargeted, 5, 0, "AbleToAttack", 8, false},
        {2, "CM_SpecialAttack_AttackCaterpillar", kTargeted, 6, 1, "AbleToAttack", 3, true},
        {2, "CM_SpecialAttack_AttackGun", kTargeted, 7, 2, "AbleToAttack", 4, true},
        {2, "CM_SpecialAttack_AirDefense", kSimple, 9, 3, "AbleToUmbrella", -1, false},
        {3, "AirStrike", kTargeted, 25, 0, "DontCheckAbility", 15, false},
        {3, "Recon", kTargeted, 26, 1, "DontCheckAbility", 16, false},
        {3, "Artillery", kTargeted, 27, 2, "DontCheckAbility", 17, false},
    };
    cCommandPanel* panels[] = {m_UI->GetCommandPanel(), m_UI->GetAbilitiesPanel(), m_UI->GetAttackPanel(),
                               m_UI->GetSupportPanel()};
    // The next button to read in each panel. After the loop these are the row counts, 11, 5, 5 and
    // 3, and are compared with the panels' own counts.
    int32_t next[4] = {0, 0, 0, 0};
    for (const sRow& row : rows)
    {
        SCOPED_TRACE(row.widget);
        cCommandPanel* panel = panels[row.panel];
        // An assert, because GetItem must not be asked for an index past the end when a panel
        // holds fewer buttons than the table.
        ASSERT_LT(next[row.panel], panel->GetItemCount());
        cCommandButton* button = panel->GetItem(next[row.panel]++);
        EXPECT_EQ(std::string(button->GetWidgetName().GetText()), row.widget);
        EXPECT_EQ(button->GetCommandNumber(), row.command);
        EXPECT_EQ(button->GetShortcutSlot(), row.slot);
        EXPECT_EQ(std::string(button->GetAbilityName().GetText()), row.ability);
        EXPECT_EQ(button->GetPredicate() != nullptr, row.predicate);
        EXPECT_EQ(button->GetPanel(), panel);
        auto* targeted = dynamic_cast<cTargetedCommandButton*>(button);
        // The three casts together show that the button is of the row's kind and of neither other
        // kind.
        EXPECT_EQ(targeted != nullptr, row.kind == kTargeted);
        EXPECT_EQ(dynamic_cast<cSimpleCommandButton*>(button) != nullptr, row.kind == kSimple);
        EXPECT_EQ(dynamic_cast<cSubMenuButton*>(button) != nullptr, row.kind == kSubMenu);
        if (targeted != nullptr)
        {
            // Compared by identity: the button must hold the very object in the manager, or a pick
            // from that pointer would not reach it.
            EXPECT_EQ(targeted->GetTargetPointer(), m_UI->GetPointerManager()->GetPointer(row.pointer));
        }
    }
    for (int32_t p = 0; p < 4; ++p)
        EXPECT_EQ(panels[p]->GetItemCount(), next[p]) << "no button beyond the table";
    EXPECT_EQ(std::string(Button("CM_SpecialAttack_AirDefense")->GetStateName().GetText()), "AirModeActivated");
    EXPECT_EQ(dynamic_cast<cSubMenuButton*>(Button("CM_SpecialAttack"))->GetSubMenu(), m_UI->GetAttackPanel());
    EXPECT_EQ(dynamic_cast<cSubMenuButton*>(Button("CM_SpecialAbilities"))->GetSubMenu(), m_UI->GetAbilitiesPanel());
    // A back button names no panel to open; the way back is the parent checked below.
    EXPECT_EQ(dynamic_cast<cSubMenuButton*>(Button("CM_SpecialAttack_Back"))->GetSubMenu(), nullptr);
    EXPECT_EQ(m_UI->GetAttackPanel()->GetParent(), m_UI->GetCommandPanel());
    EXPECT_EQ(m_UI->GetAbilitiesPanel()->GetParent(), m_UI->GetCommandPanel());
    // The support panel has no parent because it is no sub-menu: it is shown beside the main panel
    // from the start.
    EXPECT_EQ(m_UI->GetSupportPanel()->GetParent(), nullptr);
    EXPECT_TRUE(m_UI->GetCommandPanel()->IsShown());
    EXPECT_TRUE(m_UI->GetSupportPanel()->IsShown());
    EXPECT_FALSE(m_UI->GetAttackPanel()->IsShown());
    EXPECT_FALSE(m_UI->GetAbilitiesPanel()->IsShown());
    EXPECT_FALSE(Widget("CM_SpecialAttack_Back")->IsShown()) << "a hidden panel's widgets are hidden";
}

TEST_F(CommandMenuTest, NothingOfThePlayersSelectedDisablesTheMenuButSupportStaysEnabled)
{
    // These two panels are hidden, so their buttons are brought up to date by hand before the
    // widgets are read.
    m_UI->GetAttackPanel()->RefreshItems();
    m_UI->GetAbilitiesPanel()->RefreshItems();
    for (const char* name : kMenuWidgets)
    {
        const bool support = std::string(name) == "AirStrike" || std::string(name) == "Recon" || std::string(name) == "Artillery";
        EXPECT_EQ(Widget(name)->IsEnabled(), support) << name;
    }
    // Another side's unit counts as nothing; the player's enables what needs any unit.
    m_UI->GetSelectionManager()->Select(&m_Enemy, false);
    EXPECT_FALSE(Widget("CM_Stop")->IsEnabled());
    m_UI->GetSelectionManager()->Select(&m_Own, true);
    EXPECT_TRUE(Widget("CM_Stop")->IsEnabled()) << "the shown panel follows the selection";
    // Stop names no ability, so a single unit is enough for it. Move also asks for AbleToMove,
    // which the bare m_Own cannot offer.
    EXPECT_FALSE(Widget("CM_Move")->IsEnabled()) << "no command executor able to move";
}

TEST_F(CommandMenuTest, SubMenusOpenInPlaceOfTheMainPanelAndCloseByBackOrByANewSelection)
{
    // A sub-menu button opens by its shortcut even while disabled.
    m_UI->GetCommandPanel()->PressItemByKey(3);
    EXPECT_FALSE(m_UI->GetCommandPanel()->IsShown());
    EXPECT_TRUE(m_UI->GetAttackPanel()->IsShown());
    EXPECT_TRUE(Widget("CM_SpecialAttack_Back")->IsShown());
    EXPECT_FALSE(Widget("CM_Stop")->IsShown());
    // Slot 11 presses the open sub-menu's back button.
    m_UI->GetAttackPanel()->PressItemByKey(11);
    EXPECT_TRUE(m_UI->GetCommandPanel()->IsShown());
    EXPECT_FALSE(m_UI->GetAttackPanel()->IsShown());
    // With a unit of the player's the back button takes clicks.
    m_UI->GetSelectionManager()->Select(&m_Own, true);
    m_UI->GetCommandPanel()->PressItemByKey(3);
    Click("CM_SpecialAttack_Back");
    EXPECT_TRUE(m_UI->GetCommandPanel()->IsShown());
    EXPECT_FALSE(m_UI->GetAttackPanel()->IsShown());
    // Leaves nothing selected, so that the Select further down goes from no unit to one while the
    // abilities panel is open.
    m_UI->GetSelectionManager()->ClearSelection();
    m_UI->GetCommandPanel()->PressItemByKey(11);
    EXPECT_TRUE(m_UI->GetCommandPanel()->IsShown()) << "the main panel has no slot 11";
    // Slot 5 is CM_SpecialAbilities, so the second sub-menu gets its turn.
    m_UI->GetCommandPanel()->PressItemByKey(5);
    EXPECT_TRUE(m_UI->GetAbilitiesPanel()->IsShown());
    m_UI->GetSelectionManager()->Select(&m_Own, true);
    EXPECT_FALSE(m_UI->GetAbilitiesPanel()->IsShown()) << "a new selection closes the sub-menu";
    EXPECT_TRUE(m_UI->GetCommandPanel()->IsShown());
    EXPECT_TRUE(Widget("CM_Stop")->IsShown());
}

TEST_F(CommandMenuTest, AClickOnASimpleButtonOrdersAtOnceOnlyWhenTheSelectionCan)
{
    // Made before the first click, since it hears only what is posted while it exists.
    cCommandLog log;
    m_UI->GetSelectionManager()->Select(&m_Enemy, false);
    Click("CM_Stop");
    EXPECT_TRUE(log.ids.empty());
    EXPECT_FALSE(Widget("CM_Stop")->IsToggled()) << "an unusable press lets the button up";
    m_UI->GetSelectionManager()->Select(&m_Own, true);
    // A target pointer armed first: the plain button brings the default pointer back.
    m_UI->GetPointerManager()->SetCurrentPointer(PointerAt(15));
    Click("CM_Stop");
    // The log holds the interface command and g_Commands the order that came of it, so the two
    // lines check both ends of the road.
    EXPECT_EQ(log.ids, std::vector<int32_t>{kUICmdStop});
    EXPECT_EQ(g_Commands, std::vector<int32_t>{kOrderStop});
    EXPECT_TRUE(Widget("CM_Stop")->IsToggled());
    EXPECT_EQ(m_UI->GetCurrentPointer(), m_UI->GetPointerManager()->GetPointer(0));
}

// The player's road: the mouse over the button, pressed and let go, frame by frame through the root.
TEST_F(CommandMenuTest, TheMouseReleasedOverTheStopButtonStopsTheSelectedUnit)
{
    m_UI->GetSelectionManager()->Select(&m_Own, true);
    // Input put into m_Input shows its effect only when a frame runs, so every change below is
    // followed by one.
    auto frame = [] {
        GetInterfaceRoot()->UpdateHover();
        GetInterfaceRoot()->DrawScreens();
    };
    frame();
    // The middle of CM_Stop, whose area is 0, 700, 32, 32: 0 + 16 and 700 + 16.
    m_Input.MouseMove(16, 716);
    frame();
    m_Input.KeyDown(1);
    frame();
    EXPECT_TRUE(g_Commands.empty()) << "a press alone orders nothing";
    m_Input.KeyUp(1);
    frame();
    EXPECT_EQ(g_Commands, std::vector<int32_t>{kOrderStop});
    EXPECT_TRUE(Widget("CM_Stop")->IsToggled());
}

TEST_F(CommandMenuTest, ATargetedButtonArmsItsPointerAndPostsThePickThroughTheRouter)
{
    cCommandLog log;
    // Works with nothing selected, because the support buttons stay enabled without a unit.
    Click("AirStrike");
    EXPECT_EQ(m_UI->GetCurrentPointer(), PointerAt(15));
    EXPECT_TRUE(Widget("AirStrike")->IsToggled()) << "down while the player picks";
    EXPECT_TRUE(log.ids.empty()) << "nothing before the pick";
    PointerAt(15)->Pick();
    // An assert, since the next lines read entry 0 of the log.
    ASSERT_EQ(log.ids, std::vector<int32_t>{kUICmdAirStrike});
    EXPECT_TRUE(log.targeted[0]);
    EXPECT_EQ(log.senders[0], Button("AirStrike"));
    EXPECT_EQ(g_Commands, std::vector<int32_t>{kOrderAirStrike}) << "the support call goes without executors";
    EXPECT_FALSE(Widget("AirStrike")->IsToggled());
    // A second targeted button while the first one's pointer is current: the first goes up.
    Click("Recon");
    Click("Artillery");
    EXPECT_EQ(m_UI->GetCurrentPointer(), PointerAt(17));
    EXPECT_FALSE(Widget("Recon")->IsToggled());
    EXPECT_TRUE(Widget("Artillery")->IsToggled());
    // Cancelling lets the button up as a pick does, but without a command.
    CancelTargetPointer(PointerAt(17));
    EXPECT_FALSE(Widget("Artillery")->IsToggled());
    EXPECT_EQ(log.ids, std::vector<int32_t>{kUICmdAirStrike}) << "a cancel posts nothing";
    // The pick of a pointer no button took (5 and 6 are unused) is nobody's.
    PointerAt(5)->Pick();
    EXPECT_EQ(log.ids.size(), 1u);
}

TEST_F(CommandMenuTest, ADisabledTargetedButtonIgnoresItsShortcutAndTheMountPressSendsItsCommandAtOnce)
{
    cCommandLog log;
    m_UI->GetSelectionManager()->Select(&m_Own, true);
    ASSERT_FALSE(Widget("CM_Move")->IsEnabled());
    // Slot 1 is CM_Move. Unlike a sub-menu button, a disabled targeted one does not answer its
    // key, so pointer 1 is not armed.
    m_UI->GetCommandPanel()->PressItemByKey(1);
    EXPECT_EQ(m_UI->GetCurrentPointer(), m_UI->GetPointerManager()->GetPointer(0));
    EXPECT_TRUE(log.ids.empty());
    // The mount button's press message: the interface posts 18 without a target, from the button.
    tMessageParameter<float> none(kPointerMessageValue);
    // The press message is sent in the button's name with the button class as its type, past the
    // widget and its enabled state. Both buttons are of the targeted kind, with pointers 7 and 10,
    // yet the press itself posts their command without waiting for a pick.
    GetMessageManager()->Dispatch(Button("CM_MountUnmount"), int32_t(cCommandButton::GetClassDescriptor()->GetClassId()),
                                  kCommandButtonMsgPressed, cString(), &none);
    GetMessageManager()->Dispatch(Button("CM_SpecialAbilities_Haul"),
                                  int32_t(cCommandButton::GetClassDescriptor()->GetClassId()), kCommandButtonMsgPressed,
                                  cString(), &none);
    ASSERT_EQ(log.ids, (std::vector<int32_t>{kUICmdMount, kUICmdHaul}));
    EXPECT_FALSE(log.targeted[0]);
    EXPECT_EQ(log.senders[0], Button("CM_MountUnmount"));
    EXPECT_EQ(log.senders[1], Button("CM_SpecialAbilities_Haul"));
}
} // namespace
