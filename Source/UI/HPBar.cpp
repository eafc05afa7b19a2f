/*
 * Turns owner messages and direct setter calls into a bar's state and passes it to what draws the
 * bar. SetOwner subscribes OnOwnerMessage, which leads to OnDamage or OnMaxHitPoints; these read
 * the owner's current numbers and go through the virtual SetValue and SetMax. The 3d bar's
 * overrides change the base first and then its gadget. The 2d bar lays out its sprite in Update,
 * which the base calls after a change of value, maximum or size.
 */
#include "Source/UI/HPBar.h"

#include "Libs/Engine/Entities/Entity.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Scene/TMaterial.h"
#include "Source/Game/Entities/DamageableEntity.h"
#include "Source/Game/Terrain/Alliance.h"
#include "Source/Game/Weapons/DamageReceiver.h"
#include "Source/Game/World/QVWorld.h"

QV_DEFINE_DESCRIPTOR(cHPBar, cReferencedObject, NotCreatable)
QV_DEFINE_DESCRIPTOR(cHPBar3d, cHPBar, Creatable)
QV_DEFINE_DESCRIPTOR(cHPBar2d, cHPBar, Creatable)

namespace
{
constexpr int32_t kReceiverMessages[] = {cHPBar::kHealthChangedMessage, cHPBar::kMaxHitPointsMessage};

// Replaces only the masked bits: 0x80112233 given 0xFFAABBCC becomes 0x80AABBCC without alpha and
// 0xFFAABBCC with it.
uint32_t WithChannels(uint32_t held, uint32_t colour, bool withAlpha)
{
    const uint32_t mask = withAlpha ? 0xFFFFFFFFu : 0x00FFFFFFu;
    return (held & ~mask) | (colour & mask);
}
} // namespace

// The parameter `maximum` is used for the value, not the member, because m_Value is declared first
// and m_Maximum is not yet set at that point.
cHPBar::cHPBar(float width, float height, uint32_t colour, float maximum, float value)
    : m_Value(value < 0.0f ? maximum : value), m_Maximum(maximum), m_Width(width), m_Height(height), m_Colour(colour)
{
}

// Unsubscribes first, so that the message manager keeps no callback into a destroyed bar.
cHPBar::~cHPBar()
{
    StopListening();
    m_Owner = nullptr;
}

void cHPBar::StopListening()
{
    if (!m_Listening)
        return;
    m_Listening = false;
    GetMessageManager()->RemoveListeners(this, MessageCallback<&cHPBar::OnOwnerMessage>());
}

cEntity* cHPBar::GetOwner() const { return m_Owner.Get(); }

void cHPBar::SetOwner(cEntity* owner)
{
    // The old owner's subscriptions go before the new ones are added, so a bar follows one entity
    // at a time.
    StopListening();
    m_Owner = owner;
    if (owner != nullptr)
    {
        // Listens only for messages sent by this owner under the cDRSimple class id, one
        // subscription per message number. The value and maximum are not read here; they change
        // when a message arrives.
        const int32_t type = int32_t(cDRSimple::GetClassDescriptor()->GetClassId());
        for (const int32_t number : kReceiverMessages)
            GetMessageManager()->AddListener(cMessageListener::Make<&cHPBar::OnOwnerMessage>(
                this, cMessageListener::kFilterSenderAndType, owner, type, number));
        m_Listening = true;
    }
    Update();
}

void cHPBar::OnOwnerMessage(cRoutedMessage* message)
{
    if (message == nullptr)
        return;
    if (message->GetMessageNumber() == kHealthChangedMessage)
        OnDamage();
    else if (message->GetMessageNumber() == kMaxHitPointsMessage)
        OnMaxHitPoints();
}

void cHPBar::OnDamage()
{
    // An owner that is not damageable, or is gone, gives null, and the bar keeps its last value.
    auto* owner = dynamic_cast<cDamageableEntity*>(m_Owner.Get());
    if (owner != nullptr && owner->GetDamageReceiver() != nullptr)
        SetValue(owner->GetHitPoints());
}

void cHPBar::OnMaxHitPoints()
{
    if (auto* owner = dynamic_cast<cDamageableEntity*>(m_Owner.Get()))
        SetMax(owner->GetMaxHitPoints());
    Update();
}

void cHPBar::SetValue(float value)
{
    // Written so that NaN lands on 0.
    m_Value = value > 0.0f ? value : 0.0f;
    // With a maximum of 50, 70 becomes 50; with a negative maximum the value becomes 0.
    if (m_Value > m_Maximum)
        m_Value = m_Maximum > 0.0f ? m_Maximum : 0.0f;
    Update();
}

// Only lowers the value: 80 of 100 becomes 60 of 60, but with a maximum of 200 it stays 80 and the
// filled share falls to 0.4.
void cHPBar::SetMax(float maximum)
{
    m_Maximum = maximum;
    if (m_Value > maximum)
        m_Value = maximum > 0.0f ? maximum : 0.0f;
    Update();
}

void cHPBar::SetColour(uint32_t colour, bool withAlpha) { m_Colour = WithChannels(m_Colour, colour, withAlpha); }

// On false `colour` is left untouched, so the caller must check the result before using it.
bool GetTeamRelationColour(int32_t team, uint32_t& colour)
{
    cQVWorld* world = cQVWorld::GetCurrentQVWorld();
    const cAlliance* alliance = world != nullptr ? world->GetAlliance() : nullptr;
    if (alliance == nullptr)
        return false;
    colour = alliance->GetTeamRelationColor(team, world->GetPlayerTeam());
    return true;
}

void cHPBar::SetTeamColour(int32_t team)
{
    if (uint32_t colour = 0; GetTeamRelationColour(team, colour))
        SetColour(colour, false);
}

void cHPBar::SetAlpha(uint8_t alpha) { m_Colour = (m_Colour & 0x00FFFFFFu) | (uint32_t(alpha) << 24); }

void cHPBar::SetSize(float width, float height)
{
    m_Width = width;
    m_Height = height;
    Update();
}

float cHPBar::GetFraction() const
{
    // Negated so that a NaN maximum is caught along with 0 and below, before the division.
    if (!(m_Maximum > 0.0f))
        return 0.0f;
    const float f = m_Value / m_Maximum;
    return f > 0.0f ? (f < 1.0f ? f : 1.0f) : 0.0f;
}

cHPBar3d::cHPBar3d(float width, float height, uint32_t colour, uint32_t backColour, float maximum, float value)
    : cHPBar(width, height, colour, maximum, value), m_Gadget(width, height, colour, backColour, maximum, value)
{
}

void cHPBar3d::SetVisible(bool visible)
{
    // The gadget hears of a change only, not of a repeated call.
    if (visible == GetVisible())
        return;
    cHPBar::SetVisible(visible);
    m_Gadget.SetEnabled(visible);
}

void cHPBar3d::SetValue(float value)
{
    cHPBar::SetValue(value);
    // Hands on the value as the base has limited it: 120 with a maximum of 100 reaches the gadget
    // as 100.
    m_Gadget.SetValue(GetValue());
}

void cHPBar3d::SetMax(float maximum)
{
    // Compared before the base call, which overwrites the old maximum.
    const bool changed = maximum != GetMax();
    cHPBar::SetMax(maximum);
    if (changed)
        m_Gadget.SetMax(maximum);
    m_Gadget.SetValue(GetValue());
}

void cHPBar3d::SetColour(uint32_t colour, bool withAlpha)
{
    cHPBar::SetColour(colour, withAlpha);
    m_Gadget.SetColour(colour, withAlpha);
}

void cHPBar3d::SetAlpha(uint8_t alpha)
{
    cHPBar::SetAlpha(alpha);
    m_Gadget.SetAlpha(alpha);
}

void cHPBar3d::SetSize(float width, float height)
{
    cHPBar::SetSize(width, height);
    m_Gadget.SetSize(width, height);
}

void cHPBar3d::SetBlinking(bool blinking)
{
    m_Gadget.ColourBlinking = blinking;
    // Makes the manager's next Update write the colours again. This matters when blinking stops
    // too, or the last pulsed colour could stay in the mesh.
    m_Gadget.SetUpToDate(false);
}

cHPBar2d::cHPBar2d(float width, float height, uint32_t colour, float maximum, float value)
    : cHPBar(width, height, colour, maximum, value)
{
    m_Sprite = new cTSprite();
    m_Sprite->Register();
    // The class is named because a virtual call in a constructor does not reach a further derived
    // override.
    cHPBar2d::BuildSprite();
}

void cHPBar2d::SetColour(uint32_t colour, bool withAlpha)
{
    cHPBar::SetColour(colour, withAlpha);
    if (m_Sprite)
        m_Sprite->m_Color = GetColour();
}

void cHPBar2d::SetAlpha(uint8_t alpha)
{
    cHPBar::SetAlpha(alpha);
    if (m_Sprite)
        m_Sprite->m_Color = (m_Sprite->m_Color & 0x00FFFFFFu) | (uint32_t(alpha) << 24);
}

void cHPBar2d::Draw()
{
    if (GetVisible() && m_Sprite)
        m_Sprite->Draw();
}

void cHPBar2d::BuildSprite()
{
    if (!m_Sprite)
        return;
    tRefPtr<cTMaterial> material = new cTMaterial();
    material->Register();
    material->SetName("FONT.MAT");
    material->RequestLoad(1);
    m_Sprite->SetMaterial(material);
    m_Sprite->m_Color = GetColour();
    m_Sprite->m_Position = m_Position;
    // The full rectangle; the filled share is applied by Update.
    m_Sprite->m_Size = tVec2{GetWidth(), GetHeight()};
}

void cHPBar2d::Update()
{
    if (!m_Sprite)
        return;
    // A maximum not above 0 (or no number) shows an empty bar rather than one past its rectangle.
    const float f = GetFraction();
    const float w = GetWidth();
    const float h = GetHeight();
    const float x = m_Position.x;
    const float y = m_Position.y;
    // The edge the bar grows from stays fixed. From the right, with x 10, width 20 and a quarter
    // filled, the sprite is 5 wide at x 25 and still ends at 30. From the bottom, with y 10,
    // height 8 and half filled, it is 4 high at y 14 and still ends at 18.
    switch (m_Direction)
    {
    case kFromLeft:
        m_Sprite->m_Size = tVec2{w * f, h};
        m_Sprite->m_Position = tVec2{x, y};
        break;
    case kFromRight:
        m_Sprite->m_Size = tVec2{w * f, h};
        m_Sprite->m_Position = tVec2{x + w - w * f, y};
        break;
    case kFromBottom:
        m_Sprite->m_Size = tVec2{w, h * f};
        m_Sprite->m_Position = tVec2{x, y + h - h * f};
        break;
    case kFromTop:
        m_Sprite->m_Size = tVec2{w, h * f};
        m_Sprite->m_Position = tVec2{x, y};
        break;
    default: break;
    }
}
