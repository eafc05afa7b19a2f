#include "Libs/Objects/MessageRouter.h"

#include "Libs/Runtime/ExitList.h"
#include "Platform/System/DebugOutput.h"

namespace
{
constexpr uint32_t kNameBuckets = 251;
constexpr uint32_t kSenderBuckets = 251;
constexpr uint32_t kSenderAndTypeBuckets = 5701;
constexpr uint32_t kTypeBuckets = 251;

cMessageRouter* g_MessageRouter = nullptr;

void DeleteMessageRouter()
{
    delete g_MessageRouter;
    g_MessageRouter = nullptr;
}

uintptr_t AddressKey(const cReferencedObject* object)
{
    return reinterpret_cast<uintptr_t>(object);
}

// Only chooses a bucket: listeners are matched on the full class id and number. Both halves are mixed
// into every bit, so the classes that share a message number spread over the buckets (a key that
// multiplied the class id by the bucket count put every class into its message number's bucket, and
// each post then walked the listeners of every class).
uint64_t TypeHash(int32_t classId, int32_t messageNumber)
{
    uint64_t key = uint64_t(uint32_t(classId)) << 32 | uint32_t(messageNumber);
    key ^= key >> 30;
    key *= 0xBF58476D1CE4E5B9ull;
    key ^= key >> 27;
    key *= 0x94D049BB133111EBull;
    return key ^ (key >> 31);
}

uint64_t SenderAndTypeHash(uintptr_t senderKey, int32_t classId, int32_t messageNumber)
{
    return uint64_t(senderKey) ^ (TypeHash(classId, messageNumber) * 0x9E3779B97F4A7C15ull);
}

uint64_t HashOf(const cMessageListener& listener, uintptr_t senderKey)
{
    switch (listener.GetFilterFlags() & cMessageListener::kFilterSenderAndType)
    {
    case cMessageListener::kFilterSenderAndType:
        return SenderAndTypeHash(senderKey, listener.GetClassId(), listener.GetMessageNumber());
    case cMessageListener::kFilterSender: return senderKey;
    case cMessageListener::kFilterType: return TypeHash(listener.GetClassId(), listener.GetMessageNumber());
    default: return listener.GetName().GetHash();
    }
}

bool SameName(const cString& a, const cString& b)
{
    return a.GetLength() == b.GetLength() && a.Compare(b) == 0;
}
} // namespace

// A multimap of records under a hash. Buckets are made on the first insertion and keep their records
// in registration order: removals shift the later ones down, so the order of calls never depends on
// which other keys happen to share a bucket.
class cMessageRouter::cTable
{
public:
    using Bucket = tPtrArray<cMessageListener*>;

    // A growing table takes four times its buckets (plus one: the count stays odd, so aligned addresses
    // still spread) once it holds eight records a bucket.
    cTable(uint32_t bucketCount, bool grows) : m_BucketCount(bucketCount), m_Grows(grows) {}
    cTable(const cTable&) = delete;
    cTable& operator=(const cTable&) = delete;

    int32_t GetCount() const { return m_Count; }
    uint32_t GetBucketCount() const { return m_BucketCount; }

    // mayGrow: no walk is under way, so none holds a bucket that growing would move.
    void Insert(uint64_t hash, cMessageListener* listener, bool mayGrow)
    {
        if (m_Buckets.IsEmpty())
            MakeBuckets();
        else if (mayGrow && m_Grows && uint64_t(m_Count) >= uint64_t(m_BucketCount) * 8 && m_BucketCount < kMaxBuckets)
            Grow();
        m_Buckets[BucketOf(hash)].Add(listener);
        ++m_Count;
    }

    // Null when the table has no buckets yet.
    Bucket* FindBucket(uint64_t hash) { return m_Buckets.IsEmpty() ? nullptr : &m_Buckets[BucketOf(hash)]; }

    // Frees the bucket's dead records in one pass, keeping the order of the others.
    void RemoveDead(Bucket& bucket)
    {
        int32_t kept = 0;
        for (int32_t i = 0; i < bucket.GetCount(); ++i)
        {
            cMessageListener* listener = bucket[i];
            if (listener->IsDead())
                delete listener;
            else
                bucket[kept++] = listener;
        }
        m_Count -= bucket.GetCount() - kept;
        bucket.SetCount(kept);
    }

    // Frees the dead records (every record when all is set), then shrinks each bucket to its count and
    // releases the storage of an empty table.
    void Sweep(bool all)
    {
        for (Bucket& bucket : m_Buckets)
        {
            int32_t kept = 0;
            for (int32_t i = 0; i < bucket.GetCount(); ++i)
            {
                cMessageListener* listener = bucket[i];
                if (all || listener->IsDead())
                    delete listener;
                else
                    bucket[kept++] = listener;
            }
            m_Count -= bucket.GetCount() - kept;
            bucket.SetCount(kept);
            bucket.Reserve(kept);
        }
        if (m_Count == 0)
            m_Buckets.Reserve(0);
    }

private:
    static constexpr uint32_t kMaxBuckets = 1u << 22;

    int32_t BucketOf(uint64_t hash) const { return int32_t(hash % m_BucketCount); }
    void MakeBuckets()
    {
        m_Buckets.SetCount(int32_t(m_BucketCount));
        // By a quarter: a bucket that grew by four entries copied itself once per four listeners,
        // so the nodes of a long chain registering for one message took time in their square.
        for (Bucket& bucket : m_Buckets)
            bucket.SetGrowMode(1);
    }
    // The records of one key share a bucket before and after, and the old buckets are walked in order,
    // so they keep their registration order; a walk only ever calls the records of its own key.
    void Grow()
    {
        const tArray<Bucket> old(std::move(m_Buckets));
        m_BucketCount = m_BucketCount * 4 + 1;
        MakeBuckets();
        for (const Bucket& bucket : old)
            for (cMessageListener* listener : bucket)
                m_Buckets[BucketOf(HashOf(*listener, listener->GetSenderKey()))].Add(listener);
    }

    uint32_t m_BucketCount;
    bool m_Grows;
    tArray<Bucket> m_Buckets;
    int32_t m_Count = 0;
};

cRoutedMessage::cRoutedMessage(cReferencedObject* sender, int32_t classId, int32_t messageNumber, const cString& name,
                               cMessageParameter* parameter)
    : tObjectRef<>(sender), m_ClassId(classId), m_MessageNumber(messageNumber), m_Name(name), m_Parameter(parameter)
{
}

void cMsgHandlerLink::OnTargetDying()
{
    // A listener that filters on a sender has nothing left to hear once the sender is gone.
    if (m_Holder != nullptr)
        m_Holder->Kill();
}

cMessageListener::cMessageListener()
{
    m_Receiver.SetHolder(this);
    m_Sender.SetHolder(this);
}

cMessageListener::~cMessageListener()
{
    m_Sender.Assign(nullptr);
    m_Receiver.Assign(nullptr);
}

void cMessageListener::Init(cReferencedObject* receiver, cMessageCallback callback, int32_t filterFlags,
                            cReferencedObject* sender, int32_t classId, int32_t messageNumber, const cString& name)
{
    m_FilterFlags = filterFlags;
    m_Sender.Assign(sender);
    m_SenderKey = AddressKey(sender);
    m_ClassId = classId;
    m_MessageNumber = messageNumber;
    m_Name = name;
    m_Receiver.Assign(receiver);
    m_Callback = callback;
}

cMessageRouter::cMessageRouter()
    : m_NameTable(new cTable(kNameBuckets, false)), m_SenderTable(new cTable(kSenderBuckets, true)),
      m_SenderAndTypeTable(new cTable(kSenderAndTypeBuckets, true)), m_TypeTable(new cTable(kTypeBuckets, false))
{
}

cMessageRouter::~cMessageRouter()
{
    for (cTable* table : {m_NameTable, m_SenderTable, m_SenderAndTypeTable, m_TypeTable})
    {
        table->Sweep(true);
        delete table;
    }
}

cMessageRouter::cTable& cMessageRouter::TableFor(int32_t filterFlags)
{
    switch (filterFlags & cMessageListener::kFilterSenderAndType)
    {
    case cMessageListener::kFilterSenderAndType: return *m_SenderAndTypeTable;
    case cMessageListener::kFilterSender: return *m_SenderTable;
    case cMessageListener::kFilterType: return *m_TypeTable;
    default: return *m_NameTable;
    }
}

int32_t cMessageRouter::GetRecordCount() const
{
    return m_NameTable->GetCount() + m_SenderTable->GetCount() + m_SenderAndTypeTable->GetCount() +
           m_TypeTable->GetCount();
}

uint32_t cMessageRouter::GetSenderAndTypeBucketCount() const { return m_SenderAndTypeTable->GetBucketCount(); }

int32_t cMessageRouter::TypeBucketOf(int32_t classId, int32_t messageNumber)
{
    return int32_t(TypeHash(classId, messageNumber) % kTypeBuckets);
}

void cMessageRouter::AddListener(cMessageListener* listener)
{
    if (listener == nullptr)
        return;
    if (listener->m_Router != nullptr)
    {
        // Owning one record twice would free it twice.
        Platform::DebugOutput("cMessageRouter::AddListener: listener already registered\n");
        return;
    }
    if (listener->IsDead() || !listener->m_Callback)
    {
        delete listener;
        return;
    }
    listener->m_Router = this;
    listener->m_Stamp = m_DispatchCount;
    TableFor(listener->m_FilterFlags).Insert(HashOf(*listener, listener->m_SenderKey), listener, m_DispatchDepth == 0);
}

template <typename TMatch>
void cMessageRouter::KillListenersOf(cReferencedObject* receiver, const cMessageCallback& callback,
                                     const TMatch& matches)
{
    if (receiver == nullptr)
        return;
    // The receiver's referrers hold every receiver link pointing at it. From the newest down, since a
    // kill moves the last referrer (already seen) into the gap.
    const tPtrArray<tObjectRef<>*>& referrers = receiver->GetReferrers();
    for (int32_t i = referrers.GetCount() - 1; i >= 0; --i)
    {
        if (i >= referrers.GetCount())
            continue;
        auto* link = dynamic_cast<cMsgHandlerLinkB*>(referrers[i]);
        cMessageListener* listener = link != nullptr ? link->GetHolder() : nullptr;
        if (listener != nullptr && listener->m_Router == this && listener->m_Callback == callback && matches(*listener))
            listener->Kill();
    }
}

void cMessageRouter::RemoveListeners(cReferencedObject* receiver, const cMessageCallback& callback)
{
    KillListenersOf(receiver, callback, [](const cMessageListener&) { return true; });
}

void cMessageRouter::RemoveMatchingListeners(const cMessageListener& pattern)
{
    const bool anyType = pattern.m_ClassId == kAnyMessageType && pattern.m_MessageNumber == kAnyMessageType;
    const cReferencedObject* sender = pattern.GetSender();
    KillListenersOf(pattern.GetReceiver(), pattern.m_Callback, [&](const cMessageListener& listener) {
        return (anyType || listener.MatchesType(pattern.m_ClassId, pattern.m_MessageNumber)) &&
               (sender == nullptr || listener.MatchesSender(AddressKey(sender))) &&
               (pattern.m_Name.IsEmpty() || SameName(pattern.m_Name, listener.m_Name));
    });
}

template <typename TMatch>
void cMessageRouter::Walk(cTable& table, uint64_t hash, const TMatch& matches, uint64_t dispatchNumber,
                          cRoutedMessage& message)
{
    cTable::Bucket* bucket = table.FindBucket(hash);
    if (bucket == nullptr)
        return;
    // The bucket is read again at every step: callbacks may append to it. Only the outermost dispatch
    // removes entries, once its walk is over and in one pass (a bucket of many dead records costs one
    // walk, not one shift per record), so no walk of an enclosing dispatch finds its entries moved, and
    // a record whose callback is running (which is always inside an enclosing dispatch) is never freed
    // under it.
    bool metDead = false;
    for (int32_t i = 0; i < bucket->GetCount(); ++i)
    {
        cMessageListener* listener = (*bucket)[i];
        if (!matches(*listener))
            continue;
        if (listener->IsDead())
        {
            metDead = true;
            continue;
        }
        if (!listener->m_Busy && listener->m_Stamp < dispatchNumber)
        {
            listener->m_Busy = true;
            listener->m_Callback.Call(*listener->m_Receiver.Get(), message);
            listener->m_Busy = false;
        }
    }
    if (metDead && m_DispatchDepth == 1)
        table.RemoveDead(*bucket);
}

void cMessageRouter::Dispatch(cReferencedObject* sender, int32_t classId, int32_t messageNumber, const cString& name,
                              cMessageParameter* parameter)
{
    // 64 bits: a 32-bit counter would run over within a long session and then skip every listener.
    const uint64_t dispatchNumber = ++m_DispatchCount;
    const uintptr_t senderKey = AddressKey(sender);
    cRoutedMessage message(sender, classId, messageNumber, name, parameter);
    ++m_DispatchDepth;

    Walk(*m_SenderAndTypeTable, SenderAndTypeHash(senderKey, classId, messageNumber),
         [&](const cMessageListener& listener) {
             return listener.MatchesSender(senderKey) && listener.MatchesType(classId, messageNumber);
         },
         dispatchNumber, message);
    Walk(*m_TypeTable, TypeHash(classId, messageNumber),
         [&](const cMessageListener& listener) { return listener.MatchesType(classId, messageNumber); },
         dispatchNumber, message);
    Walk(*m_SenderTable, senderKey, [&](const cMessageListener& listener) { return listener.MatchesSender(senderKey); },
         dispatchNumber, message);
    if (!name.IsEmpty())
    {
        Walk(*m_NameTable, name.GetHash(),
             [&](const cMessageListener& listener) { return SameName(listener.m_Name, name); }, dispatchNumber,
             message);
    }

    --m_DispatchDepth;
    if (m_DispatchDepth == 0 && m_PurgeRequested)
        PurgeDeadListeners();
}

void cMessageRouter::PurgeDeadListeners()
{
    if (m_DispatchDepth > 0)
    {
        m_PurgeRequested = true;
        return;
    }
    m_PurgeRequested = false;
    for (cTable* table : {m_SenderAndTypeTable, m_TypeTable, m_SenderTable, m_NameTable})
        table->Sweep(false);
}

cMessageRouter* GetMessageManager()
{
    if (g_MessageRouter == nullptr)
    {
        g_MessageRouter = new cMessageRouter;
        RegisterAtExit(&DeleteMessageRouter);
    }
    return g_MessageRouter;
}

cMessageTypeAttribute::cMessageTypeAttribute(std::initializer_list<const char*> names)
{
    int32_t number = 0;
    for (const char* name : names)
        AppendEnumItem(m_Text, number++, name);
}
