// Whether an object was destroyed by a handler it called: the object keeps a
// slot, null while nobody watches, and its destructor reports through it.
#pragma once

#include <utility>

class TDestructionWatch {
public:
    // Watches through the object's slot until the watch goes out of scope.
    explicit TDestructionWatch(bool*& slot)
        : FSlot(&slot)
        , FOuter(std::exchange(slot, &FDestroyed))
    {
    }
    // A watch further up the stack (a handler that pumps messages) hears of
    // the destruction too; the slot of a destroyed object is never touched.
    ~TDestructionWatch()
    {
        if (!FDestroyed)
            *FSlot = FOuter;
        else if (FOuter)
            *FOuter = true;
    }
    TDestructionWatch(const TDestructionWatch&) = delete;
    TDestructionWatch& operator=(const TDestructionWatch&) = delete;

    bool Destroyed() const { return FDestroyed; }
    // For the object's destructor.
    static void Report(bool* slot)
    {
        if (slot)
            *slot = true;
    }

private:
    bool FDestroyed = false;
    bool** FSlot;
    bool* FOuter;
};
