/*
 * Carries the graphics settings between the profile, the page's widgets and the running renderer,
 * game and world. The constructor pushes the stored detail levels, decals and fog straight to the
 * engine, while LoadOptions fills the widgets from the profile and the renderer's display modes.
 * Presets and resets change widgets alone; ApplyOptions reads the widgets back, stores them and
 * puts them into effect. The slider value is an index into m_Resolutions, so the list must be
 * rebuilt before the slider is set or read. Renderer, game and application are looked up at each
 * use, and a step whose object is absent is left out.
 */
#include "Source/UI/Dialog/GraphicsOptionsMenu.h"

#include <cstdio>

#include "Libs/Engine/EngineSettings.h"
#include "Libs/Engine/Shell/Application.h"
#include "Libs/Engine/Shell/MFCApplication.h"
#include "Libs/Interface/Vitrel.h"
#include "Libs/Interface/VitrelParts.h"
#include "Libs/Interface/VitrelSlider.h"
#include "Libs/Interface/VitrelWidget.h"
#include "Libs/Scene/Engine.h"
#include "Platform/Ui/Framework.h"
#include "Source/Game/Game/DetailLevels.h"
#include "Source/Game/Game/PlayerOptions.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/Game/World/QVWorld.h"

namespace
{
// The order in these three arrays matters: the position of a button is the detail level it stands
// for, 0 to 2, and the calls below pass 3 as their length.
constexpr const char* kTextureButtons[] = {"TextureDetailLow", "TextureDetailMedium", "TextureDetailHigh"};
constexpr const char* kModelButtons[] = {"ModelDetailLow", "ModelDetailMedium", "ModelDetailHigh"};
constexpr const char* kParticleButtons[] = {"ParticleDetailLow", "ParticleDetailMedium", "ParticleDetailHigh"};
constexpr int32_t kLeastWidth = 800;
constexpr int32_t kLeastHeight = 600;

cTRender* GraphicsRenderer() { return g_Engine != nullptr ? g_Engine->GetRenderer() : nullptr; }

// Without an application the result is 0 x 0, which matches no offered size because the list
// starts at 800 x 600.
tScreenMode CurrentScreenSize()
{
    cApplication* application = GetApplication();
    return application != nullptr ? tScreenMode{application->GetSizeX(), application->GetSizeY()} : tScreenMode{0, 0};
}

void ChangeApplicationScreenSize(int32_t width, int32_t height)
{
    cApplication* application = GetApplication();
    if (application == nullptr)
        return;
    // The size goes to "Stub/ScreenSize"; the frame, the render window and the renderer then take it.
    application->SetScreenSize(width, height);
    if (auto* frame = dynamic_cast<cMFCApplication*>(Platform::GetApplication()))
        frame->ApplyWindowPlacement();
}

// Stays non-null, since SetScreenSizeChanger turns a null argument into the default; ApplyOptions
// therefore calls it without a check.
cGraphicsOptionsMenu::tScreenSizeChanger g_ScreenSizeChanger = &ChangeApplicationScreenSize;

// The flag is inverted: fog on clears the bit, fog off sets it. The other bits of the word keep
// their values.
void SetFogFlag(bool fog)
{
    if (cTRender* renderer = GraphicsRenderer())
    {
        if (fog)
            renderer->m_RenderFlags &= ~cGraphicsOptionsMenu::kFogOffFlag;
        else
            renderer->m_RenderFlags |= cGraphicsOptionsMenu::kFogOffFlag;
    }
}

void SetDecals(bool on)
{
    if (cQVGame* game = cQVGame::FindInstance())
        game->SetDynamicDecals(on);
}
} // namespace

// Brings a profile value into the range of the button arrays: 1 stays 1, while -1 and 3 both
// become 2.
int32_t StoredDetailLevel(int32_t stored) { return stored < 0 || stored > 2 ? 2 : stored; }

void cGraphicsOptionsMenu::SetScreenSizeChanger(tScreenSizeChanger changer)
{
    g_ScreenSizeChanger = changer != nullptr ? changer : &ChangeApplicationScreenSize;
}

cGraphicsOptionsMenu::cGraphicsOptionsMenu(const cString& name) : cOptionPage(name)
{
    AddWidgetHandler<&cGraphicsOptionsMenu::OnResolutionChanged>("ResolutionSlider", kDialogValueChanged);
    AddWidgetHandler<&cGraphicsOptionsMenu::OnLow>("Low", kDialogLeftPressed);
    AddWidgetHandler<&cGraphicsOptionsMenu::OnMedium>("Medium", kDialogLeftPressed);
    AddWidgetHandler<&cGraphicsOptionsMenu::OnHigh>("High", kDialogLeftPressed);
    AttachCommonHandlers();
    // Before any level: the stored levels reach the game (shadows come through "EnableShadow").
    ApplyTextureDetail(StoredDetailLevel(ReadProfileInt(ProfileKeys::kTextureDetail)));
    ApplyModelDetail(StoredDetailLevel(ReadProfileInt(ProfileKeys::kModelDetail)));
    SetDecals(ReadProfileInt(ProfileKeys::kDynamicDecals) != 0);
    SetFogFlag(ReadProfileInt(ProfileKeys::kFog) != 0);
    ApplyParticleDetail(StoredDetailLevel(ReadProfileInt(ProfileKeys::kParticleDetail)));
}

// An insertion sort that drops duplicates on the way. For example 1024 x 768, 640 x 480, 800 x
// 600, 1024 x 768 gives 800 x 600, 1024 x 768.
std::vector<tScreenMode> cGraphicsOptionsMenu::BuildResolutionList(const std::vector<tScreenMode>& modes)
{
    std::vector<tScreenMode> list;
    for (const tScreenMode& mode : modes)
    {
        if (mode.width < kLeastWidth || mode.height < kLeastHeight)
            continue;
        auto at = list.begin();
        // Stops at the first entry that is not smaller than the mode. An equal size can only be at
        // that place, so the one comparison after the loop is enough to find a duplicate.
        while (at != list.end() && (at->width < mode.width || (at->width == mode.width && at->height < mode.height)))
            ++at;
        if (at != list.end() && at->width == mode.width && at->height == mode.height)
            continue;
        list.insert(at, mode);
    }
    return list;
}

cString cGraphicsOptionsMenu::FormatResolution(const tScreenMode& mode)
{
    char text[32];
    // Two 32-bit numbers with signs, the X and the terminator need at most 24 characters, so the
    // buffer does not cut the text. 800 by 600 gives "800X600".
    std::snprintf(text, sizeof(text), "%dX%d", int(mode.width), int(mode.height));
    return cString(text);
}

// A missing renderer counts as one that cannot draw shadows.
bool cGraphicsOptionsMenu::CanDrawShadows()
{
    cTRender* renderer = GraphicsRenderer();
    return renderer != nullptr && (renderer->m_Capabilities & kRenderCanShadow) != 0;
}

void cGraphicsOptionsMenu::ShowResolution()
{
    cVitrelSlider* slider = FindSlider("ResolutionSlider");
    if (slider == nullptr)
        return;
    const int32_t count = int32_t(m_Resolutions.size());
    // One step for each size makes the slider value usable as an index into m_Resolutions.
    slider->SetSteps(count);
    // A position left from a longer list is pulled back to the last one: with 3 sizes, 5 becomes
    // 2.
    if (slider->GetValue() >= count)
        slider->SetValue(count - 1);
    if (count == 0)
    {
        // No mode to offer: nothing to show or apply.
        SetText("ResolutionValue", cString());
        return;
    }
    const tScreenMode current = CurrentScreenSize();
    // Index 0 also serves as the fallback when the current size is not in the list, so the slider
    // then shows the first size offered.
    int32_t index = 0;
    for (int32_t i = 0; i < count; ++i)
        if (m_Resolutions[size_t(i)].width == current.width && m_Resolutions[size_t(i)].height == current.height)
        {
            index = i;
            break;
        }
    slider->SetValue(index);
    SetText("ResolutionValue", FormatResolution(m_Resolutions[size_t(index)]));
}

void cGraphicsOptionsMenu::OnResolutionChanged()
{
    cVitrelSlider* slider = FindSlider("ResolutionSlider");
    // This only previews the chosen size as text; the screen changes in ApplyOptions. Changes
    // arriving while the page is hidden are ignored, as ShowResolution writes the text itself.
    if (!IsShown() || slider == nullptr)
        return;
    const int32_t index = slider->GetValue();
    if (index >= 0 && index < int32_t(m_Resolutions.size()))
        SetText("ResolutionValue", FormatResolution(m_Resolutions[size_t(index)]));
}

void cGraphicsOptionsMenu::LoadOptions()
{
    std::vector<tScreenMode> modes;
    if (cTRender* renderer = GraphicsRenderer())
        for (const tScreenMode& mode : renderer->GetScreenModes())
            modes.push_back(mode);
    // The list has to be in place first, because ShowResolution takes the step count and the
    // current position from it. Without a renderer it is empty.
    m_Resolutions = BuildResolutionList(modes);
    ShowResolution();

    const bool stored = ReadProfileInt(ProfileKeys::kShadows) != 0;
    if (cVitrelWidget* shadows = FindWidget("Shadows"))
    {
        const bool can = CanDrawShadows();
        shadows->SetEnabled(can);
        if (cVitrelToolTip* tip = shadows->GetToolTip())
            tip->SetItemString(cString(can ? "" : "#iNOSHADOW#"), true);
        // The box is ticked only if shadows are both possible and wanted, so a disabled box does
        // not appear ticked.
        SetChecked("Shadows", can && stored);
        // A widget that has just been disabled must not go on holding the focus.
        if (!can)
            if (cVitrel* root = cVitrel::Instance())
                root->ClearFocusReferences(shadows);
    }
    SetChecked("Decals", ReadProfileInt(ProfileKeys::kDynamicDecals) != 0);
    SetChecked("Fog", ReadProfileInt(ProfileKeys::kFog) != 0);
    CheckOneOf(kTextureButtons, 3, StoredDetailLevel(ReadProfileInt(ProfileKeys::kTextureDetail)));
    CheckOneOf(kModelButtons, 3, StoredDetailLevel(ReadProfileInt(ProfileKeys::kModelDetail)));
    CheckOneOf(kParticleButtons, 3, StoredDetailLevel(ReadProfileInt(ProfileKeys::kParticleDetail)));
}

void cGraphicsOptionsMenu::ApplyOptions()
{
    const int32_t index = SliderValue("ResolutionSlider");
    // With no sizes listed no index passes this test, and the screen size is left alone.
    if (index >= 0 && index < int32_t(m_Resolutions.size()))
    {
        const tScreenMode chosen = m_Resolutions[size_t(index)];
        const tScreenMode current = CurrentScreenSize();
        if (chosen.width != current.width || chosen.height != current.height)
        {
            g_ScreenSizeChanger(chosen.width, chosen.height);
            // Reads the size back after the change, so slider and text show what the application
            // really uses, even if that is not the size asked for.
            ShowResolution();
        }
    }

    const bool shadows = IsChecked("Shadows");
    WriteProfileInt(ProfileKeys::kShadows, shadows ? 1 : 0);
    kEnableShadowSetting.Set(shadows ? 1.0f : 0.0f);
    cQVGame* game = cQVGame::FindInstance();
    if (auto* world = game != nullptr ? dynamic_cast<cQVWorld*>(game->GetWorld()) : nullptr)
        world->SetShadowsEnabled(world->GetShadowsEnabled());

    const bool decals = IsChecked("Decals");
    WriteProfileInt(ProfileKeys::kDynamicDecals, decals ? 1 : 0);
    SetDecals(decals);

    const bool fog = IsChecked("Fog");
    WriteProfileInt(ProfileKeys::kFog, fog ? 1 : 0);
    SetFogFlag(fog);

    // Turns a button group into its level. If no button is checked the level is 2, the same
    // fallback StoredDetailLevel uses.
    auto level = [this](const char* const* buttons) {
        const int32_t checked = FirstCheckedOf(buttons, 3);
        return checked < 0 ? 2 : checked;
    };
    const int32_t texture = level(kTextureButtons);
    // An unchanged level keeps the textures loaded: the renderer reloads them only on a new reduction.
    ApplyTextureDetail(texture);
    WriteProfileInt(ProfileKeys::kTextureDetail, texture);
    const int32_t model = level(kModelButtons);
    ApplyModelDetail(model);
    WriteProfileInt(ProfileKeys::kModelDetail, model);
    const int32_t particle = level(kParticleButtons);
    ApplyParticleDetail(particle);
    WriteProfileInt(ProfileKeys::kParticleDetail, particle);
}

// Sets only the widgets; nothing reaches the profile or the engine until ApplyOptions runs. The
// screen size and fog are not part of a preset.
void cGraphicsOptionsMenu::ApplyPreset(int32_t level)
{
    if (level == 2)
    {
        // On a renderer without shadows the High preset leaves the box as it is.
        if (CanDrawShadows())
            SetChecked("Shadows", true);
    }
    else
        SetChecked("Shadows", false);
    // Level 0 turns decals off; 1 and 2 turn them on.
    SetChecked("Decals", level != 0);
    CheckOneOf(kTextureButtons, 3, level);
    CheckOneOf(kModelButtons, 3, level);
    CheckOneOf(kParticleButtons, 3, level);
}

void cGraphicsOptionsMenu::ResetWidgets()
{
    // The list is sorted by width, so position 0 is the narrowest size offered.
    SetSliderValue("ResolutionSlider", 0);
    SetChecked("Shadows", CanDrawShadows());
    SetChecked("Decals", true);
    CheckOneOf(kTextureButtons, 3, 2);
    CheckOneOf(kModelButtons, 3, 2);
    CheckOneOf(kParticleButtons, 3, 2);
}
