// cDummyMovie: the film screen ("DummyMovie"). A caller hands it a play list (SetMovie, AddMovie), the
// screen that follows and a mode, and shows it (either order). It waits a second of black, plays each film
// in its "Movie" widget with timed subtitles in "Subtitle", and a second after the last one shows the
// follow-up screen (none: the game state 0). Mode 0 plays each film once; another mode repeats the current
// film until the player skips it (Space, "Next", a click on "Background2"); Escape skips the whole list. A
// film that does not open shows "Background", "Next" and "Text" with its name until skipped. While shown,
// "MainMenuBackground" is not drawn, the in-game pointer is off and the sound is in its film mode.
// Times are the "AnimLogic" domain's, in milliseconds. Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/String.h"
#include "Source/UI/Dialog/Dialog.h"

class cFile;
class cHPBar2d;
class cVitrelScreen;

// One subtitle line: seconds from the film's start, and the text with its line end.
struct cSubtitle
{
    float Start = 0.0f;
    float End = 0.0f;
    cString Text;
};

// Appends the subtitles of the open file's lines in file order: "start:end:text", start and end in 1/25 s.
// Reads stop once more than 100 reads came back empty (the end of the file).
void ReadMovieSubtitles(cFile& file, tArray<cSubtitle>& subtitles);
// The leading decimal number of the text (spaces and a sign allowed, 0 without digits), held to 32 bits.
int32_t SubtitleNumber(const char* text, int32_t length);

class cDummyMovie : public cDialog
{
public:
    QV_DECLARE_DESCRIPTOR(cDummyMovie)

    enum eFilmState : int32_t
    {
        kFilmWaiting = 0,
        kFilmPlaying = 1,
        kFilmFinished = 2,
    };
    // The black before a film opens and after the last one.
    static constexpr int64_t kFilmPauseMs = 1000;

    explicit cDummyMovie(const cString& name);
    ~cDummyMovie() override;

    // The list becomes the one film; starts at once when the screen shows already. followUp may be null.
    void SetMovie(const cString& name, cVitrelScreen* followUp, uint8_t mode);
    void AddMovie(const cString& name);
    // The subtitles of the current film ("X.sub" beside "X.bik"); none when the file is missing.
    void LoadMovieSubtitles();

    void OnShow();
    void OnLeave();
    void OnFrame();
    void OnDrawBackdrop();
    void OnMovieEnded();
    void OnNext();
    void OnSkipAll();

    int32_t GetState() const { return m_State; }
    const tArray<cString>& GetPlayList() const { return m_PlayList; }
    const tArray<cSubtitle>& GetSubtitles() const { return m_Subtitles; }
    int32_t GetNextSubtitle() const { return m_NextSubtitle; }
    const cString& GetCurrentMovie() const { return m_CurrentMovie; }
    cHPBar2d* GetBackdrop() const { return m_Backdrop; }
    // The subtitle's alpha elapsed ms into the film: rising over its first 400 ms, falling over its last.
    static int32_t SubtitleAlpha(int64_t elapsedMs, const cSubtitle& subtitle);

private:
    void StartPlayList();
    void EndCurrentMovie();
    void OpenFirstMovie(int64_t now);
    void ShowSubtitles(int64_t elapsed);
    // The domain's milliseconds; a clock gone back restarts the state there.
    int64_t Now();

    tArray<cString> m_PlayList{1};
    cVitrelScreen* m_FollowUp = nullptr;
    uint8_t m_Mode = 0;
    cHPBar2d* m_Backdrop = nullptr;
    int32_t m_State = kFilmWaiting;
    int64_t m_StateStart = 0;
    tArray<cSubtitle> m_Subtitles{1};
    int32_t m_NextSubtitle = 0;
    cString m_CurrentMovie;
};
