// The epilogue: the pages of "Inf/epilogue.inf" (every top-level section one page in file order, its "Image"
// and "Text" in any letter case), read by the diary's epilogue mode and by cEpilogueDialog
// ("EpilogueDialog"), which shows them one at a time with the menu background not drawn and ends in the
// credits. No page: "No diary." and Next finishes. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "Libs/Runtime/String.h"
#include "Source/UI/Dialog/Dialog.h"

inline constexpr const char* kEpilogueFile = "Inf/epilogue.inf";
inline constexpr const char* kNoDiaryText = "No diary.";

struct tEpiloguePage
{
    cString Image;
    cString Text;
};

// The pages of a file's content; none for a file that cannot be read. Never throws.
std::vector<tEpiloguePage> ParseEpiloguePages(const cString& name, const cString& content);
// The pages of "Inf/epilogue.inf"; none when it is missing or damaged.
std::vector<tEpiloguePage> ReadEpiloguePages();

class cEpilogueDialog : public cDialog
{
public:
    explicit cEpilogueDialog(const cString& name);

    void OnShow();
    void ShowPage();
    void OnPrevious();
    void OnNext();
    void Finish();

    const std::vector<tEpiloguePage>& GetPages() const { return m_Pages; }
    int32_t GetCurrentPage() const { return m_CurrentPage; }

private:
    std::vector<tEpiloguePage> m_Pages;
    int32_t m_CurrentPage = 0;
};
