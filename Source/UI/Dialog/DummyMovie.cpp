/*
 * Runs a film player as three states, advanced once per drawn frame. OnFrame waits out the black
 * pause, opens the head of the play list, times its subtitles, and once a film is finished either
 * starts the list again or closes the screen. A film's own end, a skip and Escape all go through
 * EndCurrentMovie, which marks the film finished; the next OnFrame decides what follows by whether
 * the list still has entries. m_StateStart is the shared time origin: of the pause while waiting
 * or finished, of the subtitles while a film plays.
 */
#include "Source/UI/Dialog/DummyMovie.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "Libs/Interface/Vitrel.h"
#include "Libs/Interface/VitrelLayout.h"
#include "Libs/Interface/VitrelMovie.h"
#include "Libs/Interface/VitrelScene.h"
#include "Libs/Interface/VitrelText.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/Scheduler.h"
#include "Libs/Runtime/File.h"
#include "Libs/Runtime/WString.h"
#include "Source/Game/Game/GameSeams.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/UI/Dialog/MainMenu.h"
#include "Source/UI/Dialog/UserInterface.h"
#include "Source/UI/HPBar.h"
#include "Source/UI/IngameUI.h"
#include "Source/UI/Pointer.h"

QV_DEFINE_DESCRIPTOR(cDummyMovie, cDialog, NotCreatable)

namespace
{
// Films are fitted into the 1024 x 768 screen, centred, keeping their aspect.
constexpr int32_t kFilmPlacement = 2;
constexpr int32_t kFilmFadeMs = 400;
constexpr float kFilmFadeAlphaPerMs = 0.6375f; // 255 / 400
constexpr float kSubtitleUnitSeconds = 0.04f;
// A file that keeps answering empty reads ends after these.
constexpr int32_t kMaxEmptySubtitleReads = 100;
constexpr uint32_t kBackdropBlack = 0xFF000000u;

// A widget that is missing or is not a text is skipped, since the cast then gives null.
void SetFilmText(cVitrelWidget* widget, const cString& text)
{
    if (auto* textWidget = dynamic_cast<cVitrelText*>(widget))
        textWidget->SetText(cWString(text.GetText()));
}

// Null when there is no interface root or no in-game UI, so callers test the result.
cPointer* FilmInGamePointer()
{
    cUserInterface* root = FindUserInterface();
    cIngameUI* ui = root != nullptr ? root->GetInGameUI() : nullptr;
    return ui != nullptr ? ui->GetCurrentPointer() : nullptr;
}
} // namespace

// Takes blanks, one optional sign, then digits up to the first other character, so "-12x" gives
// -12. The length bounds every read, which lets callers pass a piece of a longer line.
int32_t SubtitleNumber(const char* text, int32_t length)
{
    int32_t i = 0;
    while (i < length && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < length && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    // Beyond 32 bits the number stays at the nearest end instead of wrapping.
    int64_t value = 0;
    // The negative end lies one further out, 2147483648 against 2147483647. Holding the value
    // after each digit keeps the next multiplication by ten far inside 64 bits, however many
    // digits follow.
    const int64_t limit = negative ? -int64_t(std::numeric_limits<int32_t>::min()) : std::numeric_limits<int32_t>::max();
    for (; i < length && text[i] >= '0' && text[i] <= '9'; ++i)
        if ((value = value * 10 + (text[i] - '0')) > limit)
            value = limit;
    return int32_t(negative ? -value : value);
}

void ReadMovieSubtitles(cFile& file, tArray<cSubtitle>& subtitles)
{
    // Empty reads are counted over the whole file and not reset by a filled line; the count is
    // what ends the loop.
    int32_t emptyReads = 0;
    while (emptyReads <= kMaxEmptySubtitleReads)
    {
        const cString line = file.ReadLine();
        const int32_t length = line.GetLength();
        if (length == 0)
        {
            ++emptyReads;
            continue;
        }
        const char* text = line.GetText();
        // Only the first two colons separate fields, so later ones stay in the text: "25:75:Note:
        // run" gives 1 s to 3 s and "Note: run". A line with fewer than two colons, or with
        // nothing after the second, is skipped.
        const char* first = static_cast<const char*>(std::memchr(text, ':', size_t(length)));
        if (first == nullptr)
            continue;
        const char* afterFirst = first + 1;
        const auto restLength = int32_t(length - (afterFirst - text));
        const char* second = static_cast<const char*>(std::memchr(afterFirst, ':', size_t(restLength)));
        if (second == nullptr || second + 1 == text + length)
            continue;
        cSubtitle subtitle;
        subtitle.Start = float(SubtitleNumber(text, int32_t(first - text))) * kSubtitleUnitSeconds;
        subtitle.End = float(SubtitleNumber(afterFirst, int32_t(second - afterFirst))) * kSubtitleUnitSeconds;
        subtitle.Text = cString(second + 1, int32_t(text + length - (second + 1)));
        subtitles.Add(subtitle);
    }
}

cDummyMovie::cDummyMovie(const cString& name) : cDialog(name)
{
    // A bar the size of the whole interface serves as the black backdrop. This object owns it and
    // releases it with Delete in the destructor; GetBackdrop only lends it.
    m_Backdrop = new cHPBar2d(float(kVitrelInterfaceWidth), float(kVitrelInterfaceHeight), kBackdropBlack, 1.0f, 1.0f);
    m_Backdrop->SetDirection(cHPBar2d::kFromLeft);
    m_Backdrop->SetPosition(0.0f, 0.0f);
    m_Backdrop->Update();

    AddScreenHandler<&cDummyMovie::OnShow>(kDialogShown);
    AddScreenHandler<&cDummyMovie::OnLeave>(kDialogLeft);
    AddScreenHandler<&cDummyMovie::OnFrame>(kDialogBeforeDraw);
    AddWidgetHandler<&cDummyMovie::OnDrawBackdrop>("MainScene2d_2", kVitrelSceneEventViewBegun);
    AddWidgetHandler<&cDummyMovie::OnMovieEnded>("Movie", kVitrelMovieEnded);
    AddWidgetHandler<&cDummyMovie::OnNext>("Next", kDialogLeftPressed);
    AddWidgetHandler<&cDummyMovie::OnNext>("Background2", kDialogLeftPressed);
    AddShortcutHandler<&cDummyMovie::OnNext>("Space");
    AddShortcutHandler<&cDummyMovie::OnSkipAll>("Escape");
}

cDummyMovie::~cDummyMovie()
{
    m_Subtitles.SetCount(0);
    if (m_Backdrop != nullptr)
        m_Backdrop->Delete();
    m_PlayList.SetCount(0);
}

int64_t cDummyMovie::Now()
{
    const auto now = int64_t(GetTimeManager()->GetTime(kAnimLogicDomain) * 1000.0f);
    // If the clock falls from 5000 to 200, a start left at 5000 would give negative elapsed times
    // and hold up the state until the clock caught up. Moving the start to 200 keeps the elapsed
    // time at zero or more.
    if (now < m_StateStart)
        m_StateStart = now;
    return now;
}

// Films queued earlier are dropped. On a screen not yet shown, OnShow starts the list instead.
// followUp is kept as a plain pointer and must still be alive when the last film is over.
void cDummyMovie::SetMovie(const cString& name, cVitrelScreen* followUp, uint8_t mode)
{
    m_PlayList.SetCount(0);
    m_PlayList.Add(name);
    m_FollowUp = followUp;
    m_Mode = mode;
    if (IsShown())
        StartPlayList();
}

// The state is not touched: a film added while another plays, or during the closing pause, is
// found by OnFrame once the state is finished.
void cDummyMovie::AddMovie(const cString& name) { m_PlayList.Add(name); }

// Opens nothing itself; it restarts the waiting state, and OnFrame opens the head of the list when
// the pause is over.
void cDummyMovie::StartPlayList()
{
    m_State = kFilmWaiting;
    m_StateStart = Now();
    GetGameSound()->SetMusicState(0);
}

void cDummyMovie::OnShow()
{
    // These three show only when a film does not open, which OpenFirstMovie decides.
    ShowWidget("Background", false);
    ShowWidget("Next", false);
    ShowWidget("Text", false);
    // The click that skips a film is taken only while the films show: the screen lies over the others.
    ShowWidget("Background2", true);
    if (m_PlayList.GetCount() > 0)
        StartPlayList();
    if (cPointer* pointer = FilmInGamePointer())
        pointer->Deactivate();
    cMainMenuBackground::SetDrawn(false);
}

// Undoes what OnShow changed outside this screen: the menu background and the in-game pointer
// would otherwise stay off.
void cDummyMovie::OnLeave()
{
    ShowWidget("Background2", false);
    cMainMenuBackground::SetDrawn(true);
    if (cPointer* pointer = FilmInGamePointer())
        pointer->Activate(nullptr);
}

void cDummyMovie::OpenFirstMovie(int64_t now)
{
    // An empty list gives an empty name, which counts as a film that did not open.
    m_CurrentMovie = m_PlayList.GetCount() > 0 ? m_PlayList[0] : cString();
    auto* movie = dynamic_cast<cVitrelMovie*>(FindWidget("Movie"));
    const bool opened = movie != nullptr && !m_CurrentMovie.IsEmpty() && movie->Open(m_CurrentMovie, kFilmPlacement);
    ShowWidget("Background", !opened);
    ShowWidget("Next", !opened);
    ShowWidget("Text", !opened);
    if (opened)
    {
        LoadMovieSubtitles();
        // Subtitle times count from the opening of the film, not from the start of the black
        // before it.
        m_StateStart = now;
    }
    else
        SetFilmText(FindWidget("Text"), m_CurrentMovie);
    // In mode 0 the film leaves the list as it opens, so the next one is at the head when it ends.
    // In other modes it stays at the head and is opened again after each end.
    if (m_Mode == 0 && m_PlayList.GetCount() > 0)
        m_PlayList.RemoveAt(0);
    GetGameSound()->SetMovieMode(true);
    // Playing is entered even when nothing opened: the name then stays on view, with no pause
    // running out, until the player skips it.
    m_State = kFilmPlaying;
}

int32_t cDummyMovie::SubtitleAlpha(int64_t elapsedMs, const cSubtitle& subtitle)
{
    const int64_t sinceStart = elapsedMs - int64_t(subtitle.Start * 1000.0f);
    const int64_t untilEnd = int64_t(subtitle.End * 1000.0f) - elapsedMs;
    // For a subtitle from 1 s to 3 s, 1200 ms gives 200 ms of rise and alpha 127, 2000 ms gives
    // 255, and 2900 ms leaves 100 ms and gives 63. The rise is tested first, so it wins in a
    // subtitle too short for both.
    if (sinceStart < kFilmFadeMs)
        return int32_t(float(sinceStart) * kFilmFadeAlphaPerMs);
    if (untilEnd < kFilmFadeMs)
        return int32_t(float(untilEnd) * kFilmFadeAlphaPerMs);
    return 255;
}

void cDummyMovie::ShowSubtitles(int64_t elapsed)
{
    const float t = float(elapsed) * 0.001f;
    const int32_t count = m_Subtitles.GetCount();
    // The index only moves forward here, so subtitles are expected in time order, and one is held
    // until its end even if the next has already begun.
    while (m_NextSubtitle < count && !(t < m_Subtitles[m_NextSubtitle].End))
        ++m_NextSubtitle;
    auto* widget = dynamic_cast<cVitrelText*>(FindWidget("Subtitle"));
    if (widget == nullptr)
        return;
    // Between two subtitles the index already stands on the coming one, whose start is not
    // reached, and the widget is emptied.
    if (m_NextSubtitle < count && !(t < m_Subtitles[m_NextSubtitle].Start))
    {
        const cSubtitle& subtitle = m_Subtitles[m_NextSubtitle];
        // Rounding of the times may put a moment a millisecond outside the subtitle: no wrap to opaque.
        const auto alpha = uint32_t(std::clamp(SubtitleAlpha(elapsed, subtitle), 0, 255));
        // Alpha fills the top byte and white the other three, so 127 gives 0x7FFFFFFF.
        widget->SetColor((alpha << 24) | 0x00FFFFFFu);
        widget->SetText(cWString(subtitle.Text.GetText()));
    }
    else
        widget->SetText(cWString());
}

void cDummyMovie::OnFrame()
{
    const int64_t now = Now();
    const int64_t elapsed = now - m_StateStart;
    switch (m_State)
    {
    case kFilmWaiting:
        if (elapsed > kFilmPauseMs)
            OpenFirstMovie(now);
        break;
    case kFilmPlaying:
        ShowSubtitles(elapsed);
        break;
    case kFilmFinished:
        if (m_PlayList.GetCount() > 0)
        {
            // StartPlayList sets the start to the present time, so the zero has to be written
            // after it.
            StartPlayList();
            // The next film of a list opens on the next frame, without the pause.
            m_StateStart = 0;
        }
        else if (elapsed > kFilmPauseMs)
        {
            CloseDialog();
            GetGameSound()->SetMovieMode(false);
            if (m_FollowUp != nullptr)
                m_FollowUp->ActivateScreen();
            else if (cQVGame* game = cQVGame::FindInstance())
                game->SetGameState(0);
        }
        break;
    default:
        break;
    }
}

void cDummyMovie::OnDrawBackdrop()
{
    if (m_Backdrop != nullptr)
        m_Backdrop->Draw();
}

void cDummyMovie::EndCurrentMovie()
{
    // Also reached while waiting or already finished, when there is no film to stop; the pause is
    // then counted anew from here.
    if (m_State == kFilmPlaying)
        if (auto* movie = dynamic_cast<cVitrelMovie*>(FindWidget("Movie")))
            movie->Stop();
    m_StateStart = Now();
    m_State = kFilmFinished;
    // Cleared so that no line of this film stays on view through the black that follows.
    m_Subtitles.SetCount(0);
    m_NextSubtitle = 0;
    SetFilmText(FindWidget("Subtitle"), cString());
}

void cDummyMovie::OnMovieEnded() { EndCurrentMovie(); }

void cDummyMovie::OnNext()
{
    EndCurrentMovie();
    // In mode 0 the head is already the next film and must stay. In other modes it is the current
    // film, and removing it ends the repetition.
    if (m_Mode != 0 && m_PlayList.GetCount() > 0)
        m_PlayList.RemoveAt(0);
}

void cDummyMovie::OnSkipAll()
{
    EndCurrentMovie();
    // With the list empty the finished state has nothing to start, so the screen closes after the
    // pause.
    m_PlayList.SetCount(0);
}

void cDummyMovie::LoadMovieSubtitles()
{
    // Emptied before the file is looked for, so a film without subtitles cannot show those of an
    // earlier one.
    m_Subtitles.SetCount(0);
    m_NextSubtitle = 0;
    const cString name = ChangeExtension(m_CurrentMovie, cString("sub"));
    if (m_CurrentMovie.IsEmpty() || !FileExists(name))
        return;
    try
    {
        cFile file(name, cFile::kAccessRead | cFile::kTextMode);
        ReadMovieSubtitles(file, m_Subtitles);
    }
    catch (cFileException* error)
    {
        // It vanished between the look and the opening: no subtitles, as for a missing file.
        delete error;
    }
}
