/*
 * Plays small films through cVitrelMovie and checks placement, texture size, events and refusal.
 * SetUp installs a decoder that reads folders of PNG frames, then creates a player and hands it to
 * the movie class; TearDown undoes this in reverse. A typical test writes its frames with Film,
 * builds a screen from layout text with Make, opens the film and calls Draw. The events the widget
 * sends collect in m_Events, so their order can be compared as well.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Libs/Interface/VitrelMovie.h"
#include "Libs/Interface/tests/InterfaceTestSupport.h"
#include "Libs/Interface/tests/VitrelTestSupport.h"
#include "Libs/Scene/TSprite.h"
#include "Libs/Scene/TTexture.h"
#include "Libs/Scene/VideoPlayer.h"
#include "Platform/System/Clock.h"
#include "Platform/System/FileSystem.h"
#include "Platform/System/TemporaryDirectory.h"
#include "Platform/Video/FrameFolderDecoder.h"

using VitrelTest::Layout;

namespace
{
// A decoder stand-in whose one film has the size given (for sizes no PNG can have).
class cSizedBackend : public cVideoBackend
{
public:
    explicit cSizedBackend(tVideoSize size) : m_Size(size) {}
    Platform::MovieFilm* OpenFile(const cString&) override { return &m_Film; }
    void CloseFile(Platform::MovieFilm*) override {}
    tVideoSize GetSize(Platform::MovieFilm*) override { return m_Size; }
    bool DecodeFrame(Platform::MovieFilm*, uint8_t*, int32_t) override { return true; }
    bool AdvanceFrame(Platform::MovieFilm*) override { return false; }
    bool FrameNotDue(Platform::MovieFilm*) override { return false; }

private:
    Platform::MovieFilm m_Film;
    tVideoSize m_Size;
};

// A running engine, one screen with a movie widget, and films of PNG frames played without waiting.
class VitrelMovieTest : public InterfaceTest::EngineFixture
{
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        m_PreviousDecoder = Platform::SetMovieDecoder(&m_Decoder);
        m_Player = std::make_unique<cVideoPlayer>();
        m_Player->SetSleep([](uint32_t) {});
        cVitrelMovie::SetPlayer(m_Player.get());
    }
    void TearDown() override
    {
        // The screen goes first, while its movie can still reach a player. The class pointer is
        // cleared before the player is destroyed, so it is not left pointing at a dead object.
        m_Screen.reset();
        cVitrelMovie::SetPlayer(nullptr);
        m_Player.reset();
        Platform::SetMovieDecoder(m_PreviousDecoder);
        EngineFixture::TearDown();
    }
    // Builds the screen anew, which destroys the one before; a reference from an earlier call must
    // not be used afterwards. The keys land just before the section's closing brace, so each needs
    // its own newline at the end.
    cVitrelMovie& Make(const std::string& keys = "")
    {
        m_File = Layout("[S]\n{\n[Film]\n{\ntype = Movie\nTwoDArea = 0, 0, 10, 10\n" + keys + "}\n}\n");
        m_Screen = std::make_unique<cVitrelScreen>(*m_File->GetRoot().GetSection(0), 0);
        m_Screen->ActivateScreen();
        auto* movie = dynamic_cast<cVitrelMovie*>(m_Screen->FindWidget("Film"));
        for (int32_t event : {23, 24, 33})
            movie->GetEvents().AddListener(event, -1,
                                           new cVitrelCall(this, [this, event] { m_Events.push_back(event); }));
        return *movie;
    }
    // A film of frames frames of w x h pixels.
    std::string Film(int32_t w, int32_t h, int32_t frames)
    {
        // The folder name holds the size but not the frame count. A second film of the same size
        // in one test overwrites f0, f1 and so on, and if it is shorter, the extra frames of the
        // first remain.
        const std::string folder = m_Folder.GetPath() + "/film" + std::to_string(w) + "x" + std::to_string(h);
        Platform::CreateDirectory(folder);
        std::vector<uint8_t> rgba(size_t(w * h * 4), 200);
        for (int32_t i = 0; i < frames; ++i)
            EXPECT_TRUE(Platform::WritePngImage(folder + "/f" + std::to_string(i) + ".png", w, h, rgba.data()));
        return folder;
    }

    Platform::TemporaryDirectory m_Folder;
    Platform::FrameFolderDecoder m_Decoder{1000};
    Platform::MovieDecoder* m_PreviousDecoder = nullptr;
    std::unique_ptr<cVideoPlayer> m_Player;
    std::unique_ptr<cInfFile> m_File;
    std::unique_ptr<cVitrelScreen> m_Screen;
    std::vector<int32_t> m_Events;
};
} // namespace

TEST_F(VitrelMovieTest, TheFactoryMakesTheMovieKindWithItsPlacementKeys)
{
    cVitrelMovie& movie = Make("Pos = 12, 34\nSize = 0, 0\n");
    EXPECT_FALSE(movie.IsPlaying());
    EXPECT_FALSE(movie.Open(cString((m_Folder.GetPath() + "/none").c_str()), 2)) << "no such film";
    EXPECT_FALSE(movie.IsPlaying());
}

TEST_F(VitrelMovieTest, PlacementModesFitAndCentreTheFilm)
{
    struct Case
    {
        const char* what;
        int32_t w, h, mode;
        std::string keys;
        tVec2 position, scale;
        int32_t textureWidth, textureHeight;
    };
    // The screen measures 1024 x 768. Fitting uses the smaller factor: 320 x 200 allows 3.2 across
    // and 3.84 down, so 3.2 gives a height of 640 and a top margin of (768 - 640) / 2 = 64.
    // Centring 128 x 16 gives (1024 - 128) / 2 = 448 and (768 - 16) / 2 = 376. Texture sides go up
    // to a power of two: 320 becomes 512, 200 becomes 256.
    const Case cases[] = {
        {"640 x 480 fitted", 640, 480, 2, "", {0, 0}, {1.6f, 1.6f}, 1024, 512},
        {"320 x 200 fitted", 320, 200, 2, "", {0, 64}, {3.2f, 3.2f}, 512, 256},
        {"fitted, the area's offset", 320, 200, 2, "RelativePos = 5, 7\n", {5, 71}, {3.2f, 3.2f}, 512, 256},
        {"at Pos", 64, 32, 0, "Pos = 12, 34\n", {12, 34}, {1, 1}, 64, 32},
        {"centred at Size", 64, 32, 1, "Size = 128, 16\n", {448, 376}, {2, 0.5f}, 64, 32},
        {"full screen", 320, 200, 3, "RelativePos = 5, 7\n", {0, 0}, {3.2f, 3.84f}, 512, 256},
        {"an unknown mode keeps the defaults", 8, 8, 9, "", {0, 0}, {1, 1}, 8, 8},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        m_Events.clear();
        cVitrelMovie& movie = Make(c.keys);
        ASSERT_TRUE(movie.Open(cString(Film(c.w, c.h, 1).c_str()), c.mode));
        EXPECT_NEAR(movie.GetScreenPosition().x, c.position.x, 1e-3f);
        EXPECT_NEAR(movie.GetScreenPosition().y, c.position.y, 1e-3f);
        EXPECT_NEAR(movie.GetScale().x, c.scale.x, 1e-4f);
        EXPECT_NEAR(movie.GetScale().y, c.scale.y, 1e-4f);
        EXPECT_EQ(movie.GetTextureWidth(), c.textureWidth);
        EXPECT_EQ(movie.GetTextureHeight(), c.textureHeight);
        EXPECT_EQ(movie.GetPitch(), c.textureWidth * 4);
        ASSERT_TRUE(movie.GetTexture());
        EXPECT_EQ(std::string(movie.GetTexture()->GetName().GetText()), cVitrelMovie::kTextureName);
        EXPECT_EQ(movie.GetTexture()->GetPixelsWidth(), c.textureWidth);
    }
}

TEST_F(VitrelMovieTest, AFittedFilmPlaysToItsEndAndTellsItOnce)
{
    cVitrelMovie& movie = Make();
    ASSERT_TRUE(movie.Open(cString(Film(640, 480, 3).c_str()), 2));
    const tRefPtr<cTTexture> texture = movie.GetTexture();
    movie.Draw();
    // The PNG frames carry alpha 200, so the full alpha found here was set on the way into the
    // texture.
    EXPECT_EQ(texture->GetPixels()[0] >> 24, 0xFFu) << "the first frame is in the texture";
    // Pixel 700 lies in the first row, to the right of the film's 640 columns; the mask leaves out
    // the alpha byte.
    EXPECT_EQ(texture->GetPixels()[700] & 0xFFFFFFu, 0u) << "beyond the film's width the picture stays clear";
    ASSERT_TRUE(movie.GetSprite());
    // m_Size is a factor on the texture's size: 480 x 1.6 = 768 high over 512 texture rows makes
    // it 1.5 in y.
    EXPECT_NEAR(movie.GetSprite()->m_Size.x * 1024.0f, 1024.0f, 1e-2f) << "drawn 1024 wide";
    EXPECT_NEAR(movie.GetSprite()->m_Size.y * 512.0f, 768.0f, 1e-2f) << "and 768 high";
    movie.Draw();
    EXPECT_EQ(m_Events, (std::vector<int32_t>{23, 24, 24, 23, 24, 24}));
    m_Events.clear();
    movie.Draw();
    EXPECT_EQ(m_Events, (std::vector<int32_t>{23, 24, 33, 24})) << "the last frame ends the film";
    EXPECT_FALSE(movie.IsPlaying());
    m_Events.clear();
    movie.Draw();
    movie.Draw();
    EXPECT_EQ(m_Events, (std::vector<int32_t>{23, 24, 24, 23, 24, 24})) << "33 only once";

    // Opening again plays anew; Stop ends it without 33.
    ASSERT_TRUE(movie.Open(cString(Film(640, 480, 3).c_str()), 2));
    movie.Stop();
    EXPECT_FALSE(movie.IsPlaying());
    m_Events.clear();
    movie.Draw();
    EXPECT_EQ(m_Events, (std::vector<int32_t>{23, 24, 24}));
}

TEST_F(VitrelMovieTest, AFilmWithoutWidthOrHeightIsRefused)
{
    for (const tVideoSize size : {tVideoSize{0, 480}, tVideoSize{640, 0}, tVideoSize{-3, 4}})
    {
        cVideoPlayer player(std::make_unique<cSizedBackend>(size));
        cVitrelMovie::SetPlayer(&player);
        cVitrelMovie& movie = Make();
        // This backend opens any path, so the refusal can come only from the size.
        EXPECT_FALSE(movie.Open(cString("film"), 2)) << size.width << " x " << size.height;
        EXPECT_FALSE(movie.IsPlaying());
        // The movie has to go before the local player, which dies at the end of this pass.
        m_Screen.reset();
    }
    cVitrelMovie::SetPlayer(m_Player.get());
}
