// The text widget, kind "Text" (VitrelText.cpp).
#pragma once

#include <cstdint>

#include "Libs/Interface/VitrelWidget.h"
#include "Libs/Runtime/String.h"
#include "Libs/Runtime/WString.h"

class cInfSection;
class cTextRenderer;
class cVitrelScreen;

// The text kind ("Text"; the long text derives from it, the text button owns one): its marked-up text
// in its first rectangle, in a named font and colour, with a highlight that blends colour and font while
// the mouse is over it, an optional drop shadow, and two appearance effects: an alpha fade-in (Fade 1 or
// 2) and a typed-out text with a cursor bar (Fade 3). Transparent exactly when its tooltip is empty.
class cVitrelText : public cVitrelWidget
{
public:
    static constexpr float kBlendRise = 10.0f;
    static constexpr float kBlendFall = 5.0f;
    static constexpr float kLongestStep = 1.0f;
    static constexpr float kNoAnimTime = -1000.0f;
    static constexpr int32_t kFadeStep = 10;

    cVitrelText(cInfSection& section, cVitrelScreen* screen, int32_t index);
    ~cVitrelText() override;

    void OnActivate() override;
    void OnDeactivate() override;
    void Activate() override;
    void OnMouseEvent(cVitrelInputEvent event) override;
    void Draw() override;

    virtual void SetFont(const cString& name) { m_Font = name; }
    virtual const cString& GetFont() const { return m_Font; }
    virtual bool* GetDropShadow() { return &m_DropShadow; }
    virtual void SetFade(int32_t fade) { m_Fade = fade; }
    virtual int32_t* GetFade() { return &m_Fade; }
    virtual void SetText(const cWString& text)
    {
        m_Text = text;
        m_TextStale = false;
        m_TypedCount = 0.0f;
    }
    // ARGB.
    virtual void SetColor(uint32_t argb) { m_Color = argb; }
    virtual void SetMouseOverColor(uint32_t argb) { m_MouseOverColor = argb; }
    // Lines of the text in the widget's font, alignment and width.
    virtual int32_t MeasureLines();
    // Lines of its first n + 1 characters.
    virtual int32_t MeasureLinesUpTo(int32_t n);
    // Lays the text out at the first rectangle's corner without drawing; the number of lines.
    virtual int32_t LayOutInPlace();

    const cWString& GetText() const
    {
        if (m_TextStale)
            JoinText();
        return m_Text;
    }
    void SetTextColor(uint32_t argb) { SetColor(argb); }
    uint32_t GetTextColor() const { return m_Color; }
    uint32_t GetMouseOverColor() const { return m_MouseOverColor; }
    const cString& GetMouseOverFont() const { return m_MouseOverFont; }
    int32_t GetAlign() const { return m_Align; }
    float GetCursorSpeed() const { return m_CursorSpeed; }
    float GetMouseOverBlend() const { return m_MouseOverBlend; }
    float GetTypedCount() const { return m_TypedCount; }
    void SetTypedCount(float count) { m_TypedCount = count; }
    int32_t GetFadeAlpha() const { return m_FadeAlpha; }
    // Appends the text as typed out after count characters (a mark-up code counts as one, at its
    // closing "#").
    static void BuildTypedOutText(const cWString& text, float count, cWString& out);
    // Characters the typed-out effect counts in the text.
    static int32_t CountTypedCharacters(const cWString& text);

protected:
    // A text kept in pieces (the long text's lines) marks its joined text stale and joins it on demand.
    void MarkTextStale() { m_TextStale = true; }
    virtual void JoinText() const {}
    void SetJoinedText(const cWString& text) const
    {
        m_Text = text;
        m_TextStale = false;
    }
    // The shared renderer set up as a draw does: font, alignment, the first rectangle's width.
    cTextRenderer* PrepareRenderer(const cString& font) const;

private:
    void DrawPass(cTextRenderer& renderer, const cString& font, uint32_t color);

    int32_t m_FadeAlpha = 0;
    mutable cWString m_Text;
    mutable bool m_TextStale = false;
    uint32_t m_Color = 0xFFFFFFFFu;
    uint32_t m_MouseOverColor = 0xFFFFFFFFu;
    int32_t m_Align = 0;
    cString m_Font{"simple"};
    cString m_MouseOverFont{"simple"};
    bool m_DropShadow = false;
    int32_t m_Fade = 0;
    float m_TypedCount = 0.0f;
    float m_CursorSpeed = 0.3f;
    float m_MouseOverBlend = 0.0f;
    float m_LastAnimTime = kNoAnimTime;
    // Reused every draw, so a steady frame allocates nothing.
    cWString m_Shown;
};
