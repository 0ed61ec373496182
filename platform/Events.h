/// \file
/// Events: a handler is an object's method (what a layout binds by name) or
/// any callable a C++ host passes (a lambda with captures, a free function, a
/// function object). Raising an unassigned event does nothing. Two events are
/// equal when they call the same thing, so an owner can ask "does this event
/// still point at me?" and get an exact answer: the same method of the same
/// object, or the same callable, which only an event and its copies share.
#pragma once

#include "WindowSystem.h"

#include <atomic>
#include <cstddef>
#include <functional>
#include <type_traits>
#include <utility>

/// The base of every object an event may call a method of.
class TObject {
public:
    virtual ~TObject() = default;
};

namespace detail {
// Where an event keeps a callable handler: an object whose method calls it,
// so an event raises a callable exactly as it raises an object's method,
// without asking on the way which of the two it holds. An event and its
// copies share one.
class TEventCallableBase : public TObject {
public:
    TEventCallableBase() = default;
    TEventCallableBase(const TEventCallableBase&) = delete;
    TEventCallableBase& operator=(const TEventCallableBase&) = delete;

    void AddReference() noexcept { FReferences.fetch_add(1, std::memory_order_relaxed); }
    void Release() noexcept
    {
        if (FReferences.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete this;
    }

protected:
    // Held for the length of a call: the handler may drop the last event
    // that holds it (assign its event anew, destroy the sender) while it runs.
    class TCallGuard {
    public:
        explicit TCallGuard(TEventCallableBase* held)
            : FHeld(held)
        {
            held->AddReference();
        }
        ~TCallGuard() { FHeld->Release(); }
        TCallGuard(const TCallGuard&) = delete;
        TCallGuard& operator=(const TCallGuard&) = delete;

    private:
        TEventCallableBase* FHeld;
    };

private:
    std::atomic<int> FReferences { 1 };
};

template <class Callable, class... Args>
class TEventCallable final : public TEventCallableBase {
public:
    explicit TEventCallable(Callable callable)
        : FCallable(std::move(callable))
    {
    }

    void Call(Args... args)
    {
        TCallGuard guard(this);
        std::invoke(FCallable, std::forward<Args>(args)...);
    }

private:
    Callable FCallable;
};

// A null function pointer or an empty std::function is no handler.
template <class Callable>
bool IsEmptyCallable(const Callable& callable)
{
    if constexpr (std::is_pointer_v<Callable>)
        return callable == nullptr;
    else if constexpr (requires { typename Callable::result_type; callable == nullptr; })
        return callable == nullptr;
    else
        return false;
}
}

/// An event taking Args: an object's method, any callable, or nothing.
template <class... Args>
class TEvent {
public:
    /// A method of an object, as the event calls it.
    using TMethod = void (TObject::*)(Args...);

    /// An unassigned event.
    TEvent() = default;
    /// An unassigned event: event = nullptr unassigns one.
    TEvent(std::nullptr_t) {}

    /// Any class derived (non-virtually) from TObject may supply the method.
    template <class T>
    TEvent(T* object, void (T::*method)(Args...))
        : TEvent(static_cast<TObject*>(object), static_cast<TMethod>(method))
    {
    }

    /// Half a pair is no event: both halves are kept or neither is, so an
    /// assigned event is told by its object alone on the frame path.
    TEvent(TObject* object, TMethod method)
        : FObject(method ? object : nullptr)
        , FMethod(object ? method : nullptr)
    {
    }

    /// A callable taking the event's arguments, kept (moved or copied) in the
    /// event; copies of the event share it, state and all. A null function
    /// pointer or an empty std::function is no handler.
    template <class Callable>
        requires(!std::is_same_v<std::remove_cvref_t<Callable>, TEvent>
            && !std::is_same_v<std::remove_cvref_t<Callable>, std::nullptr_t>
            && std::is_invocable_v<std::decay_t<Callable>&, Args...>)
    TEvent(Callable&& callable)
    {
        using THeld = detail::TEventCallable<std::decay_t<Callable>, Args...>;
        if (detail::IsEmptyCallable(callable))
            return;
        auto* held = new THeld(std::forward<Callable>(callable));
        FHeld = held;
        FObject = held;
        FMethod = static_cast<TMethod>(&THeld::Call);
    }

    /// The same handler; a callable is shared, not copied.
    TEvent(const TEvent& other) noexcept
        : FObject(other.FObject)
        , FMethod(other.FMethod)
        , FHeld(other.FHeld)
    {
        if (FHeld)
            FHeld->AddReference();
    }

    /// Takes the handler over; other is left unassigned.
    TEvent(TEvent&& other) noexcept
        : FObject(std::exchange(other.FObject, nullptr))
        , FMethod(std::exchange(other.FMethod, nullptr))
        , FHeld(std::exchange(other.FHeld, nullptr))
    {
    }

    /// The old handler is let go of only once the new one is in place.
    TEvent& operator=(TEvent other) noexcept
    {
        std::swap(FObject, other.FObject);
        std::swap(FMethod, other.FMethod);
        std::swap(FHeld, other.FHeld);
        return *this;
    }

    ~TEvent()
    {
        if (FHeld)
            FHeld->Release();
    }

    /// Whether a handler is assigned.
    explicit operator bool() const { return FObject != nullptr; }

    /// Raising an unassigned event does nothing. The handler may assign the
    /// event anew or destroy its owner while it runs: the call is on its way
    /// by then, and a callable keeps itself for its call.
    void operator()(Args... args) const
    {
        if (FObject)
            (FObject->*FMethod)(std::forward<Args>(args)...);
    }

    /// The same method of the same object, the same shared callable, or both unassigned.
    bool operator==(const TEvent& other) const { return FObject == other.FObject && FMethod == other.FMethod; }

    /// The object an event of a method calls it on; null for a callable,
    /// as for no handler.
    TObject* Object() const { return FHeld ? nullptr : FObject; }
    /// The method an event of a method calls; null for a callable, as for no handler.
    TMethod Method() const { return FHeld ? nullptr : FMethod; }
    /// Whether the handler is a callable rather than an object's method.
    bool HoldsCallable() const { return FHeld != nullptr; }

private:
    TObject* FObject = nullptr;
    TMethod FMethod = nullptr;
    detail::TEventCallableBase* FHeld = nullptr;
};

class Exception;

/// An event that only says something happened, to whom: the sender.
using TNotifyEvent = TEvent<TObject*>;
/// Sender, key and shift state of a key pressed or released. The key is the
/// handler's to change: a form's handler that hears it first (KeyPreview)
/// and sets it to 0 keeps it from the active control.
using TKeyEvent = TEvent<TObject*, TVirtualKey&, TShiftState>;
/// Sender and Done, preset true: a handler that leaves Done true lets the
/// loop sleep until the next event; one that sets it false is called again
/// as soon as no event waits (a frame loop does).
using TIdleEvent = TEvent<TObject*, bool&>;
/// Sender, button, shift state (the buttons held included), X and Y in the sender's client pixels.
using TMouseEvent = TEvent<TObject*, TMouseButton, TShiftState, int, int>;
/// Sender, shift state (the buttons held included), X and Y of the pointer
/// in the sender's client pixels.
using TMouseMoveEvent = TEvent<TObject*, TShiftState, int, int>;
/// Sender, shift state, the wheel's turn in WheelDelta units a notch, the
/// pointer in the sender's client pixels, and Handled, preset false: set
/// true when the turn was used (DoMouseWheel returns it).
using TMouseWheelEvent = TEvent<TObject*, TShiftState, int, TPoint, bool&>;
/// Sender (the application) and an exception a handler let escape, for the
/// application's OnException to report.
using TExceptionEvent = TEvent<TObject*, const Exception&>;
