// cDiary ("Diary"): a text laid out as a two-page book beside a picture: the coming mission's "Diary" entry
// (campaign and story only, never a Dororizire mission) before the briefing, or in epilogue mode the pages
// of "Inf/epilogue.inf", then the credits. The opening spread shows the picture and text page 0; every later
// spread two text pages beside the plain page picture. Without a diary the screen passes on to "Briefing";
// without a game mode to "MainMenu". Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "Libs/Runtime/String.h"
#include "Source/UI/Dialog/Dialog.h"
#include "Source/UI/Dialog/Epilogue.h"

inline constexpr const char* kDiaryPagePicture = "Gfx/Interface/Diaries/Proba_ures.dds";

// The book's paging: spreads 0, 1, 3, 5 forward, one text page back.
struct tDiaryBook
{
    int32_t LinesPerPage = 1;
    int32_t LineCount = 1;
    int32_t FirstPage = 0;

    // int(H / (h + 1) + 1) for a text area H high in a font whose "A" is h high.
    static int32_t LinesPerPageFor(float areaHeight, float glyphHeight);
    bool HasMoreAtStart() const { return LineCount > LinesPerPage; }
    // Forward one spread; false when the last line is on view (NextPage then hidden).
    bool NextPage();
    // Back one text page; whether NextPage shows after it.
    bool PrevPage();
    // The first line of the left and the right text page.
    int32_t LeftFirstLine() const { return LinesPerPage * FirstPage; }
    int32_t RightFirstLine() const { return LinesPerPage * (FirstPage + 1); }
};

class cDiary : public cDialog
{
public:
    explicit cDiary(const cString& name);

    // The next showing is the epilogue's first page.
    void StartEpilogue() { m_EpilogueIndex = 0; }

    void OnShow();
    void OnHide();
    void OnPrevPage();
    void OnNextPage();
    void OnMainMenu();
    void OnNext();
    void OnPreviousEpilogue();
    void OnNextEpilogue();

    int32_t GetEpilogueIndex() const { return m_EpilogueIndex; }
    const cString& GetText() const { return m_Text; }
    const tDiaryBook& GetBook() const { return m_Book; }
    const std::vector<tEpiloguePage>& GetEpiloguePages() const { return m_EpiloguePages; }

private:
    void ShowPages();
    void SetPhoto(const cString& file);
    cString OpeningPicture() const;

    std::vector<tEpiloguePage> m_EpiloguePages;
    int32_t m_EpilogueIndex = -1;
    cString m_Text;
    tDiaryBook m_Book;
    // The layout's height of "Text": the pages' areas are fitted to whole pages of lines.
    float m_AreaHeight = 0.0f;
};
