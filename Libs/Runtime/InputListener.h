// A listener record of the input paths: an object and one of its member functions, called with one
// argument (an event record or an event kind). Records compare equal when they name the same object and
// the same member function, which is what removal by (object, callback) needs.
#pragma once

#include <cstring>

template <typename TArg>
class tInputListener
{
  public:
    template <typename TObject>
    static tInputListener Make(TObject* object, void (TObject::*callback)(TArg))
    {
        using tCallback = void (TObject::*)(TArg);
        static_assert(sizeof(tCallback) <= kCallbackBytes, "member function pointer does not fit");
        tInputListener listener;
        listener.m_Object = object;
        std::memcpy(listener.m_Callback, &callback, sizeof(tCallback));
        listener.m_Invoke = &Invoke<TObject>;
        listener.m_Same = &SameCallback<TObject>;
        return listener;
    }

    void Call(TArg argument) const { m_Invoke(*this, argument); }
    bool IsOf(const void* object) const { return m_Object == object; }
    const void* GetObject() const { return m_Object; }
    // The same object and member function (the invoker differs for every object type).
    bool operator==(const tInputListener& other) const
    {
        return m_Object == other.m_Object && m_Invoke == other.m_Invoke && m_Same(*this, other);
    }

  private:
    static constexpr size_t kCallbackBytes = 2 * sizeof(void*);

    tInputListener() = default;

    template <typename TObject>
    static void Invoke(const tInputListener& self, TArg argument)
    {
        void (TObject::*member)(TArg);
        std::memcpy(&member, self.m_Callback, sizeof(member));
        (static_cast<TObject*>(self.m_Object)->*member)(argument);
    }

    template <typename TObject>
    static bool SameCallback(const tInputListener& a, const tInputListener& b)
    {
        void (TObject::*first)(TArg);
        void (TObject::*second)(TArg);
        std::memcpy(&first, a.m_Callback, sizeof(first));
        std::memcpy(&second, b.m_Callback, sizeof(second));
        return first == second;
    }

    void* m_Object = nullptr;
    void (*m_Invoke)(const tInputListener&, TArg) = nullptr;
    bool (*m_Same)(const tInputListener&, const tInputListener&) = nullptr;
    alignas(void*) unsigned char m_Callback[kCallbackBytes] = {};
};
