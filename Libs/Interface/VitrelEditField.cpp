/*
 * Edits a single line of text from key, character and focus events and draws it with a blinking
 * cursor. Typing and deleting work on a byte string copied from m_Text, write it back and call
 * Recompute, so that the drawn cursor offset stays in step with m_Cursor. Gaining the focus saves
 * the text; Enter, or losing the focus with a changed text, commits it to the history, and Escape
 * puts the saved text back. A timer registered by the constructor drives the blink.
 */
#include "Libs/Interface/VitrelEditField.h"

#include <charconv>
#include <string>

#include "Libs/Interface/TextRenderer.h"
#include "Libs/Interface/Vitrel.h"
#include "Libs/Interface/VitrelScreen.h"
#include "Libs/Interface/VitrelWidgetText.h"
#include "Libs/Objects/InfFile.h"
#include "Libs/Objects/Scheduler.h"
#include "Libs/Runtime/WString.h"

QV_DEFINE_DESCRIPTOR(cVitrelEditField, cObject, NotCreatable)

namespace
{
constexpr const char* kInterfaceDomain = "Interface";

std::string Bytes(const cString& text) { return std::string(text.GetText(), size_t(text.GetLength())); }

// One byte a character, widened as it stands.
cWString Widened(const std::string& text)
{
    std::u16string wide;
    // The cast to uint8_t keeps bytes from 0x80 up from being sign-extended where char is signed:
    // 0xE9 becomes U+00E9, not U+FFE9.
    for (char c : text)
        wide += char16_t(uint8_t(c));
    return cWString(wide.c_str());
}

// kBackspace is compared with control-character events, the other codes with key-press events.
enum : int32_t
{
    kKeyEnter = 13,
    kKeyEscape = 27,
    kKeyEnd = 35,
    kKeyHome = 36,
    kKeyLeft = 37,
    kKeyUp = 38,
    kKeyRight = 39,
    kKeyDelete = 46,
    kBackspace = 8,
};
} // namespace

cVitrelEditField::cVitrelEditField(cInfSection& section, cVitrelScreen* screen, int32_t index)
    : cVitrelWidget(section, screen, index)
{
    if (cInfEntry* entry = section.FindEntry("MaxLength"))
        m_MaxLength = entry->GetValueAsInt(0);
    if (cInfEntry* entry = section.FindEntry("Font"))
        m_Font = VitrelValueText(*entry);
    if (cInfEntry* entry = section.FindEntry("ValidChars"))
        m_ValidChars = VitrelValueText(*entry);
    if (cInfEntry* entry = section.FindEntry("DefaultText"))
        m_DefaultText = VitrelValueText(*entry);
    if (cInfEntry* entry = section.FindEntry("Align"))
        m_Align = entry->GetValueAsInt(0);
    if (cInfEntry* entry = section.FindEntry("RetainsInputFocus"))
        m_RetainsInputFocus = entry->GetValueAsInt(0) != 0;
    m_Color = ReadVitrelColor(section.FindEntry("Color"));
    m_BlinkCounter = 0;
    m_Text = m_DefaultText;
    m_Cursor = m_Text.GetLength();
    // Measuring selects m_Font, so the font entry has to be read before this point.
    m_CursorX = MeasureWidth(m_Text, m_Cursor);
    m_Editing = false;
    GetSoundList().AddFromKey("OnKeyDownSound", section);
    std::vector<tVitrelRect>& rects = GetLayout().GetRects();
    // The conditional yields a temporary copy, so the vector may grow while its own first element
    // is being appended. In a layout without rectangles the appended one is also the main
    // rectangle.
    rects.push_back(rects.empty() ? tVitrelRect{} : rects[0]);
    m_TextRect = int32_t(rects.size()) - 1;
    UpdateTextRect();
    m_HistoryPos = 0;
    // A missing or zero MaxLength means that typing is limited by the width of the main rectangle
    // instead of a character count.
    m_WidthLimited = m_MaxLength == 0;
    GetTimeManager()->AddTimer(kInterfaceDomain, 50.0f, 2, this, &cVitrelEditField::BlinkTick);
}

// The blink timer calls a member of this object, so it must be gone before the object is.
cVitrelEditField::~cVitrelEditField() { GetTimeManager()->RemoveTimers(this); }

// The renderer comes from the screen and may have another font selected, so the field's font is
// selected on each request. The result is null without a screen or renderer, and callers check for
// it.
cTextRenderer* cVitrelEditField::SelectedRenderer() const
{
    cTextRenderer* renderer = GetScreen() != nullptr ? GetScreen()->GetTextRenderer() : nullptr;
    if (renderer != nullptr)
        renderer->SelectFont(m_Font);
    return renderer;
}

float cVitrelEditField::MeasureWidth(const cString& text, int32_t characters) const
{
    cTextRenderer* renderer = SelectedRenderer();
    return renderer != nullptr ? renderer->MeasurePlainText(Widened(Bytes(text)), characters) : 0.0f;
}

void cVitrelEditField::Recompute() { m_CursorX = MeasureWidth(m_Text, m_Cursor); }

void cVitrelEditField::UpdateTextRect()
{
    std::vector<tVitrelRect>& rects = GetLayout().GetRects();
    if (m_TextRect < 0 || size_t(m_TextRect) >= rects.size())
        return;
    rects[size_t(m_TextRect)].w = MeasureWidth(m_Text, 1000);
    cTextRenderer* renderer = SelectedRenderer();
    const float size = renderer != nullptr ? renderer->GetFontSize(m_Font) : 0.0f;
    // An unknown font has no height: the rectangle is then flat.
    rects[size_t(m_TextRect)].h = size > 0.0f ? size + 1.0f : 0.0f;
    MarkScreenDirty();
}

// Saving the text as well makes it the one Escape returns to and keeps a later focus loss from
// counting it as an edit. The text is taken as given, without the checks of OnCharacter.
void cVitrelEditField::SetWidgetText(const cString& text)
{
    m_Text = text;
    m_SavedText = text;
    UpdateTextRect();
    m_Cursor = m_Text.GetLength();
    Recompute();
}

bool cVitrelEditField::IsValidChar(uint8_t character) const
{
    if (m_ValidChars.IsEmpty())
        return true;
    return Bytes(m_ValidChars).find(char(character)) != std::string::npos;
}

// The counter runs from 0 to 32 and wraps; Draw shows the cursor for counts 0 to 10 and hides it
// for 11 to 32.
void cVitrelEditField::BlinkTick(float)
{
    if (++m_BlinkCounter >= kBlinkPeriod)
        m_BlinkCounter = 0;
}

void cVitrelEditField::Commit()
{
    // Only a repeat of the newest entry is skipped; an older equal text is stored again.
    if (m_History.empty() || !(m_History.back() == m_Text))
        m_History.push_back(m_Text);
    // One past the newest entry, so the next up arrow recalls that entry first.
    m_HistoryPos = int32_t(m_History.size());
    // With the saved text brought up to date, a focus loss after Enter finds no change and does
    // not commit again.
    m_SavedText = m_Text;
}

void cVitrelEditField::OnKey(int32_t key)
{
    std::string text = Bytes(m_Text);
    // The cursor stands between characters: 0 is before the first one, length is after the last.
    const int32_t length = int32_t(text.size());
    cVitrel* root = cVitrel::Instance();
    switch (key)
    {
    case kKeyEnter:
        Commit();
        FireEvent(33);
        if (!m_RetainsInputFocus && root != nullptr)
            root->SetInputFocus(nullptr);
        break;
    case kKeyEscape:
        // Restored before the focus is given up, so the focus loss sees an unchanged text and
        // commits nothing.
        m_Text = m_SavedText;
        FireEvent(36);
        if (root != nullptr)
            root->SetInputFocus(nullptr);
        break;
    case kKeyEnd:
        m_Cursor = length;
        Recompute();
        break;
    case kKeyHome:
        m_Cursor = 0;
        Recompute();
        break;
    case kKeyLeft:
        if (m_Cursor > 0)
        {
            --m_Cursor;
            Recompute();
        }
        break;
    case kKeyRight:
        if (m_Cursor < length)
        {
            ++m_Cursor;
            Recompute();
        }
        break;
    case kKeyUp:
        if (!m_History.empty())
        {
            // With three entries and the position at 3, repeated presses recall entries 2, 1 and
            // 0, then wrap to 2.
            if (--m_HistoryPos < 0)
                m_HistoryPos = int32_t(m_History.size()) - 1;
            m_Text = m_History[size_t(m_HistoryPos)];
            m_Cursor = m_Text.GetLength();
            Recompute();
        }
        break;
    case kKeyDelete:
        if (m_Cursor < length)
        {
            text.erase(size_t(m_Cursor), 1);
            m_Text = cString(text.c_str());
            Recompute();
        }
        break;
    default:
        break;
    }
    // Fires for keys the switch ignores too, and after the confirm or cancel event.
    FireEvent(20);
}

void cVitrelEditField::OnCharacter(int32_t code)
{
    // A code above one byte would type its low byte ("#" from U+0123): it is refused.
    const bool oneByte = code >= 32 && code <= 255;
    const uint8_t character = uint8_t(code);
    std::string candidate = Bytes(m_Text);
    // Inserting past the end would throw, so the position is held within the text.
    const size_t at = size_t(std::min<int32_t>(m_Cursor, int32_t(candidate.size())));
    candidate.insert(at, 1, char(character));
    bool accepted = oneByte && character != '#' && character != '"' && character != 0 && IsValidChar(character);
    if (accepted)
    {
        // The width test measures the text with the new character and must stay below the
        // rectangle's width. The length test uses the text before insertion: with MaxLength 8, a
        // character is accepted at length 7 and refused at length 8.
        if (m_WidthLimited)
        {
            const tVitrelRect* rect = GetLayout().GetMainRect();
            accepted = MeasureWidth(cString(candidate.c_str()), int32_t(candidate.size())) < (rect != nullptr ? rect->w : 0.0f);
        }
        else
            accepted = m_Text.GetLength() < m_MaxLength;
    }
    if (accepted)
    {
        GetSounds().Play("OnKeyDownSound");
        m_Text = cString(candidate.c_str());
        ++m_Cursor;
        Recompute();
    }
    FireEvent(20);
}

void cVitrelEditField::OnMouseEvent(cVitrelInputEvent event)
{
    if (!IsEnabled())
        return;
    cVitrelWidget::OnMouseEvent(event);
    switch (event.Kind)
    {
    case kVitrelFocusGained:
        if (cVitrel* root = cVitrel::Instance())
            root->SetFocusedWidget(this);
        m_Editing = true;
        m_SavedText = m_Text;
        m_Cursor = m_Text.GetLength();
        Recompute();
        FireEvent(30);
        break;
    case kVitrelFocusLost:
        m_Editing = false;
        // An unchanged text adds no history entry and fires no commit event; a changed one is
        // committed before either event fires.
        if (!(m_Text == m_SavedText))
        {
            Commit();
            FireEvent(34);
        }
        FireEvent(31);
        break;
    case kVitrelKeyPressed:
        OnKey(event.Key);
        break;
    case kVitrelControlCharacter:
        if (event.Key == kBackspace && m_Cursor > 0)
        {
            std::string text = Bytes(m_Text);
            text.erase(size_t(m_Cursor - 1), 1);
            m_Text = cString(text.c_str());
            --m_Cursor;
            Recompute();
        }
        break;
    case kVitrelCharacter:
        OnCharacter(event.Key);
        break;
    default:
        break;
    }
}

void cVitrelEditField::Draw()
{
    cVitrelWidget::Draw();
    cTextRenderer* renderer = SelectedRenderer();
    const tVitrelRect* rect = GetLayout().GetMainRect();
    if (renderer != nullptr && rect != nullptr)
    {
        // The cursor is drawn at rect->x + m_CursorX, which fits only text that starts at rect->x,
        // so the layout's alignment applies only outside editing.
        renderer->SetAlignment(m_Editing ? 0 : m_Align);
        renderer->SetWrapWidth(rect->w);
        renderer->SetColor(m_Color);
        if (!m_Text.IsEmpty())
            renderer->LayoutMarkedUpText(Widened(Bytes(m_Text)), rect->x, rect->y, false, 0, 10000);
        if (m_Editing && m_BlinkCounter < kCursorShown)
            renderer->LayoutMarkedUpText(cWString(u"|"), rect->x + m_CursorX, rect->y, false, 0, 10000);
        // The renderer is shared, so this field's font, color and alignment are not left behind
        // for the next text drawn.
        renderer->SetFont(0);
        renderer->SetColor(0xFFFFFFFFu);
        renderer->SetAlignment(0);
    }
    FireEvent(kVitrelEventAfterDraw);
}
