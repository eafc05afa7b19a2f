// The application input state of the game and its interface: the main window pushes its own window
// messages in through IInputFeed (Windows virtual-key codes; the mouse buttons arrive as keys 1 left,
// 2 right and 4 middle), the idle processing the screen-edge flags; the screens and panels read it and
// listen to it through IInputQuery. One cInputState carries both interfaces; the program's start-up
// makes it and publishes both with SetInputFeed and SetInputQuery, its shut-down sets them to null.
// Listeners are called with the event kind (eInputStateEvent) and read the details through the query.
// Independent of InputSystem. Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/InputListener.h"

enum eInputStateEvent : int32_t
{
    kInputStateMouseMove = 0,
    kInputStateKeyDown = 1,      // the pressed key is set during this dispatch
    kInputStateKeyDownAfter = 2, // right after kind 1, the pressed key cleared again
    kInputStateKeyUp = 3,        // the released key is set during this dispatch
    kInputStateCharacter = 4,
    kInputStateRecord = 5,
    kInputStateEdge = 6,
    kInputStateUnused = 7,
    kInputStateEventKinds = 8,
};

// Records the main window sets (first value); the input state never clears one by itself.
enum eInputRecord : int32_t
{
    kRecordWheel = 0,
    kRecordLeftDoubleClick = 1,
    kRecordMiddleDoubleClick = 2,
    kRecordRightDoubleClick = 3,
    kInputRecordCount = 36,
};

struct sInputVector
{
    float x = 0.0f;
    float y = 0.0f;
};

struct sInputEdge
{
    int32_t x = 0;
    int32_t y = 0;
};

struct sInputRecord
{
    int32_t first = 0;
    int32_t second = 0;
};

using tInputStateListener = tInputListener<int32_t>;

// Fed by the main window. Record indexes outside 0..35 are ignored.
class IInputFeed
{
  public:
    virtual ~IInputFeed() = default;
    virtual void MouseMove(int32_t x, int32_t y) = 0;
    virtual void KeyDown(int32_t key) = 0;
    virtual void KeyUp(int32_t key) = 0;
    virtual void Character(int32_t code) = 0;
    virtual void SetRecord(int32_t index, int32_t first, int32_t second) = 0;
    virtual void SetRecordValue(int32_t index, int32_t first) = 0;
    virtual void SetRecordByte(int32_t index, int32_t value) = 0;
    virtual void SetScale(float scaleX, float scaleY) = 0;
    virtual void SetEdge(int32_t edgeX, int32_t edgeY) = 0;
    virtual void Reset() = 0;
    virtual void SetEdgeAlternate(int32_t edgeX, int32_t edgeY) = 0;
    virtual void SetAlternateEdge(bool flag) = 0;
    virtual bool& AlternateEdge() = 0;
};

// Read by the game. Out-of-range positions and record indexes read as 0.
class IInputQuery
{
  public:
    virtual ~IInputQuery() = default;
    virtual sInputVector& ScreenPosition() = 0;
    virtual sInputVector& WindowPosition() = 0;
    virtual sInputVector& Delta() = 0;
    virtual void GetEdge(sInputEdge& out) const = 0;
    virtual bool IsKeyPressed(int32_t key) const = 0;
    virtual bool IsKeyHeld(int32_t key) const = 0;
    virtual bool IsKeyReleased(int32_t key) const = 0;
    virtual int32_t PressedKey() const = 0;
    virtual int32_t ReleasedKey() const = 0;
    // 3 released (during its key-up), else 1 pressed (during its key-down), else 2 held, else 0.
    virtual int32_t GetKeyState(int32_t key) const = 0;
    virtual int32_t HeldKeyCount() const = 0;
    virtual int32_t LastPressedKey() const = 0;
    virtual int32_t HeldKey(int32_t position) const = 0;
    virtual int32_t Character() const = 0;
    virtual int32_t Wheel() const = 0;
    virtual int32_t LastRecord() const = 0;
    virtual bool IsRecordSet(int32_t index) const = 0;
    virtual int32_t RecordValue(int32_t index) const = 0;
    virtual void GetRecord(sInputRecord& out, int32_t index) const = 0;
    // Removes the object's first record of that kind; the others keep their order.
    virtual void RemoveListener(int32_t kind, const void* object) = 0;
    template <typename TObject>
    void AddListener(int32_t kind, TObject* object, void (TObject::*callback)(int32_t))
    {
        AddListenerRecord(kind, tInputStateListener::Make(object, callback));
    }

  protected:
    // Removes the object's record of that kind first, so an object has one record per kind, at the end.
    virtual void AddListenerRecord(int32_t kind, const tInputStateListener& listener) = 0;
};

IInputFeed* GetInputFeed();
IInputQuery* GetInputQuery();
void SetInputFeed(IInputFeed* feed);
void SetInputQuery(IInputQuery* query);
// The interface took the wheel turn of the window's record: the input devices' copy of the same turn
// is skipped at their next poll (cMouseDevice::ClaimWheel), so the camera does not zoom as well.
void ClaimDeviceWheel();

// The screen-edge flags of a cursor position: -1 at 0 or less, +1 at size - 1 or more, else 0.
sInputEdge GetScreenEdge(int32_t cursorX, int32_t cursorY, int32_t screenWidth, int32_t screenHeight);

class cInputState final : public IInputFeed, public IInputQuery
{
  public:
    cInputState();

    void MouseMove(int32_t x, int32_t y) override;
    void KeyDown(int32_t key) override;
    void KeyUp(int32_t key) override;
    void Character(int32_t code) override;
    void SetRecord(int32_t index, int32_t first, int32_t second) override;
    void SetRecordValue(int32_t index, int32_t first) override;
    void SetRecordByte(int32_t index, int32_t value) override;
    void SetScale(float scaleX, float scaleY) override;
    void SetEdge(int32_t edgeX, int32_t edgeY) override;
    void Reset() override;
    void SetEdgeAlternate(int32_t edgeX, int32_t edgeY) override;
    void SetAlternateEdge(bool flag) override { m_AlternateEdge = flag; }
    bool& AlternateEdge() override { return m_AlternateEdge; }

    sInputVector& ScreenPosition() override { return m_Screen; }
    sInputVector& WindowPosition() override { return m_Window; }
    sInputVector& Delta() override { return m_Delta; }
    void GetEdge(sInputEdge& out) const override { out = m_Edge; }
    bool IsKeyPressed(int32_t key) const override { return key == m_PressedKey; }
    bool IsKeyHeld(int32_t key) const override { return m_HeldKeys.Contains(key); }
    bool IsKeyReleased(int32_t key) const override { return key == m_ReleasedKey; }
    int32_t PressedKey() const override { return m_PressedKey; }
    int32_t ReleasedKey() const override { return m_ReleasedKey; }
    int32_t GetKeyState(int32_t key) const override;
    int32_t HeldKeyCount() const override { return m_HeldKeys.GetCount(); }
    int32_t LastPressedKey() const override { return m_LastPressedKey; }
    int32_t HeldKey(int32_t position) const override { return m_HeldKeys.GetAt(position); }
    int32_t Character() const override { return m_Character; }
    int32_t Wheel() const override { return m_Records[kRecordWheel].first; }
    int32_t LastRecord() const override { return m_LastRecord; }
    bool IsRecordSet(int32_t index) const override { return RecordValue(index) != 0; }
    int32_t RecordValue(int32_t index) const override;
    void GetRecord(sInputRecord& out, int32_t index) const override;
    void RemoveListener(int32_t kind, const void* object) override;

  protected:
    void AddListenerRecord(int32_t kind, const tInputStateListener& listener) override;

  private:
    // The keys held, in the order they went down, with an index from key to position.
    class cHeldKeySet
    {
      public:
        cHeldKeySet();
        bool Contains(int32_t key) const { return Find(key) >= 0; }
        void Add(int32_t key);
        void Remove(int32_t key);
        void Clear();
        int32_t GetCount() const { return m_Keys.GetCount(); }
        int32_t GetAt(int32_t position) const { return m_Keys.IsValidIndex(position) ? m_Keys[position] : 0; }

      private:
        static constexpr uint32_t kBuckets = 251;
        struct Slot
        {
            int32_t key;
            int32_t position;
        };
        tArray<Slot>& BucketOf(int32_t key) { return m_Buckets[uint32_t(key) % kBuckets]; }
        const tArray<Slot>& BucketOf(int32_t key) const { return m_Buckets[uint32_t(key) % kBuckets]; }
        int32_t Find(int32_t key) const;

        tArray<int32_t> m_Keys{1};
        tArray<Slot> m_Buckets[kBuckets];
    };

    void Send(int32_t kind);
    bool SetRecordAt(int32_t index, int32_t first, const int32_t* second);

    bool m_AlternateEdge = false;
    float m_ScaleX = 1.0f;
    float m_ScaleY = 1.0f;
    sInputVector m_Screen;
    sInputVector m_Delta;
    sInputVector m_Window;
    sInputEdge m_Edge;
    int32_t m_PressedKey = 0;
    int32_t m_ReleasedKey = 0;
    int32_t m_LastPressedKey = 0;
    int32_t m_Character = 0;
    cHeldKeySet m_HeldKeys;
    sInputRecord m_Records[kInputRecordCount];
    int32_t m_LastRecord = 0;
    tArray<tInputStateListener> m_Listeners[kInputStateEventKinds];
};
