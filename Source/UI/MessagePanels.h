// The two text panels of "InGameUI2". cMessagePanel, the window a level script opens ("ShowMessage"): a
// scrolled long text whose inline "#image=NAME#" markers become pictures, one shown at a time beside the
// reading line, and an OK button; it posts message 0 (OK) and 1 (reading time over) under cHUDPanel's class
// id with its text. cShortMessagePanel, the list of short notices: at most 25 lines, oldest first, each
// gone 20 seconds (of "GameLogicConst" while "InGameUI2" shows) after it came. Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/String.h"
#include "Libs/Runtime/WString.h"
#include "Source/Game/Game/HudPanels.h"

class cVitrelImage;
class cVitrelLongText;
class cVitrelText;

// A picture of the message text: where in the text (pixels from its top) and its name.
struct cMessagePictureAnchor
{
    int32_t Position = 0;
    cString Picture;
};

class cMessagePanel : public cHUDMessagePanel
{
public:
    static constexpr float kReadingTime = 10.0f;
    static constexpr float kReadingRate = 2.0f;

    // The widget names on "InGameUI2"; the panel starts hidden with its picture hidden.
    cMessagePanel(const cString& background, const cString& image, const cString& text, const cString& button);
    ~cMessagePanel() override;

    // Opens the window with the text (markers included) and starts the reading time afresh.
    bool ShowMessage(const cString& text) override;
    // Shows or hides the background, the text, the picture and the button together.
    void SetVisible(bool visible) override;
    // Hidden without a notice; the reading time stops.
    void Reset() override;

    void SetMessageText(const cString& text);
    void AddPictureAnchor(int32_t position, const cString& picture);
    // Shows the picture nearest the reading line (the middle of the shown part), or none.
    void PickPicture();
    void OnOkPressed();
    void OnReadingTime(float elapsed);

    void OnButtonReleased() override { OnOkPressed(); }
    void OnTextRepeat() override { PickPicture(); }

    const cString& GetMessageText() const { return m_MessageText; }
    float GetElapsed() const { return m_Elapsed; }
    float GetLimit() const { return m_Limit; }
    bool IsReading() const { return m_Reading; }
    int32_t GetAnchorCount() const { return m_Anchors.GetCount(); }
    const cMessagePictureAnchor& GetAnchor(int32_t i) const { return *m_Anchors[i]; }
    // The anchor whose picture shows, or -1.
    int32_t GetChosenAnchor() const { return m_Chosen; }
    cVitrelLongText* GetLongText() const { return m_LongText; }

private:
    void DropAnchors();
    void PostWithText(int32_t number);
    void StopReading();
    int32_t TextHeight() const;

    cString m_MessageText;
    float m_Elapsed = 0.0f;
    float m_Limit = 0.0f;
    bool m_Reading = false;
    int32_t m_Chosen = -1;
    cVitrelLongText* m_LongText = nullptr;
    cVitrelImage* m_Picture = nullptr;
    tPtrArray<cMessagePictureAnchor*> m_Anchors{1};
};

struct cShortMessageLine
{
    cWString Text;
    // Whole seconds since the line came.
    int32_t Age = 0;
};

class cShortMessagePanel : public cHUDPanel
{
public:
    static constexpr int32_t kLines = 25;
    static constexpr int32_t kLifetime = 20;
    static constexpr float kAgeRate = 1.0f;

    // The text widget's name on "InGameUI2" ("ShortMsgPanel"); ages while that screen shows.
    explicit cShortMessagePanel(const cString& widget);
    ~cShortMessagePanel() override;

    void OnFrame() override {}
    void Reset() override { Clear(); }

    void AddMessageLine(const cWString& line);
    void Clear();
    void OnScreenShown();
    void OnScreenHidden();
    void OnAgeTick(float elapsed);

    int32_t GetCount() const { return m_Count; }
    int32_t GetHead() const { return m_Head; }
    // The i-th line held, oldest first.
    const cShortMessageLine& GetLine(int32_t i) const { return m_Lines[(m_Head + i) % kLines]; }
    // What the widget shows: each line and "\n".
    const cWString& GetShownText() const { return m_Shown; }
    cVitrelText* GetTextWidget() const { return m_TextWidget; }

private:
    void RebuildText();

    cString m_WidgetName;
    cVitrelText* m_TextWidget = nullptr;
    cShortMessageLine m_Lines[kLines];
    int32_t m_Head = 0;
    int32_t m_Count = 0;
    cWString m_Shown;
};
