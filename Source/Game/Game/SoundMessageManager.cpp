/*
 * Runs a queue of spoken messages, of which the front one is shown, voiced and scrolled until it
 * is over. The timer set by Start calls the manager's Update, which passes real seconds to the
 * front message; that message sets itself up on its first update and reports when it has ended.
 * Text goes to whatever cSoundMessageText is installed, or to a default made on demand. The
 * manager owns its messages, so each way out of the queue also deletes them.
 */
#include "Source/Game/Game/SoundMessageManager.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/MessageParameter.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/Property.h"
#include "Libs/Objects/Scheduler.h"
#include "Libs/Runtime/ExitList.h"
#include "Libs/Runtime/File.h"
#include "Source/Game/Game/GameSeams.h"
#include "Source/Game/Game/QVGame.h"
#include "Libs/SoundSystem/SoundSystem.h"

namespace
{
cSoundMessageText* g_DefaultScreen = nullptr;
cSoundMessageText* g_Screen = nullptr;

constexpr float kDefaultMessageParameter = 666.666f;

void DestroyDefaultScreen()
{
    // Just the default is deleted, because an installed screen belongs to whoever set it. Both
    // pointers are cleared so that neither is left dangling.
    delete g_DefaultScreen;
    g_DefaultScreen = nullptr;
    g_Screen = nullptr;
}

class cSoundMessageTypes : public cEnumAttribute
{
public:
    cString GetEnumText(cObject*) override { return kSoundMessageTypesText; }
};

cWString Widen(const cString& text)
{
    return cWString(text.GetText());
}
} // namespace

void SetSoundMessageText(cSoundMessageText* screen)
{
    g_Screen = screen;
}

cSoundMessageText* GetSoundMessageText()
{
    // An installed screen wins over the default, which is made once and registered for deletion at
    // exit.
    if (g_Screen != nullptr)
        return g_Screen;
    if (g_DefaultScreen == nullptr)
    {
        g_DefaultScreen = new cSoundMessageText();
        RegisterAtExit(&DestroyDefaultScreen);
    }
    return g_DefaultScreen;
}

int32_t cSoundMessageText::CountLines(const cString& text)
{
    const char* characters = text.GetText();
    if (characters == nullptr || *characters == '\0')
        return 0;
    // Breaks are counted, not lines with content: "a\r\nb" gives 2, and so does "a\n", whose last
    // line is empty.
    int32_t lines = 1;
    for (const char* c = characters; *c != '\0'; ++c)
        if (*c == '\n')
            ++lines;
    return lines;
}

// cSoundMessageManager::cSoundMessage

void cSoundMessageManager::cSoundMessage::DescribeClass(cClassDescriptor& descriptor)
{
    using M = cSoundMessageManager::cSoundMessage;
    descriptor.AddProperty(cProperty::InitString<&M::GetText, &M::SetText>("Text"));
    descriptor.AddProperty(cProperty::InitString<&M::GetSoundFileName, &M::SetSoundFileName>("SoundFileName"));
    descriptor.AddProperty(cProperty::InitFloat<&M::GetPassedTime, &M::SetPassedTime>("PassedTime"));
}

namespace
{
// Whole seconds of the time reached as the voice's position, kept within the sample: a save may hold any
// time, and the position is a 32-bit count of milliseconds.
int32_t VoicePositionMs(float passed, float duration)
{
    // A time of 4.7 in a sample of 10 seconds gives 4000, and 12 gives 10000. A time that is not a
    // number fails the comparison and gives 0.
    const double seconds = passed > 0.0f ? std::min(std::trunc(double(passed)), double(duration)) : 0.0;
    return int32_t(std::clamp(seconds * 1000.0, 0.0, double(INT32_MAX)));
}

// The sample of a message's speech: MP3 files stream, others play from memory.
tCountedRef<cSampleResource> MakeSpeechSample(const cString& fileName)
{
    const cString extension = GetExtension(fileName);
    const bool streamed = extension.CompareNoCase("mp3") == 0;
    return tCountedRef<cSampleResource>(new cSampleResource(fileName, streamed));
}

// False when the file gives no length (missing or unreadable).
bool GetSpeechLength(const cString& fileName, int64_t& milliseconds)
{
    tCountedRef<cSampleResource> sample = MakeSpeechSample(fileName);
    {
        // This sample serves only to read the length and is let go on return; Update makes its own
        // for playing. On failure milliseconds is left as the caller set it.
        cSoundSystem::cLock hold(*cSoundSystem::GetInstance());
        sample->Load();
    }
    if (sample->GetData() == nullptr)
        return false;
    milliseconds = sample->GetData()->GetLengthMs();
    return true;
}

// Playing, or about to play at the next management pass.
bool IsSpeaking(const cSoundVoice* voice)
{
    if (voice == nullptr)
        return false;
    cSoundSystem* sound = cSoundSystem::GetInstance();
    cSoundSystem::cLock hold(*sound);
    // A voice waiting for its play request is still in the stopped state. Without the request
    // checks a message could be taken for over before its speech was heard.
    return voice->m_State != kVoiceStopped || voice->m_Request == kVoiceRequestPlay ||
           voice->m_Request == kVoiceRequestResume;
}
} // namespace

QV_DEFINE_DESCRIPTOR(cSoundMessageManager::cSoundMessage, cObject, Creatable,
                     &cSoundMessageManager::cSoundMessage::DescribeClass)

bool cSoundMessageManager::cSoundMessage::Update(float seconds)
{
    // Remembered before Begin sets the flag, so that the update that starts a message does not add
    // its seconds to the time shown.
    const bool wasStarted = m_Started;
    if (!wasStarted)
        Begin();
    // With sound disabled this is tried again on each update. If sound comes on while the message
    // is shown, the speech starts at the whole second already reached. Begin must have run first,
    // as the position is limited by m_Duration.
    if (!m_SpeechStarted && GetGameSound()->GetEnabled())
    {
        cSoundSystem* sound = cSoundSystem::GetInstance();
        tCountedRef<cSampleResource> sample = MakeSpeechSample(m_SoundFileName);
        m_Voice = sound->Play(sample.Get(), kSpeechSoundGroup, true);
        // A restored message goes on speaking where it was.
        const int32_t position = VoicePositionMs(m_PassedTime, m_Duration);
        if (m_Voice && position > 0)
            sound->SetVoiceElapsed(m_Voice.Get(), position);
        // Set even when no voice was given, so a failed start is not repeated; the message then
        // lasts for its duration alone.
        m_SpeechStarted = true;
    }
    if (wasStarted)
        m_PassedTime += seconds;
    const bool speaking = IsSpeaking(m_Voice.Get());
    // Both the speech and the duration must be over. The negated comparison also counts a time
    // that is not a number as past the end, so such a message cannot stay for good.
    if (!speaking && !(m_PassedTime < m_Duration))
        return false;
    Scroll();
    return true;
}

void cSoundMessageManager::cSoundMessage::Begin()
{
    int64_t milliseconds = 0;
    // A speech of 1500 ms gives 1.5 seconds, which the minimum below raises to 3. If no length can
    // be read, m_Duration keeps its initial 0 and becomes 3 as well.
    if (GetSpeechLength(m_SoundFileName, milliseconds))
        m_Duration = milliseconds == 0 ? kUnknownSpeechSeconds : float(milliseconds) * 0.001f;
    if (m_Duration <= kMinSoundMessageSeconds)
        m_Duration = kMinSoundMessageSeconds;
    cSoundMessageText* screen = GetSoundMessageText();
    m_VisibleLines = screen->GetVisibleLines();
    m_LineCount = screen->CountLines(m_Text);
    // Short texts sit at the bottom of the widget.
    while (m_LineCount < m_VisibleLines)
    {
        // With five visible lines and a text of two, three breaks are put in front and the count
        // becomes 5, so Scroll has nothing to move. The breaks go into m_Text itself and so into
        // the "Text" property.
        m_Text = "\r\n" + m_Text;
        ++m_LineCount;
    }
    screen->SetText(Widen(m_Text));
    m_Started = true;
}

void cSoundMessageManager::cSoundMessage::Scroll()
{
    cSoundMessageText* screen = GetSoundMessageText();
    if (screen->IsCutSceneShown())
    {
        screen->SetText(cWString());
        return;
    }
    const int32_t extra = m_LineCount - m_VisibleLines;
    const float reached = float(extra) * m_PassedTime / m_Duration;
    // A time from a save may be far out or not a number.
    int32_t line = reached < float(extra) ? (reached > 0.0f ? int32_t(reached) : 0) : extra;
    if (line < 0)
        line = 0;
    screen->ScrollTo(line);
}

// cSoundMessageManager

void cSoundMessageManager::DescribeClass(cClassDescriptor& descriptor)
{
    using S = cSoundMessageManager;
    descriptor.AddProperty(cProperty::InitInt<&S::GetMessageType, &S::SetMessageType>("MessageType"))
        ->SetAttribute(kAttributeHidden, new cAttribute)
        ->SetAttribute(kAttributeTransient, new cAttribute)
        ->SetAttribute(kAttributeEnumeration, new cSoundMessageTypes);
    descriptor.AddProperty(cProperty::InitObjectPtrList<&S::GetMessageCount, &S::GetMessageObject, &S::InsertMessage,
                                                        &S::RemoveMessage, &S::SwapMessages>("Messages"));
}

QV_DEFINE_DESCRIPTOR(cSoundMessageManager, cReferencedObject, Creatable, &cSoundMessageManager::DescribeClass)

cSoundMessageManager::~cSoundMessageManager()
{
    // The timer goes first, so that Update cannot be called on a manager being destroyed.
    GetTimeManager()->RemoveTimers(this);
    DeleteMessages();
}

void cSoundMessageManager::InsertMessage(cObject* message, int32_t index)
{
    // The list holds messages only: anything else a damaged file names is not kept.
    auto* soundMessage = dynamic_cast<cSoundMessage*>(message);
    if (soundMessage == nullptr)
    {
        // The list takes ownership of what it is given, so a refused object is deleted here.
        if (message != nullptr)
            message->Delete();
        return;
    }
    m_Messages.Insert(soundMessage, index);
}

void cSoundMessageManager::RemoveMessage(int32_t index)
{
    if (!m_Messages.IsValidIndex(index))
        return;
    cSoundMessage* message = m_Messages[index];
    m_Messages.RemoveAt(index);
    message->Delete();
}

void cSoundMessageManager::SwapMessages(int32_t i, int32_t j)
{
    if (m_Messages.IsValidIndex(i) && m_Messages.IsValidIndex(j))
        m_Messages.Swap(i, j);
}

void cSoundMessageManager::DeleteMessages()
{
    // The pointers are copied so that the messages are deleted from a local array and not while
    // m_Messages is being walked.
    tPtrArray<cSoundMessage*> messages{1};
    for (cSoundMessage* message : m_Messages)
        messages.Add(message);
    m_Messages.Reserve(0);
    for (cSoundMessage* message : messages)
        message->Delete();
}

void cSoundMessageManager::AddMessage(const cString& text, const cString& soundFileName)
{
    auto* message = new cSoundMessage();
    message->SetText(text);
    message->SetSoundFileName(soundFileName);
    m_Messages.Add(message);
}

void cSoundMessageManager::Clear()
{
    if (m_Messages.IsEmpty())
        return;
    // Update runs the front message alone, so its voice is the one to stop. This comes before the
    // deletion, after which the message could no longer be asked for it.
    if (cSoundVoice* voice = m_Messages[0]->GetVoice())
        cSoundSystem::GetInstance()->StopVoice(voice, false);
    DeleteMessages();
    GetSoundMessageText()->SetText(cWString());
}

void cSoundMessageManager::Start()
{
    GetTimeManager()->AddTimer(kGameLogicDomain, 4.0f, 0, this, &cSoundMessageManager::Update);
}

void cSoundMessageManager::Stop()
{
    GetTimeManager()->RemoveTimer(this, &cSoundMessageManager::Update);
    DeleteMessages();
    GetSoundMessageText()->SetText(cWString());
}

void cSoundMessageManager::Update(float elapsed)
{
    // The elapsed time is scaled by the game speed, and dividing undoes that: at speed 2, 0.1 game
    // seconds are 0.05 real ones. Speed 0 has to leave first, as it would divide by zero.
    const float speed = cQVGame::GetInstance()->GetGameSpeed();
    if (speed == 0.0f)
        return;
    while (!m_Messages.IsEmpty())
    {
        if (m_Messages[0]->Update(elapsed / speed))
            break;
        // The message leaves the queue before the dispatch, so listeners find the next one in
        // front. They may also add or clear messages, as the loop looks at the queue afresh on
        // each pass.
        cSoundMessage* finished = m_Messages[0];
        m_Messages.RemoveAt(0);
        finished->Delete();
        tMessageParameter<float> parameter(kDefaultMessageParameter);
        GetMessageManager()->Dispatch(this, int32_t(GetClassDescriptor()->GetClassId()), kSoundMessageMsgEnd, cString(),
                                      &parameter);
    }
    if (m_Messages.IsEmpty())
        GetSoundMessageText()->SetText(cWString());
}
