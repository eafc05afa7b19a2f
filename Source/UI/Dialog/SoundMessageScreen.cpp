/*
 * Shows the text of sound messages in a widget and, just before the scene's view is drawn, paints
 * a full bar behind it as a backdrop sized to that widget.
 */
#include "Source/UI/Dialog/SoundMessageScreen.h"

#include "Libs/Interface/VitrelScene.h"
#include "Libs/Interface/VitrelText.h"
#include "Libs/Interface/VitrelWidget.h"

namespace
{
constexpr uint32_t kSoundMessageBackdrop = 0x80000000u;
} // namespace

cSoundMessageScreen::cSoundMessageScreen(const cString& name)
    : cDialog(name), m_Backdrop(20.0f, 1.0f, 0xFFFFFFFFu, 100.0f, -1.0f)
{
    m_Backdrop.SetDirection(cHPBar2d::kFromLeft);
    m_Backdrop.SetColour(kSoundMessageBackdrop, true);
    m_Backdrop.SetMax(1.0f);
    m_Backdrop.SetValue(1.0f);
    m_Backdrop.BuildSprite();
    AddWidgetHandler<&cSoundMessageScreen::DrawBackdrop>("MainScene2d_2", kVitrelSceneEventViewBegun);
    SetSoundMessageText(this);
}

cSoundMessageScreen::~cSoundMessageScreen()
{
    // Clears the seam only if it still points here, so a screen that has since taken over keeps
    // it.
    if (GetSoundMessageText() == this)
        SetSoundMessageText(nullptr);
}

void cSoundMessageScreen::SetText(const cWString& text)
{
    cSoundMessageText::SetText(text);
    if (auto* widget = dynamic_cast<cVitrelText*>(FindWidget("Text")))
        widget->SetText(text);
}

void cSoundMessageScreen::DrawBackdrop()
{
    if (!m_BackdropEnabled)
        return;
    auto* text = dynamic_cast<cVitrelText*>(FindWidget("Text"));
    if (text == nullptr || text->GetText().IsEmpty())
        return;
    m_Backdrop.SetDirection(cHPBar2d::kFromLeft);
    // A text at 100, 50 sized 200 by 30 gets a box at 90, 42 sized 220 by 50, ending at 310 and
    // 92.
    m_Backdrop.SetPosition(text->GetLeft() - 10.0f, text->GetTop() - 8.0f);
    m_Backdrop.SetSize(text->GetWidth() + 20.0f, text->GetHeight() + 20.0f);
    m_Backdrop.Update();
    m_Backdrop.Draw();
    ++m_BackdropDraws;
}
