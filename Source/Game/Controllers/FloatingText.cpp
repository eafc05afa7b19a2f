/*
 * Shows short status texts that rise and fade over an entity when it loses a track, a turret or a
 * crew member. Start hooks a draw call into the in-game screen and listens for the owner's damage
 * messages; each message ends in AddText, which puts a new entry at the front of m_Entries. Draw
 * then projects the owner's position and passes each live entry through the current
 * cFloatingTextView. The list stays newest first, and both expiry and spacing rely on that order.
 */
#include "Source/Game/Controllers/FloatingText.h"

#include <algorithm>
#include <cmath>

#include "Libs/Engine/Entities/Entity.h"
#include "Libs/Engine/World/World.h"
#include "Libs/Engine/World/WorldViews.h"
#include "Libs/Interface/TextRenderer.h"
#include "Libs/Interface/VitrelLayout.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/Scheduler.h"
#include "Source/Game/Entities/DamageableEntity.h"
#include "Source/Game/Entities/QVEntity.h"
#include "Source/Game/Game/GameInterface.h"
#include "Source/Game/Weapons/DamageReceiver.h"

namespace
{
constexpr const char* kInGameScreen = "InGameUI";
constexpr const char* kTextScreen = "MainViewport";
constexpr const char* kTextFont = "menu_8_white";
constexpr const char* kDrawPrefix = "#d#";
constexpr const char* kTrackLostText = "#c255,0,0,255##iCAT_DEST#";
constexpr const char* kTurretLostText = "#c255,0,0,255##iTURRET_DEST#";
constexpr const char* kCrewDiedText = "#c255,0,0,255##iCREW_MEMBER_DIED#";
// These numbers are matched together with a sender class: Start pairs 3 and 1 with cDRVehicle and
// 5 with cDRSimple.
constexpr int32_t kVehicleMsgTrackLost = 3;
constexpr int32_t kVehicleMsgTurretLost = 1;
constexpr int32_t kSimpleMsgCrewMemberDied = 5;
constexpr int32_t kTextAlignment = 3;
constexpr float kTextBoxWidth = 1000.0f;
// Must stay half of kTextBoxWidth, or the box is no longer centred on the owner.
constexpr float kTextBoxHalf = 500.0f;
constexpr float kLayoutWidth = 10000.0f;
constexpr float kRisePixels = 20.0f;

cScreenTextView g_DefaultTextView;
cFloatingTextView* g_TextView = nullptr;

// Start times and ages must both come from this one clock, or expiry, rise and fade go wrong.
float GameLogicNow() { return GetTimeManager()->GetTime(kGameLogicDomain); }

// A null owner, or one that is not a cDamageableEntity, counts as not dead.
bool IsDeadDamageableOwner(cEntity* owner)
{
    auto* damageable = dynamic_cast<cDamageableEntity*>(owner);
    return damageable != nullptr && !damageable->IsAlive();
}

cVitrelScreen* InGameScreen()
{
    cVitrel* root = FindInterfaceRoot();
    return root != nullptr ? root->FindScreen(kInGameScreen) : nullptr;
}

// Looked up anew on each call. With no interface root or no such screen the result is null, and
// the cScreenTextView methods then do nothing.
cTextRenderer* MainViewportText()
{
    cVitrel* root = FindInterfaceRoot();
    cVitrelScreen* screen = root != nullptr ? root->FindScreen(kTextScreen) : nullptr;
    return screen != nullptr ? screen->GetTextRenderer() : nullptr;
}

int32_t FloatingTextClassId(const cClassDescriptor* descriptor) { return int32_t(descriptor->GetClassId()); }
} // namespace

tVec2 cFloatingTextView::ProjectToScreen(const tVec3& point)
{
    cWorld* world = cWorld::GetCurrent();
    cTextView* view = world != nullptr ? world->GetMainView() : nullptr;
    return view != nullptr ? view->ProjectToScreen(point) : tVec2();
}

void cScreenTextView::SetAlignment(int32_t alignment)
{
    if (cTextRenderer* text = MainViewportText())
        text->SetAlignment(alignment);
}

void cScreenTextView::SetWidth(float width)
{
    if (cTextRenderer* text = MainViewportText())
        text->SetWrapWidth(width);
}

void cScreenTextView::SelectFont(const cString& name)
{
    if (cTextRenderer* text = MainViewportText())
        text->SelectFont(name);
}

void cScreenTextView::SetColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    if (cTextRenderer* text = MainViewportText())
        text->SetColor(r, g, b, a);
}

// The last four layout values are ignored here; only another installed view could use them.
void cScreenTextView::LayoutMarkedUpText(const cWString& text, float x, float y, float, float, float, float)
{
    if (cTextRenderer* renderer = MainViewportText())
        renderer->LayoutMarkedUpText(text, x, y);
}

cFloatingTextView& GetFloatingTextView() { return g_TextView != nullptr ? *g_TextView : g_DefaultTextView; }
// The view is kept as a bare pointer, so it must outlive its use here. Passing null brings back
// the default screen view.
void SetFloatingTextView(cFloatingTextView* view) { g_TextView = view; }

QV_DEFINE_DESCRIPTOR(cFloatingTextBase, cComponentBase, Creatable)
QV_DEFINE_DESCRIPTOR(cFloatingText, cComponent, Creatable)

cFloatingText::~cFloatingText()
{
    // The draw callback captures this object, so it has to go before the object does.
    RemoveDrawHandler();
    RemoveListeners();
}

void cFloatingText::Start()
{
    cComponent::Start();
    // A second start must not draw every text twice.
    RemoveDrawHandler();
    RemoveListeners();
    if (cVitrelScreen* screen = GetInterfaceRoot()->FindScreen(kInGameScreen))
        screen->AddEventHandler(kScreenEventBeforeDraw, new cVitrelCall(this, [this] { Draw(); }));
    cEntity* owner = GetOwner();
    cMessageRouter* router = GetMessageManager();
    const int32_t vehicle = FloatingTextClassId(cDRVehicle::GetClassDescriptor());
    const int32_t simple = FloatingTextClassId(cDRSimple::GetClassDescriptor());
    constexpr int32_t kFilter = cMessageListener::kFilterSenderAndType;
    router->AddListener(cMessageListener::Make<&cFloatingText::OnTrackLost>(this, kFilter, owner, vehicle, kVehicleMsgTrackLost));
    router->AddListener(cMessageListener::Make<&cFloatingText::OnTurretLost>(this, kFilter, owner, vehicle, kVehicleMsgTurretLost));
    router->AddListener(
        cMessageListener::Make<&cFloatingText::OnCrewMemberDied>(this, kFilter, owner, simple, kSimpleMsgCrewMemberDied));
    // Stop leaves the entries in place; they are discarded here, so a restart begins with no
    // texts.
    m_Entries.SetCount(0);
}

void cFloatingText::Stop()
{
    RemoveDrawHandler();
    RemoveListeners();
}

void cFloatingText::RemoveDrawHandler()
{
    if (cVitrelScreen* screen = InGameScreen())
        screen->RemoveEventHandlers(kScreenEventBeforeDraw, this);
}

void cFloatingText::RemoveListeners()
{
    cMessageRouter* router = GetMessageManager();
    router->RemoveListeners(this, MessageCallback<&cFloatingText::OnTrackLost>());
    router->RemoveListeners(this, MessageCallback<&cFloatingText::OnTurretLost>());
    router->RemoveListeners(this, MessageCallback<&cFloatingText::OnCrewMemberDied>());
}

void cFloatingText::OnTrackLost(cRoutedMessage*) { AddText(kTrackLostText); }
void cFloatingText::OnTurretLost(cRoutedMessage*) { AddText(kTurretLostText); }
void cFloatingText::OnCrewMemberDied(cRoutedMessage*) { AddText(kCrewDiedText); }

// Entries run from newest to oldest, so the first one past kLifeTime means that all behind it are
// past it too, and the list is cut there. An entry aged exactly kLifeTime stays.
void cFloatingText::DropExpired(float now)
{
    for (int32_t i = 0; i < m_Entries.GetCount(); ++i)
    {
        if (now - m_Entries[i].StartTime > kLifeTime)
        {
            m_Entries.SetCount(i);
            m_Entries.Reserve(i);
            return;
        }
    }
}

void cFloatingText::AddText(const cString& text)
{
    const float now = GameLogicNow();
    // Only drawing would cut them otherwise: a unit that is never drawn must not gather texts for ever.
    DropExpired(now);
    auto* owner = dynamic_cast<cQVEntity*>(GetOwner());
    // Texts appear only for active, living units of the local player's team; for others the
    // message is dropped, not queued.
    if (!m_Enabled || owner == nullptr || !owner->IsActive() || owner->GetTeam() != LocalPlayerTeam() ||
        IsDeadDamageableOwner(owner))
        return;
    // Keeps texts from overlapping. If the newest entry is younger than kSpacing, all entries are
    // aged by the missing time, which makes that one exactly kSpacing old and keeps the gaps
    // between the others. The older texts therefore jump upwards and expire sooner.
    if (!m_Entries.IsEmpty() && now - m_Entries[0].StartTime < kSpacing)
    {
        const float shift = kSpacing - (now - m_Entries[0].StartTime);
        if (shift != 0.0f)
            for (cEntry& entry : m_Entries)
                entry.StartTime -= shift;
    }
    m_Entries.SetCount(m_Entries.GetCount() + 1);
    // Runs from the back so that each entry is copied before it is overwritten, leaving index 0
    // free for the new text.
    for (int32_t i = m_Entries.GetCount() - 1; i > 0; --i)
        m_Entries[i] = m_Entries[i - 1];
    m_Entries[0] = cEntry{text, now};
}

void cFloatingText::Draw()
{
    auto* owner = dynamic_cast<cQVEntity*>(GetOwner());
    if (owner == nullptr || !owner->IsVisible())
        return;
    cFloatingTextView& view = GetFloatingTextView();
    const tVec2 screen = view.ProjectToScreen(owner->GetPosition());
    view.SetAlignment(kTextAlignment);
    view.SetWidth(kTextBoxWidth);
    view.SelectFont(kTextFont);
    const float now = GameLogicNow();
    // The projected point is scaled to interface units, then moved left by half the box width so
    // that the box is centred on it.
    const float x = kVitrelInterfaceWidth * screen.x - kTextBoxHalf;
    // The vertical axis is flipped: a projected y of 0.25 lands at 0.75 of the interface height.
    const float y = kVitrelInterfaceHeight * (1.0f - screen.y);
    // Uses the same strict test as DropExpired, so the entries skipped here are the ones cut after
    // the loop.
    for (int32_t i = 0; i < m_Entries.GetCount() && !(now - m_Entries[i].StartTime > kLifeTime); ++i)
        DrawEntry(i, x, y);
    DropExpired(now);
}

void cFloatingText::DrawEntry(int32_t index, float x, float y)
{
    // A dead owner's texts are not drawn, though they stay in the list until they expire.
    if (IsDeadDamageableOwner(GetOwner()) || !m_Entries.IsValidIndex(index))
        return;
    const float age = GameLogicNow() - m_Entries[index].StartTime;
    // The rise grows with age to the power 1.5: 20 units at age 1, 160 at age 4.
    const float rise = kRisePixels * std::sqrt(age * age * age);
    const float fade = 63.0f * age;
    // Opacity falls slowly at first, then faster: 239 at age 1, 192 at age 2, 5 at age 4, and zero
    // shortly after.
    const int32_t alpha = int32_t(255.0f - fade * fade / 255.0f);
    cFloatingTextView& view = GetFloatingTextView();
    // Without the clamp a negative alpha would wrap round: age 5 gives -134, which as a byte is
    // 122, and the text would show again.
    view.SetColor(255, 255, 255, uint8_t(std::clamp(alpha, 0, 255)));
    const cString marked = cString(kDrawPrefix) + m_Entries[index].Text;
    view.LayoutMarkedUpText(cWString(marked.GetText()), x, y - rise, 1.0f, 0.0f, 0.0f, kLayoutWidth);
}
