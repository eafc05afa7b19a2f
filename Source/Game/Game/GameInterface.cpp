/*
 * Makes the interface root on first request and reaches widgets through it by screen and widget
 * name. The layout file name and the starts-hidden callback are read only while a root is being
 * made, so both setters have to run before the first widget helper, since each helper makes the
 * root when it is missing.
 */
#include "Source/Game/Game/GameInterface.h"

#include "Libs/Interface/VitrelScene.h"
#include "Libs/Interface/VitrelText.h"
#include "Libs/Runtime/WString.h"

namespace
{
// Made on first use: the test programs set it while their globals are made.
cString& LayoutFile()
{
    static cString file{cVitrel::kLayoutFile};
    return file;
}

constexpr const char* kWaitingScreens[] = {"StartServerDialog", "JoinGameDialog"};
bool (*g_ScreenStartsHidden)(const cString&) = nullptr;
} // namespace

void SetScreenStartsHidden(bool (*startsHidden)(const cString& name)) { g_ScreenStartsHidden = startsHidden; }

void SetInterfaceLayoutFile(const cString& fileName) { LayoutFile() = fileName; }

cVitrel* GetInterfaceRoot()
{
    // An existing root is returned with its screens as they are, so screens hidden during play are
    // not switched on again.
    if (cVitrel* root = cVitrel::Instance())
        return root;
    cVitrel* root = cVitrel::GetOrCreate(LayoutFile());
    for (int32_t i = 0; i < root->GetScreenCount(); ++i)
    {
        cVitrelScreen* screen = root->GetScreen(i);
        bool waits = g_ScreenStartsHidden != nullptr && g_ScreenStartsHidden(screen->GetName());
        // Either source is enough to keep a screen hidden: "JoinGameDialog" waits even when no
        // callback is set.
        for (const char* name : kWaitingScreens)
            waits = waits || screen->GetName() == name;
        if (!waits)
            screen->ActivateScreen();
    }
    return root;
}

cVitrel* FindInterfaceRoot() { return cVitrel::Instance(); }

cVitrelText* FindTextWidget(const char* screen, const char* widget)
{
    return dynamic_cast<cVitrelText*>(GetInterfaceRoot()->FindWidget(screen, widget));
}

cVitrelScene* FindSceneWidget(const char* screen, const char* widget)
{
    return dynamic_cast<cVitrelScene*>(GetInterfaceRoot()->FindWidget(screen, widget));
}

void SetWidgetText(const char* screen, const char* widget, const cString& text)
{
    cVitrelWidget* found = GetInterfaceRoot()->FindWidget(screen, widget);
    // When nothing was found both casts give null, so the call does nothing.
    if (auto* field = dynamic_cast<cVitrelEditField*>(found))
        field->SetWidgetText(text);
    else if (auto* label = dynamic_cast<cVitrelText*>(found))
        label->SetText(cWString(text.GetText()));
}

cString GetWidgetText(const char* screen, const char* widget)
{
    cVitrelWidget* found = GetInterfaceRoot()->FindWidget(screen, widget);
    if (auto* field = dynamic_cast<cVitrelEditField*>(found))
        return field->GetText();
    cString text;
    // Each character is cut to one byte, so 0x20AC comes back as 0xAC.
    if (auto* label = dynamic_cast<cVitrelText*>(found))
        for (int32_t i = 0; i < label->GetText().GetLength(); ++i)
            text += char(label->GetText()[i]);
    return text;
}

void ShowWidget(const char* screen, const char* widget, bool shown)
{
    if (cVitrelWidget* found = GetInterfaceRoot()->FindWidget(screen, widget))
        found->Show(shown);
}
