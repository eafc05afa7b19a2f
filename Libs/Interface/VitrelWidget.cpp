/*
 * Builds a widget from its layout section and carries the behaviour the widget kinds share:
 * visibility, mouse state, images, sounds and numbered events. Activate and Deactivate change the
 * visible flag, run the matching hook, mark the screen for redrawing and then pass the change on
 * to the children, which are looked up by name on the screen. Mouse messages update m_MouseOver,
 * from which UpdateStateImage selects the image that Draw shows. Derived kinds extend the virtual
 * methods and call the base for the common part.
 */
#include "Libs/Interface/VitrelWidget.h"

#include <algorithm>
#include <atomic>

#include "Libs/Interface/TextRenderer.h"
#include "Libs/Interface/Vitrel.h"
#include "Libs/Interface/VitrelScreen.h"
#include "Libs/Interface/VitrelWidgetText.h"
#include "Libs/Objects/InfFile.h"
#include "Libs/Scene/Engine.h"
#include "Libs/Scene/TSprite.h"
#include "Platform/System/DebugOutput.h"

namespace
{
// The first entry named exactly so, null when none.
cInfEntry* FindExactEntry(cInfSection& section, const char* key)
{
    for (int32_t i = 0; i < section.GetEntryCount(); ++i)
        if (section.GetEntry(i)->Name == key)
            return section.GetEntry(i);
    return nullptr;
}

bool ReadFlag(cInfSection& section, const char* key, bool fallback)
{
    cInfEntry* entry = section.FindEntry(key);
    return entry != nullptr ? entry->GetValueAsInt(0) != 0 : fallback;
}

// Shared by all widgets, so a missing child is reported once per program run, not at each show or
// hide.
std::atomic<bool> g_ReportedChild{false};

} // namespace

int32_t VitrelButtonEvent(int32_t kind, int32_t button)
{
    // Buttons are the single values 1, 2 and 4, and a combination such as 3 gets no column and
    // yields -1. A press of button 4 takes column 2 and returns 15.
    const int32_t column = button == 1 ? 0 : button == 2 ? 1 : button == 4 ? 2 : -1;
    static constexpr int32_t kClick[3] = {8, 10, 9};
    static constexpr int32_t kPress[3] = {11, 13, 15};
    static constexpr int32_t kRelease[3] = {12, 14, 16};
    if (column < 0)
        return -1;
    switch (kind)
    {
    case kVitrelMouseDown:
        return kClick[column];
    case kVitrelMousePressed:
        return kPress[column];
    case kVitrelMouseReleased:
        return kRelease[column];
    default:
        return -1;
    }
}

uint32_t ReadVitrelColor(const cInfEntry* entry, uint32_t fallback)
{
    if (entry == nullptr)
        return fallback;
    uint32_t channel[4];
    for (int32_t i = 0; i < 4; ++i)
    {
        // Values the entry lacks count as 255, so "255,0,0" becomes the opaque red 0xFFFF0000.
        const int32_t value = i < entry->GetValueCount() ? entry->GetValueAsInt(i) : 255;
        channel[i] = uint32_t(std::clamp(value, 0, 255));
    }
    return (channel[3] << 24) | (channel[0] << 16) | (channel[1] << 8) | channel[2];
}

cString cVitrelWidget::PlaceholderToolTip(const cString& name)
{
    return cString("**** Tooltip noch schreiben! Name:'") + name + cString("' ****");
}

cVitrelWidget::cVitrelWidget(cInfSection& section, cVitrelScreen* screen, int32_t index)
    : m_Name(section.Name), m_Screen(screen), m_Index(index)
{
    m_CapturesMouse = ReadFlag(section, "CapturesMouse", true);
    m_Transparent = ReadFlag(section, "Transparent", false);
    if (cInfEntry* entry = section.FindEntry("TabOrder"))
        m_TabOrder = entry->GetValueAsInt(0);
    if (cInfEntry* entry = section.FindEntry("StaticPressTime"))
        m_StaticPressTime = entry->GetNumber(0);
    m_Enabled = ReadFlag(section, "Enabled", true);
    m_Visible = ReadFlag(section, "Visible", true);
    m_MouseOver = false;
    if (cInfEntry* entry = section.FindEntry("Children"))
        for (int32_t i = 0; i < entry->GetValueCount(); ++i)
            m_Children.push_back(entry->GetValue(i).Text);
    // Matched by exact name, unlike the other keys, which go through FindEntry. Without a screen
    // there is nowhere to register it. The inner call goes to the virtual Click, so a derived kind
    // decides what the shortcut does.
    if (cInfEntry* entry = FindExactEntry(section, "shortcut"); entry != nullptr && m_Screen != nullptr)
        m_Screen->GetShortcuts().Register(std::make_unique<cVitrelShortcut>(*entry),
                                          [this] { return new cVitrelCall(this, [this] { Click(); }); });
    // Copies names and first values in file order, duplicates included; an entry without values
    // gets an empty string, so both halves of a pair can be read.
    for (int32_t i = 0; i < section.GetEntryCount(); ++i)
    {
        const cInfEntry* entry = section.GetEntry(i);
        m_KeyList.emplace_back(entry->Name, entry->GetValueCount() > 0 ? entry->GetValue(0).Text : cString());
    }
    // The sound list, mouse areas and layout have to exist before the lines below use them:
    // AddFromKey fills the list, and PlaceSprites needs the layout.
    m_Sounds = std::make_unique<cVitrelSoundList>();
    m_MouseAreas = std::make_unique<cVitrelMouseAreas>(section, m_Index);
    m_Layout = std::make_unique<cVitrelLayout>(section);
    for (const char* key : {"OnActivateSound", "OnDeActivateSound", "OnMouseOverSound", "OnMouseLeaveSound"})
        m_Sounds->AddFromKey(key, section);
    // Taken after Enabled and Visible are read, so IsStateUnchanged compares later changes with
    // the state given in the layout.
    SaveState();
    cString tip;
    if (cInfEntry* entry = section.FindEntry("ToolTip"))
        tip = VitrelValueText(*entry);
    if (tip == "*")
        tip = PlaceholderToolTip(m_Name);
    // Made even when the text is empty, so an empty text, not a null pointer, means that there is
    // no tooltip.
    m_ToolTip = std::make_unique<cVitrelToolTip>(tip, this);
    m_BackgroundImage = AddImageFromKey(section, "BackgroundImage");
    m_DisableImage = AddImageFromKey(section, "DisableImage");
    m_MouseOverImage = AddImageFromKey(section, "MouseOverImage");
    m_Images.PlaceSprites(*m_Layout);
}

cVitrelWidget::~cVitrelWidget()
{
    // The root must drop its focus references before this object is gone. It may itself no longer
    // exist, hence the check.
    if (cVitrel* root = cVitrel::Instance())
        root->ClearFocusReferences(this);
    m_Images.RemoveImage(m_BackgroundImage);
    m_Images.RemoveImage(m_DisableImage);
    m_Images.RemoveImage(m_MouseOverImage);
}

int32_t cVitrelWidget::AddImageFromKey(cInfSection& section, const cString& key)
{
    cInfEntry* entry = section.FindEntry(key);
    if (entry == nullptr)
        return -1;
    // Only an entry with exactly two values names its image; one or three values give "Default".
    const cString name = entry->GetValueCount() == 2 ? entry->GetValue(1).Text : cString("Default");
    return m_Images.AddImage(entry->GetValue(0).Text, name, 1);
}

int32_t cVitrelWidget::AddImageCopy(const cString& name, const tRefPtr<cTSprite>& sprite)
{
    const int32_t index = m_Images.AddSpriteCopy(name, sprite);
    // Only this name changes which image stands for a state; copies under other names are reached
    // by the returned index.
    if (name == "BackgroundImage")
        m_BackgroundImage = index;
    return index;
}

void cVitrelWidget::ReplaceEventHandler(int32_t event, cEvent::cCallBack* callback)
{
    m_Handlers.SetListener(event, cEventListener::kAnySubId, callback);
}

void cVitrelWidget::MarkScreenDirty()
{
    if (m_Screen != nullptr)
        m_Screen->MarkDirty();
}

void cVitrelWidget::UpdateSprites() { m_Images.PlaceSprites(*m_Layout); }

void cVitrelWidget::OnActivate()
{
    FireEvent(kVitrelEventActivated);
    m_Sounds->Play("OnActivateSound");
    MarkScreenDirty();
}

void cVitrelWidget::OnDeactivate()
{
    FireEvent(kVitrelEventDeactivated);
    m_Sounds->Play("OnDeActivateSound");
    MarkScreenDirty();
    // Cleared here so that a widget hidden under the pointer does not come back highlighted; it
    // does not wait for a leave message.
    m_MouseOver = false;
}

void cVitrelWidget::Deactivate()
{
    if (!m_Visible)
        return;
    // Set before the hook and the children run: handlers already see the widget as hidden, and a
    // child that lists this widget as its own child finds it done and stops the recursion.
    m_Visible = false;
    OnDeactivate();
    MarkScreenDirty();
    // A hidden widget must not keep the focus.
    if (cVitrel* root = cVitrel::Instance())
        root->ClearFocusReferences(this);
    DeactivateChildren();
}

void cVitrelWidget::Activate()
{
    if (m_Visible)
        return;
    // Set first for the same reasons as in Deactivate: handlers see the new state, and child lists
    // that form a loop come to an end.
    m_Visible = true;
    OnActivate();
    MarkScreenDirty();
    ActivateChildren();
}

namespace
{
template <typename TVisit>
void ForEachChild(cVitrelWidget& widget, TVisit&& visit)
{
    cVitrelScreen* screen = widget.GetScreen();
    // By index over a copy: a child's handlers may change the list.
    const std::vector<cString> children = widget.GetChildren();
    for (const cString& name : children)
    {
        // Looked up just before each visit, so no pointer is held across the handlers of the
        // children before it.
        cVitrelWidget* child = screen != nullptr ? screen->FindWidget(name) : nullptr;
        if (child == nullptr)
        {
            // exchange returns the old value, so only the first caller sees false and writes the
            // line.
            if (!g_ReportedChild.exchange(true))
            {
                const cString line = cString("Vitrel: the widget ") + widget.GetName() + cString(" names the child ") +
                                     name + cString(", which its screen does not hold\n");
                Platform::DebugOutput(line.GetText());
            }
            continue;
        }
        visit(*child);
    }
}
} // namespace

void cVitrelWidget::ActivateChildren()
{
    // A child that is already visible returns at once, so its own children are not visited through
    // it.
    ForEachChild(*this, [](cVitrelWidget& child) { child.Activate(); });
}

void cVitrelWidget::DeactivateChildren()
{
    ForEachChild(*this, [](cVitrelWidget& child) { child.Deactivate(); });
}

void cVitrelWidget::OnMouseEvent(cVitrelInputEvent event)
{
    switch (event.Kind)
    {
    case kVitrelMouseEntered:
        // The flag changes before the event fires, so a listener asking IsMouseOver gets the new
        // answer.
        m_MouseOver = true;
        FireEvent(kVitrelEventMouseEntered);
        m_Sounds->Play("OnMouseOverSound");
        break;
    case kVitrelMouseLeft:
        m_MouseOver = false;
        FireEvent(kVitrelEventMouseLeft);
        m_Sounds->Play("OnMouseLeaveSound");
        break;
    case kVitrelMouseMoved:
        FireEvent(kVitrelEventMouseMoved);
        break;
    default:
        break;
    }
}

void cVitrelWidget::UpdateStateImage()
{
    // Disabled comes before mouse-over, so a disabled widget shows its own image even under the
    // pointer.
    if (!m_Enabled)
        m_Images.Select(m_DisableImage);
    else if (m_MouseOver)
        m_Images.Select(m_MouseOverImage);
    else
        m_Images.Select(m_BackgroundImage);
}

void cVitrelWidget::Draw()
{
    FireEvent(kVitrelEventBeforeDraw);
    // Draws whatever image was selected last; the choice itself is made in UpdateStateImage.
    // Without a current image only the two events are fired.
    if (const tRefPtr<cTSprite>& sprite = m_Images.GetCurrent())
        sprite->Draw();
    FireEvent(kVitrelEventAfterDraw);
}

void cVitrelWidget::AddToMouseMap(cVitrelMouseMap& map)
{
    // A transparent widget adds neither its rectangles nor its mouse areas, so it does not take
    // hits from the widgets below it.
    if (m_Transparent)
        return;
    m_Layout->AddToMouseMap(map, m_Index);
    m_MouseAreas->AddToMouseMap(map);
}

float cVitrelWidget::GetLeft() const
{
    // The main rectangle may be missing; position and size then read as 0 in all four getters.
    const tVitrelRect* rect = m_Layout->GetMainRect();
    return rect != nullptr ? rect->x : 0.0f;
}

float cVitrelWidget::GetTop() const
{
    const tVitrelRect* rect = m_Layout->GetMainRect();
    return rect != nullptr ? rect->y : 0.0f;
}

float cVitrelWidget::GetWidth() const
{
    const tVitrelRect* rect = m_Layout->GetMainRect();
    return rect != nullptr ? rect->w : 0.0f;
}

float cVitrelWidget::GetHeight() const
{
    const tVitrelRect* rect = m_Layout->GetMainRect();
    return rect != nullptr ? rect->h : 0.0f;
}

void cVitrelWidget::SetRect(float left, float top, float width, float height)
{
    std::vector<tVitrelRect>& rects = m_Layout->GetRects();
    if (rects.empty())
        rects.push_back({});
    // Further rectangles stay as they are. Sprites are not moved here either; UpdateSprites places
    // them by the layout.
    rects[0] = {left, top, width, height};
    MarkScreenDirty();
}
