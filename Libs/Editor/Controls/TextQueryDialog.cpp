/*
 * Runs a modal prompt from a template built in code. Ask fills the members, RunModal shows the
 * dialog, OnInitDialog sets the title and DoDataExchange ties controls and strings to their ids.
 * One shared instance holds the strings, so each Ask overwrites the text of the one before.
 */
#include "Libs/Editor/Controls/TextQueryDialog.h"

cTextQueryDialog& cTextQueryDialog::Get()
{
    static cTextQueryDialog dialog;
    return dialog;
}

const Platform::DialogTemplate& cTextQueryDialog::GetTemplate()
{
    static const Platform::DialogTemplate layout = [] {
        Platform::DialogTemplate made;
        made.style = Platform::kStylePopup | Platform::kStyleCaption | Platform::kStyleSystemMenu | Platform::kStyleVisible;
        made.rect = {0, 0, 312, 46};
        made.caption = "Dialog";
        made.fontName = "MS Sans Serif";
        made.fontPoints = 8;
        // Rectangles are written as origin plus size: the field runs from 7 to 245, ten units
        // short of the buttons at 255.
        made.controls.push_back({"Static", "", kPromptId, {7, 7, 7 + 237, 7 + 8}, 0});
        made.controls.push_back({"Edit", "", kTextId, {7, 18, 7 + 238, 18 + 14}, 0});
        made.controls.push_back({"Button", "OK", kDialogOk, {255, 7, 255 + 50, 7 + 14}, 0});
        made.controls.push_back({"Button", "Cancel", kDialogCancel, {255, 24, 255 + 50, 24 + 14}, 0});
        return made;
    }();
    return layout;
}

int32_t cTextQueryDialog::Ask(const cString& caption, const cString& prompt, const cString& text)
{
    // The members must be set before RunModal, because OnInitDialog and DoDataExchange read them
    // while it runs.
    m_Prompt = prompt.GetText();
    m_Text = text.GetText();
    m_Caption = caption;
    const int32_t result = RunModal(GetTemplate(), kTemplateId);
    if (result == kDialogOk && m_Text.empty())
        return kDialogCancel;
    return result;
}

void cTextQueryDialog::DoDataExchange(Platform::DataExchange& exchange)
{
    exchange.Control(kPromptId, m_PromptControl);
    exchange.Control(kTextId, m_TextControl);
    exchange.Control(kDialogOk, m_OkButton);
    exchange.Control(kDialogCancel, m_CancelButton);
    exchange.Text(kTextId, m_Text);
    exchange.Text(kPromptId, m_Prompt);
}

bool cTextQueryDialog::OnInitDialog()
{
    if (!cModalDialog::OnInitDialog())
        return false;
    // Replaces the template's fixed "Dialog" title with the caption of this call.
    SetWindowText(m_Caption.GetText());
    return true;
}
