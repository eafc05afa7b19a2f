// Declared settings: each configurable value is one constant handle, written once in the library that owns
// it, with its section, key, default, view and storage levels, range and comment. Code registers the setting
// and reads its value through the handle, so no read restates a default or a level. A handle holds no state
// (the value lives in the store, Settings.h) and may be read before the store is loaded: it then gives its
// default. Main thread only, as the store.
#pragma once

#include <cstdint>
#include <limits>

#include "Libs/Objects/Setting.h"
#include "Libs/Runtime/String.h"

// Which users the editor shows a setting to.
enum class eSettingView : int32_t
{
    NotVisible = kSettingNotVisible,
    Developer = kSettingDeveloper,
    User = kSettingUser,
};

// Which of the two settings files keeps it.
enum class eSettingStorage : int32_t
{
    Local = kSettingLocal,
    Global = kSettingGlobal,
};

// What every handle carries besides its value.
class cSettingHandle
{
public:
    constexpr cSettingHandle(const char* section, const char* key, eSettingView view, eSettingStorage storage,
                             const char* comment)
        : m_Section(section), m_Key(key), m_View(view), m_Storage(storage), m_Comment(comment)
    {
    }

    const char* GetSection() const { return m_Section; }
    const char* GetKey() const { return m_Key; }
    eSettingView GetView() const { return m_View; }
    eSettingStorage GetStorage() const { return m_Storage; }
    const char* GetComment() const { return m_Comment; }

    // The setting filed under the section and key, of any kind; null when there is none or no store yet.
    cSetting* Find() const;

protected:
    // Levels and a non-empty comment become the handle's, as every adder gives its caller's levels.
    void Describe(cSetting& setting) const;

private:
    const char* m_Section;
    const char* m_Key;
    eSettingView m_View;
    eSettingStorage m_Storage;
    const char* m_Comment;
};

class cNumberSettingHandle : public cSettingHandle
{
public:
    constexpr cNumberSettingHandle(const char* section, const char* key, float defaultValue, eSettingView view,
                                   eSettingStorage storage, const char* comment = "",
                                   float minimum = std::numeric_limits<float>::lowest(),
                                   float maximum = std::numeric_limits<float>::max())
        : cSettingHandle(section, key, view, storage, comment), m_Default(defaultValue), m_Minimum(minimum),
          m_Maximum(maximum)
    {
    }

    float GetDefault() const { return m_Default; }
    float GetMinimum() const { return m_Minimum; }
    float GetMaximum() const { return m_Maximum; }

    // Finds or makes the number setting: a new one takes the default, a found one keeps its value.
    cNumberSetting& Register() const;
    // The stored number kept within the range (a value no comparison orders gives the default), or the default
    // when the store has no number under the key. Makes nothing.
    float Get() const;
    // Register, then the value, kept within the range.
    cNumberSetting& Set(float value) const;

private:
    float Bounded(float value) const;

    float m_Default;
    float m_Minimum;
    float m_Maximum;
};

class cTextSettingHandle : public cSettingHandle
{
public:
    // kind: kStringSettingPlain, kStringSettingFile or kStringSettingDir (Settings.h).
    constexpr cTextSettingHandle(const char* section, const char* key, const char* defaultValue, eSettingView view,
                                 eSettingStorage storage, int32_t kind, const char* comment = "")
        : cSettingHandle(section, key, view, storage, comment), m_Default(defaultValue), m_Kind(kind)
    {
    }

    const char* GetDefault() const { return m_Default; }
    int32_t GetKind() const { return m_Kind; }

    // Finds or makes the text setting of the handle's kind, as the number handle does.
    cStringSetting& Register() const;
    // The stored text, or the default when the store has no text under the key. Makes nothing.
    cString Get() const;
    cStringSetting& Set(const cString& value) const;

private:
    const char* m_Default;
    int32_t m_Kind;
};
