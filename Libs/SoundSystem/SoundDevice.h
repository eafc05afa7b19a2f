// cSoundDevice: the audio back end of the sound system, 23 operations in a fixed order. The sound system owns
// one device and reaches audio only through it. Failure comes back as results only: false, a null voice,
// a zero handle; nothing throws. Voice operations and Update come with the sound lock held; a device keeps
// any lock of its own inside (the output thread's mixer lock).
#pragma once

#include <cstdint>

#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/Matrix.h"
#include "Libs/Runtime/String.h"
#include "Libs/Runtime/Vector.h"

class cSampleData;
// A voice started on the device; opaque outside it, null when the device did not start it.
struct cDeviceVoice;

// One filter stage setting of a voice; kind 0 is the band-pass, the only kind a device acts on.
struct cVoiceFilterSetting
{
    int32_t Kind = 0;
    int32_t FilterIndex = 0; // position in GetFilterNames
    float Centre = 0.0f;
    float Width = 0.0f;
};
using tVoiceFilterList = tArray<cVoiceFilterSetting*>;
using tDeviceVoiceList = tArray<cDeviceVoice*>;

class cSoundDevice
{
public:
    virtual ~cSoundDevice() = default;

    // Makes the output ready; false closes the device again with empty provider lists.
    virtual bool Open(const cString& redistFolder, int32_t frequency, int32_t bits, int32_t channels) = 0;
    virtual void Close() = 0;
    virtual const tArray<cString>& GetProviderNames() = 0;
    // Out-of-range indexes and providers that fail return false and keep the previous choice.
    virtual bool SelectProvider(int32_t index) = 0;
    virtual int32_t GetProviderIndex() = 0;
    virtual const tArray<cString>& GetFilterNames() = 0;
    // 0 without a current provider.
    virtual uint32_t OpenListener() = 0;
    virtual void CloseListener(uint32_t listener) = 0;
    virtual void SetMasterVolume(float volume) = 0;
    // A positioned sample always starts at its beginning; a finite one asked to start elsewhere is refused.
    virtual cDeviceVoice* Play3DSample(cSampleData* data, int64_t startMs, float volume, int32_t loops, int32_t rate,
                                       const tVoiceFilterList* filters, const tVec3* position, const tVec3* velocity,
                                       float minDistance, float maxDistance) = 0;
    virtual cDeviceVoice* PlayStream(const cString& fileName, int64_t startMs, float volume, int32_t loops,
                                     int32_t rate, const tVoiceFilterList* filters) = 0;
    virtual cDeviceVoice* PlaySample(cSampleData* data, int64_t startMs, float volume, int32_t loops, int32_t rate,
                                     const tVoiceFilterList* filters) = 0;
    virtual void Set3DParameters(cDeviceVoice* voice, float volume, int32_t loops, int32_t rate,
                                 const tVoiceFilterList* filters, const tVec3* position, const tVec3* velocity,
                                 float minDistance, float maxDistance) = 0;
    // Ignores positioned voices.
    virtual void SetParameters(cDeviceVoice* voice, float volume, int32_t loops, int32_t rate,
                               const tVoiceFilterList* filters) = 0;
    // Stops the voice at once; the handle is gone afterwards.
    virtual void ReleaseVoice(cDeviceVoice* voice) = 0;
    // Position: elements 12 to 14; facing: the third row; up: the second row.
    virtual void SetListener(uint32_t listener, const tMatrix4& transform, const tVec3& velocity) = 0;
    virtual void Update() {}
    virtual int32_t GetBufferTime() = 0;
    virtual int32_t GetMaxBufferTime() = 0;
    virtual void SetLatency(int32_t milliseconds) = 0;
    // 0 when the device has no capture stage or the file cannot be made.
    virtual uint32_t StartCapture(const cString& fileName, const tDeviceVoiceList& voices) = 0;
    // False when the capture's file could not be written whole (what was there before it stays).
    virtual bool StopCapture(uint32_t capture, const tDeviceVoiceList& voices) = 0;

    // Beyond the 23: a device whose clock is driven by its caller (the headless one) gives the sound
    // system its clock and runs the worker cycle itself; null and no thread of its own for real outputs.
    class cDrivenClock
    {
    public:
        virtual ~cDrivenClock() = default;
        virtual int64_t GetClockMs() const = 0;
        // The cycle the device runs every 50 ms of its clock; empty to run none.
        virtual void SetWorkerCycle(void (*cycle)(void* context), void* context) = 0;
    };
    virtual cDrivenClock* GetDrivenClock() { return nullptr; }
};
