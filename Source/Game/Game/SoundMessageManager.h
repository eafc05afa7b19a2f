// cSoundMessageManager: the world's queue of sound messages that level scripts add ("AddSoundMessage"): a text
// shown in the widget "Text" of the screen "SoundMessage" while its speech plays. The front message begins (its
// text shown, pushed to the bottom of the widget with leading line breaks), starts its speech in sound group 7,
// scrolls while it plays and stays at least three seconds; when it is over it goes, the manager dispatches message
// 0 "End of one message" and the next message begins in the same update. Messages run in real seconds whatever
// the game speed, and not at all at game speed 0. The queue is saved with the world (text, speech file, time
// shown); a restored message resumes its speech where it was. The world owns the manager, starts it when play
// begins and stops it when play ends. The screen is reached through cSoundMessageText. Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Objects/Object.h"
#include "Libs/Objects/ReferencedObject.h"
#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/String.h"
#include "Libs/Runtime/WString.h"
#include "Libs/SoundSystem/SoundVoice.h"

// Spoken messages play in the sound group "Message".
inline constexpr int32_t kSpeechSoundGroup = 7;

inline constexpr int32_t kSoundMessageMsgEnd = 0;
inline constexpr const char* kSoundMessageTypesText = "#0;0 - End of one message|";
// A message stays at least this long; one whose speech has a length of 0 stays kUnknownSpeechSeconds.
inline constexpr float kMinSoundMessageSeconds = 3.0f;
inline constexpr float kUnknownSpeechSeconds = 10.0f;

// The widget "Text" of the screen "SoundMessage" and its display flag, which the cut scene clears; the
// screen's cSoundMessageScreen answers it. The default keeps what it was shown and lays text out one line
// per line break.
class cSoundMessageText
{
public:
    virtual ~cSoundMessageText() = default;
    // Lines that fit into the widget: its height over the font's line height.
    virtual int32_t GetVisibleLines() { return visibleLines; }
    // Lines of the text laid out in the widget's font and width.
    virtual int32_t CountLines(const cString& text);
    virtual void SetText(const cWString& text) { shownText = text; }
    // The line shown first.
    virtual void ScrollTo(int32_t line) { firstLine = line; }
    // The "CutScene" screen is in cut-scene mode: the cut scene clears the display flag while its mode is on.
    virtual bool IsCutSceneShown() { return cutSceneShown; }
    virtual void SetDisplayed(bool displayed) { cutSceneShown = !displayed; }

    int32_t visibleLines = 5;
    cWString shownText;
    int32_t firstLine = 0;
    bool cutSceneShown = false;
};

// Not owned; null goes back to a default made on first use (its deletion in the exit list).
void SetSoundMessageText(cSoundMessageText* screen);
cSoundMessageText* GetSoundMessageText();

class cSoundMessageManager : public cReferencedObject
{
public:
    QV_DECLARE_DESCRIPTOR(cSoundMessageManager)

    class cSoundMessage : public cObject
    {
    public:
        QV_DECLARE_DESCRIPTOR(cSoundMessage)

        virtual void SetText(cString text) { m_Text = text; }
        virtual void SetSoundFileName(cString fileName) { m_SoundFileName = fileName; }
        virtual void SetPassedTime(float seconds) { m_PassedTime = seconds; }
        cString GetText() const { return m_Text; }
        cString GetSoundFileName() const { return m_SoundFileName; }
        float GetPassedTime() const { return m_PassedTime; }
        float GetDuration() const { return m_Duration; }
        cSoundVoice* GetVoice() const { return m_Voice.Get(); }
        int32_t GetVisibleLines() const { return m_VisibleLines; }
        int32_t GetLineCount() const { return m_LineCount; }
        bool IsStarted() const { return m_Started; }
        bool IsSpeechStarted() const { return m_SpeechStarted; }

        // Advances the message by seconds; false once it is over.
        bool Update(float seconds);
        // The first update: the speech's length, the text laid out and shown.
        void Begin();
        // The text positioned for the time reached.
        void Scroll();

    private:
        static void DescribeClass(cClassDescriptor& descriptor);

        cString m_Text;
        cString m_SoundFileName;
        float m_PassedTime = 0.0f;
        tCountedRef<cSoundVoice> m_Voice;
        float m_Duration = 0.0f;
        int32_t m_VisibleLines = 0;
        int32_t m_LineCount = 0;
        bool m_Started = false;
        bool m_SpeechStarted = false;
    };

    cSoundMessageManager() = default;
    ~cSoundMessageManager() override;

    virtual void SetMessageType(int32_t type) { m_MessageType = type; }
    int32_t GetMessageType() const { return m_MessageType; }
    // The list of Messages: -1 appends; the removed message is deleted.
    virtual void InsertMessage(cObject* message, int32_t index);
    virtual void RemoveMessage(int32_t index);
    int32_t GetMessageCount() const { return m_Messages.GetCount(); }
    cObject* GetMessageObject(int32_t index) const { return GetMessage(index); }
    // Null outside the list.
    cSoundMessage* GetMessage(int32_t index) const
    {
        return m_Messages.IsValidIndex(index) ? m_Messages[index] : nullptr;
    }
    void SwapMessages(int32_t i, int32_t j);

    void AddMessage(const cString& text, const cString& soundFileName);
    // Fades the front message's speech out, deletes every message and clears the text; an empty queue stays.
    void Clear();
    // Once per frame on "GameLogic".
    void Start();
    // Deletes every message and clears the text.
    void Stop();
    void Update(float elapsed);

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    void DeleteMessages();

    int32_t m_MessageType = 0;
    tPtrArray<cSoundMessage*> m_Messages{1};
};
