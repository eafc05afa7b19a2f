/*
 * Drives one slot of the selection panel: it ties the slot's widgets on the in-game screen to a
 * list of entities and their health bars. The constructor finds the widgets, creates the bars and
 * hooks the button's presses to this object. Filling runs in steps: Clear empties the slot, then
 * AddEntity is called per entity and updates picture, tip, group number and bars as the count
 * grows. A press acts by the slot's kind, changing the selection or posting unmount orders. The
 * destructor unhooks the button and deletes the bars.
 */
#include "Source/UI/SelectionSlot.h"

#include "Libs/Engine/Cameras/CameraController.h"
#include "Libs/Engine/Cameras/CameraState.h"
#include "Libs/Engine/Entities/ObjectGroups.h"
#include "Libs/Engine/World/World.h"
#include "Libs/Interface/VitrelImage.h"
#include "Libs/Interface/VitrelParts.h"
#include "Libs/Interface/VitrelWidget.h"
#include "Libs/Objects/Event.h"
#include "Libs/Objects/MessageParameter.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Runtime/InputState.h"
#include "Libs/Scene/TTexture.h"
#include "Source/Game/Entities/DamageableEntity.h"
#include "Source/Game/Entities/QVEntity.h"
#include "Source/Game/Game/GameInterface.h"
#include "Source/Game/Game/GameSeams.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/Game/Multiplayer/GameMessages.h"
#include "Source/Game/Multiplayer/Orders.h"
#include "Source/Game/Weapons/DamageReceiver.h"
#include "Source/Game/World/QVWorld.h"
#include "Source/UI/HPBar.h"
#include "Source/UI/InterfaceLookup.h"
#include "Source/UI/SelectionManager.h"
#include "Source/UI/SelectionPanel.h"

namespace
{
constexpr const char* kSlotScreen = "InGameUI";
constexpr int32_t kSlotEventLeftPressed = 11;
constexpr int32_t kSlotEventRightPressed = 15;
constexpr float kSlotNoValue = 666.666f;

// Widget names count from 1 while slots count from 0: index 0 and "Button" give
// "SelectionSlot_Button_1".
cString SlotWidgetName(const char* part, int32_t index)
{
    cString name;
    name.Format("SelectionSlot_%s_%d", part, int(index + 1));
    return name;
}

cVitrelWidget* FindSlotWidget(const char* part, int32_t index)
{
    return FindInterfaceWidget(cString(kSlotScreen), SlotWidgetName(part, index));
}

void ShowSlotWidget(cVitrelWidget* widget, bool shown)
{
    if (widget != nullptr)
        widget->Show(shown);
}

void SetSlotTip(cVitrelWidget* widget, const cString& text)
{
    if (widget != nullptr && widget->GetToolTip() != nullptr)
        widget->GetToolTip()->SetItemString(text, true);
}

void SetSlotTexture(cVitrelWidget* widget, cTTexture* texture)
{
    if (auto* image = dynamic_cast<cVitrelImage*>(widget))
        image->SetImageTexture(tRefPtr<cTTexture>(texture));
}

bool SlotEmperorMode()
{
    const cQVGame* game = cQVGame::FindInstance();
    return game != nullptr && game->GetEmperorMode();
}

// The order the mounted slots give each of their units, as a single unit's order is posted.
void PostUnmountOrder(cQVEntity& entity)
{
    auto* order = new cMultiCommand;
    order->SetCommand(cSelectionSlot::kUnmountCommand);
    order->SetSimpleParam(0);
    order->SetQueuing(cSelectionSlot::kUnmountQueuing);
    // One executor for each order, so a slot with three units posts three orders.
    order->AddExecutorId(int32_t(entity.GetId()));
    PostGameMessage(order);
}
} // namespace

cSelectionSlot::cSelectionSlot(cSelectionPanel* panel, int32_t index) : m_Panel(panel), m_Index(index)
{
    if (panel != nullptr)
    {
        // A reference to the panel's own pointer: the first slot to find it empty loads the
        // texture, and later slots of that panel share it.
        tRefPtr<cTTexture>& driver = panel->GetCrewFrameTexture(kRoleDriver);
        if (driver.Get() == nullptr)
            driver = cTTexture::FindOrLoad(cString("Gfx\\Gui\\crew_alap_01."));
        tRefPtr<cTTexture>& crew = panel->GetCrewFrameTexture(kRoleCrew);
        if (crew.Get() == nullptr)
            crew = cTTexture::FindOrLoad(cString("Gfx\\Gui\\crew_alap_02."));
    }
    m_Picture = FindSlotWidget("Image", index);
    ShowSlotWidget(m_Picture, false);
    // Only the slots of a carrier's units keep their frame.
    if (index >= kFirstCrewSlot)
    {
        m_CrewFrame = FindSlotWidget("Frame", index);
        ShowSlotWidget(m_CrewFrame, false);
    }
    m_Button = FindSlotWidget("Button", index);
    ShowSlotWidget(m_Button, false);
    m_GroupLabel = FindSlotWidget("Group", index);
    // The bars are placed relative to the button, or to the screen's origin if there is none.
    const float x = m_Button != nullptr ? m_Button->GetLeft() : 0.0f;
    const float y = m_Button != nullptr ? m_Button->GetTop() : 0.0f;
    // With the button at x 100 the bars stand at 155, 158, 161, 164 and 167, each 2 wide with a
    // gap of 1. The slot owns them.
    for (int32_t i = 0; i < kBarCount; ++i)
    {
        m_Bars[i] = new cHPBar2d(kBarWidth, kBarHeight, kBarColour, 100.0f, -1.0f);
        m_Bars[i]->SetPosition(x + kBarLeft + kBarStep * float(i), y);
        m_Bars[i]->Update();
    }
    if (m_Button != nullptr)
    {
        m_Button->GetEvents().AddListener(
            kSlotEventLeftPressed, cEventListener::kAnySubId,
            new cEvent::cCallBackVoid(this, cEvent::Function<&cSelectionSlot::OnLeftPressed>()));
        m_Button->GetEvents().AddListener(
            kSlotEventRightPressed, cEventListener::kAnySubId,
            new cEvent::cCallBackVoid(this, cEvent::Function<&cSelectionSlot::OnRightPressed>()));
    }
}

cSelectionSlot::~cSelectionSlot()
{
    // The button belongs to the screen, which may outlive the slot.
    if (cVitrelWidget* button = FindExistingInterfaceWidget(cString(kSlotScreen), SlotWidgetName("Button", m_Index)))
        RemoveInterfaceHandlersOf(button->GetEvents(), this);
    // Without this the button would still call a slot that is gone. It is looked up by name again,
    // not through m_Button, which may point to a widget already destroyed with its screen.
    for (cHPBar2d*& bar : m_Bars)
    {
        delete bar;
        bar = nullptr;
    }
}

tArray<cQVEntity*> cSelectionSlot::GetEntities() const
{
    tArray<cQVEntity*> alive{int32_t(m_Entities.size()) + 1};
    for (const tObjectRef<cQVEntity>& entity : m_Entities)
        if (entity.Get() != nullptr)
            alive.Add(entity.Get());
    return alive;
}

// Returns the slot to an empty one of the selected kind, so SetMounted has to come after it. It
// must run before a refill, because AddEntity appends to the list and to the hit point sum.
// m_Visible stays as it is.
void cSelectionSlot::Clear()
{
    m_Entities.clear();
    ShowSlotWidget(m_Button, false);
    ShowSlotWidget(m_Picture, false);
    ShowSlotWidget(m_CrewFrame, false);
    ShowSlotWidget(m_GroupLabel, false);
    m_HitPointSum = 0.0f;
    m_Kind = kKindSelected;
    SetSlotTip(m_Button, cString());
    for (cHPBar2d* bar : m_Bars)
        bar->SetOwner(nullptr);
}

// Adds one entity and adapts the slot to the new count n. The first one decides picture and group
// number, the tip follows the latest one. Null is ignored and does not count.
void cSelectionSlot::AddEntity(cQVEntity* entity)
{
    if (entity == nullptr)
        return;
    m_Entities.emplace_back(entity);
    const int32_t n = int32_t(m_Entities.size());
    auto* base = dynamic_cast<cQVEntityBase*>(entity->GetEntityBase());
    SetSlotTip(m_Button, base != nullptr ? base->GetName() : cString());
    if (n == 1)
    {
        SetSlotTexture(m_Picture, base != nullptr ? base->GetPictureTexture() : nullptr);
        ShowSlotWidget(m_Picture, true);
        ShowSlotWidget(m_Button, true);
        ShowSlotWidget(m_GroupLabel, false);
        // The first group that holds the entity wins; its number is shown counting from 0.
        for (int32_t k = 0; k < cSelectionManager::kGroupCount && m_GroupLabel != nullptr; ++k)
        {
            const cSelectorItem* group = cObjectGroups::GetInstance()->FindGroup(cSelectionManager::GroupName(k));
            if (group == nullptr || !group->GetMembers().Contains(entity))
                continue;
            cString text;
            text.Format("%d", int(k));
            SetWidgetText(kSlotScreen, m_GroupLabel->GetName().GetText(), text);
            ShowSlotWidget(m_GroupLabel, true);
            break;
        }
        // A lone entity gets the wide bar. The second one must make it narrow again, since bars 3
        // apart would overlap at a width of 4.
        m_Bars[0]->SetSize(kWideBarWidth, kBarHeight);
    }
    else
    {
        ShowSlotWidget(m_GroupLabel, false);
        m_Bars[0]->SetSize(kBarWidth, kBarHeight);
    }
    // Entities one to five have a bar of their own; from the sixth on bar 0 is reused for the
    // average.
    cHPBar2d* bar = n <= kBarCount ? m_Bars[n - 1] : m_Bars[0];
    auto* damageable = dynamic_cast<cDamageableEntity*>(entity);
    cDRSimple* receiver = damageable != nullptr ? damageable->GetDamageReceiver() : nullptr;
    // Without a damage receiver there are no hit points to show, and nothing is added to the sum.
    if (receiver == nullptr)
    {
        bar->SetOwner(nullptr);
        return;
    }
    bar->SetOwner(damageable);
    const float current = damageable->GetHitPoints();
    // Summed from the first entity on, though the sum is needed only from the sixth. Six entities
    // with 100, 80, 60, 40, 20 and 60 make 360, so bar 0 shows 60.
    m_HitPointSum += current;
    cDRSimpleBase* template_ = damageable->GetDamageReceiverBase();
    bar->SetMax(template_ != nullptr ? template_->GetBody()->GetHP() : 0.0f);
    bar->SetValue(n <= kBarCount ? current : m_HitPointSum / float(n));
}

void cSelectionSlot::SetCrewRole(int32_t role)
{
    // Slots below kFirstCrewSlot leave m_CrewFrame null, so a role set on them has no effect.
    if (m_CrewFrame == nullptr)
        return;
    if (role == kRoleDriver || role == kRoleCrew)
    {
        SetSlotTexture(m_CrewFrame, m_Panel != nullptr ? m_Panel->GetCrewFrameTexture(role).Get() : nullptr);
        m_CrewFrame->Show(true);
    }
    else if (role == kRoleNone)
        m_CrewFrame->Show(false);
}

void cSelectionSlot::DrawBars()
{
    // Reset before the early return, so a hidden or empty slot reports 0 bars drawn.
    m_BarsDrawn = 0;
    if (!m_Visible || m_Entities.empty())
        return;
    const int32_t n = int32_t(m_Entities.size());
    // Five entities draw five bars, six draw just bar 0 with the average.
    const int32_t drawn = n > kBarCount ? 1 : n;
    for (int32_t i = 0; i < drawn; ++i)
        m_Bars[i]->Draw();
    m_BarsDrawn = drawn;
}

// For a selected group the press selects it, or deselects it with Shift held. For mounted units it
// orders them out, if they are the player's or emperor mode is on.
void cSelectionSlot::OnLeftPressed()
{
    const tArray<cQVEntity*> entities = GetEntities();
    if (m_Kind == kKindSelected)
    {
        cSelectionManager* manager = m_Panel != nullptr ? m_Panel->GetSelectionManager() : nullptr;
        if (manager == nullptr)
            return;
        const IInputQuery* input = GetInputQuery();
        if (input != nullptr && input->IsKeyHeld(kShiftKey))
            manager->DeselectList(entities);
        else
            manager->SelectList(entities);
        return;
    }
    if (entities.GetCount() == 0)
        return;
    const cQVWorld* world = cQVWorld::GetCurrentQVWorld();
    // The team of the first living entity stands for the whole slot.
    const bool own = world != nullptr && entities[0]->GetTeam() == world->GetPlayerTeam();
    if (!own && !SlotEmperorMode())
        return;
    for (cQVEntity* entity : entities)
        PostUnmountOrder(*entity);
    // Announces a changed selection under the selection manager's class, with no sender, after the
    // orders have been posted.
    tMessageParameter<float> parameter(kSlotNoValue);
    GetMessageManager()->Dispatch(nullptr, int32_t(cSelectionManager::GetClassDescriptor()->GetClassId()),
                                  cSelectionManager::kMsgSelectionChanged, cString(), &parameter);
}

void cSelectionSlot::OnRightPressed()
{
    // The size also counts entities that have died, so a slot of two with one survivor does not
    // move the camera.
    if (m_Kind != kKindSelected || m_Entities.size() != 1 || m_Entities[0].Get() == nullptr)
        return;
    cWorld* world = cWorld::GetCurrent();
    cCameraController* camera = world != nullptr ? world->GetCameraCtrl() : nullptr;
    if (camera != nullptr && camera->GetStateTargetObject() != nullptr)
        camera->GetStateTargetObject()->SetTarget(m_Entities[0]->GetPos());
}
