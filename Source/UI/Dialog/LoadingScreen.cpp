/*
 * Keeps a tip and a progress bar moving while a load blocks the main loop. OnShow resets the bar,
 * covers the screens below and subscribes to the load's messages. The two message handlers advance
 * the bar and push frames out through ForceFrame, during which OnDrawScene paints the bar. OnHide
 * unsubscribes, draws the full bar once and gives the pointer and the screens back.
 */
#include "Source/UI/Dialog/LoadingScreen.h"

#include <utility>

#include "Libs/Engine/Shell/Application.h"
#include "Libs/Engine/World/World.h"
#include "Libs/Interface/Vitrel.h"
#include "Libs/Interface/VitrelImage.h"
#include "Libs/Interface/VitrelScene.h"
#include "Libs/Interface/VitrelText.h"
#include "Libs/Interface/VitrelWidget.h"
#include "Libs/Objects/InfFile.h"
#include "Libs/Objects/MessageParameter.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/Random.h"
#include "Libs/Runtime/Exception.h"
#include "Libs/Runtime/File.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/Game/World/QVWorld.h"
#include "Source/UI/Dialog/ScreenRegistry.h"
#include "Source/UI/Dialog/UserInterface.h"
#include "Source/UI/Pointer.h"
#include "Source/UI/UIMode.h"

namespace
{
constexpr int32_t kLoadingWhiteBar = int32_t(0xFFFFFFFFu);

int32_t LoadingClassId(const cClassDescriptor* descriptor) { return int32_t(descriptor->GetClassId()); }
} // namespace

namespace
{
std::function<int32_t()> g_LoadingSeedClock;
} // namespace

void SetLoadingSeedClock(std::function<int32_t()> clock) { g_LoadingSeedClock = std::move(clock); }

bool PickLoadingTip(const cString& file, cString& tip)
{
    tip = cString();
    if (!FileExists(file))
        return false;
    try
    {
        cInfFile tips(file);
        const int32_t count = tips.GetRoot().GetSectionCount();
        // No section to draw from: no tip rather than section 0 of nothing.
        if (count <= 0)
            return false;
        // The stream is seeded anew at each pick, so with a set clock the same reading draws the
        // same section. Both bounds are included: 5 sections give an index from 0 to 4.
        SeedRandom(0, g_LoadingSeedClock ? g_LoadingSeedClock() : cRandom::kSeedFromTick);
        cInfSection* section = tips.GetRoot().GetSection(GetRandomInt(0, 0, count - 1));
        cInfEntry* text = section != nullptr ? section->FindEntry(cString("Text")) : nullptr;
        if (text != nullptr && text->GetValueCount() > 0)
            tip = text->GetValue(0).Text;
        return true;
    }
    catch (cException* refusal)
    {
        delete refusal;
        return false;
    }
}

cLoadingScreen::cLoadingScreen(const cString& name)
    : cDialog(name), m_Bar(20.0f, 1.0f, uint32_t(kLoadingWhiteBar), 100.0f, 100.0f)
{
    AddScreenHandler<&cLoadingScreen::OnShow>(kDialogShownWithWidgets);
    AddScreenHandler<&cLoadingScreen::OnHide>(kDialogLeft);
    AddWidgetHandler<&cLoadingScreen::OnDrawScene>("MainScene2d", kVitrelSceneEventViewBegun);
    m_Bar.SetDirection(cHPBar2d::kFromLeft);
    // The widget serves as a template for place, size and colour. Without it the bar keeps what
    // its constructor was given, and a widget that is neither text nor image leaves the white.
    if (cVitrelWidget* place = FindWidget("ByteKolbasz"))
    {
        m_Bar.SetPosition(place->GetLeft(), place->GetTop());
        m_Bar.SetSize(place->GetWidth(), place->GetHeight());
        if (auto* text = dynamic_cast<cVitrelText*>(place))
            m_Bar.SetColour(text->GetTextColor(), true);
        else if (auto* image = dynamic_cast<cVitrelImage*>(place))
            m_Bar.SetColour(image->GetColor(), true);
        m_Bar.BuildSprite();
    }
    m_Bar.SetMax(kBarMaximum);
    m_Bar.Update();
}

void cLoadingScreen::OnShow()
{
    cString tip;
    PickLoadingTip(cString(kLoadingTipsFile), tip);
    // The result of the pick is not needed: a failed pick leaves an empty tip, and setting that
    // wipes the text of the previous showing.
    if (auto* text = dynamic_cast<cVitrelText*>(FindWidget("Text")))
        text->SetText(cWString(tip.GetText()));
    ShowCurrentPointer(false);
    CoverScreensBelow();
    m_Bar.SetValue(1.0f);
    m_Bar.Update();
    // If the frame below is not drawn because the application is inactive, this start value lets
    // the next counted message pass the redraw test: 1 - (-1) is well over 0.02.
    m_LastDrawn = -1.0f;
    // Showing twice without leaving would otherwise register the listeners a second time, and one
    // message would then move the bar twice.
    StopListening();
    cMessageRouter* router = GetMessageManager();
    const int32_t qvWorld = LoadingClassId(cQVWorld::GetClassDescriptor());
    for (int32_t number : {int32_t(kQVWorldMsgLevelLoading), 8, 9, int32_t(kQVWorldMsgLevelLoaded), int32_t(kQVWorldMsgLevelStarted)})
        router->AddListener(cMessageListener::Make<&cLoadingScreen::OnWorldStep>(this, cMessageListener::kFilterType, nullptr, qvWorld, number));
    // A level's world posts under its own class, so the counted phases are heard under both.
    for (int32_t world : {LoadingClassId(cWorld::GetClassDescriptor()), qvWorld})
        for (int32_t number : {int32_t(kWorldMsgResourceProgress), int32_t(kWorldMsgLoadSection), int32_t(kWorldMsgActivateEntity),
                               int32_t(kWorldMsgStartEntity)})
            router->AddListener(cMessageListener::Make<&cLoadingScreen::OnLoadProgress>(this, cMessageListener::kFilterType, nullptr, world, number));
    for (int32_t sender : {LoadingClassId(cDialog::GetClassDescriptor()), LoadingClassId(cReferencedObject::GetClassDescriptor())})
        for (int32_t number : {0, 1})
            router->AddListener(cMessageListener::Make<&cLoadingScreen::OnLoadProgress>(this, cMessageListener::kFilterType, nullptr, sender, number));
    // Shown and left inside one frame of the program: a watch of the screens looks now.
    cRegistryScreenWatch::NotePassingScreen();
    ForceFrame();
}

void cLoadingScreen::OnHide()
{
    StopListening();
    m_Bar.SetValue(m_Bar.GetMax());
    m_Bar.Update();
    // Drawn while the screens below are still covered and the pointer is hidden; uncovering them
    // earlier would let them into this last frame.
    ForceFrame();
    ShowCurrentPointer(true);
    UncoverScreensBelow();
    if (cVitrelScreen* screen = GetScreen())
        screen->ReleaseWidgetResources();
}

void cLoadingScreen::OnDrawScene() { m_Bar.Draw(); }

void cLoadingScreen::OnWorldStep(cRoutedMessage*)
{
    ++m_ProgressMessages;
    m_Bar.SetValue(m_Bar.GetValue() + 1.0f);
    m_Bar.Update();
    if (IsShown())
        ForceFrame();
}

void cLoadingScreen::OnLoadProgress(cRoutedMessage* message)
{
    ++m_ProgressMessages;
    auto* count = message != nullptr ? dynamic_cast<tMessageParameter<int32_t>*>(message->GetParameter()) : nullptr;
    // A count of none, 0 or less would divide by nothing: such a phase moves a whole step.
    const int32_t n = count != nullptr && count->GetValue() > 0 ? count->GetValue() : 1;
    m_Bar.SetValue(m_Bar.GetValue() + 1.0f / float(n));
    m_Bar.Update();
    // Rendering for each message would slow the load. With a count of 160 a message adds 0.00625,
    // so the third since the last frame, at 0.01875, is skipped and the fourth, at 0.025, draws.
    if (IsShown() && m_Bar.GetValue() - m_LastDrawn > kRedrawStep)
        ForceFrame();
}

void cLoadingScreen::ForceFrame()
{
    cApplication* application = GetApplication();
    // An inactive application leaves m_LastDrawn as it was, so the undrawn progress adds up and
    // counted messages draw again soon after reactivation.
    if (application == nullptr || !application->IsActive())
        return;
    application->Render();
    m_LastDrawn = m_Bar.GetValue();
    ++m_FramesForced;
}

void cLoadingScreen::CoverScreensBelow()
{
    cVitrel* root = cVitrel::Instance();
    cVitrelScreen* own = GetScreen();
    if (root == nullptr || own == nullptr || !m_Covered.empty())
        return;
    // Drawn in file order, the screens before this one lie under it: the world's view with the level half
    // loaded, the menus. The forced frames skip them.
    for (int32_t i = 0; i < root->GetScreenCount() && root->GetScreen(i) != own; ++i)
        if (cVitrelScreen* below = root->GetScreen(i); below->IsActive() && below->Draws())
        {
            // Screens that were inactive or not drawing are not recorded, so leaving does not
            // switch on something that was off before.
            below->SetDraws(false);
            m_Covered.push_back(below->GetName());
        }
}

void cLoadingScreen::UncoverScreensBelow()
{
    // Looked up by name and not kept as pointers, since a screen may be gone after the load; a
    // name that finds nothing is passed over.
    if (cVitrel* root = cVitrel::Instance())
        for (const cString& name : m_Covered)
            if (cVitrelScreen* below = root->FindScreen(name))
                below->SetDraws(true);
    m_Covered.clear();
}

void cLoadingScreen::StopListening()
{
    GetMessageManager()->RemoveListeners(this, MessageCallback<&cLoadingScreen::OnWorldStep>());
    GetMessageManager()->RemoveListeners(this, MessageCallback<&cLoadingScreen::OnLoadProgress>());
}
