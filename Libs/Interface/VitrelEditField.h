// A one-line text entry ("EditField"): while it holds the focus it shows a blinking cursor and edits its
// text with the keys, within its length or width, its valid characters and the refused ones ("#", the
// double quote, 0); Enter confirms (with a history of confirmed texts), Escape cancels, the up arrow
// recalls. Its events: 20 after each key and character, 30/31 focus gained/lost, 33 confirmed, 34
// committed on losing the focus, 36 cancelled.
#pragma once

#include <cstdint>
#include <vector>

#include "Libs/Interface/VitrelWidget.h"

class cTextRenderer;

class cVitrelEditField : public cVitrelWidget
{
public:
    QV_DECLARE_DESCRIPTOR(cVitrelEditField)

    static constexpr int32_t kBlinkPeriod = 33;
    static constexpr int32_t kCursorShown = 11;

    cVitrelEditField(cInfSection& section, cVitrelScreen* screen, int32_t index);
    ~cVitrelEditField() override;

    void OnMouseEvent(cVitrelInputEvent event) override;
    void Draw() override;

    void SetWidgetText(const cString& text);
    void UpdateTextRect();
    bool IsValidChar(uint8_t character) const;
    void BlinkTick(float);

    const cString& GetText() const { return m_Text; }
    const cString& GetSavedText() const { return m_SavedText; }
    int32_t GetCursor() const { return m_Cursor; }
    float GetCursorX() const { return m_CursorX; }
    bool IsEditing() const { return m_Editing; }
    int32_t GetBlinkCounter() const { return m_BlinkCounter; }
    const std::vector<cString>& GetHistory() const { return m_History; }
    int32_t GetTextRect() const { return m_TextRect; }

private:
    cTextRenderer* SelectedRenderer() const;
    float MeasureWidth(const cString& text, int32_t characters) const;
    void Recompute();
    void Commit();
    void OnKey(int32_t key);
    void OnCharacter(int32_t code);

    int32_t m_MaxLength = 0;
    cString m_Font{"simple"};
    cString m_DefaultText;
    int32_t m_Align = 0;
    uint32_t m_Color = 0xFFFFFFFFu;
    bool m_Editing = false;
    int32_t m_BlinkCounter = 0;
    float m_CursorX = 0.0f;
    int32_t m_Cursor = 0;
    cString m_Text;
    cString m_SavedText;
    cString m_ValidChars;
    int32_t m_TextRect = -1;
    bool m_RetainsInputFocus = false;
    bool m_WidthLimited = true;
    std::vector<cString> m_History;
    int32_t m_HistoryPos = 0;
};
