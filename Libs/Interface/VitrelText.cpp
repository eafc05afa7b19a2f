/*
 * Draws marked-up text through the screen's shared renderer and animates its highlight, fade-in
 * and typing. Draw advances the blend and the typed count by the time since the last draw, then
 * runs one or two DrawPass calls, which work out the alpha and the string to show. Activation
 * resets the animation state, and m_LastAnimTime set to kNoAnimTime tells the next Draw that no
 * earlier time exists. The measuring methods share PrepareRenderer with drawing, so both use the
 * same font setup, alignment and width.
 */
#include "Libs/Interface/VitrelText.h"

#include <algorithm>
#include <cmath>

#include "Libs/Interface/TextRenderer.h"
#include "Libs/Interface/VitrelScreen.h"
#include "Libs/Interface/VitrelWidget.h"
#include "Libs/Interface/VitrelWidgetText.h"
#include "Libs/Objects/InfFile.h"
#include "Libs/Objects/Scheduler.h"

namespace
{
constexpr char16_t kGreyCode[] = u"#c192,192,192,255#";
constexpr char16_t kWhiteCode[] = u"#c255,255,255,255#";
constexpr char16_t kCursorCode[] = u"|#c0,0,0,0#";
constexpr char16_t kShadowCode[] = u"#d255#";

template <size_t N>
void AppendCode(cWString& out, const char16_t (&code)[N])
{
    // N counts the literal's terminating null, which must not end up inside the text.
    out.AppendChars(code, int32_t(N - 1));
}

uint8_t Channel(uint32_t argb, int shift) { return uint8_t(argb >> shift); }

uint32_t WithAlpha(uint32_t argb, int32_t alpha)
{
    // Clamped before the shift, so an alpha such as 300 becomes 255 instead of losing its high
    // bits.
    return (argb & 0x00FFFFFFu) | uint32_t(std::clamp(alpha, 0, 255)) << 24;
}

// Each channel mixed as fractions, truncated back to bytes.
uint32_t BlendColors(uint32_t normal, uint32_t over, float blend)
{
    uint32_t out = 0;
    // The loop covers all four bytes, so alpha is blended along with the colours. A channel going
    // from 0 to 200 is at about 50 when the blend is 0.25.
    for (int shift = 0; shift < 32; shift += 8)
    {
        const float a = float(Channel(normal, shift)) * (1.0f / 255.0f);
        const float b = float(Channel(over, shift)) * (1.0f / 255.0f);
        const float mixed = (blend * b + (1.0f - blend) * a) * 255.0f;
        out |= uint32_t(std::clamp(int32_t(mixed), 0, 255)) << shift;
    }
    return out;
}

// Walks a text as the typed-out effect counts it: each "#" toggles a code, characters outside a code
// (and a code's closing "#") count one.
struct tTypedWalk
{
    const cWString& Text;
    cWString& Out;
    int32_t Next = 0;
    int32_t Count = 0;
    bool InCode = false;

    // Appends characters while the count stays below the limit; false once the text's end is reached.
    bool AppendWhileBelow(float limit)
    {
        // The count stands still inside a code, so a code once begun is copied up to its closing
        // "#" and never cut in half by the limit.
        while (float(Count) < limit && Next < Text.GetLength())
        {
            const char16_t c = Text[Next++];
            Out.AppendChar(c);
            if (c == u'#')
                InCode = !InCode;
            if (!InCode)
                ++Count;
        }
        return Next < Text.GetLength();
    }
};
} // namespace

cVitrelText::cVitrelText(cInfSection& section, cVitrelScreen* screen, int32_t index)
    : cVitrelWidget(section, screen, index)
{
    if (cInfEntry* entry = section.FindEntry("Text"))
        m_Text = cWString(VitrelValueText(*entry).GetText());
    m_Color = ReadVitrelColor(section.FindEntry("Color"));
    // Falls back to the normal colour, which therefore has to be read first; without the key the
    // highlight does not change the colour.
    m_MouseOverColor = ReadVitrelColor(section.FindEntry("MouseOverColor"), m_Color);
    if (cInfEntry* entry = section.FindEntry("Align"))
        m_Align = entry->GetValueAsInt(0);
    if (cInfEntry* entry = section.FindEntry("Font"))
        m_Font = VitrelValueText(*entry);
    m_MouseOverFont = m_Font;
    if (cInfEntry* entry = section.FindEntry("MouseOverFont"))
        m_MouseOverFont = VitrelValueText(*entry);
    if (cInfEntry* entry = section.FindEntry("Fade"))
        m_Fade = entry->GetValueAsInt(0);
    if (cInfEntry* entry = section.FindEntry("CursorSpeed"))
        m_CursorSpeed = entry->GetNumber(0);
    if (cInfEntry* entry = section.FindEntry("DropShadow"))
        m_DropShadow = entry->GetValueAsInt(0) != 0;
    GetSoundList().AddFromKey("OnClickSound", section);
    // A text without a tooltip lets the mouse through to what lies below, whatever the layout says.
    SetTransparent(GetToolTip() == nullptr || GetToolTip()->GetText().IsEmpty());
}

cVitrelText::~cVitrelText() = default;

void cVitrelText::OnActivate()
{
    cVitrelWidget::OnActivate();
    if (m_Fade == 1 || m_Fade == 2)
        m_FadeAlpha = 0;
    m_TypedCount = 0.0f;
    m_MouseOverBlend = 0.0f;
    // Marks the next Draw as the first one, so the time spent hidden is not typed out at once.
    m_LastAnimTime = kNoAnimTime;
}

void cVitrelText::OnDeactivate() { cVitrelWidget::OnDeactivate(); }

void cVitrelText::Activate()
{
    // Showing a text that is already visible must not restart its typing or highlight.
    if (IsVisible())
        return;
    m_TypedCount = 0.0f;
    m_MouseOverBlend = 0.0f;
    cVitrelWidget::Activate();
}

void cVitrelText::OnMouseEvent(cVitrelInputEvent event)
{
    if (!IsEnabled())
        return;
    // The base runs first, so the mouse-over flag and its events are up to date before the button
    // events. A left press fires 5 and then 11. While the text is disabled even enter and leave
    // are dropped, so the flag keeps its value.
    cVitrelWidget::OnMouseEvent(event);
    if (event.Kind == kVitrelMouseDown)
        FireEvent(4);
    else if (event.Kind == kVitrelMousePressed)
    {
        GetSounds().Play("OnClickSound");
        FireEvent(5);
    }
    else if (event.Kind == kVitrelMouseReleased)
        FireEvent(6);
    if (const int32_t own = VitrelButtonEvent(event.Kind, event.Button); own >= 0)
        FireEvent(own);
}

int32_t cVitrelText::CountTypedCharacters(const cWString& text)
{
    int32_t count = 0;
    bool inCode = false;
    // For "#c1#ab" the result is 3: one for the closing "#", then one each for a and b.
    for (int32_t i = 0; i < text.GetLength(); ++i)
    {
        if (text[i] == u'#')
            inCode = !inCode;
        if (!inCode)
            ++count;
    }
    return count;
}

void cVitrelText::BuildTypedOutText(const cWString& text, float count, cWString& out)
{
    tTypedWalk walk{text, out};
    // The newest two characters get codes of their own. For "abcdefgh" and a count of 5, abc goes
    // out as it is, d follows the grey code, e the white one, then come the cursor and fgh.
    bool more = count - 2.0f <= 0.0f || walk.AppendWhileBelow(count - 2.0f);
    AppendCode(out, kGreyCode);
    more = more && walk.AppendWhileBelow(count - 1.0f);
    AppendCode(out, kWhiteCode);
    more = more && walk.AppendWhileBelow(count);
    // Once the walk has used up the text there is no remainder, so no cursor is added.
    if (!more)
        return;
    AppendCode(out, kCursorCode);
    out.AppendChars(text.GetText() + walk.Next, text.GetLength() - walk.Next);
}

cTextRenderer* cVitrelText::PrepareRenderer(const cString& font) const
{
    cTextRenderer* renderer = GetScreen() != nullptr ? GetScreen()->GetTextRenderer() : nullptr;
    if (renderer == nullptr)
        return nullptr;
    // The renderer is shared, so font, alignment and width are set for each use instead of relying
    // on what the last user left.
    renderer->SelectFont(font);
    renderer->SetAlignment(m_Align);
    renderer->SetWrapWidth(GetWidth());
    return renderer;
}

int32_t cVitrelText::MeasureLines()
{
    cTextRenderer* renderer = PrepareRenderer(m_Font);
    if (renderer == nullptr)
        return 0;
    renderer->MeasureMarkedUpText(GetText());
    return renderer->GetLineCount();
}

int32_t cVitrelText::MeasureLinesUpTo(int32_t n)
{
    cTextRenderer* renderer = PrepareRenderer(m_Font);
    if (renderer == nullptr)
        return 0;
    const cWString& text = GetText();
    // Testing n against the length first keeps n + 1 from overflowing. A negative n measures an
    // empty text, 4 measures five characters, and an n past the end the whole text.
    const int32_t count = n < 0 ? 0 : n >= text.GetLength() ? text.GetLength() : n + 1;
    renderer->MeasureMarkedUpText(count == text.GetLength() ? text : text.Left(count));
    return renderer->GetLineCount();
}

int32_t cVitrelText::LayOutInPlace()
{
    cTextRenderer* renderer = PrepareRenderer(m_Font);
    if (renderer == nullptr)
        return 0;
    renderer->LayoutMarkedUpText(GetText(), GetLeft(), GetTop(), true, 0, 10000);
    return renderer->GetLineCount();
}

void cVitrelText::DrawPass(cTextRenderer& renderer, const cString& font, uint32_t color)
{
    renderer.SelectFont(font);
    if (m_Fade == 1 || m_Fade == 2)
    {
        // Ten more a pass until the colour's own alpha, which then holds.
        const int32_t a = m_FadeAlpha + kFadeStep;
        // The step is taken per pass, not per time, so fading follows the drawing rate. With a
        // colour alpha of 255 the passes use 10, 20 and so on to 250; the next would be 260, so
        // the colour's alpha is used.
        if (a < int32_t(Channel(m_Color, 24)))
        {
            m_FadeAlpha = a;
            color = WithAlpha(color, a);
        }
    }
    const float opacity = GetScreen() != nullptr ? GetScreen()->GetOpacity() : 1.0f;
    renderer.SetColor(WithAlpha(color, int32_t(float(Channel(color, 24)) * opacity)));
    const cWString* shown = &m_Text;
    // Texts shorter than three characters are shown whole at once. When the count reaches the
    // total, the plain text is drawn without the typing codes.
    const bool typing = m_Fade == 3 && m_Text.GetLength() >= 3 && m_TypedCount < float(CountTypedCharacters(m_Text));
    if (typing || m_DropShadow)
    {
        m_Shown.GetBufferSetLength(0);
        if (m_DropShadow)
            AppendCode(m_Shown, kShadowCode);
        if (typing)
            BuildTypedOutText(m_Text, m_TypedCount, m_Shown);
        else
            m_Shown.AppendString(m_Text);
        shown = &m_Shown;
    }
    renderer.LayoutMarkedUpText(*shown, GetLeft(), GetTop(), false, 0, 10000);
}

void cVitrelText::Draw()
{
    cVitrelWidget::Draw();
    const float t = GetTimeManager()->GetTime(kAnimLogicDomain);
    const bool first = m_LastAnimTime == kNoAnimTime;
    // On the first draw the difference is over 1000 and is cut to 1, enough to take the blend
    // straight to its end value. Otherwise a step of 0.05 raises the blend by 0.5 or lowers it by
    // 0.25.
    const float step = std::min(t - m_LastAnimTime, kLongestStep);
    if (IsMouseOver())
        m_MouseOverBlend = std::min(m_MouseOverBlend + kBlendRise * step, 1.0f);
    else
        m_MouseOverBlend = std::max(m_MouseOverBlend - kBlendFall * step, 0.0f);
    m_LastAnimTime = t;
    // One character per tenth of the cursor speed; the first draw after an activation types nothing
    // (its step stands for the whole time the text was away).
    if (m_Fade == 3 && !first && step > 0.0f)
    {
        const float total = float(CountTypedCharacters(m_Text));
        // At a cursor speed of 0.3 a step of 0.03 types one character. A speed of zero or less
        // completes the text at once, which also avoids the division.
        m_TypedCount = m_CursorSpeed > 0.0f ? std::min(m_TypedCount + step * 10.0f / m_CursorSpeed, total) : total;
    }
    cTextRenderer* renderer = m_Text.IsEmpty() ? nullptr : PrepareRenderer(m_Font);
    if (renderer != nullptr)
    {
        // Exact comparison works here because the min and max above store precisely 0 and 1 at the
        // ends.
        if (m_MouseOverBlend == 0.0f)
            DrawPass(*renderer, m_Font, m_Color);
        else if (m_MouseOverBlend == 1.0f)
            DrawPass(*renderer, m_MouseOverFont, m_MouseOverColor);
        else if (m_Font == m_MouseOverFont)
            DrawPass(*renderer, m_Font, BlendColors(m_Color, m_MouseOverColor, m_MouseOverBlend));
        else
        {
            // Two fonts cannot be mixed in one pass, so the normal text is drawn in full and the
            // highlight over it, with its alpha scaled by the blend.
            DrawPass(*renderer, m_Font, m_Color);
            DrawPass(*renderer, m_MouseOverFont,
                     WithAlpha(m_MouseOverColor, int32_t(float(Channel(m_MouseOverColor, 24)) * m_MouseOverBlend)));
        }
    }
    FireEvent(kVitrelEventAfterDraw);
}
