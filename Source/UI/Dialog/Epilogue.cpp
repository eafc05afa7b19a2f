/*
 * Turns the sections of an inf file into a list of picture and text pairs and pages a dialog
 * through them. The dialog reads its pages once, when it is made, and each showing starts at the
 * first page again. OnPrevious and OnNext move the index and let ShowPage fill the widgets; a step
 * past the last page runs Finish instead.
 */
#include "Source/UI/Dialog/Epilogue.h"

#include "Libs/Interface/VitrelImage.h"
#include "Libs/Interface/VitrelText.h"
#include "Libs/Objects/InfFile.h"
#include "Libs/Runtime/File.h"
#include "Libs/Runtime/WString.h"
#include "Source/UI/Dialog/MainMenu.h"

namespace
{
// Entry names in any letter case; the first of the name counts.
cString EpilogueValue(const cInfSection& page, const char* key)
{
    // A section without the entry gives an empty string, so its page is still listed.
    for (int32_t i = 0; i < page.GetEntryCount(); ++i)
        if (const cInfEntry* entry = page.GetEntry(i); entry != nullptr && entry->Name.CompareNoCase(key) == 0)
            return entry->GetValue(0).Text;
    return cString();
}

std::vector<tEpiloguePage> EpiloguePagesOf(cInfFile& file)
{
    std::vector<tEpiloguePage> pages;
    const cInfSection& root = file.GetRoot();
    for (int32_t i = 0; i < root.GetSectionCount(); ++i)
        if (const cInfSection* page = root.GetSection(i))
            pages.push_back({EpilogueValue(*page, "Image"), EpilogueValue(*page, "Text")});
    return pages;
}
} // namespace

std::vector<tEpiloguePage> ParseEpiloguePages(const cString& name, const cString& content)
{
    try
    {
        cInfFile file(name, content);
        return EpiloguePagesOf(file);
    }
    catch (cException* error)
    {
        // The exception is thrown as a pointer, so the handler owns it and has to delete it.
        delete error;
        return {};
    }
}

std::vector<tEpiloguePage> ReadEpiloguePages()
{
    if (!FileExists(cString(kEpilogueFile)))
        return {};
    try
    {
        cInfFile file{cString(kEpilogueFile)};
        return EpiloguePagesOf(file);
    }
    catch (cException* error)
    {
        // A damaged file shows no page, as a missing one.
        delete error;
        return {};
    }
}

cEpilogueDialog::cEpilogueDialog(const cString& name) : cDialog(name), m_Pages(ReadEpiloguePages())
{
    AddScreenHandler<&cEpilogueDialog::OnShow>(kDialogShown);
    AddWidgetHandler<&cEpilogueDialog::OnPrevious>("Previous", kDialogLeftPressed);
    AddWidgetHandler<&cEpilogueDialog::OnNext>("Next", kDialogLeftPressed);
}

void cEpilogueDialog::OnShow()
{
    cMainMenuBackground::SetDrawn(false);
    m_CurrentPage = 0;
    ShowPage();
}

void cEpilogueDialog::ShowPage()
{
    // False for an empty list even at index 0; the picture is then left as it was and the fallback
    // text is shown.
    const bool page = m_CurrentPage >= 0 && size_t(m_CurrentPage) < m_Pages.size();
    if (page)
        ShowPictureFile(dynamic_cast<cVitrelImage*>(FindWidget("Image")), m_Pages[size_t(m_CurrentPage)].Image);
    if (auto* text = dynamic_cast<cVitrelText*>(FindWidget("Text")))
        text->SetText(cWString(page ? m_Pages[size_t(m_CurrentPage)].Text.GetText() : kNoDiaryText));
    ShowWidget("Previous", m_CurrentPage != 0);
}

void cEpilogueDialog::OnPrevious()
{
    if (m_CurrentPage <= 0)
        return;
    --m_CurrentPage;
    ShowPage();
}

void cEpilogueDialog::OnNext()
{
    // With three pages, Next on index 2 makes it 3, which is no page, so the dialog finishes. An
    // empty list goes from 0 to 1 and finishes as well.
    ++m_CurrentPage;
    if (size_t(m_CurrentPage) < m_Pages.size())
        ShowPage();
    else
        Finish();
}

void cEpilogueDialog::Finish()
{
    CloseDialog();
    // Takes back the SetDrawn(false) of OnShow before the credits are shown.
    cMainMenuBackground::SetDrawn(true);
    ShowScreen("CreditsScreen");
}
