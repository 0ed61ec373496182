// Method-reference events: an (object, member function) pair that can be
// compared, so an owner can ask "does this event still point at me?".
#pragma once

#include <cstdint>
#include <utility>

class TObject {
public:
    virtual ~TObject() = default;
};

template <class... Args>
class TMethodEvent {
public:
    using TMethod = void (TObject::*)(Args...);

    TMethodEvent() = default;
    TMethodEvent(std::nullptr_t) {}

    // Any class derived (non-virtually) from TObject may supply the method.
    template <class T>
    TMethodEvent(T* object, void (T::*method)(Args...))
        : FObject(object)
        , FMethod(static_cast<TMethod>(method))
    {
    }

    TMethodEvent(TObject* object, TMethod method)
        : FObject(object)
        , FMethod(method)
    {
    }

    explicit operator bool() const { return FObject != nullptr && FMethod != nullptr; }

    // Raising an unassigned event does nothing.
    void operator()(Args... args) const
    {
        if (*this)
            (FObject->*FMethod)(std::forward<Args>(args)...);
    }

    bool operator==(const TMethodEvent& other) const = default;

    TObject* Object() const { return FObject; }
    TMethod Method() const { return FMethod; }

private:
    TObject* FObject = nullptr;
    TMethod FMethod = nullptr;
};

enum class TShiftFlag : std::uint8_t { Shift = 1, Alt = 2, Ctrl = 4, Left = 8, Right = 16, Middle = 32, Double = 64 };
using TShiftState = std::uint8_t; // a set of TShiftFlag bits

inline bool HasShift(TShiftState state, TShiftFlag flag) { return (state & static_cast<std::uint8_t>(flag)) != 0; }

class Exception;

using TNotifyEvent = TMethodEvent<TObject*>;
using TKeyEvent = TMethodEvent<TObject*, std::uint16_t&, TShiftState>;
using TIdleEvent = TMethodEvent<TObject*, bool&>;
using TExceptionEvent = TMethodEvent<TObject*, const Exception&>;
