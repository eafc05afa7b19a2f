// Declared settings: each configurable value is one constant handle, written once in the library that owns
// it, with its section, key, default, view and storage levels, range and comment. Code registers the setting
// and reads its value through the handle, so no read restates a default or a level. A handle holds no state
// (the value lives in the store, Settings.h) and may be read before the store is loaded: it then gives its
// default. A handle keeps pointers to its texts, so it is declared with literals. Main thread only, as the store.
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

    constexpr const char* GetSection() const { return m_Section; }
    constexpr const char* GetKey() const { return m_Key; }
    constexpr eSettingView GetView() const { return m_View; }
    constexpr eSettingStorage GetStorage() const { return m_Storage; }
    constexpr const char* GetComment() const { return m_Comment; }

    // The setting filed under the section and key, of any kind; null when there is none.
    cSetting* Find() const;

protected:
    // The same setting under a section known only when the program runs (a caller's section argument).
    constexpr void MoveToSection(const char* section) { m_Section = section; }
    // A non-empty comment becomes the handle's (the adders have given it the handle's levels).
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

    constexpr float GetDefault() const { return m_Default; }
    constexpr float GetMinimum() const { return m_Minimum; }
    constexpr float GetMaximum() const { return m_Maximum; }

    // Finds or makes the number setting: a new one takes the default, a found one keeps its value.
    cNumberSetting& Register() const;
    // Makes the setting as Register does only when the store has none under the key: one found keeps its levels.
    void Provide() const;
    // The stored number kept within the range (a value no comparison orders gives the default), or the default
    // when the store has no number under the key. Makes nothing.
    float Get() const;
    // Register, then the value, kept within the range.
    cNumberSetting& Set(float value) const;
    // Register, then Get.
    float RegisterAndGet() const;

    constexpr cNumberSettingHandle InSection(const char* section) const
    {
        cNumberSettingHandle moved = *this;
        moved.MoveToSection(section);
        return moved;
    }

private:
    float Bounded(float value) const;

    float m_Default;
    float m_Minimum;
    float m_Maximum;
};

class cTextSettingHandle : public cSettingHandle
{
public:
    // kind: kStringSettingPlain, kStringSettingFile or kStringSettingDir (Setting.h).
    constexpr cTextSettingHandle(const char* section, const char* key, const char* defaultValue, eSettingView view,
                                 eSettingStorage storage, int32_t kind, const char* comment = "")
        : cSettingHandle(section, key, view, storage, comment), m_Default(defaultValue), m_Kind(kind)
    {
    }

    constexpr const char* GetDefault() const { return m_Default; }
    constexpr int32_t GetKind() const { return m_Kind; }

    // Finds or makes the text setting of the handle's kind, as the number handle does.
    cStringSetting& Register() const;
    void Provide() const;
    // The stored text, or the default when the store has no text under the key. Makes nothing.
    cString Get() const;
    cStringSetting& Set(const cString& value) const;

    constexpr cTextSettingHandle InSection(const char* section) const
    {
        cTextSettingHandle moved = *this;
        moved.MoveToSection(section);
        return moved;
    }

private:
    const char* m_Default;
    int32_t m_Kind;
};
