// cSupport: the support-call parameters of one team of a level - how many air strikes, reconnaissance flights and
// artillery attacks the team may call, which aircraft and gun templates fly or fire them, and their timings. The
// reinforcement system's team record holds one as its property "Support"; level designers set it in the property
// grid and it is stored with the level. Every counter and timing is -1 (not set) and every name empty until the
// level says otherwise. Setting one of the three counters tells the in-game interface through the message router
// (class id of cSupport, type 0, no sender, the changed cSupport as parameter), even when the value is unchanged.
// The calls themselves belong to the missions (Source/Game/Missions/SupportCalls.h), which reach the world;
// here is what the support keeps between calls: its owner (the team record, read for its team and side),
// the disable-time count-down, the planes in flight (each dropped when its order queue runs empty) and the
// artillery units, both by tracked reference so that a destroyed plane or gun drops out. cSupportMessages
// holds the running count-down lines of the calls and is read into the object the cSupport already holds.
// Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Objects/ObjectRefArray.h"
#include "Libs/Objects/ReferencedObject.h"
#include "Libs/Runtime/String.h"
#include "Libs/Runtime/WString.h"

inline constexpr int32_t kSupportMsgChanged = 0;

class cRoutedMessage;

// What a support reads of the team record that owns it: the team number and the side (1 axis, 2 allied).
class cSupportOwner
{
public:
    virtual ~cSupportOwner() = default;
    virtual int32_t GetSupportTeam() const = 0;
    virtual int32_t GetSupportSide() const = 0;
};

class cSupport : public cReferencedObject
{
public:
    QV_DECLARE_DESCRIPTOR(cSupport)

    // One running count-down: Counter lines of the text CounterID (formatted with the seconds left), then
    // the text StartID.
    class cSupportMessage : public cObject
    {
    public:
        QV_DECLARE_DESCRIPTOR(cSupportMessage)

        cSupportMessage() = default;
        cSupportMessage(int32_t counter, cString counterId, cString startId)
            : m_Counter(counter), m_CounterID(counterId), m_StartID(startId)
        {
        }

        virtual void SetCounter(int32_t counter) { m_Counter = counter; }
        virtual void SetCounterID(cString id) { m_CounterID = id; }
        virtual void SetStartID(cString id) { m_StartID = id; }
        int32_t GetCounter() const { return m_Counter; }
        cString GetCounterID() const { return m_CounterID; }
        cString GetStartID() const { return m_StartID; }

    private:
        static void DescribeClass(cClassDescriptor& descriptor);
        int32_t m_Counter = 0;
        cString m_CounterID;
        cString m_StartID;
    };

    // The support calls' running count-downs. It ticks once per second of "GameLogicConst" from its
    // construction and shows nothing while "GameLogic" is paused.
    class cSupportMessages : public cReferencedObject
    {
    public:
        QV_DECLARE_DESCRIPTOR(cSupportMessages)

        cSupportMessages();
        ~cSupportMessages() override;
        cSupportMessages(const cSupportMessages&) = delete;
        cSupportMessages& operator=(const cSupportMessages&) = delete;

        void AddSupportMessage(int32_t counter, const cString& counterId, const cString& startId);
        virtual void Tick(float elapsed);
        int32_t GetTickCount() const { return m_Ticks; }

        // The list accessors of SupportMessages: -1 appends; removing destroys the message.
        virtual void InsertMessage(cSupportMessage* message, int32_t index);
        virtual void RemoveMessageAt(int32_t index);
        int32_t GetMessageCount() const { return m_Messages.GetCount(); }
        cSupportMessage* GetMessageAt(int32_t index) const
        {
            return m_Messages.IsValidIndex(index) ? m_Messages[index] : nullptr;
        }
        void SwapMessages(int32_t i, int32_t j);

    private:
        static void DescribeClass(cClassDescriptor& descriptor);
        int32_t m_Ticks = 0;
        tArray<cSupportMessage*> m_Messages{1};
    };

    // How the missions take a plane whose order queue ran empty out of the world; the class id of the
    // command executor's messages, whose number 0 says the queue is empty.
    using tPlaneDone = void (*)(cSupport& support, cReferencedObject* plane);
    static void SetPlaneHandling(int32_t executorClassId, tPlaneDone done);

    cSupport();
    ~cSupport() override;
    cSupport(const cSupport&) = delete;
    cSupport& operator=(const cSupport&) = delete;

    virtual void SetReconPlaneBaseName(cString name) { m_ReconPlaneBaseName = name; }
    virtual void SetReconDelay(float delay) { m_ReconDelay = delay; }
    virtual void SetAirStrikePlaneBaseName(cString name) { m_AirStrikePlaneBaseName = name; }
    virtual void SetAirStrikeDelay(float delay) { m_AirStrikeDelay = delay; }
    virtual void SetArtilleryBaseName(cString name) { m_ArtilleryBaseName = name; }
    virtual void SetReconWaitTime(float time) { m_ReconWaitTime = time; }
    virtual void SetArtilleryDelay(float delay) { m_ArtilleryDelay = delay; }
    virtual void SetArtilleryDelayRandom(float delay) { m_ArtilleryDelayRandom = delay; }
    virtual void SetArtilleryShotsPerAttack(int32_t shots) { m_ArtilleryShotsPerAttack = shots; }
    virtual void SetNAirStrikes(int32_t count);
    virtual void SetNRecons(int32_t count);
    virtual void SetNArtilleryAttacks(int32_t count);
    virtual void SetSupportDisableTime(float time) { m_SupportDisableTime = time; }
    // The embedded object is never replaced: the archive reads into the one made with the cSupport.
    virtual void SetSupportMessages(cSupportMessages*) {}
    // The list accessors of Planes: -1 appends.
    virtual void InsertPlane(cReferencedObject* plane, int32_t index);
    virtual void RemovePlaneAt(int32_t index);

    void SetOwner(const cSupportOwner* owner) { m_Owner = owner; }
    const cSupportOwner* GetOwner() const { return m_Owner; }
    // The owner's team and side; -1 and 0 without one.
    int32_t GetOwnerTeam() const { return m_Owner != nullptr ? m_Owner->GetSupportTeam() : -1; }
    int32_t GetOwnerSide() const { return m_Owner != nullptr ? m_Owner->GetSupportSide() : 0; }

    // Runs SupportDisableTime down once per "GameLogic" second; at 0 the counts are announced again.
    void StartDisableCountDown();
    virtual void OnDisableTick(float elapsed);
    // The units the artillery calls order; a destroyed one reads null.
    tObjectRefArray<>& GetArtilleryUnits() { return m_ArtilleryUnits; }

    cString GetReconPlaneBaseName() const { return m_ReconPlaneBaseName; }
    float GetReconDelay() const { return m_ReconDelay; }
    cString GetAirStrikePlaneBaseName() const { return m_AirStrikePlaneBaseName; }
    float GetAirStrikeDelay() const { return m_AirStrikeDelay; }
    cString GetArtilleryBaseName() const { return m_ArtilleryBaseName; }
    float GetReconWaitTime() const { return m_ReconWaitTime; }
    float GetArtilleryDelay() const { return m_ArtilleryDelay; }
    float GetArtilleryDelayRandom() const { return m_ArtilleryDelayRandom; }
    int32_t GetArtilleryShotsPerAttack() const { return m_ArtilleryShotsPerAttack; }
    int32_t GetNAirStrikes() const { return m_NAirStrikes; }
    int32_t GetNRecons() const { return m_NRecons; }
    int32_t GetNArtilleryAttacks() const { return m_NArtilleryAttacks; }
    float GetSupportDisableTime() const { return m_SupportDisableTime; }
    cSupportMessages* GetSupportMessages() const { return m_SupportMessages; }
    int32_t GetPlaneCount() const { return m_Planes.GetCount(); }
    tObjectRef<>& GetPlane(int32_t index) { return m_Planes[index]; }
    void SwapPlanes(int32_t i, int32_t j) { m_Planes.Swap(i, j); }

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    void AnnounceChange();
    void ListenToPlane(cReferencedObject* plane);
    void OnPlaneQueueEmpty(cRoutedMessage* message);

    cString m_ReconPlaneBaseName;
    float m_ReconDelay = -1.0f;
    cString m_AirStrikePlaneBaseName;
    float m_AirStrikeDelay = -1.0f;
    cString m_ArtilleryBaseName;
    float m_ReconWaitTime = -1.0f;
    float m_ArtilleryDelay = -1.0f;
    float m_ArtilleryDelayRandom = -1.0f;
    int32_t m_ArtilleryShotsPerAttack = -1;
    int32_t m_NAirStrikes = -1;
    int32_t m_NRecons = -1;
    int32_t m_NArtilleryAttacks = -1;
    float m_SupportDisableTime = -1.0f;
    cSupportMessages* m_SupportMessages = nullptr;
    tObjectRefArray<> m_Planes{1};
    const cSupportOwner* m_Owner = nullptr;
    tObjectRefArray<> m_ArtilleryUnits{1};
    bool m_DisableTimer = false;
};

// A count-down text formatted with the seconds left: the first floating-point conversion ("%.0f", "%g")
// takes the value; any other conversion is written as it stands, since the texts come from outside.
cWString FormatSupportCounter(const cWString& format, double value);
