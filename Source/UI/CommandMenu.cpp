// The command menu of the in-game interface: which command buttons exist, on which of the four panels and
// in which order, the interface command, target pointer, ability and extra condition of each, and how the
// two sub-menus open and close.
#include "Libs/Engine/Entities/ClassObjectSet.h"
#include "Libs/Engine/Entities/ObjectGroups.h"
#include "Libs/Objects/MessageParameter.h"
#include "Libs/Objects/MessageRouter.h"
#include "Source/Game/Controllers/MountPoint.h"
#include "Source/Game/Controllers/TowingControllers.h"
#include "Source/Game/Entities/ActorEntity.h"
#include "Source/Game/Entities/Building.h"
#include "Source/Game/Game/GameSeams.h"
#include "Source/Game/Weapons/Weapon.h"
#include "Source/Game/Weapons/WeaponKinds.h"
#include "Source/Game/Weapons/WeaponManager.h"
#include "Source/UI/CommandButtons.h"
#include "Source/UI/IngameUI.h"
#include "Source/UI/PointerManager.h"
#include "Source/UI/SelectionManager.h"
#include "Source/UI/SelectionOrders.h"
#include "Source/UI/UIMessageRouter.h"

namespace
{
// A button of the menu; pointer -1 for buttons without a target pointer.
struct sMenuRow
{
    // The last two kinds build the same class, cSubMenuButton. A back row differs only in that no
    // SetSubMenu call follows for it, which leaves its sub-menu null.
    enum eKind
    {
        kSimple,
        kTargeted,
        kSubMenu,
        kBack,
    };
    const char* widget;
    eKind kind;
    int32_t command;
    // Slots are counted per panel, so the same number may stand on several panels; both back rows
    // use 11.
    int32_t slot;
    const char* ability;
    int32_t pointer;
    cCommandButton::tPredicate predicate;
    // Defaulted so that rows may leave it out. MakeButton does not pass it on for a targeted row,
    // whose constructor takes no state.
    const char* state = "";
};

// True as soon as one selected actor of any side qualifies.
template <typename TTest>
bool AnySelectedActor(TTest&& qualifies)
{
    for (cActorEntity* actor : SelectedOfKind<cActorEntity>())
        if (qualifies(*actor))
            return true;
    // An empty selection ends here too, so a condition built on this helper fails when nothing is
    // selected.
    return false;
}

bool SelectionAbility(const char* ability)
{
    // The cast gives null when there is no in-game interface or it is of another class; the
    // ability then counts as missing.
    auto* ui = dynamic_cast<cIngameUI*>(GetIngameInterface());
    return ui != nullptr && ui->GetSelectionManager()->HasAbility(cString(ability), false);
}

// Looks at the actor's own weapons first and then, by recursion, at those of the actors seated in
// it. A vehicle without a gun that carries a soldier with an enabled cMachineGun qualifies through
// the call at depth 1.
bool HasGunWeapon(cActorEntity& actor, int32_t depth)
{
    // This condition covers the actor's own weapons only; the seats below are searched even when
    // the actor itself cannot attack.
    if (actor.CanAttack())
        if (auto* weapons = actor.GetWeaponManager<cWeaponManager>())
            for (int32_t i = 0; i < weapons->GetWeaponCount(); ++i)
            {
                cWeapon* weapon = weapons->GetWeaponAt(i);
                if (weapon != nullptr && weapon->GetEnabled() &&
                    (dynamic_cast<cHandGun*>(weapon) != nullptr || dynamic_cast<cTankGun*>(weapon) != nullptr ||
                     dynamic_cast<cMachineGun*>(weapon) != nullptr))
                    return true;
            }
    // A seated soldier carrying a vehicle that carries him is no level's doing; the depth keeps a bad one finite.
    auto* mount = actor.GetMountPoint<cMountPoint>();
    // The search starts at depth 0, so actors at depths 0 to 4 have their seats searched, while
    // one at depth 5 is judged by its own weapons alone.
    if (mount == nullptr || depth > 4)
        return false;
    for (int32_t seat = 0; seat < mount->GetMountPositionCount(); ++seat)
    {
        cMountPoint::cMounted* record = mount->GetMountedAt(seat);
        // A seat without a record, or whose soldier reference yields no actor, gives null and is
        // passed over.
        auto* seated = record != nullptr ? dynamic_cast<cActorEntity*>(record->GetSoldierRef().Get()) : nullptr;
        if (seated != nullptr && seated != &actor && HasGunWeapon(*seated, depth + 1))
            return true;
    }
    return false;
}

// Calls the interface when this one button is pressed, through the press message and not the
// command. The button must exist already, as it is the sender the listener filters by.
void ListenForPress(cIngameUI* ui, cCommandButton* button, bool haul)
{
    // The press message carries the class id of cCommandButton even when the sender is a derived
    // button, so the base class's id is the one to filter by.
    const int32_t type = int32_t(cCommandButton::GetClassDescriptor()->GetClassId());
    GetMessageManager()->AddListener(
        haul ? cMessageListener::Make<&cIngameUI::OnHaulPressed>(ui, cMessageListener::kFilterSenderAndType, button, type,
                                                                 kCommandButtonMsgPressed)
             : cMessageListener::Make<&cIngameUI::OnMountUnmountPressed>(ui, cMessageListener::kFilterSenderAndType,
                                                                          button, type, kCommandButtonMsgPressed));
}

// Posts a command in the name of the pressed button with the integer 0 as parameter, where a
// targeted button would send the picked provider.
void PostWithoutTarget(cRoutedMessage* message, int32_t id)
{
    tMessageParameter<int32_t> none(0);
    GetMessageManager()->Dispatch(message->GetSender(), int32_t(cUIMessageRouter::GetClassDescriptor()->GetClassId()), id,
                                  cString(kUICommandMessage), &none);
}

// MakeButton asks the pointer manager only for targeted rows, so this value never reaches
// GetPointer.
constexpr int32_t kNoPointer = -1;

// Rows become buttons in this order. BuildCommandMenu looks up CM_MountUnmount, CM_SpecialAttack
// and CM_SpecialAbilities again by name, so a name changed here must change there too.
const sMenuRow kMainRows[] = {
    {"CM_Stop", sMenuRow::kSimple, kUICmdStop, 0, "", kNoPointer, nullptr},
    {"CM_Move", sMenuRow::kTargeted, kUICmdMove, 1, "AbleToMove", 1, &cIngameUI::IsAbleToMoveSelection},
    {"CM_Attack", sMenuRow::kTargeted, kUICmdAttack, 2, "AbleToAttack", 2, &cIngameUI::IsAbleToAttackSelection},
    {"CM_SpecialAttack", sMenuRow::kSubMenu, 0, 3, "", kNoPointer, &cIngameUI::IsAbleToSpecialAttackSelection},
    {"CM_Turn", sMenuRow::kTargeted, kUICmdTurn, 4, "AbleToTurn", 9, &cIngameUI::IsAbleToTurnSelection},
    {"CM_SpecialAbilities", sMenuRow::kSubMenu, 0, 5, "", kNoPointer, &cIngameUI::HasSpecialAbilitySelection},
    {"CM_DigInOut", sMenuRow::kSimple, kUICmdDigInOut, 6, "AbleToDigin", kNoPointer, nullptr},
    {"CM_Follow", sMenuRow::kTargeted, kUICmdFollow, 7, "AbleToMove", 11, &cIngameUI::IsAbleToMoveSelection},
    {"CM_RunCrawl", sMenuRow::kSimple, kUICmdRunCrawl, 8, "AbleToCrawl", kNoPointer, nullptr},
    {"CM_MountUnmount", sMenuRow::kTargeted, kUICmdMount, 9, "AbleToMountOrUnmount", 7, &cIngameUI::IsAbleToMountSelection},
    {"CM_MoveFormation", sMenuRow::kTargeted, kUICmdMoveFormation, 10, "AbleToMove", 18, &cIngameUI::IsAbleToMoveSelection},
};
// The four abilities named here are listed again in HasSpecialAbilitySelection. An ability added
// only here would leave the button that opens this panel disabled for units that have no other
// special ability.
const sMenuRow kAbilitiesRows[] = {
    {"CM_SpecialAbilities_Back", sMenuRow::kBack, 0, 11, "", kNoPointer, nullptr},
    {"CM_SpecialAbilities_Heal", sMenuRow::kTargeted, kUICmdHeal, 0, "AbleToHeal", 12, nullptr},
    {"CM_SpecialAbilities_Repair", sMenuRow::kTargeted, kUICmdRepair, 1, "AbleToRepair", 13, nullptr},
    {"CM_SpecialAbilities_Haul", sMenuRow::kTargeted, kUICmdHaul, 2, "AbleToHaul", 10, nullptr},
    {"CM_SpecialAbilities_DisableMine", sMenuRow::kTargeted, kUICmdDefuseMine, 3, "AbleToDefuseMine", 14, nullptr},
};
// The rows rest on two abilities, AbleToAttack and AbleToUmbrella, the same two that
// IsAbleToSpecialAttackSelection asks for before this panel can be opened. Tracks and gun attacks
// also need a gun among the selected actors.
const sMenuRow kAttackRows[] = {
    {"CM_SpecialAttack_Back", sMenuRow::kBack, 0, 11, "", kNoPointer, nullptr},
    {"CM_SpecialAttack_AttackPosition", sMenuRow::kTargeted, kUICmdAttackPosition, 0, "AbleToAttack", 8, nullptr},
    {"CM_SpecialAttack_AttackCaterpillar", sMenuRow::kTargeted, kUICmdAttackTracks, 1, "AbleToAttack", 3,
     &cIngameUI::HasGunWeaponSelection},
    {"CM_SpecialAttack_AttackGun", sMenuRow::kTargeted, kUICmdAttackGun, 2, "AbleToAttack", 4, &cIngameUI::HasGunWeaponSelection},
    {"CM_SpecialAttack_AirDefense", sMenuRow::kSimple, kUICmdAirDefense, 3, "AbleToUmbrella", kNoPointer, nullptr,
     "AirModeActivated"},
};
// The ability is the text of kAbilityDontCheck, which is no command executor's property, and no
// row has a predicate.
const sMenuRow kSupportRows[] = {
    {"AirStrike", sMenuRow::kTargeted, kUICmdAirStrike, 0, "DontCheckAbility", 15, nullptr},
    {"Recon", sMenuRow::kTargeted, kUICmdRecon, 1, "DontCheckAbility", 16, nullptr},
    {"Artillery", sMenuRow::kTargeted, kUICmdArtillery, 2, "DontCheckAbility", 17, nullptr},
};

// Returns a new button that the caller must hand on; FillPanel gives it to the panel, which owns
// it from then on.
cCommandButton* MakeButton(const sMenuRow& row, cCommandPanel& panel, cPointerManager* pointers)
{
    const int32_t command = row.command;
    cCommandButton* button = nullptr;
    switch (row.kind)
    {
    case sMenuRow::kSimple:
        button = new cSimpleCommandButton(&panel, command, cString(row.widget), row.slot, cString(row.ability),
                                          cString(row.state));
        break;
    case sMenuRow::kTargeted:
        // Without a pointer manager the button is still made, with a null pointer, so the panel
        // keeps all its items and the later lookups by name still find them.
        button = new cTargetedCommandButton(&panel, command, cString(row.widget),
                                            pointers != nullptr ? pointers->GetPointer(row.pointer) : nullptr, row.slot,
                                            cString(row.ability));
        break;
    // Which panel the button opens is not known here; BuildCommandMenu sets it once the panel's
    // rows exist.
    case sMenuRow::kSubMenu:
    case sMenuRow::kBack:
        button = new cSubMenuButton(&panel, command, cString(row.widget), row.slot, cString(row.ability), cString(row.state));
        break;
    }
    if (row.predicate != nullptr)
        button->SetPredicate(row.predicate);
    return button;
}

// The table is taken by reference to the array, so its length is deduced and a new row needs no
// count changed.
template <size_t N>
void FillPanel(const sMenuRow (&rows)[N], cCommandPanel& panel, cPointerManager* pointers)
{
    for (const sMenuRow& row : rows)
        panel.AddItem(MakeButton(row, panel, pointers));
}
} // namespace

// Can be called again to build the menu anew: the old menu and its selection listener go first,
// then the panels are filled, and only then are they hidden or shown.
void cIngameUI::MakeCommandMenu()
{
    // Destroys the old buttons before new ones bind the same widgets. With the assignment below
    // alone, the new menu would be made while the old one still lived.
    m_CommandMenu.reset();
    // Without this, a second call would add another listener beside the first.
    GetMessageManager()->RemoveListeners(this, MessageCallback<&cIngameUI::OnSelectionChangedForMenu>());
    m_CommandMenu = std::make_unique<sCommandMenu>();
    // The four build steps use m_CommandMenu without a test, so they must follow its creation.
    BuildCommandMenu();
    BuildSpecialAbilitiesMenu();
    BuildSpecialAttackMenu();
    BuildSupportButtons();
    GetMessageManager()->AddListener(cMessageListener::Make<&cIngameUI::OnSelectionChangedForMenu>(
        this, cMessageListener::kFilterType, nullptr, int32_t(cSelectionManager::GetClassDescriptor()->GetClassId()),
        cSelectionManager::kMsgSelectionChanged));
    // False keeps the sub-menus from bringing up their parent; the command panel is shown by its
    // own call below.
    m_CommandMenu->abilitiesPanel.Hide(false);
    m_CommandMenu->attackPanel.Hide(false);
    m_CommandMenu->commandPanel.Show();
    m_CommandMenu->supportPanel.Show();
}

void cIngameUI::BuildCommandMenu()
{
    cCommandPanel& panel = m_CommandMenu->commandPanel;
    FillPanel(kMainRows, panel, GetPointerManager());
    // The lookup works only after FillPanel has added the rows.
    ListenForPress(this, panel.FindItem(cString("CM_MountUnmount")), false);
    // Both results are used without a null test, so the two rows must keep these widget names and
    // the kind kSubMenu.
    auto* attack = dynamic_cast<cSubMenuButton*>(panel.FindItem(cString("CM_SpecialAttack")));
    auto* abilities = dynamic_cast<cSubMenuButton*>(panel.FindItem(cString("CM_SpecialAbilities")));
    // The panels are members of the menu object, so these addresses hold for as long as the
    // buttons that keep them.
    attack->SetSubMenu(&m_CommandMenu->attackPanel);
    abilities->SetSubMenu(&m_CommandMenu->abilitiesPanel);
}

void cIngameUI::BuildSpecialAbilitiesMenu()
{
    cCommandPanel& panel = m_CommandMenu->abilitiesPanel;
    // The back button and Hide(true) return to this parent.
    panel.SetParent(&m_CommandMenu->commandPanel);
    FillPanel(kAbilitiesRows, panel, GetPointerManager());
    ListenForPress(this, panel.FindItem(cString("CM_SpecialAbilities_Haul")), true);
}

void cIngameUI::BuildSpecialAttackMenu()
{
    cCommandPanel& panel = m_CommandMenu->attackPanel;
    panel.SetParent(&m_CommandMenu->commandPanel);
    FillPanel(kAttackRows, panel, GetPointerManager());
}

void cIngameUI::BuildSupportButtons() { FillPanel(kSupportRows, m_CommandMenu->supportPanel, GetPointerManager()); }

// This and the four panel getters give null until MakeCommandMenu has run. What they return
// belongs to the menu, so a pointer kept across another MakeCommandMenu call is dangling.
cUIMessageRouter* cIngameUI::GetMessageRouter() const { return m_CommandMenu != nullptr ? m_CommandMenu->router.get() : nullptr; }
cCommandPanel* cIngameUI::GetCommandPanel() const { return m_CommandMenu != nullptr ? &m_CommandMenu->commandPanel : nullptr; }
cCommandPanel* cIngameUI::GetAbilitiesPanel() const { return m_CommandMenu != nullptr ? &m_CommandMenu->abilitiesPanel : nullptr; }
cCommandPanel* cIngameUI::GetAttackPanel() const { return m_CommandMenu != nullptr ? &m_CommandMenu->attackPanel : nullptr; }
cCommandPanel* cIngameUI::GetSupportPanel() const { return m_CommandMenu != nullptr ? &m_CommandMenu->supportPanel : nullptr; }

// Buildings and static actors pass even when CanMove is false, so a selection of just one building
// still meets this condition.
bool cIngameUI::IsAbleToMoveSelection()
{
    return AnySelectedActor([](cActorEntity& actor) {
        return actor.CanMove() || dynamic_cast<cBuilding*>(&actor) != nullptr || actor.IsStatic();
    });
}

bool cIngameUI::IsAbleToAttackSelection()
{
    return AnySelectedActor([](cActorEntity& actor) { return actor.CanAttack(); });
}

// Needs one of the two abilities and also an actor that can attack. A selection with
// AbleToUmbrella in which no actor can attack is refused.
bool cIngameUI::IsAbleToSpecialAttackSelection()
{
    if (!SelectionAbility("AbleToAttack") && !SelectionAbility("AbleToUmbrella"))
        return false;
    return IsAbleToAttackSelection();
}

bool cIngameUI::IsAbleToTurnSelection()
{
    return AnySelectedActor([](cActorEntity& actor) { return actor.CanTurn(); });
}

bool cIngameUI::HasSpecialAbilitySelection()
{
    for (const char* ability : {"AbleToHeal", "AbleToRepair", "AbleToHaul", "AbleToDefuseMine"})
        if (SelectionAbility(ability))
            return true;
    return false;
}

// True when at least one selected actor is not being hauled; a hauled controller without a hauler
// counts as free. Of two guns with one on a hauler, the other is enough.
bool cIngameUI::IsAbleToMountSelection()
{
    return AnySelectedActor([](cActorEntity& actor) {
        auto* hauled = actor.GetComponent<cHauledController>();
        return hauled == nullptr || hauled->GetHaulerUnit() == nullptr;
    });
}

bool cIngameUI::HasGunWeaponSelection()
{
    return AnySelectedActor([](cActorEntity& actor) { return HasGunWeapon(actor, 0); });
}

// Runs at the press, before any target is picked, so the mount command goes out with 0 first and
// again with the provider if a pick follows. OnHaulPressed does the same for hauling.
void cIngameUI::OnMountUnmountPressed(cRoutedMessage* message) { PostWithoutTarget(message, kUICmdMount); }

void cIngameUI::OnHaulPressed(cRoutedMessage* message) { PostWithoutTarget(message, kUICmdHaul); }

void cIngameUI::OnSelectionChangedForMenu(cRoutedMessage*)
{
    // Done before the menu test, so the gadgets are updated even when there is no menu.
    UpdateBehaviourGadgets();
    if (m_CommandMenu == nullptr)
        return;
    // These two are refreshed whether shown or not; a panel follows the selection by itself only
    // while it is shown.
    m_CommandMenu->commandPanel.RefreshItems();
    m_CommandMenu->attackPanel.RefreshItems();
    // An open sub-menu gives way to the command panel when the selection changes. The IsShown test
    // matters because Hide(true) on a closed one could bring up the parent for no reason.
    for (cCommandPanel* panel : {&m_CommandMenu->abilitiesPanel, &m_CommandMenu->attackPanel})
        if (panel->IsShown())
            panel->Hide(true);
}
