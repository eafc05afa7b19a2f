// cCreditsScreen ("CreditsScreen"): the credits rolling up the screen. "Inf/Vitrel/CreditsText.inf" is read
// once when the registry starts: its publishers' logos and links, then their groups' headings, names,
// pictures and spaces become one list of items (spaces, pictures, headings, lines) whose heights add up to
// the list's height. Shown, the list starts five seconds' worth of scrolling below the top and moves up at
// "ScrollSpeed" (30 pixels a second when missing or not positive), fading in over a second; five seconds
// after it has passed, or on "Back" or "Back2", it fades out and "MainMenu" follows. A file without
// "Credits", or with "Open" 0, gives no items: the screen leaves ten seconds after it showed. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Libs/Objects/ObjectRef.h"
#include "Libs/Runtime/String.h"
#include "Libs/Runtime/Vector.h"
#include "Libs/Scene/TSprite.h"
#include "Source/UI/Dialog/Dialog.h"

inline constexpr const char* kCreditsFile = "Inf/Vitrel/CreditsText.inf";

class cTextRenderer;

class cCreditItem
{
public:
    virtual ~cCreditItem() = default;
    // Width and height in pixels.
    virtual tVec2 GetSize() = 0;
    // Top-left corner at the position; alpha 0..1; the time is the scrolling's (unused by every kind).
    virtual void Draw(tVec2 position, float alpha, float time, bool dropShadow) = 0;
};

class cCreditSpace : public cCreditItem
{
public:
    explicit cCreditSpace(float height) : m_Height(height) {}
    tVec2 GetSize() override { return tVec2{0.0f, m_Height}; }
    void Draw(tVec2, float, float, bool) override {}

private:
    float m_Height;
};

class cCreditPicture : public cCreditItem
{
public:
    explicit cCreditPicture(const cString& file);
    tVec2 GetSize() override;
    void Draw(tVec2 position, float alpha, float time, bool dropShadow) override;
    const cString& GetFile() const { return m_File; }

private:
    cString m_File;
    tRefPtr<cTSprite> m_Sprite;
};

// A text of the list in a font: a heading in (255, 225, 200), a line in white. Measured wrapped at 1024 and
// centred, so a text up to the screen's width measures 1024 wide and is drawn centred on it. The size is
// measured once and kept (a frame of a long list measures nothing); the draw sets the wrap and the
// centring itself.
class cCreditText : public cCreditItem
{
public:
    cCreditText(cVitrelScreen* screen, const cString& text, const cString& font, uint32_t rgb);
    tVec2 GetSize() override;
    void Draw(tVec2 position, float alpha, float time, bool dropShadow) override;
    const cString& GetText() const { return m_Text; }
    const cString& GetFont() const { return m_Font; }
    uint32_t GetRgb() const { return m_Rgb; }
    // The text the last draw laid out ("#d#" first with the shadow).
    const cWString& GetDrawnText() const { return m_Drawn; }
    // Texts measured in the process so far.
    static int64_t GetMeasurements();

private:
    cTextRenderer* Renderer() const;
    void SetLayout(cTextRenderer& renderer) const;

    cVitrelScreen* m_Screen;
    cString m_Text;
    cString m_Font;
    uint32_t m_Rgb;
    cWString m_Drawn;
    tVec2 m_Size;
    bool m_Measured = false;
};

class cCreditHeading : public cCreditText
{
public:
    cCreditHeading(cVitrelScreen* screen, const cString& text, const cString& font) : cCreditText(screen, text, font, 0xFFE1C8u) {}
};

class cCreditLine : public cCreditText
{
public:
    cCreditLine(cVitrelScreen* screen, const cString& text, const cString& font) : cCreditText(screen, text, font, 0xFFFFFFu) {}
};

class cCreditsScreen : public cDialog
{
public:
    static constexpr float kDefaultScrollSpeed = 30.0f;

    explicit cCreditsScreen(const cString& name);
    ~cCreditsScreen() override;

    // Reads the file into the items (the old ones go); a file that cannot be read gives none.
    void LoadCredits(const cString& file = cString(kCreditsFile));
    void ClearCredits();

    void OnShow();
    void OnFrame();
    void OnBack();
    // The clock given in seconds (the process clock by the handlers).
    void Begin(float now);
    void Advance(float now);

    int32_t GetItemCount() const { return int32_t(m_Items.size()); }
    cCreditItem* GetItem(int32_t index) const { return m_Items[size_t(index)].get(); }
    float GetTotalHeight() const { return m_TotalHeight; }
    float GetScrollSpeed() const { return m_ScrollSpeed; }
    float GetFade() const { return m_Fade; }
    int32_t GetState() const { return m_State; }
    bool GetDropShadow() const { return m_DropShadow; }
    int32_t GetImageIndex() const { return m_ImageIndex; }
    // Items drawn since the screen was made (the benchmark's counter).
    int64_t GetItemsDrawn() const { return m_Drawn; }
    // Where the last frame put each drawn item, in order.
    const std::vector<std::pair<int32_t, tVec2>>& GetLastPlaces() const { return m_LastPlaces; }

private:
    void AddPublisher(class cInfSection* info, class cInfSection* list);
    void Add(cCreditItem* item) { m_Items.emplace_back(item); }

    std::vector<std::unique_ptr<cCreditItem>> m_Items;
    float m_TotalHeight = 0.0f;
    float m_StartTime = 0.0f;
    float m_LastFrameTime = 0.0f;
    int32_t m_State = 0;
    float m_Fade = 0.0f;
    std::vector<float> m_ImageTimes;
    float m_ImageTimer = 0.0f;
    int32_t m_ImageIndex = 0;
    cString m_ScreenNames[3];
    cString m_Music;
    cString m_Sound;
    bool m_DropShadow = false;
    float m_ScrollSpeed = kDefaultScrollSpeed;
    int64_t m_Drawn = 0;
    size_t m_FirstShown = 0;
    float m_HeightAbove = 0.0f;
    std::vector<std::pair<int32_t, tVec2>> m_LastPlaces;
};
