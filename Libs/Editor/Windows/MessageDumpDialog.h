// The level editor's "Dump Messages" window (template 835): filters for watching the message router's
// traffic, by sender entity, sender class, message-type class and message type, each with a "Go!"
// button, and an "Off" row. The router keeps no dump, so the five buttons change nothing. Each show
// lists the entities anew and resets both class buttons and the number; a class button asks the class
// picker over cReferencedObject and takes the confirmed class's name. Made once by its menu command and
// shown at each one after. Main thread only.
#pragma once

#include <cstdint>

#include "Platform/Ui/Controls.h"
#include "Platform/Ui/Dialogs.h"

constexpr int32_t kMessageDumpTemplateId = 835;
constexpr int32_t kMessageDumpSenderId = 8269;
constexpr int32_t kMessageDumpSenderClassId = 8270;
constexpr int32_t kMessageDumpTypeClassId = 8271;
constexpr int32_t kMessageDumpTypeId = 8272;
// The "Go!" buttons: by sender, sender class, message type, message-type class, off.
constexpr int32_t kMessageDumpGoSenderId = 8264;
constexpr int32_t kMessageDumpGoSenderClassId = 8265;
constexpr int32_t kMessageDumpGoTypeId = 8266;
constexpr int32_t kMessageDumpGoTypeClassId = 8267;
constexpr int32_t kMessageDumpOffId = 8268;
inline constexpr const char* kMessageDumpChoose = "-=Choose!=-";

// Template 835: 247 x 92 units, caption "Dump Messages".
Platform::DialogTemplate MakeMessageDumpDialogTemplate();

class cMessageDumpDialog : public Platform::DialogWindow
{
public:
    cMessageDumpDialog() = default;
    ~cMessageDumpDialog() override = default;

    // The window (hidden), owned by parent. False when it cannot be made.
    bool Create(Platform::WindowId parent);
    // The entities of the game's "Entities" group, then "-=Choose!=-" selected; both class buttons read
    // "-=Choose!=-", the number is emptied.
    void Refill();
    // The picker titled "Select a class"; a confirmed class names the button, a cancel leaves it.
    void PickClass(int32_t buttonId);

    Platform::ComboBoxControl& GetSenders() { return m_Senders; }
    Platform::ButtonControl& GetSenderClass() { return m_SenderClass; }
    Platform::ButtonControl& GetTypeClass() { return m_TypeClass; }
    Platform::EditControl& GetType() { return m_Type; }

    bool OnCommand(uintptr_t wParam, intptr_t lParam) override;
    intptr_t WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam) override;

protected:
    void DoDataExchange(Platform::DataExchange& exchange) override;

private:
    Platform::ComboBoxControl m_Senders;
    Platform::ButtonControl m_SenderClass;
    Platform::ButtonControl m_TypeClass;
    Platform::EditControl m_Type;
};
