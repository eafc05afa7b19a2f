/*
 * Implements the check box and the radio button on one shared base. The base constructor reads the
 * keys and appends a hit rectangle to the widget's layout, which UpdateHitArea then sizes. A mouse
 * event goes through TakePress, which filters out everything but a press on an enabled widget; the
 * derived class then changes the checked state and calls FirePress, so handlers find the state
 * already updated. For radio buttons the screen's UncheckRadioGroup, also defined here, clears the
 * rest of the group in between.
 */
#include "Libs/Interface/VitrelCheckBox.h"

#include <algorithm>

#include "Libs/Interface/TextRenderer.h"
#include "Libs/Interface/VitrelScreen.h"
#include "Libs/Interface/VitrelWidgetText.h"
#include "Libs/Objects/InfFile.h"
#include "Libs/Scene/TSprite.h"
#include "Libs/Scene/TTexture.h"

QV_DEFINE_DESCRIPTOR(cVitrelRadioButton, cObject, NotCreatable)

namespace
{
constexpr int32_t kMeasuredCharacters = 1000;

tRefPtr<cTSprite> StateImage(cInfSection& section, const char* key)
{
    cInfEntry* entry = section.FindEntry(key);
    // A missing key gives a null sprite, which Draw skips, so the label then starts at the
    // widget's left edge.
    return entry != nullptr ? MakeVitrelSprite(entry->GetValue(0).Text, cVitrelImageSet::kMaterialName) : tRefPtr<cTSprite>();
}
} // namespace

cVitrelCheckWidget::cVitrelCheckWidget(cInfSection& section, cVitrelScreen* screen, int32_t index, bool radio)
    : cVitrelWidget(section, screen, index)
{
    if (cInfEntry* entry = section.FindEntry("Text"))
        m_Text = VitrelValueText(*entry);
    m_Color = ReadVitrelColor(section.FindEntry("Color"));
    if (cInfEntry* entry = section.FindEntry("Align"))
        m_Align = entry->GetValueAsInt(0);
    if (cInfEntry* entry = section.FindEntry("Font"))
        m_Font = VitrelValueText(*entry);
    // Radio buttons without the key keep group 0 and so exclude each other.
    if (radio)
        if (cInfEntry* entry = section.FindEntry("Group"))
            m_Group = entry->GetValueAsInt(0);
    if (cInfEntry* entry = section.FindEntry("Checked"))
        m_Checked = entry->GetValueAsInt(0) != 0;
    m_CheckedImage = StateImage(section, "CheckedImage");
    m_UnCheckedImage = StateImage(section, "UnCheckedImage");
    GetSoundList().AddFromKey("OnCheckSound", section);
    std::vector<tVitrelRect>& rects = GetLayout().GetRects();
    // The size before the push is the index of the new rectangle. It starts as a copy of the first
    // one, if there is one, and so takes over its position; UpdateHitArea replaces only width and
    // height.
    m_HitRectIndex = int32_t(rects.size());
    rects.push_back(rects.empty() ? tVitrelRect{} : rects.front());
    UpdateHitArea();
}

// Defined here, where cTSprite is a complete type; the header only forward-declares it, and the
// reference members release it.
cVitrelCheckWidget::~cVitrelCheckWidget() = default;

void cVitrelCheckWidget::UpdateHitArea()
{
    float w = 0.0f;
    float h = 0.0f;
    if (const cTTexture* texture = GetVitrelSpriteTexture(m_CheckedImage.Get()))
    {
        w = float(texture->GetWidth());
        h = float(texture->GetHeight());
    }
    if (!m_Text.IsEmpty())
        if (cTextRenderer* renderer = GetScreen() != nullptr ? GetScreen()->GetTextRenderer() : nullptr)
        {
            // The taller of image and text line wins: an image 16 high with a line height of 20
            // gives 20.
            h = std::max(h, VitrelFontLineHeight(*renderer, m_Font));
            // MeasurePlainText is given no font, so the label's font has to be selected first.
            renderer->SelectFont(m_Font);
            w += renderer->MeasurePlainText(cWString(m_Text.GetText()), kMeasuredCharacters);
        }
    std::vector<tVitrelRect>& rects = GetLayout().GetRects();
    if (m_HitRectIndex >= 0 && size_t(m_HitRectIndex) < rects.size())
    {
        rects[size_t(m_HitRectIndex)].w = w;
        rects[size_t(m_HitRectIndex)].h = h;
    }
}

void cVitrelCheckWidget::FirePress(int32_t button)
{
    FireEvent(kVitrelCheckPressed);
    // Buttons 1, 2 and 4 add an event of their own after the general one; another value fires just
    // event 5.
    if (button == 1)
        FireEvent(kVitrelCheckPressedLeft);
    else if (button == 2)
        FireEvent(kVitrelCheckPressedMiddle);
    else if (button == 4)
        FireEvent(kVitrelCheckPressedRight);
}

void cVitrelCheckWidget::Draw()
{
    cVitrelWidget::Draw();
    float x = GetLeft();
    const float y = GetTop();
    if (const tRefPtr<cTSprite>& sprite = m_Checked ? m_CheckedImage : m_UnCheckedImage)
    {
        sprite->m_Position = tVec2(x, y);
        sprite->Draw();
        const cTTexture* texture = GetVitrelSpriteTexture(sprite.Get());
        // With the left edge at 100 and an image 16 wide the label starts at 100 + 16 + 8 = 124. A
        // sprite without a texture adds only the gap.
        x += float(texture != nullptr ? texture->GetWidth() : 0) + kLabelGap;
    }
    m_LabelX = x;
    if (!m_Text.IsEmpty())
        if (cTextRenderer* renderer = PrepareVitrelText(GetScreen(), m_Font, m_Align, GetWidth()))
        {
            renderer->SetColor(m_Color);
            renderer->LayoutMarkedUpText(cWString(m_Text.GetText()), x, y);
        }
    FireEvent(kVitrelEventAfterDraw);
}

cVitrelCheckBox::cVitrelCheckBox(cInfSection& section, cVitrelScreen* screen, int32_t index)
    : cVitrelCheckWidget(section, screen, index, false)
{
}

bool cVitrelCheckWidget::TakePress(const cVitrelInputEvent& event)
{
    if (!IsEnabled())
        return false;
    cVitrelWidget::OnMouseEvent(event);
    if (event.Kind != kVitrelMousePressed)
        return false;
    // Plays before the caller changes the state or fires an event.
    GetSounds().Play("OnCheckSound");
    return true;
}

void cVitrelCheckBox::OnMouseEvent(cVitrelInputEvent event)
{
    if (!TakePress(event))
        return;
    m_Checked = !m_Checked;
    FirePress(event.Button);
}

cVitrelRadioButton::cVitrelRadioButton(cInfSection& section, cVitrelScreen* screen, int32_t index)
    : cVitrelCheckWidget(section, screen, index, true)
{
    GetSoundList().AddFromKey("OnClickSound", section);
}

void cVitrelRadioButton::OnMouseEvent(cVitrelInputEvent event)
{
    if (!TakePress(event))
        return;
    // Set rather than toggled: pressing a checked radio button leaves it checked, yet still fires
    // the events and plays the sounds.
    m_Checked = true;
    // The group is cleared before the events fire, so handlers do not see two buttons checked by
    // this press.
    if (GetScreen() != nullptr)
        GetScreen()->UncheckRadioGroup(m_Group, this);
    FirePress(event.Button);
    GetSounds().Play("OnClickSound");
}

void cVitrelScreen::UncheckRadioGroup(int32_t group, cVitrelRadioButton* button)
{
    const cClassDescriptor* radio = cVitrelRadioButton::GetClassDescriptor();
    for (int32_t i = 0; i < GetWidgetCount(); ++i)
    {
        cVitrelWidget* widget = GetWidget(i);
        // The class test makes the static_cast below valid, since a screen holds widgets of other
        // kinds too. The pressed button is skipped and stays checked.
        if (widget == button || !widget->GetDescriptor()->IsKindOf(radio))
            continue;
        auto* other = static_cast<cVitrelRadioButton*>(widget);
        if (other->GetGroup() == group)
            other->SetChecked(false);
    }
}
