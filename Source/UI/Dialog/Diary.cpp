/*
 * Shows a level's diary or an epilogue as a book of pages and leads on to the next screen.
 * m_EpilogueIndex chooses the source: below 0 the text comes from the current mode's level
 * description, otherwise from m_EpiloguePages. OnShow loads and measures the text and fills
 * m_Book; the page buttons then move m_Book and call ShowPages, which sets both text areas from
 * it. The epilogue buttons change the index and show the same screen again, so that OnShow does
 * the loading.
 */
#include "Source/UI/Dialog/Diary.h"

#include "Libs/Interface/Font.h"
#include "Libs/Interface/TextRenderer.h"
#include "Libs/Interface/VitrelImage.h"
#include "Libs/Interface/VitrelLongText.h"
#include "Libs/Runtime/File.h"
#include "Libs/Runtime/WString.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/Game/Missions/GameMode.h"
#include "Source/Game/Missions/LevelDescription.h"

namespace
{
// Compared exactly: a kind derived from these has no diary.
cString DiaryModeClass(const cGameMode* mode) { return mode->GetDescriptor()->GetName(); }
} // namespace

// Each line takes the glyph's height plus 1, and one more line is added: an area of 400 with
// glyphs of 15 gives 400 / 16 + 1 = 26. The added 1 also keeps a glyph height of 0 from dividing
// by zero.
int32_t tDiaryBook::LinesPerPageFor(float areaHeight, float glyphHeight)
{
    return int32_t(areaHeight / (glyphHeight + 1.0f) + 1.0f);
}

bool tDiaryBook::NextPage()
{
    FirstPage += FirstPage == 0 ? 1 : 2;
    return (int64_t(FirstPage) + 2) * LinesPerPage < LineCount;
}

bool tDiaryBook::PrevPage()
{
    if (FirstPage > 0)
        --FirstPage;
    // Counts the pages up to the last one on view: 1 when FirstPage is 0, and 3 when it is 1,
    // since two pages are then open.
    const int64_t shown = int64_t(FirstPage) + (FirstPage != 0 ? 1 : 0) + 1;
    return shown * LinesPerPage < LineCount;
}

cDiary::cDiary(const cString& name) : cDialog(name), m_EpiloguePages(ReadEpiloguePages())
{
    AddScreenHandler<&cDiary::OnShow>(kDialogShown);
    AddScreenHandler<&cDiary::OnHide>(kDialogLeft);
    AddWidgetHandler<&cDiary::OnPrevPage>("PrevPage", kDialogLeftPressed);
    AddWidgetHandler<&cDiary::OnNextPage>("NextPage", kDialogLeftPressed);
    AddWidgetHandler<&cDiary::OnMainMenu>("MainMenu", kDialogLeftPressed);
    AddWidgetHandler<&cDiary::OnNext>("Next", kDialogLeftPressed);
    AddWidgetHandler<&cDiary::OnPreviousEpilogue>("PreviousEpilogue", kDialogLeftPressed);
    AddWidgetHandler<&cDiary::OnNextEpilogue>("NextEpilogue", kDialogLeftPressed);
    AddShortcutHandler<&cDiary::OnNext>("Next");
    // Read once here, before OnShow resizes the area; read again later, the height would already
    // include the extra line and grow with each showing.
    if (cVitrelWidget* area = FindWidget("Text"))
        m_AreaHeight = area->GetHeight();
}

void cDiary::SetPhoto(const cString& file)
{
    ShowPictureFile(dynamic_cast<cVitrelImage*>(FindWidget("Photo")), file);
}

cString cDiary::OpeningPicture() const
{
    if (m_EpilogueIndex >= 0)
        return size_t(m_EpilogueIndex) < m_EpiloguePages.size() ? m_EpiloguePages[size_t(m_EpilogueIndex)].Image : cString();
    cGameMode* mode = GetCurrentGameMode();
    return mode != nullptr ? RemoveExtension(mode->GetLevelFileName()) + "_diary.tga" : cString();
}

void cDiary::ShowPages()
{
    // The two text areas draw the text themselves from the first line of their page.
    auto place = [&](const char* widget, int32_t firstLine, bool shown) {
        auto* text = dynamic_cast<cVitrelText*>(FindWidget(widget));
        if (text == nullptr)
            return;
        text->SetText(cWString(shown ? m_Text.GetText() : ""));
        if (auto* page = dynamic_cast<cVitrelLongText*>(text))
            page->SetFirstLine(firstLine);
    };
    place("Text", m_Book.LeftFirstLine(), true);
    // At the opening page the right area gets an empty text, which also clears what an earlier
    // showing left there.
    place("Text2", m_Book.RightFirstLine(), m_Book.FirstPage != 0);
}

void cDiary::OnShow()
{
    ShowWidget("PrevPage", false);
    ShowWidget("NextPage", false);
    m_Text = kNoDiaryText;
    m_Book = tDiaryBook{};
    cGameMode* mode = GetCurrentGameMode();
    const bool epilogue = m_EpilogueIndex >= 0;
    cString text;
    if (epilogue)
    {
        // An index past the last page leaves the text empty, and the book then shows kNoDiaryText.
        if (size_t(m_EpilogueIndex) < m_EpiloguePages.size())
            text = m_EpiloguePages[size_t(m_EpilogueIndex)].Text;
    }
    else if (mode != nullptr)
        text = ReadDescValue(ChangeExtension(mode->GetLevelFileName(), "desc"), cString("Diary"));
    else
    {
        // Nothing to show a diary for: the front end takes over rather than an empty book.
        CloseDialog();
        ShowScreen("MainMenu");
        return;
    }
    auto* area = dynamic_cast<cVitrelText*>(FindWidget("Text"));
    if (!text.IsEmpty())
    {
        m_Text = text;
        float glyph = 0.0f;
        cTextRenderer* renderer = GetScreen() != nullptr ? GetScreen()->GetTextRenderer() : nullptr;
        if (area != nullptr && renderer != nullptr)
            if (cFont* font = renderer->GetFont(renderer->FindFont(area->GetFont())); font != nullptr && font->GetBase() != nullptr)
                glyph = font->GetBase()->GetGlyphHeight(u'A');
        if (area != nullptr)
        {
            // With the area of 400 and glyphs of 15, the 26 lines make both areas 26 * 16 = 416
            // high. Without a font the glyph stays 0 and the areas keep their size.
            m_Book.LinesPerPage = tDiaryBook::LinesPerPageFor(m_AreaHeight, glyph);
            // A page holds one line more than the area's height: both areas show the whole page, no line
            // falls between two pages.
            if (glyph > 0.0f)
                for (const char* name : {"Text", "Text2"})
                    if (cVitrelWidget* page = FindWidget(name))
                        page->SetRect(page->GetLeft(), page->GetTop(), page->GetWidth(),
                                      float(m_Book.LinesPerPage) * (glyph + 1.0f));
            // The text has to be in the widget to be measured; ShowPages sets it again afterwards.
            area->SetText(cWString(m_Text.GetText()));
            m_Book.LineCount = area->MeasureLines();
        }
        ShowWidget("NextPage", m_Book.HasMoreAtStart());
    }
    ShowPages();
    // An epilogue must return here, as it can be shown without a game mode and the test below uses
    // mode.
    if (epilogue)
    {
        SetPhoto(OpeningPicture());
        ShowWidget("PreviousEpilogue", m_EpilogueIndex != 0);
        ShowWidget("NextEpilogue", size_t(m_EpilogueIndex) + 1 < m_EpiloguePages.size());
        ShowWidget("Next", false);
        return;
    }
    // An empty text is tested first and is enough by itself to go straight to the briefing. The
    // names are compared as they are, so other mode classes pass on even when they have a diary
    // text.
    const bool passOn = text.IsEmpty() || mode->GetDororizire() ||
                        (DiaryModeClass(mode) != "cStoryMode" && DiaryModeClass(mode) != "cCampaign");
    if (passOn)
    {
        CloseDialog();
        ShowScreen("Briefing");
    }
    else
        SetPhoto(OpeningPicture());
    ShowWidget("PreviousEpilogue", false);
    ShowWidget("NextEpilogue", false);
    ShowWidget("Next", true);
}

void cDiary::OnNextPage()
{
    const bool more = m_Book.NextPage();
    ShowWidget("PrevPage", true);
    SetPhoto(cString(kDiaryPagePicture));
    ShowWidget("NextPage", more);
    ShowPages();
}

void cDiary::OnPrevPage()
{
    const bool more = m_Book.PrevPage();
    if (m_Book.FirstPage == 0)
    {
        ShowWidget("PrevPage", false);
        SetPhoto(OpeningPicture());
    }
    // Going back never leaves less text ahead, so the button is turned on here but not hidden.
    if (more)
        ShowWidget("NextPage", true);
    ShowPages();
}

void cDiary::OnNext()
{
    CloseDialog();
    ShowScreen("Briefing");
}

void cDiary::OnPreviousEpilogue()
{
    // The screen is left first so that showing it by its own name is a new activation, which runs
    // OnShow with the changed index.
    CloseDialog();
    if (m_EpilogueIndex > 0)
        --m_EpilogueIndex;
    ShowScreen(GetScreenName().GetText());
}

void cDiary::OnNextEpilogue()
{
    CloseDialog();
    if (size_t(m_EpilogueIndex) + 1 < m_EpiloguePages.size())
        ++m_EpilogueIndex;
    ShowScreen(GetScreenName().GetText());
}

void cDiary::OnMainMenu()
{
    CloseDialog();
    if (m_EpilogueIndex < 0)
    {
        ShowScreen("BlankScreen");
        HideScreen("BlankScreen");
        ShowScreen("MainMenu");
    }
    else
    {
        ShowScreen("CreditsScreen");
        // Back to -1, so the next showing is a level's diary again; this must come after the test
        // above, which picks the screen by the index.
        m_EpilogueIndex = -1;
    }
    if (cQVGame* game = cQVGame::FindInstance())
    {
        game->SetGameMode(nullptr);
        game->DestroyWorld();
    }
}

void cDiary::OnHide()
{
    // An empty reference lets go of the picture while the diary is hidden; SetPhoto makes it anew
    // from its file.
    if (auto* photo = dynamic_cast<cVitrelImage*>(FindWidget("Photo")))
        photo->SetImageTexture(tRefPtr<cTTexture>());
    NotifyWidgetsOfLeave();
}
