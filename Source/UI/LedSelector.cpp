/*
 * Drives the value selectors, their LEDs and the compass needle of the in-game screen. A press on
 * a click area carries its value to OnAreaPressed, which runs SetValue: the picture changes, the
 * LEDs follow and the choice is posted. Widgets are looked up by name and may be null, so the
 * state is kept even where there is nothing to draw. The compass works apart from this and turns a
 * sprite from the view's centre ray on each Update.
 */
#include "Source/UI/LedSelector.h"

#include <cmath>

#include "Libs/Interface/Vitrel.h"
#include "Libs/Interface/VitrelImage.h"
#include "Libs/Interface/VitrelScreen.h"
#include "Libs/Interface/VitrelWidget.h"
#include "Libs/Objects/Event.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Runtime/Vector.h"
#include "Libs/Scene/TSprite.h"
#include "Libs/Scene/Viewport.h"
#include "Source/Game/Game/GameInterface.h"
#include "Source/Game/World/QVWorld.h"
#include "Source/UI/InterfaceLookup.h"

namespace
{
constexpr const char* kLedScreen = "InGameUI";
constexpr double kLedPi = 3.141592653589793;
constexpr double kLedDegreesPerRadian = 57.29577951308232;
// The renderer's request to take a changed sprite.
constexpr uint32_t kLedSpriteUpdateRequest = 1;

// A null widget or one that is not an image fails the cast, so callers need no check of their own.
void ShowValuePicture(cVitrelWidget* widget, int32_t value)
{
    if (auto* image = dynamic_cast<cVitrelImage*>(widget))
        image->SetImageName(ValuePictureName(value));
}

cVitrelWidget* FindLedWidget(const cString& name)
{
    return FindInterfaceWidget(cString(kLedScreen), name);
}
} // namespace

cString ValuePictureName(int32_t value)
{
    cString name;
    name.Format("Value%d", int(value));
    return name;
}

cLedIndicator::cLedIndicator(const cString& name) : m_Widget(FindLedWidget(name))
{
}

void cLedIndicator::SetVisible(bool visible)
{
    m_Visible = visible;
    if (m_Widget != nullptr)
        m_Widget->Show(visible);
}

void cLedIndicator::SetValue(int32_t value)
{
    m_Value = value;
    ShowValuePicture(m_Widget, value);
}

// A negative count becomes 0, which gives a selector without LEDs or click areas.
cLedSelector::cLedSelector(const cString& name, int32_t count)
    : m_Count(count > 0 ? count : 0), m_Name(name), m_Widget(FindLedWidget(name))
{
    for (int32_t i = 0; i < m_Count; ++i)
    {
        // All areas of one value share the same callback argument, so a press on any of them
        // chooses value i.
        for (const cString& area : ClickAreaNames(i))
            if (cVitrelWidget* widget = FindLedWidget(area))
                widget->GetEvents().AddListener(
                    kEventLeftPressed, cEventListener::kAnySubId,
                    new cEvent::cCallBackDWord(this, cEvent::Function<&cLedSelector::OnAreaPressed>(), uint32_t(i)));
        cString led;
        led.Format("%s_Led%d", m_Name.GetText(), int(i));
        m_Leds.push_back(new cLedIndicator(led));
    }
}

cLedSelector::~cLedSelector()
{
    // The screen may outlive the selector: its click areas must not call into it afterwards.
    for (int32_t i = 0; i < m_Count; ++i)
        for (const cString& area : ClickAreaNames(i))
            if (cVitrelWidget* widget = FindExistingInterfaceWidget(cString(kLedScreen), area))
                RemoveInterfaceHandlersOf(widget->GetEvents(), this);
    // The LEDs were made with new in the constructor and belong to the selector.
    for (cLedIndicator* led : m_Leds)
        delete led;
}

// The digit is appended to the same string on each pass, so the names grow. For a selector
// "Speed", value 2 gives Speed_ClickArea2, Speed_ClickArea22, Speed_ClickArea222 and
// Speed_ClickArea2222, while value 1 stops at Speed_ClickArea111. The constructor, the destructor
// and SetEnabled must all use this list, or handlers would stay behind on areas that were not
// visited.
std::vector<cString> cLedSelector::ClickAreaNames(int32_t value) const
{
    std::vector<cString> names;
    cString digit;
    digit.Format("%d", int(value));
    cString name;
    name.Format("%s_ClickArea", m_Name.GetText());
    const int32_t repeats = value == 1 ? 3 : 4;
    for (int32_t r = 0; r < repeats; ++r)
    {
        name += digit;
        names.push_back(name);
    }
    return names;
}

void cLedSelector::SetValue(int32_t value, bool updateLeds, bool notify)
{
    m_Value = value;
    ShowValuePicture(m_Widget, value);
    if (updateLeds)
    {
        // Clearing all LEDs first leaves at most one lit. A value outside 0 to m_Count - 1 leaves
        // them all dark, though it is still stored and its picture requested.
        for (cLedIndicator* led : m_Leds)
            led->SetValue(0);
        if (value >= 0 && value < m_Count)
            m_Leds[size_t(value)]->SetValue(1);
    }
    // Posted last, so a receiver that asks for the value or looks at the LEDs finds the new state.
    if (notify)
        GetMessageManager()->Dispatch(this, int32_t(cReferencedObject::GetClassDescriptor()->GetClassId()),
                                      kMsgValueChosen);
}

void cLedSelector::SetLed(int32_t index, int32_t value)
{
    if (index >= 0 && index < m_Count)
        m_Leds[size_t(index)]->SetValue(value);
}

void cLedSelector::OnAreaPressed(int32_t index)
{
    SetValue(index, true, true);
}

void cLedSelector::SetEnabled(bool enabled)
{
    // The widget is looked up again by name, so the pointer taken in the constructor is replaced
    // here.
    m_Widget = FindLedWidget(m_Name);
    cVitrel* root = FindInterfaceRoot();
    for (int32_t i = 0; i < m_Count; ++i)
        for (const cString& area : ClickAreaNames(i))
        {
            cVitrelWidget* widget = FindLedWidget(area);
            if (widget == nullptr)
                continue;
            widget->SetEnabled(enabled);
            if (widget->GetScreen() != nullptr)
                widget->GetScreen()->MarkDirty();
            // A disabled area must not remain the widget that the root's focus references point
            // to.
            if (!enabled && root != nullptr)
                root->ClearFocusReferences(widget);
        }
    // Written directly and not through SetValue, so no message is posted and the LEDs keep their
    // state.
    m_Value = 0;
}

cCompassGadget::cCompassGadget(const cString& name) : m_Widget(FindLedWidget(name))
{
}

void cCompassGadget::Update()
{
    auto* image = dynamic_cast<cVitrelImage*>(m_Widget);
    cTViewport* viewport = m_Viewport != nullptr ? m_Viewport : FindMainSceneViewport();
    if (image == nullptr || viewport == nullptr)
        return;
    // 0.5, 0.5 is the middle of the view, so the ray is the direction the camera looks in.
    const tVec3 ray = viewport->GetPickRay(0.5f, 0.5f);
    // The length of the ray's horizontal part. It is the divisor below, so the zero case has to
    // leave first.
    const float h = std::sqrt(ray.x * ray.x + ray.y * ray.y);
    // Straight down (or up) the view has no heading.
    if (!(h > 0.0f))
        return;
    const float heading = std::atan2(ray.y / h, ray.x / h);
    cQVWorld* world = cQVWorld::GetCurrentQVWorld();
    const float compass = world != nullptr ? world->GetCompassAngle() : 0.0f;
    // Half a turn is added to the difference of the two angles. With a heading of 0.785 and a
    // compass angle of 1.571 the result is about 2.356, and the sprite is turned by -135 degrees.
    const float a = WrapAngle(float(double(heading) - double(compass) + kLedPi));
    const tRefPtr<cTSprite>& sprite = image->GetCurrentSprite();
    if (sprite.Get() == nullptr)
        return;
    sprite->m_Rotation = float(-double(a) * kLedDegreesPerRadian);
    sprite->RequestLoad(kLedSpriteUpdateRequest);
}
