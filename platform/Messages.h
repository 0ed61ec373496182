// Every user-visible message text of the widget layer, in one table. The
// layer's own sources include it; it is not installed, so the table's macro
// never reaches a host.
#pragma once

#include "SysUtils.h"

#include <string>

#define WIDGET_LAYER_MESSAGES(X)                                                              \
    X(NoParentWindow, "Control %s has no parent window")                                   \
    X(CannotOpenDisplay, "Cannot open display '%s'")                                         \
    X(ConnectionSetUpFailed, "Display '%s' opened, but %s failed: %s")                       \
    X(UnknownWindowSystem, "Unknown window system '%s' in GLPANEL_WINDOW_SYSTEM (this build has %s)") \
    X(DisplayConnectionLost, "Lost the connection to the X server on display '%s'")          \
    X(WindowCreationFailed, "Cannot create a window for control %s")                       \
    X(WindowsRefused, "The X server refused to make the windows of '%s'")                     \
    X(DuplicateComponentName, "A component named %s already exists")                         \
    X(InvalidComponentName, "'%s' is not a valid component name")                            \
    X(ClassNotFound, "Line %d: class %s of object %s not found")                              \
    X(ClassNotRegisteredForWrite, "Class %s of object %s is not registered")                  \
    X(UnknownProperty, "Line %d: object %s has no property %s")                               \
    X(WrongValueKind, "Line %d: property %s.%s: %s expected but %s found")                    \
    X(UnknownIdentifier, "Line %d: property %s.%s: '%s' is not a valid value")                \
    X(ValueOutOfRange, "Line %d: property %s.%s: %s is out of range")                         \
    X(UnknownHandler, "Line %d: property %s.%s: the form has no method %s")                   \
    X(HandlerTypeMismatch, "Line %d: property %s.%s: method %s does not fit this event")      \
    X(UnterminatedString, "Line %d: unterminated string")                                    \
    X(UnexpectedCharacter, "Line %d: unexpected character '%s'")                              \
    X(SyntaxError, "Line %d: %s expected but %s found")                                       \
    X(MissingEnd, "Line %d: object %s has no 'end'")                                         \
    X(NestingTooDeep, "Line %d: objects nested deeper than %d")                               \
    X(LayoutTooLarge, "The layout has %zu bytes, more than the limit of %zu")                 \
    X(TooManyObjects, "Line %d: more than %d objects")                                        \
    X(TooManyValues, "Line %d: more than %d property values")                                 \
    X(StringTooLong, "Line %d: string longer than %d bytes")                                  \
    X(NameTooLong, "Line %d: name longer than %d characters")                                 \
    X(SetTooLarge, "Line %d: property %s.%s: set with more than %d elements")                 \
    X(CharacterCodeOutOfRange, "Line %d: character code %s out of range")                     \
    X(DuplicateObjectName, "Line %d: a component named %s already exists")                    \
    X(PropertySetFailed, "Line %d: property %s.%s: %s")                                       \
    X(RootClassMismatch, "Line %d: the layout describes %s of class %s, not %s")              \
    X(FieldTypeMismatch, "Line %d: field %s of %s cannot hold an object of class %s")         \
    X(HandlerNotPublished, "Property %s.%s: its handler is not a published method of %s")     \
    X(LayoutReadFailed, "Error reading %s: %s")                                              \
    X(TextLibraryMissing, "Text cannot be shown: %s")                                        \
    X(OffScreenGlMissing, "OpenGL cannot be drawn without a display: %s")                    \
    X(CannotConnectToCompositor, "Cannot connect to the Wayland compositor on display '%s'")   \
    X(CompositorWithoutXdgShell, "The Wayland compositor on display '%s' offers no xdg-shell")  \
    X(CompositorConnectionLost, "Lost the connection to the Wayland compositor on display '%s'") \
    X(DrawingLibraryMissing, "Windows cannot be drawn on Wayland: %s")                       \
    X(FrameLibraryMissing, "Windows cannot be framed on Wayland: %s")                        \
    X(CompositorGlMissing, "OpenGL cannot be drawn on the Wayland compositor on display '%s': %s")

// A row's name, for the enumeration of a table's messages.
#define MESSAGE_TABLE_ID(id, text) id,

// The values follow the order of the rows from 0, so NoParentWindow is 0 and CannotOpenDisplay is
// 1; a row put in between moves the values of those after it. The comma that MESSAGE_TABLE_ID
// leaves after the last name is allowed in an enumeration.
enum class TMessageId { WIDGET_LAYER_MESSAGES(MESSAGE_TABLE_ID) };

// Gives the raw pattern with its conversions still in it; LayerMessage puts the arguments in. The
// text is a string literal, so it lasts as long as the process and the caller must not free it. A
// value that is no row of the table gives an empty string, not null.
const char* MessageText(TMessageId id);

// Declared only, since a reference needs no more; the full type is needed just where
// ComponentReference is defined, and sources that include this header are spared Classes.h.
class TComponent;
// How a message names a component: 'Name' when it has one; otherwise its
// class and where it is, "(an unnamed TOpenGlPanel of 'Form1')".
std::string ComponentReference(const TComponent& component);

// A message with its arguments in place, of this table or of another one
// with a MessageText of its own (a component's).
template <class Id, class... Args>
std::string LayerMessage(Id id, const Args&... args)
{
    // The call is unqualified and depends on Id, so the overload is chosen when the template is
    // instantiated: a MessageText declared beside another enumeration is found through that
    // enumeration's namespace, even if it is declared after this header. An empty pattern gives an
    // empty message. A plain character pointer passed for %s must not be null.
    return Format(MessageText(id), args...);
}
