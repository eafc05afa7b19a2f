/*
 * Describes medals, sets and the database to the property system and keeps the database's two
 * views of its sets in step: an ordered list that owns them and an index by owner. Inserting,
 * removing and renaming a set each update the index, and a set's back pointer lets a rename reach
 * it. Award ties these together by finding or making the owner's set before adding a medal.
 */
#include "Source/Game/Missions/Medals.h"

#include "Libs/Objects/Property.h"

void cMedal::DescribeClass(cClassDescriptor& descriptor)
{
    using M = cMedal;
    descriptor.AddProperty(cProperty::InitString<&M::GetLevel, &M::SetLevel>("Level"));
    descriptor.AddProperty(cProperty::InitString<&M::GetLargeImage, &M::SetLargeImage>("LargeImage"));
    descriptor.AddProperty(cProperty::InitString<&M::GetSmallImage, &M::SetSmallImage>("SmallImage"));
}

QV_DEFINE_DESCRIPTOR(cMedal, cObject, Creatable, &cMedal::DescribeClass)

void cMedalSet::DescribeClass(cClassDescriptor& descriptor)
{
    using S = cMedalSet;
    descriptor.AddProperty(cProperty::InitString<&S::GetOwner, &S::SetOwner>("Owner"));
    descriptor.AddProperty(cProperty::InitObjectPtrList<&S::GetMedalCount, &S::GetMedal, &S::InsertMedal,
                                                        &S::RemoveMedalAt, &S::SwapMedals>("Medals"));
}

QV_DEFINE_DESCRIPTOR(cMedalSet, cObject, Creatable, &cMedalSet::DescribeClass)

cMedalSet::~cMedalSet() = default;

void cMedalSet::SetOwner(cString owner)
{
    // The old name is copied before it is overwritten, because the index still files the set under
    // it; a set outside a database needs no refiling.
    const cString previous = m_Owner;
    m_Owner = owner;
    if (m_Database != nullptr)
        m_Database->Reindex(this, previous);
}

cMedal* cMedalSet::FindLevel(const cString& level) const
{
    for (int32_t i = 0; i < m_Medals.Count(); ++i)
        if (m_Medals.At(i)->GetLevel() == level)
            return m_Medals.At(i);
    return nullptr;
}

void cMedalDatabase::DescribeClass(cClassDescriptor& descriptor)
{
    using D = cMedalDatabase;
    descriptor.AddProperty(cProperty::InitObjectPtrList<&D::GetSetCount, &D::GetSet, &D::InsertSet,
                                                        &D::RemoveSetAt, &D::SwapSets>("Medals"));
}

QV_DEFINE_DESCRIPTOR(cMedalDatabase, cObject, Creatable, &cMedalDatabase::DescribeClass)

cMedalDatabase::~cMedalDatabase()
{
    // Going from the back spares moving the later sets down; each call also deletes its set.
    for (int32_t i = m_Sets.GetCount() - 1; i >= 0; --i)
        RemoveSetAt(i);
}

void cMedalDatabase::InsertSet(cMedalSet* set, int32_t index)
{
    // A set already in this database is refused, as a second entry would have it deleted twice.
    if (set == nullptr || set->m_Database == this)
        return;
    m_Index.Insert(set->GetOwner(), set);
    set->m_Database = this;
    if (index < 0 || index > m_Sets.GetCount())
        m_Sets.Add(set);
    else
        m_Sets.Insert(set, index);
}

void cMedalDatabase::RemoveSetAt(int32_t index)
{
    if (!m_Sets.IsValidIndex(index))
        return;
    cMedalSet* set = m_Sets[index];
    m_Sets.RemoveAt(index);
    // The index entry must go while the set still lives, since its owner is the key.
    m_Index.Remove(set->GetOwner(), set);
    delete set;
}

void cMedalDatabase::SwapSets(int32_t i, int32_t j)
{
    if (m_Sets.IsValidIndex(i) && m_Sets.IsValidIndex(j))
        m_Sets.Swap(i, j);
}

void cMedalDatabase::Reindex(cMedalSet* set, const cString& previousOwner)
{
    m_Index.Remove(previousOwner, set);
    m_Index.Insert(set->GetOwner(), set);
}

cMedal* cMedalDatabase::Award(const cString& owner, const cString& level, const cString& largeImage,
                              const cString& smallImage)
{
    cMedalSet* set = FindSet(owner);
    if (set == nullptr)
    {
        set = new cMedalSet;
        // The owner is set before InsertSet, which files the set under that name.
        set->SetOwner(owner);
        InsertSet(set, -1);
    }
    if (set->FindLevel(level) != nullptr)
        return nullptr;
    auto* medal = new cMedal;
    medal->SetLevel(level);
    medal->SetLargeImage(largeImage);
    medal->SetSmallImage(smallImage);
    set->InsertMedal(medal, -1);
    return medal;
}
