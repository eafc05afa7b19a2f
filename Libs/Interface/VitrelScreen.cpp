/*
 * Builds a screen's widgets from the subsections of its section, draws them, and keeps a mouse map
 * that turns a point into a widget. A widget's index is its place in the registry plus one, and
 * WidgetAt relies on that to go from a map hit back to the widget. Changes only mark the map
 * dirty; the end of Draw rebuilds it if some state really differs. Drawing happens inside a
 * renderer view that Suspend and Resume close and reopen, so that a widget such as a scene can run
 * a view of its own in between.
 */
#include "Libs/Interface/VitrelScreen.h"

#include <cstdio>
#include <string>

#include "Libs/Interface/InterfaceViewport.h"
#include "Libs/Interface/Vitrel.h"
#include "Libs/Interface/VitrelButton.h"
#include "Libs/Interface/VitrelCheckBox.h"
#include "Libs/Interface/VitrelComboBox.h"
#include "Libs/Interface/VitrelEditField.h"
#include "Libs/Interface/VitrelImage.h"
#include "Libs/Interface/VitrelListBox.h"
#include "Libs/Interface/VitrelPopupMenu.h"
#include "Libs/Interface/VitrelLongText.h"
#include "Libs/Interface/VitrelMovie.h"
#include "Libs/Interface/VitrelScene.h"
#include "Libs/Interface/VitrelScrollBar.h"
#include "Libs/Interface/VitrelSlider.h"
#include "Libs/Interface/VitrelSpinner.h"
#include "Libs/Interface/VitrelText.h"
#include "Libs/Objects/InfFile.h"
#include "Libs/Scene/Engine.h"
#include "Libs/Scene/TRender.h"

namespace
{
using tWidgetMaker = std::unique_ptr<cVitrelWidget> (*)(cInfSection&, cVitrelScreen*, int32_t);

// Constructors have no address, so this gives each widget class a plain function of one signature
// that the table below can point to.
template <typename TWidget>
std::unique_ptr<cVitrelWidget> Make(cInfSection& section, cVitrelScreen* screen, int32_t index)
{
    return std::make_unique<TWidget>(section, screen, index);
}

// Pairs the text of a section's "type" entry with the function that builds that widget.
struct tWidgetKind
{
    const char* Type;
    tWidgetMaker Maker;
};

// The movie is not built yet: it takes the base widget's behaviour.
const tWidgetKind kWidgetKinds[] = {
    {"Button", &Make<cVitrelButton>},
    {"ToggleButton", &Make<cVitrelToggleButton>},
    {"TextButton", &Make<cVitrelTextButton>},
    {"CheckBox", &Make<cVitrelCheckBox>},
    {"ComboBox", &Make<cVitrelComboBox>},
    {"EditField", &Make<cVitrelEditField>},
    {"Image", &Make<cVitrelImage>},
    {"Movie", &Make<cVitrelMovie>},
    {"ListBox", &Make<cVitrelListBox>},
    {"Model", &Make<cVitrelModel>},
    {"PopupMenu", &Make<cVitrelPopupMenu>},
    {"ProgressBar", &Make<cVitrelProgressBar>},
    {"RadioButton", &Make<cVitrelRadioButton>},
    {"Scene", &Make<cVitrelScene>},
    {"ScrollBar", &Make<cVitrelScrollBar>},
    {"HorizontalScrollBar", &Make<cVitrelHorizontalScrollBar>},
    {"Slider", &Make<cVitrelSlider>},
    {"Spinner", &Make<cVitrelSpinner>},
    {"Text", &Make<cVitrelText>},
    {"LongText", &Make<cVitrelLongText>},
};

// Null for a type not in the table; CreateWidgets then passes over the section.
tWidgetMaker FindKind(const cString& type)
{
    for (const tWidgetKind& kind : kWidgetKinds)
        if (type == kind.Type)
            return kind.Maker;
    return nullptr;
}

// The format with the name in place of its first "%s"; other characters stay as written ("%%" is one %).
cString FormatName(const cString& format, const cString& name)
{
    const std::string pattern = format.GetText();
    std::string out;
    bool placed = false;
    for (size_t i = 0; i < pattern.size(); ++i)
    {
        // The length test leaves a lone % at the very end as it is. With the name Ok, "Panel_%s"
        // gives "Panel_Ok" and "50%%_%s" gives "50%_Ok".
        if (pattern[i] == '%' && i + 1 < pattern.size())
        {
            if (pattern[i + 1] == '%')
            {
                out += '%';
                ++i;
                continue;
            }
            // Only the first "%s" is replaced; a second one falls through and is copied character
            // by character.
            if (pattern[i + 1] == 's' && !placed)
            {
                out += name.GetText();
                placed = true;
                ++i;
                continue;
            }
        }
        out += pattern[i];
    }
    return cString(out.c_str());
}
} // namespace

void cVitrelWidgetRegistry::Add(const cString& name, std::unique_ptr<cVitrelWidget> widget)
{
    m_Widgets.emplace_back(name, std::move(widget));
    // The index stores positions, not pointers: after the third widget is appended, its name maps
    // to 2.
    m_Index.Insert(name, int32_t(m_Widgets.size()) - 1);
}

// FindInBucket reports the bucket through its second argument and the place in it as its result; a
// negative place means the name is unknown and gives null.
cVitrelWidget* cVitrelWidgetRegistry::Find(const cString& name) const
{
    int32_t bucket = 0;
    const int32_t at = m_Index.FindInBucket(name, bucket);
    return at >= 0 ? m_Widgets[size_t(m_Index.GetEntry(bucket, at).value)].second.get() : nullptr;
}

void cVitrelWidgetRegistry::Clear()
{
    // Newest first, each out of the list before it goes: a dying widget may still look its siblings up.
    while (!m_Widgets.empty())
    {
        std::unique_ptr<cVitrelWidget> widget = std::move(m_Widgets.back().second);
        // Name and position are read from the last element, so this must come before pop_back.
        // Going from the back also keeps the positions stored for the remaining widgets valid.
        m_Index.Remove(m_Widgets.back().first, int32_t(m_Widgets.size()) - 1);
        m_Widgets.pop_back();
        widget.reset();
    }
}

cVitrelScreen::cVitrelScreen(cInfSection& section, int32_t position)
{
    (void)section.FindEntry("LightPos");
    m_Position = position;
    m_WidgetCounter = 1;
    m_Active = false;
    m_Name = section.Name;
    // An empty map exists from the start, so WidgetAt can be asked before the first Draw and finds
    // nothing. The two flags below make that Draw build the real one.
    m_HitIndex = std::make_unique<cVitrelMouseMap>(int32_t(kVitrelInterfaceHeight));
    m_FullRebuild = true;
    m_HitIndexDirty = true;
    m_Shortcuts = std::make_unique<cVitrelShortcutTable>(section);
    for (const char* ignored : {"LODError", "PlanetTrick", "ZTest"})
        (void)section.FindEntry(ignored);
    // A one-valued entry leaves the second value 0.
    if (cInfEntry* entry = section.FindEntry("GeneralMessagePos"))
        m_GeneralMessagePos = tVec2(entry->GetNumber(0), entry->GetNumber(1));
    if (cInfEntry* entry = section.FindEntry("GeneralMessageSize"))
        m_GeneralMessageSize = tVec2(entry->GetNumber(0), entry->GetNumber(1));
    if (cInfEntry* entry = section.FindEntry("DisableUserInput"))
        m_UserInputDisabled = entry->GetValueAsInt(0) != 0;
    const tVec2 origin = tVec2::Zero;
    // The plain "%s" keeps the section names and the zero offset leaves the rectangles where they
    // are. The widgets receive this screen while it is still being built, so the counter and the
    // map are set up earlier.
    CreateWidgets(section, "%s", &origin);
    m_FloatValue = 1.0f;
}

cVitrelScreen::~cVitrelScreen()
{
    // The root forgets the widgets before they go.
    if (cVitrel* root = cVitrel::Instance())
        root->ClearScreenReferences(this);
    // The flag is cleared before the root is told, so the root sees the screen as inactive
    // already.
    if (m_Active && m_Root != nullptr)
    {
        m_Active = false;
        m_Root->OnScreenActiveChanged(this);
    }
    // Done in the body, so the widgets die while all other members of the screen still exist.
    m_Widgets.Clear();
}

void cVitrelScreen::CreateWidgets(cInfSection& section, const cString& nameFormat, const tVec2* offset)
{
    std::vector<cVitrelWidget*> created;
    for (int32_t i = 0; i < section.GetSectionCount(); ++i)
    {
        cInfSection* sub = section.GetSection(i);
        cInfEntry* type = sub->FindEntry("type");
        if (type == nullptr)
            continue;
        // Sections without a type or with an unknown one are passed over before the counter moves,
        // so they use up no index.
        const tWidgetMaker maker = FindKind(type->GetValue(0).Text);
        if (maker == nullptr)
            continue;
        std::unique_ptr<cVitrelWidget> widget = maker(*sub, this, m_WidgetCounter);
        ++m_WidgetCounter;
        const cString name = FormatName(nameFormat, sub->Name);
        widget->SetName(name);
        // Moves each rectangle by the offset: one at 10, 20 with an offset of 100, 50 ends at 110,
        // 70. Images also carry a separate image position, which is shifted below.
        if (offset != nullptr)
        {
            std::vector<tVitrelRect>& rects = widget->GetLayout().GetRects();
            for (int32_t r = 0; r < int32_t(rects.size()); ++r)
                widget->GetLayout().SetRectPos(rects[size_t(r)].x + offset->x, rects[size_t(r)].y + offset->y, r);
        }
        if (auto* image = dynamic_cast<cVitrelImage*>(widget.get()); image != nullptr && offset != nullptr)
            image->MoveImagePos(*offset);
        // The plain pointer is taken before the move on the next line, which leaves the unique_ptr
        // empty.
        created.push_back(widget.get());
        m_Widgets.Add(name, std::move(widget));
    }
    // A second pass, so that each widget updates its sprites only once the whole batch is named,
    // placed and registered.
    for (cVitrelWidget* widget : created)
        widget->UpdateSprites();
    m_HitIndexDirty = true;
    m_FullRebuild = true;
}

// Takes ownership of a widget built elsewhere. It must not be null and must already bear its name,
// since it is registered under it; its index should match its new place plus one for WidgetAt to
// find it. The returned pointer lives until the registry drops the widget.
cVitrelWidget* cVitrelScreen::AdoptWidget(std::unique_ptr<cVitrelWidget> widget)
{
    cVitrelWidget* adopted = widget.get();
    ++m_WidgetCounter;
    m_Widgets.Add(adopted->GetName(), std::move(widget));
    m_HitIndexDirty = true;
    m_FullRebuild = true;
    return adopted;
}

cVitrelWidget* cVitrelScreen::WidgetAt(int32_t x, int32_t y)
{
    if (m_UserInputDisabled)
        return nullptr;
    // Serials count from 1, so serial 1 is position 0, and values outside the registry give null.
    // The answer reflects the last rebuild of the map, not changes made since.
    const int32_t serial = m_HitIndex->HitTest(float(x), float(y));
    if (serial < 1 || serial > m_Widgets.GetCount())
        return nullptr;
    return m_Widgets.GetAt(serial - 1);
}

void cVitrelScreen::Draw()
{
    if (m_Draws)
    {
        m_Handlers.FireEventToListeners(kVitrelScreenBeforeDraw);
        // The view opens after the listeners have run and before the first widget draws;
        // SuspendRendererView below closes it again.
        ResumeRendererView();
        // By index: a handler may add widgets.
        for (int32_t i = 0; i < m_Widgets.GetCount(); ++i)
        {
            cVitrelWidget* widget = m_Widgets.GetAt(i);
            if (!widget->IsVisible())
                continue;
            widget->UpdateStateImage();
            widget->Draw();
        }
        m_Handlers.FireEventToListeners(kVitrelScreenAfterDraw);
        SuspendRendererView();
    }
    // Checked after the widgets have drawn, so changes made by handlers during this draw are still
    // picked up.
    if (m_HitIndexDirty)
    {
        bool changed = m_FullRebuild;
        // A full rebuild skips the comparison; otherwise the search ends at the first widget whose
        // state differs from the saved one.
        for (int32_t i = m_Widgets.GetCount() - 1; i >= 0 && !changed; --i)
            changed = !m_Widgets.GetAt(i)->IsStateUnchanged();
        if (changed)
        {
            RebuildHitIndex();
            // All states are saved together with the new map, so the next comparison is made
            // against what the map contains.
            for (int32_t i = 0; i < m_Widgets.GetCount(); ++i)
                m_Widgets.GetAt(i)->SaveState();
        }
        m_HitIndexDirty = false;
        m_LayoutDirty = false;
        m_FullRebuild = false;
    }
    m_JustActivated = false;
}

void cVitrelScreen::RebuildHitIndex()
{
    m_HitIndex = std::make_unique<cVitrelMouseMap>(int32_t(kVitrelInterfaceHeight));
    ++m_HitIndexBuilds;
    // A screen that does not draw keeps the fresh empty map, so no point hits its widgets.
    if (!m_Draws)
        return;
    // Runs against the drawing order: the widget drawn last, which lies on top, enters the map
    // first.
    for (int32_t i = m_Widgets.GetCount() - 1; i >= 0; --i)
        if (m_Widgets.GetAt(i)->IsVisible())
            m_Widgets.GetAt(i)->AddToMouseMap(*m_HitIndex);
}

void cVitrelScreen::ActivateScreen()
{
    if (m_Active)
        return;
    // Set before the root and the listeners are called, so a nested call to ActivateScreen returns
    // at once.
    m_Active = true;
    if (m_Root != nullptr)
        m_Root->OnScreenActiveChanged(this);
    m_Handlers.FireEventToListeners(kVitrelScreenActivating);
    // Tested again because a listener of the event just fired may have deactivated the screen.
    if (m_Active)
        for (int32_t i = 0; i < m_Widgets.GetCount(); ++i)
            if (m_Widgets.GetAt(i)->IsVisible())
                m_Widgets.GetAt(i)->OnActivate();
    m_JustActivated = true;
    m_Handlers.FireEventToListeners(kVitrelScreenActivated);
}

void cVitrelScreen::DeactivateScreen()
{
    if (!m_Active)
        return;
    // Fired while the screen still counts as active, so listeners see it in its working state.
    m_Handlers.FireEventToListeners(kVitrelScreenDeactivating);
    m_Active = false;
    if (m_Root != nullptr)
        m_Root->OnScreenActiveChanged(this);
    cVitrel* root = cVitrel::Instance();
    for (int32_t i = 0; i < m_Widgets.GetCount(); ++i)
    {
        cVitrelWidget* widget = m_Widgets.GetAt(i);
        if (!widget->IsVisible())
            continue;
        // The root lets go of the widget before OnDeactivate runs, so it no longer holds the focus
        // there.
        if (root != nullptr)
            root->ClearFocusReferences(widget);
        widget->OnDeactivate();
    }
}

void cVitrelScreen::ReleaseWidgetResources()
{
    for (int32_t i = 0; i < m_Widgets.GetCount(); ++i)
        if (m_Widgets.GetAt(i)->IsVisible())
            m_Widgets.GetAt(i)->ReleaseResources();
}

void cVitrelScreen::AddEventHandler(int32_t event, cEvent::cCallBack* callback)
{
    // Listens for any sub-id, as the screen fires its events by number alone.
    m_Handlers.SetListener(event, cEventListener::kAnySubId, callback);
}

void cVitrelScreen::RemoveEventHandlers(int32_t event, const void* owner)
{
    // Entries are only marked here and purged after the loop, so no index shifts while it runs.
    // Callbacks that are not a cVitrelCall have no owner to compare and stay.
    for (int32_t i = 0; i < m_Handlers.GetCount(); ++i)
    {
        cEventListener* entry = m_Handlers.GetAt(i);
        const auto* call = dynamic_cast<const cVitrelCall*>(entry->GetCallback());
        if (entry->GetEventId() == event && call != nullptr && call->GetOwner() == owner)
            entry->Remove();
    }
    m_Handlers.PurgeRemovedEntries();
}

int32_t cVitrelScreen::GetHandlerCount() const
{
    int32_t count = 0;
    // Entries marked as removed but not yet purged are left out: three entries with one marked
    // count as 2.
    for (int32_t i = 0; i < m_Handlers.GetCount(); ++i)
        if (!m_Handlers.GetAt(i)->IsRemoved())
            ++count;
    return count;
}

namespace
{
// The button's own screen event for the general one (left, right, middle).
int32_t ButtonEvent(int32_t general, int32_t button)
{
    // Rows follow the general numbers upward from kVitrelScreenMouseDown, columns are left, right,
    // middle. Button 4 with the number one above the first row gives row 1, column 1, so 15; an
    // unknown button gives -1.
    static constexpr int32_t kByButton[3][3] = {{8, 9, 10}, {11, 15, 13}, {12, 16, 14}};
    const int32_t row = general - kVitrelScreenMouseDown;
    const int32_t column = button == 1 ? 0 : button == 4 ? 1 : button == 2 ? 2 : -1;
    return row >= 0 && row < 3 && column >= 0 ? kByButton[row][column] : -1;
}
} // namespace

void cVitrelScreen::HandleMessage(tVitrelMessage message)
{
    int32_t general = -1;
    switch (message.Kind)
    {
    case kVitrelMouseMoved:
        general = kVitrelScreenMouseMoved;
        break;
    case kVitrelWheel:
        general = kVitrelScreenWheel;
        break;
    case kVitrelMouseDown:
        general = kVitrelScreenMouseDown;
        break;
    case kVitrelMousePressed:
        general = kVitrelScreenMousePressed;
        break;
    case kVitrelMouseReleased:
        general = kVitrelScreenMouseReleased;
        break;
    case kVitrelDoubleClick:
        general = kVitrelScreenDoubleClick;
        break;
    case kVitrelKeyDown:
        general = kVitrelScreenKeyDown;
        break;
    case kVitrelKeyReleased:
        general = kVitrelScreenKeyReleased;
        break;
    case kVitrelKeyPressed:
        general = kVitrelScreenKeyPressed;
        break;
    default:
        return;
    }
    // The general event goes first, then the button's own. Events outside the table's three rows
    // get -1 from ButtonEvent and fire just once; kinds not listed above fire nothing.
    m_Handlers.FireEventToListeners(general);
    const int32_t own = ButtonEvent(general, message.Button);
    if (own >= 0)
        m_Handlers.FireEventToListeners(own);
}

bool cVitrelScreen::WantsMessage(tVitrelMessage message)
{
    // Only the wheel depends on having a live handler here; every other kind is accepted whether
    // or not someone listens.
    if (message.Kind != kVitrelWheel)
        return true;
    for (int32_t i = 0; i < m_Handlers.GetCount(); ++i)
        if (m_Handlers.GetAt(i)->GetEventId() == kVitrelScreenWheel && !m_Handlers.GetAt(i)->IsRemoved())
            return true;
    return false;
}

cInterfaceViewport* cVitrelScreen::GetViewport()
{
    // Made on first demand and only once the engine has an object manager. Until then the result
    // is null and each later call tries again.
    if (!m_Viewport && g_Engine != nullptr && g_Engine->GetObjectManager() != nullptr)
        m_Viewport = std::make_unique<cInterfaceViewport>();
    return m_Viewport.get();
}

cTextRenderer* cVitrelScreen::GetTextRenderer()
{
    cInterfaceViewport* viewport = GetViewport();
    return viewport != nullptr ? &viewport->GetTextRenderer() : nullptr;
}

bool cVitrelScreen::SuspendRendererView()
{
    // The result tells the caller whether a view was open, so that it resumes only what it
    // suspended, as cVitrelScene::Draw does around its own view.
    if (!m_ViewOpen)
        return false;
    m_ViewOpen = false;
    if (g_Engine != nullptr && g_Engine->GetRenderer() != nullptr)
        g_Engine->GetRenderer()->EndView();
    return true;
}

void cVitrelScreen::ResumeRendererView()
{
    cTRender* renderer = g_Engine != nullptr ? g_Engine->GetRenderer() : nullptr;
    cInterfaceViewport* viewport = GetViewport();
    // Does nothing when the view is already open, so BeginView is not called twice in a row. The
    // flag is set only after a real BeginView.
    if (m_ViewOpen || renderer == nullptr || viewport == nullptr)
        return;
    renderer->BeginView(viewport);
    m_ViewOpen = true;
}

void cVitrelScreen::RenderViewport()
{
    // Uses the member and not GetViewport, so rendering does not create a viewport nobody has
    // asked for.
    if (m_Viewport)
        m_Viewport->Render();
}
