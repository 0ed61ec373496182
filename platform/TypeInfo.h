// Run-time description of published properties, methods and fields: what the
// stored-layout reader and writer work from, and the class registry.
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

enum class TPropertyKind { Integer, Boolean, Enumeration, Set, String, Event, Object };

// An event signature at run time: one object for each (an inline variable,
// the same in every file that names the signature), so a component publishes
// an event of a type of its own without a list of types to extend.
using TGenericMethod = void (TObject::*)();
struct TEventType {
    // Whether two methods of this signature, kept as TGenericMethod, are one.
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

// The event type of Event (TNotifyEvent, TKeyEvent, or a component's own).
template <class Event>
const TEventType& EventTypeOf()
{
    return detail::EventTypeOfMethod<typename Event::TMethod>;
}

// A method of any event type, with that type: what a form publishes for
// layouts to name its handlers by.
class TAnyMethod {
public:
    template <class... Args>
    TAnyMethod(void (TObject::*method)(Args...))
        : FType(&detail::EventTypeOfMethod<void (TObject::*)(Args...)>)
        , FMethod(detail::AsGenericMethod(method))
    {
    }

    const TEventType& Type() const { return *FType; }
    // The method as an event of type Event takes it; null when Event's type is another.
    template <class Event>
    typename Event::TMethod As() const
    {
        if (FType != &EventTypeOf<Event>())
            return nullptr;
        return detail::FromGenericMethod<typename Event::TMethod>(FMethod);
    }

    bool operator==(const TAnyMethod& other) const
    {
        return FType == other.FType && FType->SameMethod(FMethod, other.FMethod);
    }

private:
    const TEventType* FType;
    TGenericMethod FMethod;
};

// An event value as the streaming code sees it: the object and the method, of
// whichever event type the property has, or a callable, which no layout can name.
struct TAnyEvent {
    TObject* Object = nullptr;
    std::optional<TAnyMethod> Method;
    bool Callable = false;
    bool Assigned() const { return Callable || (Object != nullptr && Method.has_value()); }
};

// Identifier names for some integer values (colours: clBtnFace; charsets: DEFAULT_CHARSET).
struct TIntegerIdent {
    const char* Name;
    std::int64_t Value;
};

struct TPropertyInfo {
    std::string Name;
    TPropertyKind Kind = TPropertyKind::Integer;

    // Integer: accepted range. Enumeration and Set: the names of the values
    // (bit positions for sets). Integer may also have identifier names.
    std::int64_t MinValue = INT32_MIN;
    std::int64_t MaxValue = INT32_MAX;
    std::vector<std::string> ValueNames;
    std::vector<TIntegerIdent> Idents;
    // Integer: names a layout may give a value by, which the writer never
    // uses (the value is written as a number).
    std::vector<TIntegerIdent> ReadIdents;

    // Ordinal properties with a declared default are written only when they differ from it.
    std::optional<std::int64_t> Default;
    // Written only when this says so (Font only when not taken from the parent, say).
    std::function<bool(const TPersistent&)> Stored;

    std::function<std::int64_t(const TPersistent&)> GetOrdinal;
    std::function<void(TPersistent&, std::int64_t)> SetOrdinal;
    std::function<std::string(const TPersistent&)> GetString;
    std::function<void(TPersistent&, const std::string&)> SetString;
    const TEventType* EventType = nullptr;
    std::function<TAnyEvent(const TPersistent&)> GetEvent;
    std::function<void(TPersistent&, const TAnyEvent&)> SetEvent;
    // Object: a sub-object (Font) whose own properties are written as Font.Name and so on.
    std::function<TPersistent*(TPersistent&)> SubObject;
};

struct TPublishedMethod {
    std::string Name;
    TAnyMethod Method;
};

// A published field of a form, filled in with the child object of the same name.
struct TPublishedField {
    std::string Name;
    const TClassInfo* FieldClass;
    std::function<void(TComponent& owner, TComponent* value)> Set;
};

struct TClassInfo {
    std::string Name;
    const TClassInfo* Parent = nullptr;
    // Creates an instance owned by owner; empty for abstract classes.
    // (The {} initialisers let DEFINE_CLASS_INFO name only the members a
    // class has without GCC's missing-initializer warning.)
    std::function<TComponent*(TComponent* owner)> Create {};
    // Published in declaration order; an entry named like an inherited one
    // replaces it in place (a changed default, say).
    std::vector<TPropertyInfo> Properties {};
    std::vector<TPublishedMethod> Methods {};
    std::vector<TPublishedField> Fields {};

    bool InheritsFrom(const TClassInfo& other) const;
    // All published properties, inherited ones first, overrides in place.
    std::vector<const TPropertyInfo*> AllProperties() const;
    const TPropertyInfo* FindProperty(const std::string& name) const;
    const TPublishedMethod* FindMethod(const std::string& name) const;
    const TPublishedMethod* FindMethodName(const TAnyMethod& method) const;
    const TPublishedField* FindField(const std::string& name) const;
};

// Whether two names are the same but for the case of their ASCII letters,
// as class, property and identifier names are compared when layouts are read.
bool SameName(std::string_view a, std::string_view b);

// The class registry used by the layout reader; names are found whatever
// their case.
void RegisterComponentClass(const TClassInfo& info);
const TClassInfo* FindClass(const std::string& name);

// RegisterClass is the registry's usual name. <windows.h> makes it a macro
// for RegisterClassA or RegisterClassW, so both are declared for a class
// description as well: RegisterClass(info) reaches the registry whichever
// header came first, and RegisterClass(&windowClass) still reaches Win32.
#ifdef _WIN32
inline void RegisterClassA(const TClassInfo& info) { RegisterComponentClass(info); }
inline void RegisterClassW(const TClassInfo& info) { RegisterComponentClass(info); }
#endif
#ifndef RegisterClass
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

// What an integer property may declare besides its accessors.
struct TIntegerOptions {
    std::optional<std::int64_t> Default {};
    std::int64_t MinValue = INT32_MIN;
    std::int64_t MaxValue = INT32_MAX;
    std::vector<TIntegerIdent> Idents {};
    std::vector<TIntegerIdent> ReadIdents {};
};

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

// A boolean stored in a field, read and written as it stands.
template <class C>
TPropertyInfo BooleanProperty(std::string name, bool C::*field)
{
    return BooleanProperty(std::move(name), field, field);
}

// names[n] is the name of the enumeration's value n.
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

// A set property: bit n of the ordinal stands for names[n].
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

// An event property stored in the field `field` of C.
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

// A sub-object (Font) whose own properties are written as Font.Name and so
// on, whenever stored says so (always, without it).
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

// A published method of form class C, for handler names in layouts.
template <class C, class... Args>
TPublishedMethod PublishedMethod(std::string name, void (C::*method)(Args...))
{
    return TPublishedMethod { std::move(name), TAnyMethod(static_cast<void (TObject::*)(Args...)>(method)) };
}

// A published field of form class Form, filled in with the child of the same
// class (or a derived one) that a layout names.
template <class Form, class Field>
TPublishedField PublishedField(std::string name, Field* Form::*field)
{
    auto set = [field](TComponent& owner, TComponent* value) { static_cast<Form&>(owner).*field = static_cast<Field*>(value); };
    return TPublishedField { std::move(name), &Field::StaticClassInfo(), set };
}

// How a layout creates a component of class C (TClassInfo::Create).
template <class C>
TComponent* CreateComponent(TComponent* owner)
{
    return new C(owner);
}

// Registers a class with the layout reader when the program starts.
struct TClassRegistration {
    explicit TClassRegistration(const TClassInfo& info) { RegisterClass(info); }
};

// In a class's declaration: StaticClassInfo describes the class itself,
// ClassInfo the most derived class of an object.
#define DECLARE_CLASS_INFO() \
    const TClassInfo& ClassInfo() const override { return StaticClassInfo(); } \
    static const TClassInfo& StaticClassInfo()

// Defines Class::StaticClassInfo: a class derived from ParentClass, with
// whatever it publishes following as TClassInfo members in their order
// (.Create, .Properties, .Methods, .Fields).
#define DEFINE_CLASS_INFO(Class, ParentClass, ...) \
    const TClassInfo& Class::StaticClassInfo() \
    { \
        static const TClassInfo info { \
            .Name = #Class, .Parent = &ParentClass::StaticClassInfo() __VA_OPT__(, ) __VA_ARGS__ \
        }; \
        return info; \
    }
