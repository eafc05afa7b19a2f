/*
 * Holds the game's screens of named widgets and draws them once a frame. The root draws its active
 * screens in list order, each running its handlers around its shown widgets, and then renders the
 * interface viewports in which the widget texts were laid out. Scene widgets draw a scene through
 * the engine's current renderer and raise events between the steps. Other code reaches screens and
 * widgets by name through one shared root, which is made on demand and deleted by a function
 * registered in the exit list.
 */
#include "Source/Game/Game/InterfaceScreens.h"

#include "Libs/Interface/InterfaceViewport.h"
#include "Libs/Interface/TextRenderer.h"
#include "Libs/Runtime/ExitList.h"
#include "Libs/Scene/Engine.h"
#include "Libs/Scene/TRender.h"
#include "Libs/Scene/Viewport.h"

namespace
{
cInterfaceRoot* g_Root = nullptr;

void DestroyRoot()
{
    delete g_Root;
    // Cleared so that FindInterfaceRoot answers null from here on; a later GetInterfaceRoot would
    // make a new root and register its deletion again.
    g_Root = nullptr;
}

cTRender* CurrentRenderer() { return g_Engine != nullptr ? g_Engine->GetRenderer() : nullptr; }
} // namespace

void cSceneWidget::Draw()
{
    // Fired before the viewport is looked at, so a listener can still set the one this draw uses.
    m_Events.FireEventToListeners(kSceneEventPrepare);
    cTRender* renderer = CurrentRenderer();
    // Decided once for the whole draw, so that EndView is called exactly when BeginView was,
    // whatever the listeners change in between.
    const bool view = renderer != nullptr && m_Viewport != nullptr;
    if (view)
        renderer->BeginView(m_Viewport);
    m_Events.FireEventToListeners(kSceneEventViewBegun);
    // The listeners may have given the widget its view only now (the world's frame update).
    if (view && m_Viewport->GetScene() != nullptr && m_Viewport->GetCamera())
        m_Viewport->GetScene()->Render(m_Viewport->GetCamera());
    m_Events.FireEventToListeners(kSceneEventSceneDrawn);
    if (view)
        renderer->EndView();
}

cScreen::cScreen(const cString& name) : m_Name(name) {}

cScreen::~cScreen() = default;

cInterfaceViewport* cScreen::GetViewport()
{
    // Tried again on each call until the engine and its object manager both exist; once made, the
    // viewport stays with the screen.
    if (!m_Viewport && g_Engine != nullptr && g_Engine->GetObjectManager() != nullptr)
        m_Viewport = std::make_unique<cInterfaceViewport>();
    return m_Viewport.get();
}

cTextRenderer* cScreen::GetTextRenderer()
{
    cInterfaceViewport* viewport = GetViewport();
    return viewport != nullptr ? &viewport->GetTextRenderer() : nullptr;
}

void cScreen::RenderViewport()
{
    // Tests the member instead of calling GetViewport, so a screen that has not needed a viewport
    // yet does not get one made just to render nothing.
    if (m_Viewport)
        m_Viewport->Render();
}

void cScreen::DrawWidgetText(const cWidget& widget)
{
    // Tested before GetTextRenderer, because that call may make the screen's viewport, which a
    // widget without text does not need.
    if (widget.GetText().IsEmpty())
        return;
    cTextRenderer* text = GetTextRenderer();
    if (text == nullptr)
        return;
    // Other drawers (the floating texts) leave their alignment, width and font behind.
    text->SetAlignment(cTextRenderer::kAlignNone);
    text->SetWrapWidth(cTextRenderer::kNoWrap);
    text->SetFont(0);
    text->SetColor(widget.GetTextColor());
    text->LayoutMarkedUpText(widget.GetText(), widget.GetLeft(), widget.GetTop());
}

cWidget* cScreen::AddWidget(std::unique_ptr<cWidget> widget)
{
    // The vector holds pointers, so its growth moves those and not the widgets: the address
    // answered stays good while the screen keeps the widget.
    m_Widgets.push_back(std::move(widget));
    return m_Widgets.back().get();
}

cWidget* cScreen::FindWidget(const cString& name) const
{
    for (const auto& widget : m_Widgets)
        if (widget->GetName() == name)
            return widget.get();
    return nullptr;
}

void cScreen::Draw()
{
    CallHandlers(kScreenEventBeforeDraw);
    // The index and the size read anew on each pass keep the loop valid when a listener adds a
    // widget to this screen; the new one is at the end and is still drawn in this pass.
    for (size_t i = 0; i < m_Widgets.size(); ++i)
        if (m_Widgets[i]->IsShown())
        {
            m_Widgets[i]->Draw();
            DrawWidgetText(*m_Widgets[i]);
        }
    CallHandlers(kScreenEventAfterDraw);
    // When Draw is itself reached from one of this screen's handlers the count is still above
    // zero, and erasing now would shift the entries under the outer loop's index.
    if (m_Dispatching == 0)
        DeleteRemovedHandlers();
}

void cScreen::CallHandlers(int32_t event)
{
    // A count and not a flag, since a handler may cause another round of calls: the inner round
    // takes it from 1 to 2 and back to 1, and the list stays protected until the outer one ends.
    ++m_Dispatching;
    // By index over a copy of each call: a handler may add or remove handlers while it runs.
    for (size_t i = 0; i < m_Handlers.size(); ++i)
    {
        // The mark is tested just before each call, so a handler removed by an earlier one in the
        // same round is skipped. One added for this event during the round is reached at the end
        // of the list and does run.
        if (m_Handlers[i].Event != event || (m_Handlers[i].Flags & tScreenHandler::kRemoved) != 0)
            continue;
        // Adding a handler may reallocate the vector and destroy the function object stored there,
        // so the one being run has to live outside it.
        const std::function<void()> call = m_Handlers[i].Call;
        if (call)
            call();
    }
    --m_Dispatching;
}

void cScreen::DeleteRemovedHandlers()
{
    std::erase_if(m_Handlers, [](const tScreenHandler& h) { return (h.Flags & tScreenHandler::kRemoved) != 0; });
}

void cScreen::AddHandler(int32_t event, const void* target, std::function<void()> call)
{
    tScreenHandler handler;
    handler.Event = event;
    handler.Target = target;
    handler.Call = std::move(call);
    // Appended without a search for duplicates: handlers of one event run in the order they were
    // added, and a target added twice is called twice until RemoveHandlers takes both.
    m_Handlers.push_back(std::move(handler));
}

void cScreen::RemoveHandlers(int32_t event, const void* target)
{
    for (tScreenHandler& handler : m_Handlers)
        if (handler.Event == event && handler.Target == target)
            handler.Flags |= tScreenHandler::kRemoved;
    if (m_Dispatching == 0)
        DeleteRemovedHandlers();
}

int32_t cScreen::GetHandlerCount() const
{
    int32_t count = 0;
    for (const tScreenHandler& handler : m_Handlers)
        if ((handler.Flags & tScreenHandler::kRemoved) == 0)
            ++count;
    return count;
}

// The order of the AddScreen calls is the order of drawing. SetWidgetText and ShowWidget look
// these names up and do nothing when one is not found, so a name changed here must be changed at
// its callers too.
cInterfaceRoot::cInterfaceRoot()
{
    cScreen* viewport = AddScreen("MainViewport");
    viewport->AddWidget(std::make_unique<cSceneWidget>("MainScene"));
    viewport->AddWidget(std::make_unique<cWidget>("Text"));
    viewport->AddWidget(std::make_unique<cWidget>("TimerCounter"))->Show(false);
    AddScreen("InGameUI");
    cScreen* overlay = AddScreen("InGameUI2");
    overlay->AddWidget(std::make_unique<cSceneWidget>("MainScene2d"));
    overlay->AddWidget(std::make_unique<cWidget>("ShortInfo"));
    overlay->AddWidget(std::make_unique<cWidget>("PauseText"))->Show(false);
    overlay->AddWidget(std::make_unique<cWidget>("SpeedText"));
    overlay->AddWidget(std::make_unique<cWidget>("CountDown"))->Show(false);
    overlay->AddWidget(std::make_unique<cWidget>("MsgPanel_BackGround"));
    // The one widget given a place here; the others keep a rectangle of zeros until SetRect is
    // called, and their texts start at 0, 0.
    overlay->AddWidget(std::make_unique<cWidget>("MsgPanel_Image"))->SetRect(16.0f, 16.0f, 64.0f, 64.0f);
    overlay->AddWidget(std::make_unique<cWidget>("MsgPanel_Text"));
    overlay->AddWidget(std::make_unique<cWidget>("MsgPanel_Button"));
    AddScreen("ShortCuts");
    AddScreen("MiniMap");
    AddScreen("MainMenu");
    cScreen* startServer = AddScreen("StartServerDialog");
    startServer->SetActive(false);
    startServer->AddWidget(std::make_unique<cWidget>("GameName"));
    startServer->AddWidget(std::make_unique<cWidget>("Password"));
    cScreen* join = AddScreen("JoinGameDialog");
    join->SetActive(false);
    join->AddWidget(std::make_unique<cWidget>("IPAddress"));
}

cScreen* cInterfaceRoot::AddScreen(const cString& name)
{
    m_Screens.push_back(std::make_unique<cScreen>(name));
    return m_Screens.back().get();
}

cScreen* cInterfaceRoot::FindScreen(const cString& name) const
{
    for (const auto& screen : m_Screens)
        if (screen->GetName() == name)
            return screen.get();
    return nullptr;
}

cWidget* cInterfaceRoot::FindWidget(const cString& screen, const cString& widget) const
{
    cScreen* found = FindScreen(screen);
    return found != nullptr ? found->FindWidget(widget) : nullptr;
}

void cInterfaceRoot::Frame()
{
    ++m_Frames;
    // By index, so that a handler may add a screen while the screens draw.
    for (size_t i = 0; i < m_Screens.size(); ++i)
        if (m_Screens[i]->IsActive())
            m_Screens[i]->Draw();
    // The active flag is asked again, so a screen that a handler switched off during the first
    // loop does not render its texts in this frame.
    for (size_t i = 0; i < m_Screens.size(); ++i)
        if (m_Screens[i]->IsActive())
            m_Screens[i]->RenderViewport();
}

cInterfaceRoot* GetInterfaceRoot()
{
    if (g_Root == nullptr)
    {
        g_Root = new cInterfaceRoot();
        RegisterAtExit(&DestroyRoot);
    }
    return g_Root;
}

cInterfaceRoot* FindInterfaceRoot() { return g_Root; }

void SetWidgetText(const char* screen, const char* widget, const cString& text)
{
    // Goes through GetInterfaceRoot, so the first call makes the root with its default layout if
    // nothing has done so yet.
    cWidget* found = GetInterfaceRoot()->FindWidget(screen, widget);
    if (found == nullptr)
        return;
    found->SetText(cWString(text.GetText()));
}

void ShowWidget(const char* screen, const char* widget, bool shown)
{
    if (cWidget* found = GetInterfaceRoot()->FindWidget(screen, widget))
        found->Show(shown);
}
