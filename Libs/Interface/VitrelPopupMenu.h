// A pop-up menu ("PopupMenu"): an area that, pressed with the right button (any button with
// "LeftButtonWorks"), opens a column of text entries at the pointer. While open it takes every mouse
// message of the interface: moving over an entry hovers it, a press inside chooses it (event 22 with the
// hovered entry, then 31), a press outside, Escape or the loss of the focus closes it without a choice.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Libs/Interface/VitrelWidget.h"

class cVitrelPopupMenu;

enum eVitrelPopupEvent : int32_t
{
    kVitrelPopupPressed = 5,
    kVitrelPopupOpening = 21,
    kVitrelPopupClosed = 22,
    kVitrelPopupFocusGained = 30,
    kVitrelPopupDone = 31,
};

class cVitrelPopupMenuItem
{
public:
    cVitrelPopupMenuItem(const cString& text, cVitrelPopupMenu* menu, uint32_t value)
        : m_Text(text), m_Wide(text.GetText()), m_Menu(menu), m_Value(value)
    {
    }
    // 0 for an empty text; else the font's line height (scaled unless the menu's layout scales).
    int32_t GetHeight() const;
    // 0 for an empty text; else the first 1000 characters measured in the menu's font.
    int32_t GetWidth() const;
    void DrawText(float x, float y, bool hovered) const;

    const cString& GetText() const { return m_Text; }
    uint32_t GetValue() const { return m_Value; }
    cVitrelPopupMenu* GetMenu() const { return m_Menu; }

private:
    cString m_Text;
    cWString m_Wide;
    cVitrelPopupMenu* m_Menu;
    uint32_t m_Value;
};

class cVitrelPopupMenu : public cVitrelWidget
{
public:
    static constexpr float kBoundWidth = 800.0f;
    static constexpr float kBoundHeight = 600.0f;
    static constexpr float kAutoWidthMargin = 10.0f;
    static constexpr int32_t kEscape = 27;

    cVitrelPopupMenu(cInfSection& section, cVitrelScreen* screen, int32_t index);
    ~cVitrelPopupMenu() override;

    void Deactivate() override;
    void OnMouseEvent(cVitrelInputEvent event) override;
    void Draw() override;
    void AddToMouseMap(cVitrelMouseMap& map) override;

    void Open(float x, float y);
    void Close();
    // Once per menu, only with "AutoWidth": the widest entry (at least 10) and 1.
    void ComputeAutoWidth();
    int32_t TotalHeight() const;
    void ClampOpenPosition();
    // Entries change only here, so that the disabled flags stay one per entry.
    void AddItem(const cString& text, uint32_t value, bool disabled = false);
    void RemoveItem(int32_t index);

    int32_t GetItemCount() const { return int32_t(m_Items.size()); }
    const cVitrelPopupMenuItem& GetItem(int32_t i) const { return *m_Items[size_t(i)]; }
    bool IsItemDisabled(int32_t i) const { return m_ItemDisabled[size_t(i)] != 0; }
    void SetItemDisabled(int32_t i, bool disabled) { m_ItemDisabled[size_t(i)] = disabled ? 1 : 0; }
    bool IsOpen() const { return m_Open; }
    int32_t GetHovered() const { return m_Hovered; }
    const tVec2& GetOpenPos() const { return m_OpenPos; }
    float GetMenuWidth() const { return m_Width; }
    const cString& GetFont() const { return m_Font; }
    int32_t GetAlign() const { return m_Align; }
    bool IsLeftButtonWorking() const { return m_LeftButtonWorks; }
    const cVitrelLayout& GetMenuLayout() const { return *m_MenuLayout; }

private:
    bool Inside(int32_t x, int32_t y) const;
    // Forgets the open state: the root's menu, the flag and the hovered entry.
    void Shut();

    float m_Width = 100.0f;
    bool m_Open = false;
    std::unique_ptr<cVitrelLayout> m_MenuLayout;
    tVec2 m_OpenPos = tVec2::Zero;
    int32_t m_Hovered = -1;
    std::vector<std::unique_ptr<cVitrelPopupMenuItem>> m_Items;
    std::vector<uint8_t> m_ItemDisabled;
    bool m_LeftButtonWorks = false;
    bool m_AutoWidth = false;
    bool m_WidthComputed = false;
    cString m_Font{"simple"};
    int32_t m_Align = 0;
};
