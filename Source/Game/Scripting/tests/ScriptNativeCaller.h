// Calls the game's natives by name on a loaded script's machine, with texts and float arrays placed on
// its heap, as a script's own calls would pass them.
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <initializer_list>
#include <string>

#include "Source/Game/Scripting/GameNatives.h"
#include "Source/Game/Scripting/GameScript.h"

namespace ScriptingTest
{
// Keeps a reference to the script's machine, so the script must outlive the caller. Texts, cells
// and floats are placed first, and their addresses are then passed to Call like any other
// argument.
class cNativeCaller
{
public:
    // The script must have a machine already, since the pointer is dereferenced here.
    explicit cNativeCaller(cGameScript& script) : m_Machine(*script.GetMachine()) {}

    // The general table is searched first, so it wins if both hold the name. A table ends where
    // name and function are both null; an entry lacking only its name is passed over.
    static Platform::Amx::NativeFunction Find(const char* name)
    {
        for (const Platform::Amx::NativeEntry* table : {GetGeneralNatives(), GetGameNatives()})
            for (const Platform::Amx::NativeEntry* e = table; e->name != nullptr || e->function != nullptr; ++e)
                if (e->name != nullptr && std::strcmp(e->name, name) == 0)
                    return e->function;
        return nullptr;
    }
    // An unknown name fails the test and gives 0 without calling anything.
    Platform::Amx::Cell Call(const char* name, std::initializer_list<Platform::Amx::Cell> arguments)
    {
        Platform::Amx::NativeFunction function = Find(name);
        EXPECT_NE(function, nullptr) << name;
        Platform::Amx::Cell result = 0;
        if (function != nullptr)
        {
            EXPECT_EQ(m_Machine.CallNative(function, {arguments.begin(), arguments.size()}, result),
                      Platform::Amx::Error::None)
                << name;
        }
        return result;
    }
    // The address of a text (unpacked) or of cells on the script's heap.
    Platform::Amx::Cell Text(const std::string& text, int32_t cells = 0)
    {
        // One cell for each character and one for the closing zero: "abc" takes 4. A larger cells
        // value leaves room for a native that writes a longer text back.
        const int32_t size = std::max(cells, int32_t(text.size()) + 1);
        const Platform::Amx::Cell address = Cells(size);
        m_Machine.SetString(address, text, false, size);
        return address;
    }
    // Zeroes the new cells, which lie 4 bytes apart. This class never gives heap back, so earlier
    // addresses stay usable while the calls add up.
    Platform::Amx::Cell Cells(int32_t count)
    {
        Platform::Amx::Cell address = 0;
        EXPECT_TRUE(m_Machine.Allot(count, address));
        for (int32_t i = 0; i < count; ++i)
            m_Machine.WriteCell(address + 4 * i, 0);
        return address;
    }
    Platform::Amx::Cell Floats(std::initializer_list<float> values)
    {
        const Platform::Amx::Cell address = Cells(int32_t(values.size()));
        int32_t i = 0;
        for (float value : values)
            m_Machine.WriteCell(address + 4 * i++, std::bit_cast<Platform::Amx::Cell>(value));
        return address;
    }
    // The address counts bytes and the index counts cells: index 2 reads at address + 8.
    Platform::Amx::Cell At(Platform::Amx::Cell address, int32_t index = 0)
    {
        Platform::Amx::Cell value = 0;
        m_Machine.ReadCell(address + 4 * index, value);
        return value;
    }
    std::string TextAt(Platform::Amx::Cell address)
    {
        std::string text;
        m_Machine.GetString(address, text);
        return text;
    }
    // The bits are kept, not the number: 1.0f gives 0x3F800000, and Float turns it back.
    static Platform::Amx::Cell Bits(float value) { return std::bit_cast<Platform::Amx::Cell>(value); }
    static float Float(Platform::Amx::Cell cell) { return std::bit_cast<float>(cell); }

    Platform::Amx::Machine& Machine() { return m_Machine; }

private:
    Platform::Amx::Machine& m_Machine;
};
} // namespace ScriptingTest
