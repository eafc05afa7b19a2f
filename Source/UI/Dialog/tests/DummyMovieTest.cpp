#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "Libs/Interface/Vitrel.h"
#include "Libs/Interface/VitrelMovie.h"
#include "Libs/Interface/VitrelText.h"
#include "Libs/Objects/Scheduler.h"
#include "Libs/Runtime/File.h"
#include "Libs/Scene/VideoPlayer.h"
#include "Platform/System/TemporaryDirectory.h"
#include "Platform/Video/MovieDecoder.h"
#include "Source/Game/Game/GameSeams.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/UI/Dialog/DummyMovie.h"
#include "Source/UI/Dialog/ScreenRegistry.h"
#include "Source/UI/Dialog/tests/DialogLayoutFixture.h"

namespace
{
// Opens every film whose name does not hold "missing"; each has one frame and never ends by itself, so the
// tests end films by the widget's event. It keeps the names it was asked to open.
class cNamedFilmBackend : public cVideoBackend
{
public:
    // Keeps a reference only, so the vector must outlive the backend and the player that owns it.
    explicit cNamedFilmBackend(std::vector<std::string>& opened) : m_Opened(opened) {}
    Platform::MovieFilm* OpenFile(const cString& name) override
    {
        // Noted before the outcome is decided, so a film that cannot be opened appears in the list
        // too.
        m_Opened.emplace_back(name.GetText());
        return std::string(name.GetText()).find("missing") == std::string::npos ? &m_Film : nullptr;
    }
    // Nothing to release: the film handed out is a member of the backend, shared by all the names
    // it opens.
    void CloseFile(Platform::MovieFilm*) override {}
    tVideoSize GetSize(Platform::MovieFilm*) override { return {64, 48}; }
    // Reports success without writing to the pixels; no test here looks at the picture.
    bool DecodeFrame(Platform::MovieFilm*, uint8_t*, int32_t) override { return true; }
    bool AdvanceFrame(Platform::MovieFilm*) override { return true; }
    // A frame is always due, so playing does not depend on real time.
    bool FrameNotDue(Platform::MovieFilm*) override { return false; }

private:
    std::vector<std::string>& m_Opened;
    Platform::MovieFilm m_Film;
};

// The sound as the film screen drives it.
class cFilmSound : public cGameSoundSeam
{
};

class DummyMovieTest : public DialogLayoutFixture
{
protected:
    void SetUp() override
    {
        DialogLayoutFixture::SetUp();
        // Several registry entries may name the same screen; the set lets each name into the
        // layout once. The film screen is left out of the loop because it is written in full
        // below.
        std::set<std::string> names;
        std::string text = Screen("MainViewport");
        for (int32_t i = 0; i < cScreenRegistry::kScreenCount; ++i)
        {
            const std::string name = GetRegistryScreenName(i);
            if (names.insert(name).second && name != "DummyMovie")
                text += Screen(name);
        }
        // The widgets the film screen works with. The click area over the film, Background2,
        // starts hidden, so its visibility later shows that the film screen turned it on.
        text += Screen("DummyMovie", "shortcut = Escape, 27\nshortcut = Space, 32\n" +
                                         Widget("MainScene2d_2", "Scene", "Create = 1\n") +
                                         Widget("Movie", "Movie", "TwoDArea = 0, 0, 1024, 768\n") +
                                         Widget("Background2", "Button", "TwoDArea = 0, 0, 1024, 768\nVisible = 0\n") +
                                         Widget("Subtitle", "Text", "TwoDArea = 112, 660, 800, 80\n") +
                                         Widget("Background", "Image", "TwoDArea = 312, 284, 400, 200\n") +
                                         Widget("Text", "Text", "TwoDArea = 332, 300, 360, 100\n") +
                                         Widget("Next", "Button", "TwoDArea = 432, 420, 160, 32\n"));
        MakeLayout(text);
        m_Player = std::make_unique<cVideoPlayer>(std::make_unique<cNamedFilmBackend>(m_Opened));
        // Replaces the player's wait with nothing, so the tests run without real pauses.
        m_Player->SetSleep([](uint32_t) {});
        cVitrelMovie::SetPlayer(m_Player.get());
        SetGameSound(&m_Sound);
        cQVGame::GetInstance()->SetGameState(kGameStateEditing);
        // Made after the layout, the player and the sound, which its screens use.
        m_Registry = std::make_unique<cScreenRegistry>();
        // A borrowed pointer that must not be used once TearDown has reset the registry.
        m_Film = dynamic_cast<cDummyMovie*>(m_Registry->GetReference("DummyMovie"));
        ASSERT_NE(m_Film, nullptr) << "the registry makes the film screen";
    }
    void TearDown() override
    {
        // The registry goes first, while the sound, the player and the layout still stand. The
        // player is then taken from the movie widgets before it is destroyed, so they are not left
        // with a pointer to it.
        m_Registry.reset();
        SetGameSound(nullptr);
        cVitrelMovie::SetPlayer(nullptr);
        m_Player.reset();
        DialogLayoutFixture::TearDown();
    }

    // One frame ms after the last one.
    void Frame(int32_t ms)
    {
        // The clock moves before the event is fired, so the screen's handler already sees the new
        // time.
        GetTimeManager()->FindOrCreateDomain(cString(kAnimLogicDomain))->Update(float(ms) * 0.001f);
        ScreenNamed("DummyMovie")->GetEvents().FireEventToListeners(kDialogBeforeDraw);
    }
    // Takes the name of a shortcut and hides the base fixture's two-argument Press within this
    // class.
    static void Press(const char* key)
    {
        cVitrelShortcutTable& table = ScreenNamed("DummyMovie")->GetShortcuts();
        for (int32_t i = 0; i < table.GetCount(); ++i)
            if (table.GetAt(i)->GetName() == key)
                table.GetAt(i)->GetHandlers().FireEventToListeners(kDialogShortcut);
    }
    static cVitrelWidget* FilmWidget(const char* name) { return ScreenNamed("DummyMovie")->FindWidget(cString(name)); }
    static void Click(const char* widget) { FilmWidget(widget)->GetEvents().FireEventToListeners(kDialogLeftPressed); }
    // Stands in for a film that has run out, since the backend's films never end by themselves.
    static void FilmEnds() { FilmWidget("Movie")->GetEvents().FireEventToListeners(kVitrelMovieEnded); }
    static bool Shown(const char* screen) { return ScreenNamed(screen)->IsActive(); }
    static std::string SubtitleText() { return WidgetText("Subtitle"); }
    static std::string WidgetText(const char* widget)
    {
        // Each wide character is cut down to one byte, which is enough for the plain texts used
        // here.
        const cWString& text = dynamic_cast<cVitrelText*>(FilmWidget(widget))->GetText();
        std::string narrow;
        for (int32_t i = 0; i < text.GetLength(); ++i)
            narrow += char(text[i]);
        return narrow;
    }
    static uint32_t SubtitleAlphaShown() { return dynamic_cast<cVitrelText*>(FilmWidget("Subtitle"))->GetTextColor() >> 24; }

    // A subtitle file beside the film's name, and the film's name.
    std::string FilmWithSubtitles(const std::string& title, const std::string& lines)
    {
        // Written in binary so the bytes arrive as given. Only the subtitle file is created: the
        // film itself needs no file, because the backend judges it by its name alone.
        std::ofstream(m_Folder.GetPath() + "/" + title + ".sub", std::ios::binary) << lines;
        return m_Folder.GetPath() + "/" + title + ".bik";
    }

    // Separate from the base fixture's private folder, which holds the layout file.
    Platform::TemporaryDirectory m_Folder;
    // Declared before the player, so it is destroyed after the player and the backend that refers
    // to it.
    std::vector<std::string> m_Opened;
    std::unique_ptr<cVideoPlayer> m_Player;
    cFilmSound m_Sound;
    std::unique_ptr<cScreenRegistry> m_Registry;
    cDummyMovie* m_Film = nullptr;
};

std::vector<cSubtitle> ReadSubtitleText(const std::string& folder, const std::string& bytes)
{
    const std::string path = folder + "/lines.sub";
    // The stream is a temporary that closes the file at the end of this statement, before it is
    // opened for reading. Each call overwrites the file of the call before.
    std::ofstream(path, std::ios::binary) << bytes;
    cFile file(cString(path.c_str()), cFile::kAccessRead);
    tArray<cSubtitle> read;
    ReadMovieSubtitles(file, read);
    std::vector<cSubtitle> out;
    // Copied into a standard vector, which outlives the file and the array it was read into.
    for (int32_t i = 0; i < read.GetCount(); ++i)
        out.push_back(read[i]);
    return out;
}
} // namespace

// Each road is a play list, a mode and a script: '.' a frame 250 ms on, 'e' the film reaches its end, 'n'
// "Next", 'b' a click on the film, ' ' Space, 'x' Escape. The films opened and the step at which the
// follow-up ("MainMenu") shows tell the road.
TEST_F(DummyMovieTest, PlayListsRunByModeNextAndEscapeToTheFollowUp)
{
    struct tRoad
    {
        const char* what;
        std::vector<std::string> films;
        uint8_t mode;
        const char* script;
        std::vector<std::string> opened;
        // Counted from 0 over every character of the script, key presses included.
        int32_t followUpAtStep; // -1: not reached
    };
    // A wait ends only when more than a second has passed, so it takes five frames of 250 ms. The
    // first film opens at step 4. In the first road the film ends at step 6 and the frames of
    // steps 7 to 11 make 1.25 s, so the follow-up shows at step 11. Four frames make exactly one
    // second, and in the last road nothing is opened.
    const tRoad roads[] = {
        {"mode 0 waits a second, plays once, and a second after its end the follow-up shows",
         {"a.bik"}, 0, "......e.....", {"a.bik"}, 11},
        {"mode 0 plays a list in order, later films without the second's wait",
         {"a.bik", "b.bik"}, 0, ".....e..e.....", {"a.bik", "b.bik"}, 13},
        {"mode 1 repeats the film until Space, then the follow-up comes",
         {"idle.bik"}, 1, ".....e..e.. .....", {"idle.bik", "idle.bik", "idle.bik"}, 16},
        {"mode 1 ends by a click on the film too", {"idle.bik"}, 1, ".....b.....", {"idle.bik"}, 10},
        {"Escape in the first of three films skips them all", {"a.bik", "b.bik", "c.bik"}, 0, ".....x.....",
         {"a.bik"}, 10},
        {"Escape in a repeating film skips it", {"idle.bik"}, 1, ".....x.....", {"idle.bik"}, 10},
        {"a missing film waits for Next, then the list goes on", {"missing.bik", "b.bik"}, 0, "........n..e.....",
         {"missing.bik", "b.bik"}, 16},
        {"a second is not yet past a second", {"a.bik"}, 0, "....", {}, -1},
    };
    for (const tRoad& road : roads)
    {
        SCOPED_TRACE(road.what);
        m_Opened.clear();
        // The road before may have ended with the follow-up on show, which would count as reached
        // at the first step here.
        cDialog::HideScreen("MainMenu");
        // Begins a new list with its first film, follow-up and mode; AddMovie then appends the
        // rest in order.
        m_Film->SetMovie(cString(road.films[0].c_str()), ScreenNamed("MainMenu"), road.mode);
        for (size_t i = 1; i < road.films.size(); ++i)
            m_Film->AddMovie(cString(road.films[i].c_str()));
        // Showing the screen is what starts the list, so the films have to be set before it.
        cDialog::ShowScreen("DummyMovie");
        int32_t followUpAt = -1;
        for (int32_t step = 0; road.script[step] != 0; ++step)
        {
            switch (road.script[step])
            {
            case '.': Frame(250); break;
            case 'e': FilmEnds(); break;
            case 'n': Click("Next"); break;
            case 'b': Click("Background2"); break;
            case ' ': Press("Space"); break;
            case 'x': Press("Escape"); break;
            default: break;
            }
            // Only the first step at which the follow-up is seen counts, and the film screen must
            // be gone by that same step.
            if (followUpAt < 0 && Shown("MainMenu"))
            {
                followUpAt = step;
                EXPECT_FALSE(Shown("DummyMovie")) << "the film screen is left first";
                EXPECT_FALSE(m_Sound.movieMode);
            }
        }
        EXPECT_EQ(m_Opened, road.opened);
        EXPECT_EQ(followUpAt, road.followUpAtStep);
        // Needed for a road that stops before its follow-up and so leaves the film screen on show.
        cDialog::HideScreen("DummyMovie");
    }
}

TEST_F(DummyMovieTest, AMissingFilmShowsItsNameWithNextAndTheMenuBackgroundIsNotDrawnMeanwhile)
{
    // Shown beforehand, so that the film screen has something to keep from being drawn.
    cDialog::ShowScreen("MainMenuBackground");
    m_Film->SetMovie(cString("Movie/missing.bik"), ScreenNamed("MainMenu"), 0);
    cDialog::ShowScreen("DummyMovie");
    EXPECT_FALSE(ScreenNamed("MainMenuBackground")->Draws());
    EXPECT_TRUE(FilmWidget("Background2")->IsVisible()) << "a click on the film skips it";
    EXPECT_EQ(m_Sound.musicStates.GetCount(), 1) << "the music fades out as the list starts";
    // The message widgets stay hidden until the film has been tried and could not be opened.
    for (const char* widget : {"Background", "Next", "Text"})
        EXPECT_FALSE(FilmWidget(widget)->IsVisible()) << widget;
    for (int32_t i = 0; i < 5; ++i)
        Frame(250);
    // The failed film still counts as playing: the list stands still until Next is clicked.
    EXPECT_EQ(m_Film->GetState(), cDummyMovie::kFilmPlaying);
    EXPECT_TRUE(m_Sound.movieMode);
    for (const char* widget : {"Background", "Next", "Text"})
        EXPECT_TRUE(FilmWidget(widget)->IsVisible()) << widget;
    // The name appears exactly as it was given to SetMovie, folder included.
    EXPECT_EQ(WidgetText("Text"), "Movie/missing.bik");
    Click("Next");
    // After Next the usual wait follows, and five frames of 250 ms carry it past its second.
    for (int32_t i = 0; i < 5; ++i)
        Frame(250);
    EXPECT_FALSE(Shown("DummyMovie"));
    EXPECT_TRUE(ScreenNamed("MainMenuBackground")->Draws()) << "drawn again once the films are left";
    EXPECT_FALSE(FilmWidget("Background2")->IsVisible()) << "no click is caught by the screen left";
    EXPECT_TRUE(Shown("MainMenu"));
}

TEST_F(DummyMovieTest, WithoutAFollowUpTheEndOfTheListIsTheFrontEndState)
{
    cQVGame::GetInstance()->SetGameState(kRegistryStateFilms);
    // No follow-up screen is given, so the end of the list can be seen only in the game state.
    m_Film->SetMovie(cString("a.bik"), nullptr, 0);
    cDialog::ShowScreen("DummyMovie");
    for (int32_t i = 0; i < 5; ++i)
        Frame(250);
    // By now five frames have passed and the film is open, so Escape skips a running film and not
    // the wait before it.
    Press("Escape");
    for (int32_t i = 0; i < 5; ++i)
        Frame(250);
    EXPECT_FALSE(Shown("DummyMovie"));
    EXPECT_EQ(cQVGame::GetInstance()->GetGameState(), kRegistryStateFrontEnd);
}

// Subtitle 1 runs 1.0 s to 3.0 s, subtitle 2 (600 ms, shorter than two fades) 4.0 s to 4.6 s, in film time;
// the frames fall on eighths of a second, which the clock holds exactly.
TEST_F(DummyMovieTest, SubtitlesFadeInAndOutAndOneShorterThan800MsNeverTurnsOpaque)
{
    // The numbers in the file count steps of 0.04 s: 25 x 0.04 is 1.0 s and 115 x 0.04 is 4.6 s.
    m_Film->SetMovie(cString(FilmWithSubtitles("faded", "25:75:first\n100:115:short\n").c_str()), nullptr, 0);
    cDialog::ShowScreen("DummyMovie");
    // The film opens on the fifth of these frames, and that moment is 0 in film time for the table
    // below.
    for (int32_t i = 0; i < 5; ++i)
        Frame(250);
    ASSERT_EQ(m_Film->GetSubtitles().GetCount(), 2);
    struct tMoment
    {
        int32_t filmMs;
        const char* text;
        // For the first 400 ms of a subtitle the rise alone decides: at 4375 the short one is 375
        // ms old and has 239, although only 225 ms remain. After that the remaining time counts:
        // at 4500 there are 100 ms left, which gives 63.
        uint32_t alpha;
    };
    // 0.6375 per ms of the fade, truncated.
    const tMoment moments[] = {
        {500, "", 0},           {1000, "first\n", 0},  {1125, "first\n", 79}, {1250, "first\n", 159},
        {1375, "first\n", 239}, {1500, "first\n", 255}, {2500, "first\n", 255}, {2625, "first\n", 239},
        {2750, "first\n", 159}, {3000, "", 0},          {4000, "short\n", 0},  {4125, "short\n", 79},
        {4250, "short\n", 159}, {4375, "short\n", 239}, {4500, "short\n", 63}, {4625, "", 0},
    };
    int32_t at = 0;
    uint32_t brightestShort = 0;
    for (const tMoment& moment : moments)
    {
        SCOPED_TRACE(moment.filmMs);
        // The table holds absolute film times while Frame takes a step, so the difference to the
        // last moment is passed: 1000 - 500 gives 500.
        Frame(moment.filmMs - at);
        at = moment.filmMs;
        EXPECT_EQ(SubtitleText(), moment.text);
        // With no text on show the alpha has no visible effect, so it is not compared.
        if (*moment.text != 0)
        {
            EXPECT_EQ(SubtitleAlphaShown(), moment.alpha);
        }
        // Keeps the highest alpha seen at the sampled moments, 239 at 4375, for the check after
        // the loop.
        if (std::string(moment.text) == "short\n")
            brightestShort = std::max(brightestShort, SubtitleAlphaShown());
    }
    EXPECT_LT(brightestShort, 255u);
    // The second subtitle is already over in film time, but both entries stay in the list until
    // the film ends.
    FilmEnds();
    EXPECT_EQ(m_Film->GetSubtitles().GetCount(), 0) << "the end of a film drops its subtitles";
    EXPECT_EQ(SubtitleText(), "");
}

TEST_F(DummyMovieTest, SubtitleAlphaRisesAndFallsOver400Ms)
{
    // Runs from 1000 to 2000 ms, long enough for both fades with 200 ms of full strength between
    // them.
    const cSubtitle subtitle{1.0f, 2.0f, cString("t")};
    // Alpha is 255 / 400 = 0.6375 for each ms from the start or to the end, truncated. One ms in
    // gives 0.64, so 0; two give 1.275, so 1. At 1600 the remaining 400 ms still give 255, and at
    // 1601 the remaining 399 give 254.
    const std::pair<int64_t, int32_t> table[] = {{1000, 0}, {1001, 0}, {1002, 1}, {1399, 254}, {1400, 255},
                                                 {1600, 255}, {1601, 254}, {1999, 0}};
    for (const auto& [ms, alpha] : table)
        EXPECT_EQ(cDummyMovie::SubtitleAlpha(ms, subtitle), alpha) << ms;
}

TEST_F(DummyMovieTest, SubtitleFilesAreReadLineByLine)
{
    struct tCase
    {
        const char* what;
        std::string bytes;
        // Start and end in seconds, then the text with whatever line end the reader leaves in it.
        std::vector<std::tuple<float, float, std::string>> subtitles;
    };
    // Longer than one read of 1023 bytes. The first piece is "1:2:" and 1019 letters, 4 + 1019 =
    // 1023. The other 81 letters come as a line of their own, have no colons and give no subtitle.
    const std::string longText(1100, 'a');
    // Only the first two colons of a line divide it, so later ones stay in the text. Times are the
    // numbers times 0.04: 50 and 125 give 2.0 and 5.0 s. Nothing checks that the end lies after
    // the start: 25 and -50 are kept as 1.0 and -2.0.
    const tCase cases[] = {
        {"50:125 with a colon in the text", "50:125:Achtung: tanks\n", {{2.0f, 5.0f, "Achtung: tanks\n"}}},
        {"a text of its line end alone", "1:2:\n", {{0.04f, 0.08f, "\n"}}},
        {"the same as the last line without a line end", "1:2:\n3:4:", {{0.04f, 0.08f, "\n"}}},
        {"the last line without a line end keeps none", "1:2:a\n3:4:b", {{0.04f, 0.08f, "a\n"}, {0.12f, 0.16f, "b"}}},
        {"a blank line is skipped", "1:2:a\n\n3:4:b\n", {{0.04f, 0.08f, "a\n"}, {0.12f, 0.16f, "b\n"}}},
        {"Windows line ends stay in the text", "1:2:a\r\n", {{0.04f, 0.08f, "a\r\n"}}},
        {"file order, not time order", "100:200:b\n10:20:a\n", {{4.0f, 8.0f, "b\n"}, {0.4f, 0.8f, "a\n"}}},
        {"fewer than two colons give nothing", "no colon\n12:only one\n", {}},
        {"words for numbers count as 0", "x:y:text\n", {{0.0f, 0.0f, "text\n"}}},
        {"leading digits count", " 25s:-50x:t\n", {{1.0f, -2.0f, "t\n"}}},
        {"numbers beyond 32 bits are held at its ends", "99999999999:-99999999999:t\n",
         {{float(INT_MAX) * 0.04f, float(INT_MIN) * 0.04f, "t\n"}}},
        {"a line longer than 1023 bytes is read as several", "1:2:" + longText + "\n3:4:z\n",
         {{0.04f, 0.08f, std::string(1019, 'a')}, {0.12f, 0.16f, "z\n"}}},
        {"an empty file", "", {}},
    };
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::vector<cSubtitle> read = ReadSubtitleText(m_Folder.GetPath(), c.bytes);
        // Stops the test on a wrong count, because the loop below indexes both lists by the same
        // number.
        ASSERT_EQ(read.size(), c.subtitles.size());
        for (size_t i = 0; i < read.size(); ++i)
        {
            // The times are products with 0.04, which binary floats cannot hold exactly, so they
            // are compared with a small tolerance.
            EXPECT_FLOAT_EQ(read[i].Start, std::get<0>(c.subtitles[i]));
            EXPECT_FLOAT_EQ(read[i].End, std::get<1>(c.subtitles[i]));
            // Built from the stored length and not up to the first zero byte, so a length that
            // does not match the text would show up.
            EXPECT_EQ(std::string(read[i].Text.GetText(), size_t(read[i].Text.GetLength())), std::get<2>(c.subtitles[i]));
        }
    }
}

TEST_F(DummyMovieTest, AFilmFindsItsSubtitlesBesideItAndNoneWhenTheFileIsMissing)
{
    m_Film->SetMovie(cString(FilmWithSubtitles("intro", "0:50:one\n").c_str()), nullptr, 0);
    // No subtitle file is written for this film, so it must open with an empty list and not with
    // the lines of the film before it.
    m_Film->AddMovie(cString((m_Folder.GetPath() + "/silent.bik").c_str()));
    cDialog::ShowScreen("DummyMovie");
    for (int32_t i = 0; i < 5; ++i)
        Frame(250);
    // Five frames make 1.25 s, so the first film is open and its file has been read.
    ASSERT_EQ(m_Film->GetSubtitles().GetCount(), 1);
    EXPECT_EQ(std::string(m_Film->GetSubtitles()[0].Text.GetText()), "one\n");
    FilmEnds();
    Frame(250); // the list goes on
    Frame(250); // the next film opens without the second's wait
    EXPECT_EQ(m_Film->GetState(), cDummyMovie::kFilmPlaying);
    EXPECT_EQ(m_Film->GetSubtitles().GetCount(), 0);
    EXPECT_EQ(m_Opened.size(), 2u);
}

TEST_F(DummyMovieTest, AClockThatWentBackRestartsTheWaitWhereItNowStands)
{
    // Puts the clock at ten seconds, so the wait that starts with the screen has a start time far
    // ahead of the clock after the reset.
    Frame(10000);
    m_Film->SetMovie(cString("a.bik"), nullptr, 0);
    cDialog::ShowScreen("DummyMovie");
    GetTimeManager()->ResetDomain(cString(kAnimLogicDomain)); // back to 0, ten seconds before the wait began
    // The first frame after it, at 250 ms, starts the wait anew; a second and a frame later the film opens.
    for (int32_t i = 0; i < 6; ++i)
        Frame(250);
    EXPECT_EQ(m_Film->GetState(), cDummyMovie::kFilmPlaying);
    EXPECT_EQ(m_Opened, std::vector<std::string>{"a.bik"});
}
