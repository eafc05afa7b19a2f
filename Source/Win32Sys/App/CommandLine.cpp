/*
 * Turns the command line's text into start options and into calls on an ICommandLineActions
 * object. ParseCommandLine walks the tokens once from left to right: plain switches act at once,
 * while keywords with a value also take the token after them. Addresses go through
 * ParseServerAddress, and unusable values end in WarnBadValue. cGameCommandLineActions carries the
 * calls out on the game, the application, the profile and the settings store.
 */
#include "Source/Win32Sys/App/CommandLine.h"

#include "Libs/Engine/Shell/Application.h"
#include "Libs/Engine/Shell/MFCApplication.h"
#include "Libs/Objects/Setting.h"
#include "Libs/Objects/Settings.h"
#include "Libs/Runtime/Tokenizer.h"
#include "Platform/Ui/Framework.h"
#include "Platform/Ui/Process.h"
#include "Source/Game/Game/GameStartOptions.h"
#include "Source/Game/Game/PlayerOptions.h"
#include "Source/Game/Game/QVGame.h"

namespace
{
constexpr int32_t kSafeScreenWidth = 800;
constexpr int32_t kSafeScreenHeight = 600;
// Where the report of a bad difficulty says it came from.
constexpr int32_t kDifficultyReportLine = 294;
constexpr const char* kReportSourceFile = "Source/Win32Sys/App/CommandLine.cpp";
constexpr int32_t kAddressParts = 4;
constexpr int32_t kAddressPartMax = 255;

// The profile keys that "/Safe" clears after the shadows, in order.
constexpr const char* kSafeProfileKeys[] = {"DynamicDecals", "Fog", "TextureDetail", "ModelDetail", "ParticleDetail"};

void ReportBadDifficulty(ICommandLineActions& actions)
{
    cString text;
    text.Format("Error at line %d\nIn file %s\n\nInvalid command line parameter for /Difficulty",
                kDifficultyReportLine, kReportSourceFile);
    actions.Report(text);
}

// Serves both failures: the rejected value is quoted only when there was one, so a keyword at the
// end of the line gets the shorter text.
void WarnBadValue(ICommandLineActions& actions, const cString& keyword, bool hasValue, const cString& value,
                  const char* wanted)
{
    cString text;
    if (hasValue)
        text.Format("the command line's %s needs %s, not \"%s\": it is ignored", keyword.GetText(), wanted,
                    value.GetText());
    else
        text.Format("the command line's %s needs %s: it is ignored", keyword.GetText(), wanted);
    actions.Warn(text);
}

// The size is set before the window is placed, because the placement works from it. "EnableShadow"
// lives in the settings store and is changed only if present there; the other keys are written to
// the profile as 0 without such a check.
void ApplySafeStart(ICommandLineActions& actions)
{
    actions.SetScreenSize(kSafeScreenWidth, kSafeScreenHeight);
    actions.PlaceMainWindow();
    actions.WriteProfileInt(kOptionsSection, "Shadows", 0);
    actions.SetNumberSettingIfPresent(kGfxSection, "EnableShadow", 0.0f);
    for (const char* key : kSafeProfileKeys)
        actions.WriteProfileInt(kOptionsSection, key, 0);
}
} // namespace

bool ParseServerAddress(const cString& text, uint32_t& address)
{
    const char* cursor = text.GetText();
    if (cursor == nullptr)
        return false;
    uint32_t result = 0;
    for (int32_t part = 0; part < kAddressParts; ++part)
    {
        // Only parts two to four need a dot before them. If the text ends early, the terminator is
        // not a dot, so the function returns before reading past it.
        if (part > 0 && *cursor++ != '.')
            return false;
        int32_t value = 0;
        int32_t digits = 0;
        for (; *cursor >= '0' && *cursor <= '9'; ++cursor, ++digits)
        {
            value = value * 10 + (*cursor - '0');
            // Checked after each digit, so value is at most 255 when next multiplied and cannot
            // pass 2559, however long the run of digits.
            if (value > kAddressPartMax)
                return false;
        }
        // Catches an empty part, as in "1..2.3", which would otherwise count as 0.
        if (digits == 0)
            return false;
        result = result * 256u + uint32_t(value);
    }
    if (*cursor != '\0')
        return false;
    address = result;
    return true;
}

void ParseCommandLine(const cString& commandLine, cGameStartOptions& options, ICommandLineActions& actions)
{
    options.host = false;
    options.client = false;
    options.playerName = cString();
    options.serverAddress = 0;

    cTextTokenizer tokenizer(commandLine, kCommandLineDelimiters);
    cString token;
    while (tokenizer.NextToken(token))
    {
        if (token == "/host")
            options.host = true;
        else if (token == "/client")
            options.client = true;
        else if (token == "/Safe")
            ApplySafeStart(actions);
        else if (token == "/ip" || token == "/name" || token == "/Difficulty")
        {
            cString value;
            // Takes the next token whatever it is: "/name /host" names the player "/host" and does
            // not set the host flag.
            const bool hasValue = tokenizer.NextToken(value);
            if (token == "/ip")
            {
                // An address that is not four numbers of 0 to 255 leaves the one already given.
                if (!hasValue || !ParseServerAddress(value, options.serverAddress))
                    WarnBadValue(actions, token, hasValue, value, "an address of four numbers from 0 to 255");
            }
            else if (token == "/name")
            {
                options.playerName = value;
                if (!hasValue)
                    WarnBadValue(actions, token, hasValue, value, "a player name");
            }
            else if (hasValue && (value == "0" || value == "1" || value == "2"))
                actions.SetDifficulty(value.GetText()[0] - '0');
            else
            {
                // cGameCommandLineActions does not override Report, so there only the warning that
                // follows reaches the person.
                ReportBadDifficulty(actions);
                WarnBadValue(actions, token, hasValue, value, "0, 1 or 2");
            }
        }
    }
}

void cGameCommandLineActions::SetDifficulty(int32_t level)
{
    cQVGame::GetInstance()->SetDifficulty(level);
}

void cGameCommandLineActions::SetScreenSize(int32_t sizeX, int32_t sizeY)
{
    if (cApplication* application = GetApplication())
        application->SetScreenSize(sizeX, sizeY);
}

void cGameCommandLineActions::PlaceMainWindow()
{
    cApplication* application = GetApplication();
    if (application == nullptr || application->GetFullScreen() == 1)
        return;
    if (auto* framework = dynamic_cast<cMFCApplication*>(Platform::GetApplication()))
        framework->ApplyWindowPlacement();
}

void cGameCommandLineActions::WriteProfileInt(const char* section, const char* key, int32_t value)
{
    if (Platform::Application* framework = Platform::GetApplication())
        framework->WriteProfileInt(section, key, value);
}

void cGameCommandLineActions::Warn(const cString& text)
{
    Platform::ReportToUser(text.GetText());
}

void cGameCommandLineActions::SetNumberSettingIfPresent(const char* section, const char* key, float value)
{
    // The cast gives null both for a missing setting and for one that is not a number; nothing is
    // written in either case.
    if (auto* setting = dynamic_cast<cNumberSetting*>(GetSettings()->FindSetting(section, key)))
        setting->SetValue(value);
}
