// cGraphicsOptionsMenu ("GraphicsOptionsMenu"): the screen size, shadows, dynamic decals, fog and the
// texture, model and particle detail levels, with the presets Low, Medium and High. The sizes offered are
// the renderer's display modes of at least 800 x 600, sorted by width then height, each once. Apply changes
// the screen size only when it differs (no mode listed: the size stays), stores the rest in the profile
// (shadows also in the start-up setting "Stub/GFX"/"EnableShadow") and puts it into effect. Made at
// start-up, the page gives the game the stored detail levels, decals and fog. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "Libs/Scene/TRender.h"
#include "Source/UI/Dialog/OptionPages.h"

class cGraphicsOptionsMenu : public cOptionPage
{
public:
    // The renderer's flag word: fog is off while this bit is set.
    static constexpr uint32_t kFogOffFlag = 0x20;
    // The application's screen size change (the window and the renderer follow); replaceable.
    using tScreenSizeChanger = void (*)(int32_t width, int32_t height);
    static void SetScreenSizeChanger(tScreenSizeChanger changer);

    explicit cGraphicsOptionsMenu(const cString& name);

    void LoadOptions() override;
    void ApplyOptions() override;
    void ResetWidgets() override;

    void OnResolutionChanged();
    void OnLow() { ApplyPreset(0); }
    void OnMedium() { ApplyPreset(1); }
    void OnHigh() { ApplyPreset(2); }

    // The modes offered: at least 800 x 600, by width then height, each size once.
    static std::vector<tScreenMode> BuildResolutionList(const std::vector<tScreenMode>& modes);
    static cString FormatResolution(const tScreenMode& mode);
    const std::vector<tScreenMode>& GetResolutions() const { return m_Resolutions; }

private:
    void ShowResolution();
    void ApplyPreset(int32_t level);
    static bool CanDrawShadows();

    std::vector<tScreenMode> m_Resolutions;
};

// A stored detail level outside 0 .. 2 counts as 2.
int32_t StoredDetailLevel(int32_t stored);
