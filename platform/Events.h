// Method-reference events: an (object, member function) pair that can be
// compared, so an owner can ask "does this event still point at me?".
#pragma once

#include "WindowSystem.h"

#include <cstddef>
#include <string>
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
        : TMethodEvent(static_cast<TObject*>(object), static_cast<TMethod>(method))
    {
    }

    // Half a pair is no event: both halves are kept or neither is, so an
    // assigned event is told by its object alone on the frame path.
    TMethodEvent(TObject* object, TMethod method)
        : FObject(method ? object : nullptr)
        , FMethod(object ? method : nullptr)
    {
    }

    explicit operator bool() const { return FObject != nullptr; }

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

class Exception;

using TNotifyEvent = TMethodEvent<TObject*>;
using TKeyEvent = TMethodEvent<TObject*, TVirtualKey&, TShiftState>;
using TIdleEvent = TMethodEvent<TObject*, bool&>;
// Sender, button, shift state (the buttons held included), X and Y in the sender's client pixels.
using TMouseEvent = TMethodEvent<TObject*, TMouseButton, TShiftState, int, int>;
using TMouseMoveEvent = TMethodEvent<TObject*, TShiftState, int, int>;
// Sender, shift state, the wheel's turn in WheelDelta units a notch, the
// pointer in the sender's client pixels, and Handled, preset false.
using TMouseWheelEvent = TMethodEvent<TObject*, TShiftState, int, TPoint, bool&>;
using TExceptionEvent = TMethodEvent<TObject*, const Exception&>;

// A message of a GL debug context: the GL_DEBUG_SOURCE_*, GL_DEBUG_TYPE_*
// and GL_DEBUG_SEVERITY_* values, the message's number and its text.
struct TGlDebugMessage {
    unsigned int Source = 0;
    unsigned int Type = 0;
    unsigned int Id = 0;
    unsigned int Severity = 0;
    std::string Text;
};
using TGlDebugMessageEvent = TMethodEvent<TObject*, const TGlDebugMessage&>;
