// cOptionsMenu2 ("OptionsMenu2"): one page showing the display, volume, mouse and tool tip options. Only
// its three volume sliders act: while the page is loaded (from its showing to Apply or Back) each sets its
// volume at once, Back puts back the volumes read at the showing and Apply keeps the new ones. The other
// widgets are filled from the profile (an out-of-range value shows the key's default) and written nowhere.
// Main thread only.
#pragma once

#include <cstdint>

#include "Source/UI/Dialog/Dialog.h"

class cOptionsMenu2 : public cDialog
{
public:
    static constexpr int32_t kResolutionLabelCount = 5;
    static const char* const kResolutionLabels[kResolutionLabelCount];

    explicit cOptionsMenu2(const cString& name);

    void OnShow();
    void OnResolutionChanged();
    void OnMasterVolume();
    void OnFXVolume();
    void OnMusicVolume();
    void OnApply();
    void OnDefault();
    void OnBack();

    bool IsLoaded() const { return m_Loaded; }

private:
    int32_t Step(const char* slider) const;
    void SetStep(const char* slider, int32_t step) const;
    void SetChecked(const char* widget, bool checked) const;
    void ShowResolutionLabel(int32_t step) const;

    bool m_Loaded = false;
    float m_SavedMaster = 1.0f;
    float m_SavedEffects = 1.0f;
    float m_SavedMusic = 0.5f;
};
