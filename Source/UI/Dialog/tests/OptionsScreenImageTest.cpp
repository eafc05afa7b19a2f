// The option pages as the registry opens them, drawn on OpenGL over the sample's layout against their
// references.
#include <gtest/gtest.h>

#include "Libs/Runtime/String.h"
#include "Source/UI/Dialog/Dialog.h"
#include "Source/UI/Dialog/MainMenu.h"
#include "Source/UI/Dialog/ScreenRegistry.h"
#include "Source/UI/Dialog/SoundOptionsMenu.h"
#include "Source/UI/Dialog/tests/SampleScreenImageFixture.h"

namespace
{
using OptionsScreenImageTest = SampleScreenImageFixture;

// The graphics page as the options open: the card's smallest size (no application size is set), shadows,
// decals and fog checked, every detail High, the three presets.
TEST_F(OptionsScreenImageTest, TheGraphicsPageIsDrawnOnOpenGl)
{
    ASSERT_NE(FrontEndRegistry(), nullptr);
    FrontEndRegistry()->OpenOptions();
    ShowAlone("GraphicsOptionsMenu");
    Frame();
    Frame();
    MatchesReference("sample-options-graphics");
}

// The sound page with a fresh profile: master and effects full, speech and music at 7 of 15, the
// provider's name on its button.
TEST_F(OptionsScreenImageTest, TheSoundPageIsDrawnOnOpenGl)
{
    cSoundOptionsMenu::SetProviderSource([] { return cSoundOptionsMenu::sProviders{{cString("Stereo mix")}, 0}; });
    ASSERT_NE(FrontEndRegistry(), nullptr);
    FrontEndRegistry()->OpenOptions();
    cDialog::HideScreen("GraphicsOptionsMenu");
    cDialog::ShowScreen("SoundOptionsMenu");
    ShowAlone("SoundOptionsMenu");
    Frame();
    Frame();
    cSoundOptionsMenu::SetProviderSource(nullptr);
    MatchesReference("sample-options-sound");
}
} // namespace
