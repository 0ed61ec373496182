/// \file
/// Run-time description of published properties, methods and fields: what the
/// stored-layout reader and writer work from, and the class registry.
#pragma once

#include "Events.h"

#include <bit>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

class TPersistent;
class TComponent;
struct TClassInfo;

/// What a published property holds, which decides how layouts read and write it.
enum class TPropertyKind {
    Integer, ///< A whole number within a range, written as a number or an identifier name.
    Boolean, ///< False or True, kept as the ordinal 0 or 1.
    Enumeration, ///< One of named values; the ordinal is the value's position among the names.
    Set, ///< Any of named values, written [a, b]; bit n of the ordinal stands for name n.
    String, ///< Text, written quoted.
    Event, ///< A handler, written as the name of one of the layout root's published methods.
    Object ///< A sub-object (Font) whose own properties are written as Font.Name and so on.
};

/// Any method of TObject's, kept in this one type whatever its signature;
/// only a TEventType of the method's own signature can tell two of them apart.
using TGenericMethod = void (TObject::*)();
/// An event signature at run time: one object for each (an inline variable,
/// the same in every file that names the signature), so a component publishes
/// an event of a type of its own without a list of types to extend. Two
/// signatures are the same exactly when their TEventType objects are one
/// (compare addresses); EventTypeOf gives the one of an event class.
struct TEventType {
    /// Whether two methods of this signature, kept as TGenericMethod, are one.
    bool (*SameMethod)(TGenericMethod, TGenericMethod);
};

namespace detail {
// A method kept as TGenericMethod holds the same bits: every method of
// TObject's has the same size, whatever its signature.
template <class Method>
TGenericMethod AsGenericMethod(Method method)
{
    static_assert(sizeof(Method) == sizeof(TGenericMethod));
    return std::bit_cast<TGenericMethod>(method);
}

template <class Method>
Method FromGenericMethod(TGenericMethod method)
{
    return std::bit_cast<Method>(method);
}

template <class Method>
bool SameMethodAs(TGenericMethod a, TGenericMethod b)
{
    return FromGenericMethod<Method>(a) == FromGenericMethod<Method>(b);
}

template <class Method>
inline constexpr TEventType EventTypeOfMethod { &SameMethodAs<Method> };
}

/// The event type of Event (TNotifyEvent, TKeyEvent, or a component's own):
/// the same object wherever it is asked for.
template <class Event>
const TEventType& EventTypeOf()
{
    return detail::EventTypeOfMethod<typename Event::TMethod>;
}

/// A method of any event type, with that type: what a form publishes for
/// layouts to name its handlers by.
class TAnyMethod {
public:
    /// Keeps method together with the event type of its signature (a method
    /// of a class derived from TObject is cast to TObject's first, as
    /// PublishedMethod does).
    template <class... Args>
    TAnyMethod(void (TObject::*method)(Args...))
        : FType(&detail::EventTypeOfMethod<void (TObject::*)(Args...)>)
        , FMethod(detail::AsGenericMethod(method))
    {
    }

    /// The event type of the method's signature.
    const TEventType& Type() const { return *FType; }
    /// The method as an event of type Event takes it; null when Event's type is another.
    template <class Event>
    typename Event::TMethod As() const
    {
        if (FType != &EventTypeOf<Event>())
            return nullptr;
        return detail::FromGenericMethod<typename Event::TMethod>(FMethod);
    }

    /// Whether both are the same method: same event type and same member.
    bool operator==(const TAnyMethod& other) const
    {
        return FType == other.FType && FType->SameMethod(FMethod, other.FMethod);
    }

private:
    const TEventType* FType;
    TGenericMethod FMethod;
};

/// An event value as the streaming code sees it: the object and the method, of
/// whichever event type the property has, or a callable, which no layout can name.
struct TAnyEvent {
    TObject* Object = nullptr; ///< The object whose method is called; null when none is (unassigned, or a callable).
    std::optional<TAnyMethod> Method; ///< The method called on Object; empty when none is.
    bool Callable = false; ///< True when the event holds a callable handler (a lambda, a free function) instead of a method.
    /// Whether the event calls anything: a callable, or a method of an object.
    bool Assigned() const { return Callable || (Object != nullptr && Method.has_value()); }
};

/// An identifier name for an integer value (colours: clBtnFace; charsets: DEFAULT_CHARSET).
struct TIntegerIdent {
    const char* Name; ///< The identifier as a layout writes it.
    std::int64_t Value; ///< The value it stands for.
};

/// One published property: its name, its kind, what values it takes, and
/// how the reader and writer get and set it on an object of its class. The
/// builders below (IntegerProperty, EventProperty ...) fill one in a line;
/// only the accessors of its kind are set, the others stay empty.
struct TPropertyInfo {
    std::string Name; ///< The name layouts give it by (Width, OnClick); compared whatever the case when read.
    TPropertyKind Kind = TPropertyKind::Integer; ///< What it holds.

    /// Integer: the smallest value a layout may give. Boolean, Enumeration
    /// and Set: 0 (a layout gives these by their names).
    std::int64_t MinValue = INT32_MIN;
    /// Integer: the largest value a layout may give. Boolean and
    /// Enumeration: the last value's ordinal. Set: every bit of its names set.
    std::int64_t MaxValue = INT32_MAX;
    /// Boolean, Enumeration and Set: the names of the values, in ordinal
    /// order (bit positions for sets).
    std::vector<std::string> ValueNames;
    /// Integer: identifier names for some values, read and written (the
    /// writer uses the name of a value that has one).
    std::vector<TIntegerIdent> Idents;
    /// Integer: names a layout may give a value by, which the writer never
    /// uses (the value is written as a number).
    std::vector<TIntegerIdent> ReadIdents;

    /// Ordinal properties with a declared default are written only when
    /// they differ from it; empty: always written.
    std::optional<std::int64_t> Default;
    /// Written only when this says so (Font only when not taken from the
    /// parent, say); empty: whenever the rest allows.
    std::function<bool(const TPersistent&)> Stored;

    /// Integer, Boolean, Enumeration and Set: the value as its ordinal.
    std::function<std::int64_t(const TPersistent&)> GetOrdinal;
    /// Integer, Boolean, Enumeration and Set: sets the value from its
    /// ordinal, which the reader has checked: an integer within MinValue and
    /// MaxValue, for the others the position (set: the bits) of names in ValueNames.
    std::function<void(TPersistent&, std::int64_t)> SetOrdinal;
    /// String: the value.
    std::function<std::string(const TPersistent&)> GetString;
    /// String: sets the value.
    std::function<void(TPersistent&, const std::string&)> SetString;
    /// Event: the signature its handlers have; null for the other kinds.
    const TEventType* EventType = nullptr;
    /// Event: the handler it holds.
    std::function<TAnyEvent(const TPersistent&)> GetEvent;
    /// Event: sets the handler; a value without a method clears it.
    std::function<void(TPersistent&, const TAnyEvent&)> SetEvent;
    /// Object: the sub-object (Font) whose own properties are written as
    /// Font.Name and so on; null when the object has none.
    std::function<TPersistent*(TPersistent&)> SubObject;
};

/// A published method of a form: what an event value in a layout names.
struct TPublishedMethod {
    std::string Name; ///< The name layouts give it by (Button1Click).
    TAnyMethod Method; ///< The method, with its event type.
};

/// A published field of a form, filled in with the child object of the same name.
struct TPublishedField {
    std::string Name; ///< The field's name, which is the child's (Button1).
    const TClassInfo* FieldClass; ///< The field's class; the child must be of it or of a class derived from it.
    std::function<void(TComponent& owner, TComponent* value)> Set; ///< Stores value in owner's field.
};

/// The run-time description of a class: its name, its parent, how to create
/// one, and what it publishes. DEFINE_CLASS_INFO defines one for a class.
struct TClassInfo {
    std::string Name; ///< The class name layouts give (TPanel).
    const TClassInfo* Parent = nullptr; ///< The parent class's description; null for the root of the hierarchy.
    /// Creates an instance owned by owner; empty for abstract classes.
    /// (The {} initialisers let DEFINE_CLASS_INFO name only the members a
    /// class has without GCC's missing-initializer warning.)
    std::function<TComponent*(TComponent* owner)> Create {};
    /// Published in declaration order; an entry named like an inherited one
    /// replaces it in place (a changed default, say).
    std::vector<TPropertyInfo> Properties {};
    /// The methods the class publishes (a form's handlers).
    std::vector<TPublishedMethod> Methods {};
    /// The fields the class publishes (a form's children).
    std::vector<TPublishedField> Fields {};

    /// Whether this is other or a class derived from it.
    bool InheritsFrom(const TClassInfo& other) const;
    /// All published properties, inherited ones first, overrides in place.
    std::vector<const TPropertyInfo*> AllProperties() const;
    /// The property of that name, in this class or the nearest ancestor:
    /// the one named exactly so, else one whose name differs only in case;
    /// null when there is none. FindMethod and FindField find the same way.
    const TPropertyInfo* FindProperty(const std::string& name) const;
    /// The published method of that name, found as FindProperty finds; null when there is none.
    const TPublishedMethod* FindMethod(const std::string& name) const;
    /// The published entry, in this class or an ancestor, of that very
    /// method: how the writer names a handler; null when it is not published.
    const TPublishedMethod* FindMethodName(const TAnyMethod& method) const;
    /// The published field of that name, found as FindProperty finds; null when there is none.
    const TPublishedField* FindField(const std::string& name) const;
};

/// Whether two names are the same but for the case of their ASCII letters,
/// as class, property and identifier names are compared when layouts are read.
bool SameName(std::string_view a, std::string_view b);

/// Adds a class to the registry the layout reader creates objects from, under
/// its name, whatever its case; a class of the same name registered before
/// is replaced. info must outlive its use (StaticClassInfo's does).
void RegisterComponentClass(const TClassInfo& info);
/// The registered class of that name, whatever its case; null when none is.
const TClassInfo* FindClass(const std::string& name);

// RegisterClass is the registry's usual name. <windows.h> makes it a macro
// for RegisterClassA or RegisterClassW, so both are declared for a class
// description as well: RegisterClass(info) reaches the registry whichever
// header came first, and RegisterClass(&windowClass) still reaches Win32.
#ifdef _WIN32
/// RegisterComponentClass, under the name <windows.h> turns RegisterClass into.
inline void RegisterClassA(const TClassInfo& info) { RegisterComponentClass(info); }
/// RegisterComponentClass, under the name <windows.h> turns RegisterClass into.
inline void RegisterClassW(const TClassInfo& info) { RegisterComponentClass(info); }
#endif
#ifndef RegisterClass
/// RegisterComponentClass under the registry's usual name.
inline void RegisterClass(const TClassInfo& info) { RegisterComponentClass(info); }
#endif

// Builders for the common property shapes, one line a property. A property
// is read and written through member functions (&TPanel::BevelWidth,
// &TPanel::SetBevelWidth) or straight through a field (&TOpenGlPanel::WireFrame).
namespace detail {
template <class Member>
struct TMemberOf;
template <class C, class T>
struct TMemberOf<T C::*> {
    using Class = C;
};
template <class Member>
using TClassOf = typename TMemberOf<Member>::Class;

template <class Get>
using TValueOf = std::remove_cvref_t<std::invoke_result_t<Get, const TClassOf<Get>&>>;

template <class Set>
struct TSetterValue {
    using Type = std::remove_cvref_t<decltype(std::declval<TClassOf<Set>&>().*std::declval<Set>())>;
};
template <class C, class R, class Value>
struct TSetterValue<R (C::*)(Value)> {
    using Type = std::remove_cvref_t<Value>;
};

template <class Get>
decltype(auto) Read(Get get, const TPersistent& object)
{
    return std::invoke(get, static_cast<const TClassOf<Get>&>(object));
}

template <class Set, class Value>
void Write(Set set, TPersistent& object, const Value& value)
{
    auto& target = static_cast<TClassOf<Set>&>(object);
    auto converted = static_cast<typename TSetterValue<Set>::Type>(value);
    if constexpr (std::is_member_object_pointer_v<Set>)
        target.*set = std::move(converted);
    else
        (target.*set)(std::move(converted));
}

template <class Get, class Set>
void SetOrdinalAccess(TPropertyInfo& info, Get get, Set set)
{
    info.GetOrdinal = [get](const TPersistent& o) { return static_cast<std::int64_t>(Read(get, o)); };
    info.SetOrdinal = [set](TPersistent& o, std::int64_t v) { Write(set, o, v); };
}
}

/// What an integer property may declare besides its accessors; each member
/// becomes the TPropertyInfo member of the same name.
struct TIntegerOptions {
    std::optional<std::int64_t> Default {}; ///< The declared default; empty: none, the value is always written.
    std::int64_t MinValue = INT32_MIN; ///< The smallest value a layout may give.
    std::int64_t MaxValue = INT32_MAX; ///< The largest value a layout may give.
    std::vector<TIntegerIdent> Idents {}; ///< Identifier names, read and written.
    std::vector<TIntegerIdent> ReadIdents {}; ///< Identifier names only read; the writer writes the number.
};

/// An integer property read through get and written through set, each a
/// member function or a field of the class (&TPanel::BevelWidth,
/// &TPanel::SetBevelWidth).
template <class Get, class Set>
TPropertyInfo IntegerProperty(std::string name, Get get, Set set, TIntegerOptions options = {})
{
    TPropertyInfo info;
    info.Name = std::move(name);
    info.Kind = TPropertyKind::Integer;
    info.MinValue = options.MinValue;
    info.MaxValue = options.MaxValue;
    info.Idents = std::move(options.Idents);
    info.ReadIdents = std::move(options.ReadIdents);
    info.Default = options.Default;
    detail::SetOrdinalAccess(info, get, set);
    return info;
}

/// A boolean property read through get and written through set, with
/// defaultValue as its declared default (none when empty).
template <class Get, class Set>
TPropertyInfo BooleanProperty(std::string name, Get get, Set set, std::optional<bool> defaultValue = std::nullopt)
{
    TPropertyInfo info;
    info.Name = std::move(name);
    info.Kind = TPropertyKind::Boolean;
    info.ValueNames = { "False", "True" };
    info.MinValue = 0;
    info.MaxValue = 1;
    if (defaultValue)
        info.Default = *defaultValue ? 1 : 0;
    info.GetOrdinal = [get](const TPersistent& o) -> std::int64_t { return detail::Read(get, o) ? 1 : 0; };
    info.SetOrdinal = [set](TPersistent& o, std::int64_t v) { detail::Write(set, o, v != 0); };
    return info;
}

/// A boolean stored in a field, read and written as it stands, without a declared default.
template <class C>
TPropertyInfo BooleanProperty(std::string name, bool C::*field)
{
    return BooleanProperty(std::move(name), field, field);
}

/// An enumeration property read through get and written through set;
/// names[n] is the name of the enumeration's value n, and defaultValue the
/// declared default (none when empty).
template <class Get, class Set>
TPropertyInfo EnumProperty(std::string name, std::vector<std::string> names, Get get, Set set,
    std::optional<detail::TValueOf<Get>> defaultValue = std::nullopt)
{
    TPropertyInfo info;
    info.Name = std::move(name);
    info.Kind = TPropertyKind::Enumeration;
    info.MinValue = 0;
    info.MaxValue = static_cast<std::int64_t>(names.size()) - 1;
    info.ValueNames = std::move(names);
    if (defaultValue)
        info.Default = static_cast<std::int64_t>(*defaultValue);
    detail::SetOrdinalAccess(info, get, set);
    return info;
}

/// A string property read through get and written through set; written
/// only when not empty.
template <class Get, class Set>
TPropertyInfo StringProperty(std::string name, Get get, Set set)
{
    TPropertyInfo info;
    info.Name = std::move(name);
    info.Kind = TPropertyKind::String;
    info.GetString = [get](const TPersistent& o) { return std::string(detail::Read(get, o)); };
    info.SetString = [set](TPersistent& o, const std::string& v) { detail::Write(set, o, v); };
    // An empty string is the implied default of every string property.
    info.Stored = [get](const TPersistent& o) { return !std::string_view(detail::Read(get, o)).empty(); };
    return info;
}

/// A set property read through get and written through set: bit n of the
/// ordinal stands for names[n]; written always (it has no declared default).
template <class Get, class Set>
TPropertyInfo SetProperty(std::string name, std::vector<std::string> names, Get get, Set set)
{
    TPropertyInfo info;
    info.Name = std::move(name);
    info.Kind = TPropertyKind::Set;
    info.MinValue = 0;
    info.MaxValue = (std::int64_t { 1 } << names.size()) - 1;
    info.ValueNames = std::move(names);
    detail::SetOrdinalAccess(info, get, set);
    return info;
}

/// An event property stored in the field `field` of C; written only when
/// assigned. A layout can set only a method of an object: any other value
/// clears the event.
template <class C, class Event>
TPropertyInfo EventProperty(std::string name, Event C::*field)
{
    TPropertyInfo info;
    info.Name = std::move(name);
    info.Kind = TPropertyKind::Event;
    info.EventType = &EventTypeOf<Event>();
    info.GetEvent = [field](const TPersistent& o) {
        const Event& e = static_cast<const C&>(o).*field;
        TAnyEvent any;
        any.Callable = e.HoldsCallable();
        if (e && !any.Callable) {
            any.Object = e.Object();
            any.Method = TAnyMethod(e.Method());
        }
        return any;
    };
    info.SetEvent = [field](TPersistent& o, const TAnyEvent& any) {
        Event& e = static_cast<C&>(o).*field;
        // Only an object's method can be set this way; anything else clears the event.
        e = any.Method ? Event(any.Object, any.Method->template As<Event>()) : Event();
    };
    info.Stored = [field](const TPersistent& o) { return static_cast<bool>(static_cast<const C&>(o).*field); };
    return info;
}

/// A sub-object (Font), got through get, whose own properties are written as
/// Font.Name and so on, whenever stored says so (always, without it).
template <class C, class T>
TPropertyInfo ObjectProperty(std::string name, T& (C::*get)(), std::function<bool(const C&)> stored = nullptr)
{
    TPropertyInfo info;
    info.Name = std::move(name);
    info.Kind = TPropertyKind::Object;
    info.SubObject = [get](TPersistent& o) -> TPersistent* { return &(static_cast<C&>(o).*get)(); };
    if (stored)
        info.Stored = [stored](const TPersistent& o) { return stored(static_cast<const C&>(o)); };
    return info;
}

/// A published method of form class C, for handler names in layouts.
template <class C, class... Args>
TPublishedMethod PublishedMethod(std::string name, void (C::*method)(Args...))
{
    return TPublishedMethod { std::move(name), TAnyMethod(static_cast<void (TObject::*)(Args...)>(method)) };
}

/// A published field of form class Form, filled in with the child of the same
/// class (or a derived one) that a layout names.
template <class Form, class Field>
TPublishedField PublishedField(std::string name, Field* Form::*field)
{
    auto set = [field](TComponent& owner, TComponent* value) { static_cast<Form&>(owner).*field = static_cast<Field*>(value); };
    return TPublishedField { std::move(name), &Field::StaticClassInfo(), set };
}

/// How a layout creates a component of class C (TClassInfo::Create).
template <class C>
TComponent* CreateComponent(TComponent* owner)
{
    return new C(owner);
}

/// Registers a class with the layout reader when the program starts: a
/// variable of this type at namespace scope, made from the class's StaticClassInfo.
struct TClassRegistration {
    /// Registers info (RegisterClass).
    explicit TClassRegistration(const TClassInfo& info) { RegisterClass(info); }
};

/// In a class's declaration: StaticClassInfo describes the class itself,
/// ClassInfo the most derived class of an object.
#define DECLARE_CLASS_INFO() \
    const TClassInfo& ClassInfo() const override { return StaticClassInfo(); } \
    static const TClassInfo& StaticClassInfo()

/// Defines Class::StaticClassInfo: a class derived from ParentClass, with
/// whatever it publishes following as TClassInfo members in their order
/// (.Create, .Properties, .Methods, .Fields).
#define DEFINE_CLASS_INFO(Class, ParentClass, ...) \
    const TClassInfo& Class::StaticClassInfo() \
    { \
        static const TClassInfo info { \
            .Name = #Class, .Parent = &ParentClass::StaticClassInfo() __VA_OPT__(, ) __VA_ARGS__ \
        }; \
        return info; \
    }
