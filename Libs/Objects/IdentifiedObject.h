// cIdentifiedObject: a cReferencedObject with a numeric identifier and the reflected text identifier
// "StringID". The numeric id is (class id << 21) + a serial number per class from the one cIdGenerator;
// the world resets the serial numbers at the start of every level. There is no global table of ids.
// Because the constructor runs before the object is complete, a new object's id is of class
// cIdentifiedObject; a class that needs ids of its own class calls AssignNewId once the object is made.
// Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "Libs/Objects/ReferencedObject.h"
#include "Libs/Runtime/String.h"

class cClassDescriptor;

class cIdentifiedObject : public cReferencedObject
{
public:
    QV_DECLARE_DESCRIPTOR(cIdentifiedObject)

    cIdentifiedObject();
    // Identity is never copied: a copy takes a new id and starts without a StringID, as a clone does.
    cIdentifiedObject(const cIdentifiedObject& other);
    cIdentifiedObject& operator=(const cIdentifiedObject& other);
    ~cIdentifiedObject() override;

    uint32_t GetId() const { return m_Id; }
    cString GetStringID() const { return m_StringId; }

    // The id's class counter goes past it (cIdGenerator::Reserve): objects made later never share it.
    virtual void SetId(uint32_t id);
    virtual void SetStringID(const cString& text);
    // Takes the next id of the object's own class.
    virtual void AssignNewId();

protected:
    // An object of the whole program rather than of a level (a setting) takes no id: made lazily during a
    // level, it would shift the numbers of the level's objects made after it.
    struct tNoId
    {
    };
    explicit cIdentifiedObject(tNoId);

private:
    static void DescribeClass(cClassDescriptor& descriptor);

    uint32_t m_Id = 0;
    cString m_StringId;
};

// Hands out the numeric ids: class id in the top 11 bits, the class's serial number in the low 21.
// Class ids from 0 to 2047 have counters. A class whose serial numbers are used up, or whose id has no
// counter, gets kNoId (reported once on the debugger output until its counter is reset) instead of an
// id that would run into the next class's ids. kNoId is never a real id: class 0 is cObject, which
// takes no ids.
class cIdGenerator
{
public:
    static constexpr int32_t kClassCount = 2048;
    static constexpr int32_t kSerialBits = 21;
    static constexpr uint32_t kSerialCount = 1u << kSerialBits;
    static constexpr uint32_t kNoId = 0;

    cIdGenerator() = default;
    cIdGenerator(const cIdGenerator&) = delete;
    cIdGenerator& operator=(const cIdGenerator&) = delete;
    virtual ~cIdGenerator();

    // (class id << 21) + the class's counter, which then goes up by one; the class is that of
    // object.GetDescriptor().
    uint32_t NextId(const cObject& object);
    // An id given by hand (a saved one read back): its class's counter goes past it, and no counter set
    // later until the next reset goes below it. kNoId and ids of classes without a counter change nothing.
    void Reserve(uint32_t id);
    // Sets the counters of every class derived from the descriptor's (first, recursively) and of the
    // class itself to 0.
    void ResetCounters(const cClassDescriptor* descriptor);
    // Never below an id reserved since the class's counter was last reset.
    void SetCounter(const cClassDescriptor* descriptor, uint32_t value);
    uint32_t GetCounter(const cClassDescriptor* descriptor) const;
    // Every class's counter. SetCounters keeps each above the ids reserved since its last reset.
    std::vector<uint32_t> GetCounters() const;
    void SetCounters(const std::vector<uint32_t>& counters);
    // The counters and reservations as they are, to be put back exactly (a level that fails to load).
    struct sState
    {
        std::vector<uint32_t> counters;
        std::vector<uint32_t> reserved;
    };
    sState GetState() const;
    void SetState(const sState& state);

private:
    bool HasCounter(const cClassDescriptor* descriptor) const;

    uint32_t m_Counters[kClassCount] = {};
    // One past the highest serial reserved since the last reset.
    uint32_t m_Reserved[kClassCount] = {};
    bool m_Reported[kClassCount] = {};
};

// The one generator, made on first use; its deletion is in the exit list.
cIdGenerator& GetIdGenerator();
