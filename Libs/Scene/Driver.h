// cTDriver: the base of the engine's named drivers (the engine itself, renderers, file loaders,
// collision). Every driver enters itself at the front of one global list when it is constructed, so
// the list runs from the newest driver to the oldest, and the application picks drivers by kind and
// name (FindDriver). Drivers are never made on demand: each library's driver list
// (RegisterSceneDrivers, then those of the renderer libraries) builds its drivers once, in static
// storage, and the program runs the lists after the class lists and before its own start-up code.
// An explicit list rather than self-registering static objects, which the linker would drop from a
// static library. Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Runtime/String.h"

// Driver kinds.
constexpr int32_t kDriverNone = 0;
constexpr int32_t kDriverEngine = 2;
constexpr int32_t kDriverRender = 4;
constexpr int32_t kDriverFileLoader = 8;
constexpr int32_t kDriverCollision = 16;

// Driver flag bits.
constexpr uint32_t kDriverInitialised = 1; // the engine driver
constexpr uint32_t kDriverWindowOpen = 2;  // a renderer

class cTDriver
{
public:
    static constexpr const char* kTypeName = "NOTHING";

    cTDriver() : cTDriver(kDriverNone) {}
    cTDriver(const cTDriver&) = delete;
    cTDriver& operator=(const cTDriver&) = delete;
    // Leaves the list, so that nothing walks into a destroyed driver. The kinds that the engine holds
    // leave its slots too (DetachFromEngine).
    virtual ~cTDriver();

    // Nonzero on success.
    virtual int32_t Init() { return 0; }
    virtual void Shutdown() {}
    virtual cString GetTypeName() { return kTypeName; }
    // Called for every driver of the engine when a level starts.
    virtual void NewScene() {}

    int32_t GetKind() const { return m_Kind; }
    uint32_t GetFlags() const { return m_Flags; }
    void SetFlags(uint32_t flags) { m_Flags = flags; }
    // Renderers: counts successful openings and resets of the device.
    int32_t GetGeneration() const { return m_Generation; }
    void SetGeneration(int32_t generation) { m_Generation = generation; }
    // The engine driver's data folder, in which drivers find their files.
    const cString& GetPath() const { return m_Path; }
    void SetPath(const cString& path) { m_Path = path; }
    cTDriver* GetNext() const { return m_Next; }

protected:
    explicit cTDriver(int32_t kind);

private:
    int32_t m_Generation = 0;
    uint32_t m_Flags = 0;
    int32_t m_Kind;
    cTDriver* m_Next;
    cString m_Path;
};

// The newest driver, or null before any exists.
cTDriver* GetDriverList();

// The first driver from the head of the list of that kind whose type name equals the name exactly
// (case-sensitive); an empty name takes the newest driver of the kind. Null when none matches.
cTDriver* FindDriver(int32_t kind, const cString& name);
