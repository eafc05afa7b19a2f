// cLogProperty: the reflected switches and limits of one log channel (Libs/Objects/LogChannel.h). The
// log manager owns every property and files it under its ID, the channel name in normalised form (lower
// case, "\" separators); properties are read from "logs\LogProperties.inf" or made with the defaults
// below. The reflected setters apply a change to the property's channel at once, so an edit in the
// editor's property window takes effect immediately. Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Objects/ReferencedObject.h"
#include "Libs/Runtime/String.h"

class cLogChannel;

// Values of State, with the captions of the editor's log window.
constexpr int32_t kLogStateDisabled = 0;  // "Disabled"
constexpr int32_t kLogStateOnlyDebug = 1; // "Only Debug": as silent as Disabled
constexpr int32_t kLogStateAlways = 2;    // "Always"

class cLogProperty : public cReferencedObject
{
public:
    QV_DECLARE_DESCRIPTOR(cLogProperty)

    // State 2, writes to file and memory with time stamps, deletes the old file at start, flushes
    // every 2000 ms and keeps 500 lines.
    cLogProperty() = default;
    cLogProperty(const cLogProperty&) = delete;
    cLogProperty& operator=(const cLogProperty&) = delete;

    // These two store the text only.
    virtual void SetID(const cString& id);
    virtual void SetParentID(const cString& id);
    virtual const cString& GetParentID() const { return m_ParentID; }
    virtual void SetName(const cString& name);
    // These store the value, then apply the property to its channel.
    virtual void SetState(int32_t state);
    virtual void SetWriteToFile(bool on);
    virtual void SetWriteToMem(bool on);
    virtual void SetTimeStampNeeded(bool on);
    virtual void SetClearFileAtStart(bool on);
    virtual void SetAutoFlushTime(float milliseconds);
    virtual void SetMaxMemLength(int32_t lines);
    // Set when the channel's file could not be opened; no further attempt is made while it is set.
    virtual void SetFileFailed(bool failed);
    virtual bool GetFileFailed() const { return m_FileFailed; }
    virtual void SetChannel(cLogChannel* channel);
    virtual cLogChannel* GetChannel() const { return m_Channel; }

    const cString& GetID() const { return m_ID; }
    const cString& GetName() const { return m_Name; }
    int32_t GetState() const { return m_State; }
    bool GetWriteToFile() const { return m_WriteToFile; }
    bool GetWriteToMem() const { return m_WriteToMem; }
    bool GetTimeStampNeeded() const { return m_TimeStampNeeded; }
    bool GetClearFileAtStart() const { return m_ClearFileAtStart; }
    float GetAutoFlushTime() const { return m_AutoFlushTime; }
    int32_t GetMaxMemLength() const { return m_MaxMemLength; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    // A reflected setter's work: the value, then the channel follows it.
    template <typename T>
    void StoreAndApply(T& field, T value);

    cString m_ID;
    cString m_ParentID; // the channel under which the editor lists this one; not reflected
    cString m_Name;
    int32_t m_State = kLogStateAlways;
    bool m_WriteToFile = true;
    bool m_WriteToMem = true;
    bool m_TimeStampNeeded = true;
    bool m_ClearFileAtStart = true;
    float m_AutoFlushTime = 2000.0f;
    int32_t m_MaxMemLength = 500;
    bool m_FileFailed = false;
    cLogChannel* m_Channel = nullptr;
};
