// The in-game interface's frame and the reactions between its activation and deactivation: the panels and
// the ranges under the pointer each frame, the waiting text's pulse, the behaviour selectors following the
// selection and ordering it, turning weapons with Ctrl, and the quick-select bar of the player's heroes.
#include <algorithm>
#include <cmath>

#include "Libs/Engine/Cameras/CameraController.h"
#include "Libs/Engine/Cameras/CameraModifier.h"
#include "Libs/Engine/Cameras/CameraState.h"
#include "Libs/Engine/Entities/ClassObjectSet.h"
#include "Libs/Engine/Entities/ObjectGroups.h"
#include "Libs/Engine/World/World.h"
#include "Libs/Interface/Vitrel.h"
#include "Libs/Interface/VitrelParts.h"
#include "Libs/Interface/VitrelScreen.h"
#include "Libs/Interface/VitrelText.h"
#include "Libs/Interface/VitrelWidget.h"
#include "Libs/Objects/MessageParameter.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Runtime/InputState.h"
#include "Libs/Scene/TMaterial.h"
#include "Libs/Scene/TSprite.h"
#include "Libs/Scene/TTexture.h"
#include "Platform/System/Clock.h"
#include "Source/Game/Entities/ActorEntity.h"
#include "Source/Game/Entities/Soldier.h"
#include "Source/Game/Game/AutoHints.h"
#include "Source/Game/Game/GameInterface.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/Game/Missions/Management.h"
#include "Source/Game/Multiplayer/MultiplayerManager.h"
#include "Source/UI/CommandButtons.h"
#include "Source/UI/HPBar.h"
#include "Source/UI/IngameUI.h"
#include "Source/UI/InGamePointer.h"
#include "Source/UI/InterfaceLookup.h"
#include "Source/UI/LedSelector.h"
#include "Source/UI/MiniMap.h"
#include "Source/UI/SelectionManager.h"
#include "Source/UI/SelectionOrders.h"
#include "Source/UI/SelectionPanel.h"
#include "Source/UI/UIMessageRouter.h"

namespace
{
constexpr int32_t kFrameControlKey = 17;
constexpr int32_t kFrameTurnWeapons = 10;
constexpr uint32_t kFrameSeenLevel = 192;
// The value a tally reports when nothing was counted. It lies within the range 0 to 3, so it also
// appears as an ordinary result.
constexpr int32_t kBehaviourUnset = 3;
constexpr const char* kFrameMainScreen = "InGameUI";
constexpr const char* kFrameChatScreen = "InGameUI2";

bool FrameEmperorMode()
{
    const cQVGame* game = cQVGame::FindInstance();
    return game != nullptr && game->GetEmperorMode();
}

// The format takes the slot number, which starts at 1: "QuickSelectBg%d" with 2 finds
// "QuickSelectBg2". Without an interface root the result is null, and the callers allow for that.
cVitrelWidget* QuickSelectWidget(const char* format, int32_t i)
{
    cVitrel* root = FindInterfaceRoot();
    if (root == nullptr)
        return nullptr;
    cString name;
    name.Format(format, int(i));
    return root->FindWidget(cString(kFrameMainScreen), name);
}

void ShowQuickSelectWidget(cVitrelWidget* widget, bool shown)
{
    if (widget != nullptr)
        widget->Show(shown);
}

// The name as the text widget holds it, each byte one character; a steady bar sets nothing anew.
bool SameWidened(const cWString& shown, const cString& name)
{
    if (shown.GetLength() != name.GetLength())
        return false;
    // The step through uint8_t matters for bytes from 0x80 up. Where char is signed, 0xE4 would
    // otherwise widen to 0xFFE4, fail to match 0x00E4 and have the text set again at each refresh.
    for (int32_t i = 0; i < name.GetLength(); ++i)
        if (shown.GetText()[i] != char16_t(uint8_t(name[i])))
            return false;
    return true;
}

// The unit's picture from its template's management data, loaded when first asked for; none without it.
cTTexture* QuickSelectPicture(const cEntity& unit)
{
    const cEntityBase* base = unit.GetEntityBase();
    auto* management = base != nullptr ? dynamic_cast<cManagementBase*>(base->FindComponentBase(cManagementBase::GetClassDescriptor()))
                                       : nullptr;
    if (management == nullptr)
        return nullptr;
    // The images are loaded on demand, so the first refresh that shows a unit pays for the load
    // and later ones find the texture in place.
    if (management->GetPictureTexture() == nullptr)
        management->LoadImages();
    return management->GetPictureTexture();
}

// The picture of the button's state "Default" (the layout gives the button one). A steady bar sets nothing
// anew; no picture leaves the state drawing nothing.
void SetQuickSelectPicture(cVitrelWidget* button, cTTexture* texture)
{
    const tRefPtr<cTSprite> sprite = button != nullptr ? button->GetImages().FindSprite(cString("Default")) : tRefPtr<cTSprite>();
    cTMaterial* material = sprite ? sprite->GetMaterial().Get() : nullptr;
    // The comparison with the texture already set makes this cheap to call at each refresh. It
    // also covers a button without a sprite or material, which is left alone.
    if (material == nullptr || material->m_Textures[cVitrelImageSet::kTextureSlot].Get() == texture)
        return;
    material->m_Textures[cVitrelImageSet::kTextureSlot] = tRefPtr<cTTexture>(texture);
    material->RequestLoad(1);
    // Just the alpha byte changes: 0x0080C0E0 becomes 0xFF80C0E0 with a picture, and the reverse
    // without one. The tint in the lower bytes survives for the next picture.
    sprite->m_Color = texture != nullptr ? (sprite->m_Color | 0xFF000000u) : (sprite->m_Color & 0x00FFFFFFu);
    // The sprite is sized by its texture.
    button->UpdateSprites();
    if (button->GetScreen() != nullptr)
        button->GetScreen()->MarkDirty();
}

void PostFrameCommand(cReferencedObject* sender, int32_t command, int32_t value)
{
    // The value is wrapped in a local parameter, so receivers have to read it before Dispatch
    // returns.
    tMessageParameter<int32_t> parameter(value);
    GetMessageManager()->Dispatch(sender, int32_t(cUIMessageRouter::GetClassDescriptor()->GetClassId()), command,
                                  cString(kUICommandMessage), &parameter);
}
} // namespace

uint8_t cIngameUI::WaitingPulseAlpha(uint32_t elapsedMs)
{
    // The sine runs from -1 to 1, so alpha swings between 0 and 256, with one swing in about 1.9
    // seconds. It starts at 128 for 0 ms. Near 471 ms it reaches 256, which would wrap to 0 in a
    // byte, hence the cap at 255.
    const double alpha = (std::sin(double(elapsedMs) * double(0.0033333334f)) + 1.0) * 128.0;
    return uint8_t(std::min(alpha, 255.0));
}

void cIngameUI::Update()
{
    // The game keeps no immediate-mode draw list of its own to empty here.
    CloseChatWithoutFocus();
    // The base mode is updated even while the interface is hidden. The return below then skips the
    // panels, the bars, the ranges and the pulse.
    cUIMode::Update();
    if (!m_InterfaceVisible)
        return;
    if (m_SelectionPanel != nullptr)
        m_SelectionPanel->Update();
    if (m_MiniMap != nullptr)
        m_MiniMap->DrawViewFrame();
    for (const std::unique_ptr<cHPBar2d>& bar : m_QuickSelectBars)
        bar->Draw();
    ShowRangesUnderPointer();
    PulseWaitingText();
}

void cIngameUI::ShowRangesUnderPointer()
{
    if (!m_DisplayRanges)
        return;
    auto* pointer = dynamic_cast<cInGamePointer*>(GetCurrentPointer());
    // Another kind of pointer, no hovered entity and a hovered entity that is no actor all end as
    // null here, and no ranges are drawn.
    auto* actor = pointer != nullptr ? dynamic_cast<cActorEntity*>(pointer->GetHoveredEntity()) : nullptr;
    if (actor == nullptr)
        return;
    // Bits 16 to 23 of the tint serve as the measure of being seen. The comparison is strict, so
    // 192 is still too dark and 193 is enough.
    const bool seen = ((actor->GetTintColor(0) >> 16) & 0xFFu) > kFrameSeenLevel;
    // Just the low byte of the relation counts, and zero there hides the ranges. The unit must
    // also be alive and active.
    if (seen && (TeamRelation(actor->GetTeam(), LocalPlayerTeam()) & 0xFF) != 0 && actor->GetAlive() &&
        actor->IsActive())
        actor->ShowRanges();
}

void cIngameUI::PulseWaitingText()
{
    cMultiplayerManager* multiplayer = cMultiplayerManager::FindInstance();
    // A start time of 0 means nobody is being waited for, so the text keeps its colour.
    const uint32_t since = multiplayer != nullptr ? multiplayer->GetWaitingSince() : 0;
    if (since == 0 || m_ChatScreen == nullptr)
        return;
    cVitrelText* text = FindTextWidget(kFrameChatScreen, "WaitingOthersText");
    if (text == nullptr)
        return;
    // The unsigned subtraction stays right when the tick counter wraps: from 0xFFFFFF00 to
    // 0x00000100 gives 512 ms.
    const uint32_t elapsed = Platform::ReadTickMs() - since;
    // The new alpha goes into the top byte and the text's own colour is kept below it.
    text->SetColor((text->GetTextColor() & 0x00FFFFFFu) | (uint32_t(WaitingPulseAlpha(elapsed)) << 24));
}

void cIngameUI::UpdateBehaviourGadgets()
{
    cLedSelector* firing = m_FiringBehaviourGadget;
    cLedSelector* movement = m_MovementBehaviourGadget;
    if (firing == nullptr || movement == nullptr)
        return;
    // Both selectors are set back before the units are read, so LEDs of the previous selection do
    // not mix with those lit in the loop.
    firing->SetValue(-1, true, false);
    movement->SetValue(-1, true, false);
    struct tTally
    {
        // One counter for each behaviour value from 0 to 3. best and bestCount are kept up to date
        // while counting, so no second pass is needed.
        int32_t counts[4] = {0, 0, 0, 0};
        int32_t best = kBehaviourUnset;
        int32_t bestCount = 0;
        int32_t counted = 0;
        // A tie keeps the value that reached the best count first.
        void Count(int32_t value)
        {
            // Counted before the range check, so a unit with a value outside 0 to 3 still makes
            // the selector usable, though it has no say in the result.
            ++counted;
            if (value < 0 || value > 3)
                return;
            // For the values 1, 2, 2, 1 the best is 1 after the first, changes to 2 at the third,
            // and stays 2 because the last one just draws level.
            if (++counts[value] > bestCount)
            {
                best = value;
                bestCount = counts[value];
            }
        }
    } firingTally, movementTally;
    const bool emperor = FrameEmperorMode();
    const int32_t player = LocalPlayerTeam();
    if (const cSelectorItem* group = cObjectGroups::GetInstance()->FindGroup(cString("Selection")))
        for (tClassSetIterator<cActorEntity> it(group->GetMembers(), cActorEntity::GetClassDescriptor());
             cActorEntity* actor = it.Next();)
        {
            // Units of other teams neither light an LED nor enable the selectors, except in
            // emperor mode, where the whole selection counts.
            if (actor->GetTeam() != player && !emperor)
                continue;
            const int32_t fire = actor->GetFiringBehavior();
            const int32_t move = actor->GetMovementBehavior();
            firingTally.Count(fire);
            movementTally.Count(move);
            // Each behaviour found in the selection gets its LED, so a mixed group lights several.
            // The selector's value, set after the loop, is the most frequent one.
            firing->SetLed(fire, 1);
            movement->SetLed(move, 1);
        }
    firing->SetValue(firingTally.best, false, false);
    movement->SetValue(movementTally.best, false, false);
    // With no unit of the player's selected the selectors are disabled, so no order can be given
    // from them. Emperor mode keeps them enabled even for an empty selection.
    firing->SetEnabled(firingTally.counted > 0 || emperor);
    movement->SetEnabled(movementTally.counted > 0 || emperor);
}

void cIngameUI::OnMovementBehaviourChanged(cRoutedMessage*)
{
    ShowAutoHint(cString("Behaviour_Movement"), false);
    // The value is read from the selector when the message arrives and sent on as an interface
    // command. The units are not touched here.
    if (m_MovementBehaviourGadget != nullptr)
        PostFrameCommand(this, kUICmdMovementBehaviour, m_MovementBehaviourGadget->GetValue());
}

void cIngameUI::OnFiringBehaviourChanged(cRoutedMessage*)
{
    ShowAutoHint(cString("Behaviour_Firing"), false);
    // Works as for the movement selector, with its own command id and hint.
    if (m_FiringBehaviourGadget != nullptr)
        PostFrameCommand(this, kUICmdFiringBehaviour, m_FiringBehaviourGadget->GetValue());
}

void cIngameUI::OnPointerSelected(cRoutedMessage*)
{
    IInputQuery* input = GetInputQuery();
    // Without Ctrl the press has no meaning here and the method leaves the weapons as they are.
    if (input == nullptr || !input->IsKeyHeld(kFrameControlKey))
        return;
    auto* pointer = dynamic_cast<cInGamePointer*>(GetCurrentPointer());
    if (pointer == nullptr)
        return;
    const tVec3 ground = pointer->GetGroundPos();
    for (cActorEntity* actor : SelectedOfKind<cActorEntity>())
    {
        const tVec3 at = actor->GetPosition();
        // The direction to the ground point minus the unit's heading, in radians, so the order is
        // relative to the body. A point straight along y has the direction 1.571; with a heading
        // of 0.5 the angle is 1.071. It is worked out for each unit, since each stands elsewhere.
        const float angle = std::atan2(ground.y - at.y, ground.x - at.x) - actor->GetHeading();
        // No target entity is given; the angle travels in the x of the position argument.
        IssueEntityTargetOrder(actor, kFrameTurnWeapons, nullptr, tVec3{angle, -1000000.0f, -1.0f}, 0, 0, true);
    }
}

// Builds the list anew on each call and keeps no pointers between calls, so a unit that has left
// the group cannot be reached through the bar. The position in the group decides the slot, which
// is why the display and the button handlers share this method.
cIngameUI::tQuickSelectUnits cIngameUI::CollectQuickSelectUnits()
{
    tQuickSelectUnits units;
    const cSelectorItem* entities = cObjectGroups::GetInstance()->FindGroup(cString("Entities"));
    if (entities == nullptr)
        return units;
    const int32_t player = LocalPlayerTeam();
    for (tClassSetIterator<cDamageableEntity> it(entities->GetMembers(), cDamageableEntity::GetClassDescriptor());
         cDamageableEntity* entity = it.Next();)
    {
        // The array holds kQuickSelectCount units, so the walk ends there and further heroes get
        // no slot.
        if (units.count == kQuickSelectCount)
            break;
        auto* base = dynamic_cast<cQVEntityBase*>(entity->GetEntityBase());
        // Entities whose template is of another type fail the cast above and are passed over.
        if (base != nullptr && base->GetCategory() == kQuickSelectCategory && entity->GetTeam() == player)
            units.units[units.count++] = entity;
    }
    return units;
}

void cIngameUI::UpdateQuickSelect(float)
{
    const tQuickSelectUnits units = CollectQuickSelectUnits();
    // Slots count from 1 as in the widget names, while the arrays start at 0, hence the i - 1
    // throughout the loop.
    for (int32_t i = 1; i <= kQuickSelectCount; ++i)
    {
        cHPBar2d& bar = *m_QuickSelectBars[size_t(i - 1)];
        const bool used = i <= units.count;
        cVitrelWidget* const* parts = m_QuickSelectWidgets[i - 1];
        ShowQuickSelectWidget(parts[kQuickSelectBackground], used);
        ShowQuickSelectWidget(parts[kQuickSelectName], used);
        ShowQuickSelectWidget(parts[kQuickSelectButton], used);
        if (!used)
        {
            // An unused slot hides its widgets, but the bar is a separate object that Update still
            // draws, so it is emptied as well.
            bar.SetValue(0.0f);
            continue;
        }
        cDamageableEntity* unit = units.units[i - 1];
        // The text is set just when it differs, which avoids renewing the widget at each refresh.
        if (auto* name = dynamic_cast<cVitrelText*>(parts[kQuickSelectName]))
            if (!SameWidened(name->GetText(), unit->GetName()))
                name->SetText(cWString(unit->GetName().GetText()));
        SetQuickSelectPicture(parts[kQuickSelectButton], QuickSelectPicture(*unit));
        const float maximum = unit->GetMaxHitPoints();
        // The bar takes a fraction: 30 of 120 hit points gives 0.25. A maximum of 0 gives an empty
        // bar instead of a division by zero.
        bar.SetValue(maximum > 0.0f ? unit->GetHitPoints() / maximum : 0.0f);
    }
}

void cIngameUI::OnQuickSelectPressed(int32_t i)
{
    const tQuickSelectUnits units = CollectQuickSelectUnits();
    // The list may have become shorter since the button was last drawn, so the number is checked
    // against the units found now.
    if (i < 1 || i > units.count)
        return;
    cQVEntity* unit = units.units[i - 1];
    // A hero in a vehicle is selected as the vehicle.
    if (auto* soldier = dynamic_cast<cSoldier*>(unit); soldier != nullptr && soldier->IsMounted())
    {
        // A mount that is gone or is no actor gives null, and the press then selects nothing
        // rather than the soldier inside.
        unit = dynamic_cast<cActorEntity*>(soldier->GetMount().Get());
        if (unit == nullptr)
            return;
    }
    GetSelectionManager()->SelectByClick(unit);
}

void cIngameUI::OnQuickSelectCentre(int32_t i)
{
    cWorld* world = cWorld::GetCurrent();
    cCameraController* camera = world != nullptr ? world->GetCameraCtrl() : nullptr;
    cCameraModifier* scroll = camera != nullptr ? camera->FindNamed(cString("Scroll")) : nullptr;
    // Centring works just while the "Scroll" modifier steers the camera. A null scroll also covers
    // a missing world or controller, so camera is valid below this point.
    if (scroll == nullptr || !scroll->IsActive())
        return;
    const tQuickSelectUnits units = CollectQuickSelectUnits();
    if (i < 1 || i > units.count || camera->GetStateTargetObject() == nullptr)
        return;
    // The camera is moved through its target object, which is set to the unit's position at this
    // moment and does not follow the unit.
    camera->GetStateTargetObject()->SetTarget(units.units[i - 1]->GetPos());
}

void cIngameUI::PressCommandShortcut(int32_t slot)
{
    // The order of the list decides: the first panel that is shown takes the key, and the later
    // ones are not asked even if it has nothing in that slot.
    for (cCommandPanel* panel : {GetCommandPanel(), GetAttackPanel(), GetAbilitiesPanel()})
        if (panel != nullptr && panel->IsShown())
        {
            panel->PressItemByKey(slot);
            return;
        }
}

// Looks the widgets up once and keeps the pointers for UpdateQuickSelect, so it has to run after
// the layout is loaded and before the first refresh. The bar objects themselves must already
// exist.
void cIngameUI::MakeQuickSelectBars()
{
    for (int32_t i = 1; i <= kQuickSelectCount; ++i)
    {
        m_QuickSelectWidgets[i - 1][kQuickSelectButton] = QuickSelectWidget("QuickSelect%d", i);
        m_QuickSelectWidgets[i - 1][kQuickSelectBackground] = QuickSelectWidget("QuickSelectBg%d", i);
        m_QuickSelectWidgets[i - 1][kQuickSelectName] = QuickSelectWidget("QuickSelectName%d", i);
        cHPBar2d& bar = *m_QuickSelectBars[size_t(i - 1)];
        bar.SetDirection(cHPBar2d::kFromBottom);
        const cVitrelWidget* background = m_QuickSelectWidgets[i - 1][kQuickSelectBackground];
        const tVitrelRect* at = background != nullptr ? background->GetLayout().GetMainRect() : nullptr;
        // The bar sits at a fixed offset inside the slot's background: a background at (10, 500)
        // puts it at (105, 511). Without a background the offset counts from the origin.
        bar.SetPosition((at != nullptr ? at->x : 0.0f) + 95.0f, (at != nullptr ? at->y : 0.0f) + 11.0f);
        bar.SetSize(4.0f, 40.0f);
        bar.SetColour(0xFF00C000u, true);
        // A maximum of 1 matches the fraction of hit points that UpdateQuickSelect passes in.
        bar.SetMax(1.0f);
        bar.SetValue(0.0f);
        bar.Update();
    }
}

void cIngameUI::AttachQuickSelectHandlers(bool attach)
{
    for (int32_t i = 1; i <= kQuickSelectCount; ++i)
    {
        // The button is looked up by name and not taken from m_QuickSelectWidgets, so this does
        // not depend on MakeQuickSelectBars having run.
        cVitrelWidget* button = QuickSelectWidget("QuickSelect%d", i);
        if (button == nullptr)
            continue;
        // Old handlers are removed in both cases, so attaching twice does not make one press count
        // double. With attach false the work ends here.
        RemoveInterfaceHandlersOf(button->GetEvents(), this);
        if (!attach)
            continue;
        // The slot number is stored in the callback and arrives as the handler's argument, which
        // lets one method serve every button.
        button->GetEvents().AddListener(
            kQuickSelectPressedEvent, cEventListener::kAnySubId,
            new cEvent::cCallBackDWord(this, cEvent::Function<&cIngameUI::OnQuickSelectPressed>(), uint32_t(i)));
        button->GetEvents().AddListener(
            kQuickSelectDoubleClickEvent, cEventListener::kAnySubId,
            new cEvent::cCallBackDWord(this, cEvent::Function<&cIngameUI::OnQuickSelectCentre>(), uint32_t(i)));
    }
}
