// Whether an object was destroyed by a handler it called: the object keeps a
// slot, null while nobody watches, and its destructor reports through it.
#pragma once

#include <utility>

class TDestructionWatch {
public:
    // `destroyed` becomes true if the object goes while the watch lasts. The
    // flag lives outside the watch: only its address reaches the slot, so
    // the watch itself stays in registers across the handler's call, as a
    // rendering panel's frame path needs.
    TDestructionWatch(bool*& slot, bool& destroyed)
        : FSlot(&slot)
        , FDestroyed(destroyed)
        , FOuter(std::exchange(slot, &destroyed))
    {
    }
    // A watch further up the stack (a handler that pumps messages) hears of
    // the destruction too; the slot of a destroyed object is never touched.
    // Inline on the unwinding path as well, so the watch needs no memory.
    [[gnu::always_inline]] ~TDestructionWatch()
    {
        if (!FDestroyed)
            *FSlot = FOuter;
        else if (FOuter)
            *FOuter = true;
    }
    TDestructionWatch(const TDestructionWatch&) = delete;
    TDestructionWatch& operator=(const TDestructionWatch&) = delete;

    // For the object's destructor.
    static void Report(bool* slot)
    {
        if (slot)
            *slot = true;
    }

private:
    bool** FSlot;
    const bool& FDestroyed;
    bool* FOuter;
};
