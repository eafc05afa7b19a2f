// Sound sets: the editable lists of sound files game objects play from. cSoundSet is addressed by position,
// cRandomSoundSet picks by weighted chance (random stream 0). cStateSoundSet and cEventSoundSet add the
// Name, Group, Volume and MaxDistance a sound is played with, the editor's choices coming from the group-name
// list they are bound to. The sets own their entries. Main thread.
#pragma once

#include <cstdint>

#include "Libs/Engine/Sound/SampleObject.h"
#include "Libs/Objects/Object.h"
#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/String.h"

// What a family of named sets offers: names for Name, sound groups for Group, and the group to fall back to.
struct cSoundGroupNameList
{
    tArray<cString> Names{1};
    tArray<cString> GroupNames{1};
    cString DefaultGroup;
};

class cSoundSet : public cObject
{
public:
    QV_DECLARE_DESCRIPTOR(cSoundSet)

    class cSound : public cSampleObject
    {
    public:
        QV_DECLARE_DESCRIPTOR(cSound)
    };

    cSoundSet() = default;
    cSoundSet(const cSoundSet& other);
    ~cSoundSet() override;

    // Inserts at a position, or appends at -1 (or any position outside the list); anything but an entry is
    // destroyed.
    virtual void InsertSound(cObject* sound, int32_t position);
    virtual void RemoveSound(int32_t position);
    int32_t GetSoundCount() const { return m_Sounds.GetCount(); }
    cObject* GetSoundObject(int32_t position) const;
    void SwapSounds(int32_t i, int32_t j);

    // None outside the list and for an entry without a file.
    cSampleResource* GetSample(int32_t position) const;

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    tArray<cSound*> m_Sounds{1};
};

class cRandomSoundSet : public cObject
{
public:
    QV_DECLARE_DESCRIPTOR(cRandomSoundSet)

    class cRandomSound : public cSampleObject
    {
    public:
        QV_DECLARE_DESCRIPTOR(cRandomSound)
        virtual void SetChance(float chance) { m_Chance = chance; }
        float GetChance() const { return m_Chance; }

    private:
        static void DescribeClass(cClassDescriptor& descriptor);
        float m_Chance = 1.0f;
    };

    cRandomSoundSet() = default;
    cRandomSoundSet(const cRandomSoundSet& other);
    ~cRandomSoundSet() override;

    virtual void InsertSound(cObject* sound, int32_t position);
    virtual void RemoveSound(int32_t position);
    int32_t GetSoundCount() const { return m_Sounds.GetCount(); }
    cObject* GetSoundObject(int32_t position) const;
    void SwapSounds(int32_t i, int32_t j);
    cRandomSound* GetSound(int32_t position) const { return m_Sounds.IsValidIndex(position) ? m_Sounds[position] : nullptr; }

    // A weighted choice among the entries with a file; with always false, chances summing to less than 1
    // leave the rest to silence (none).
    cSampleResource* ChooseSample(bool always);
    // The same choice for a given draw 0..999 of random stream 0.
    cSampleResource* ChooseSampleForDraw(bool always, int32_t draw);
    // The chances of the entries with a file.
    float GetChanceTotal() const;

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    tArray<cRandomSound*> m_Sounds{1};
};

// The values a named set adds to its base, the same in both named kinds.
template <typename TBase>
class tNamedSoundSet : public TBase
{
public:
    // Keeps Group when the list offers it, else takes the list's default group.
    virtual void SetGroupNameList(const cSoundGroupNameList* list);
    virtual void SetName(cString name) { m_Name = name; }
    virtual void SetGroup(cString group) { m_Group = group; }
    virtual void SetVolume(float volume) { m_Volume = volume; }
    virtual void SetMaxDistance(float distance) { m_MaxDistance = distance; }
    const cSoundGroupNameList* GetGroupNameList() const { return m_GroupNames; }
    cString GetName() const { return m_Name; }
    cString GetGroup() const { return m_Group; }
    float GetVolume() const { return m_Volume; }
    float GetMaxDistance() const { return m_MaxDistance; }

protected:
    static void DescribeNamed(cClassDescriptor& descriptor);

private:
    const cSoundGroupNameList* m_GroupNames = nullptr;
    cString m_Name;
    cString m_Group;
    float m_Volume = 1.0f;
    float m_MaxDistance = 100.0f;
};

class cStateSoundSet : public tNamedSoundSet<cSoundSet>
{
public:
    QV_DECLARE_DESCRIPTOR(cStateSoundSet)

private:
    static void DescribeClass(cClassDescriptor& descriptor) { DescribeNamed(descriptor); }
};

class cEventSoundSet : public tNamedSoundSet<cRandomSoundSet>
{
public:
    QV_DECLARE_DESCRIPTOR(cEventSoundSet)

private:
    static void DescribeClass(cClassDescriptor& descriptor) { DescribeNamed(descriptor); }
};

// The editor's choice text of a list: one "#%s;%s|" item per string.
cString MakeSoundChoiceText(const tArray<cString>& strings);
