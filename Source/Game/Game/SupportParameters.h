// cSupport: the support-call parameters of one team of a level - how many air strikes, reconnaissance flights and
// artillery attacks the team may call, which aircraft and gun templates fly or fire them, and their timings. The
// reinforcement system's team record holds one as its property "Support"; level designers set it in the property
// grid and it is stored with the level. Every counter and timing is -1 (not set) and every name empty until the
// level says otherwise. Setting one of the three counters tells the in-game interface through the message router
// (class id of cSupport, type 0, no sender, the changed cSupport as parameter), even when the value is unchanged.
// The calls themselves belong to the missions; cSupportMessages is their running state and is read into the
// object the cSupport already holds. Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Objects/ObjectRefArray.h"
#include "Libs/Objects/ReferencedObject.h"
#include "Libs/Runtime/String.h"

inline constexpr int32_t kSupportMsgChanged = 0;

class cSupport : public cReferencedObject
{
public:
    QV_DECLARE_DESCRIPTOR(cSupport)

    // The support calls' running messages. It ticks once per second of "GameLogicConst" from its construction;
    // what a tick does belongs to the missions, which count the ticks here until they arrive.
    class cSupportMessages : public cReferencedObject
    {
    public:
        QV_DECLARE_DESCRIPTOR(cSupportMessages)

        cSupportMessages();
        ~cSupportMessages() override;
        cSupportMessages(const cSupportMessages&) = delete;
        cSupportMessages& operator=(const cSupportMessages&) = delete;

        virtual void Tick(float elapsed);
        int32_t GetTickCount() const { return m_Ticks; }

    private:
        int32_t m_Ticks = 0;
    };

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
};
