// Run-time description of published properties, methods and fields: what the
// stored-layout reader and writer work from, and the class registry.
#pragma once

#include "Events.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

class TPersistent;
class TComponent;
struct TClassInfo;

enum class TPropertyKind { Integer, Boolean, Enumeration, Set, String, Event, Object };

// Which event type an event property or a published method has.
enum class TEventKind { Notify, Key, Idle };

using TNotifyMethod = TNotifyEvent::TMethod;
using TKeyMethod = TKeyEvent::TMethod;
using TIdleMethod = TIdleEvent::TMethod;
using TAnyMethod = std::variant<TNotifyMethod, TKeyMethod, TIdleMethod>;

inline TEventKind EventKindOf(const TAnyMethod& method) { return static_cast<TEventKind>(method.index()); }

// An event value as the streaming code sees it: the object and the method, of
// whichever event type the property has.
struct TAnyEvent {
    TObject* Object = nullptr;
    std::optional<TAnyMethod> Method;
    bool Assigned() const { return Object != nullptr && Method.has_value(); }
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

    // Ordinal properties with a declared default are written only when they differ from it.
    std::optional<std::int64_t> Default;
    // Written only when this says so (Font only when not taken from the parent, say).
    std::function<bool(const TPersistent&)> Stored;

    std::function<std::int64_t(const TPersistent&)> GetOrdinal;
    std::function<void(TPersistent&, std::int64_t)> SetOrdinal;
    std::function<std::string(const TPersistent&)> GetString;
    std::function<void(TPersistent&, const std::string&)> SetString;
    TEventKind EventKind = TEventKind::Notify;
    std::function<TAnyEvent(const TPersistent&)> GetEvent;
    std::function<void(TPersistent&, const TAnyEvent&)> SetEvent;
    // Object: a sub-object (Font) whose own properties are written as Font.Name and so on.
    std::function<TPersistent*(TPersistent&)> GetObject;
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
    std::function<TComponent*(TComponent* owner)> Create;
    // Published in declaration order; an entry named like an inherited one
    // replaces it in place (a changed default, say).
    std::vector<TPropertyInfo> Properties;
    std::vector<TPublishedMethod> Methods;
    std::vector<TPublishedField> Fields;

    bool InheritsFrom(const TClassInfo& other) const;
    // All published properties, inherited ones first, overrides in place.
    std::vector<const TPropertyInfo*> AllProperties() const;
    const TPropertyInfo* FindProperty(const std::string& name) const;
    const TPublishedMethod* FindMethod(const std::string& name) const;
    const TPublishedMethod* FindMethodName(const TAnyMethod& method) const;
    const TPublishedField* FindField(const std::string& name) const;
};

// The class registry used by the layout reader.
void RegisterClass(const TClassInfo& info);
const TClassInfo* FindClass(const std::string& name);

// Builders for the common property shapes. C is the class that publishes the property.
template <class C>
TPropertyInfo IntegerProperty(std::string name, std::function<std::int64_t(const C&)> get,
    std::function<void(C&, std::int64_t)> set, std::optional<std::int64_t> defaultValue = std::nullopt)
{
    TPropertyInfo info;
    info.Name = std::move(name);
    info.Kind = TPropertyKind::Integer;
    info.Default = defaultValue;
    info.GetOrdinal = [get](const TPersistent& o) { return get(static_cast<const C&>(o)); };
    info.SetOrdinal = [set](TPersistent& o, std::int64_t v) { set(static_cast<C&>(o), v); };
    return info;
}

template <class C>
TPropertyInfo BooleanProperty(std::string name, std::function<bool(const C&)> get, std::function<void(C&, bool)> set,
    std::optional<bool> defaultValue = std::nullopt)
{
    TPropertyInfo info;
    info.Name = std::move(name);
    info.Kind = TPropertyKind::Boolean;
    info.ValueNames = { "False", "True" };
    info.MinValue = 0;
    info.MaxValue = 1;
    if (defaultValue)
        info.Default = *defaultValue ? 1 : 0;
    info.GetOrdinal = [get](const TPersistent& o) { return get(static_cast<const C&>(o)) ? 1 : 0; };
    info.SetOrdinal = [set](TPersistent& o, std::int64_t v) { set(static_cast<C&>(o), v != 0); };
    return info;
}

template <class C, class E>
TPropertyInfo EnumProperty(std::string name, std::vector<std::string> names, std::function<E(const C&)> get,
    std::function<void(C&, E)> set, std::optional<E> defaultValue = std::nullopt)
{
    TPropertyInfo info;
    info.Name = std::move(name);
    info.Kind = TPropertyKind::Enumeration;
    info.MinValue = 0;
    info.MaxValue = static_cast<std::int64_t>(names.size()) - 1;
    info.ValueNames = std::move(names);
    if (defaultValue)
        info.Default = static_cast<std::int64_t>(*defaultValue);
    info.GetOrdinal = [get](const TPersistent& o) { return static_cast<std::int64_t>(get(static_cast<const C&>(o))); };
    info.SetOrdinal = [set](TPersistent& o, std::int64_t v) { set(static_cast<C&>(o), static_cast<E>(v)); };
    return info;
}

template <class C>
TPropertyInfo StringProperty(std::string name, std::function<std::string(const C&)> get,
    std::function<void(C&, const std::string&)> set)
{
    TPropertyInfo info;
    info.Name = std::move(name);
    info.Kind = TPropertyKind::String;
    info.GetString = [get](const TPersistent& o) { return get(static_cast<const C&>(o)); };
    info.SetString = [set](TPersistent& o, const std::string& v) { set(static_cast<C&>(o), v); };
    // An empty string is the implied default of every string property.
    info.Stored = [get](const TPersistent& o) { return !get(static_cast<const C&>(o)).empty(); };
    return info;
}

// A set property: bit n of the ordinal stands for names[n].
template <class C>
TPropertyInfo SetProperty(std::string name, std::vector<std::string> names,
    std::function<std::int64_t(const C&)> get, std::function<void(C&, std::int64_t)> set)
{
    TPropertyInfo info;
    info.Name = std::move(name);
    info.Kind = TPropertyKind::Set;
    info.MinValue = 0;
    info.MaxValue = (std::int64_t { 1 } << names.size()) - 1;
    info.ValueNames = std::move(names);
    info.GetOrdinal = [get](const TPersistent& o) { return get(static_cast<const C&>(o)); };
    info.SetOrdinal = [set](TPersistent& o, std::int64_t v) { set(static_cast<C&>(o), v); };
    return info;
}

namespace detail {
template <class Event>
constexpr TEventKind EventKindFor();
template <>
constexpr TEventKind EventKindFor<TNotifyEvent>() { return TEventKind::Notify; }
template <>
constexpr TEventKind EventKindFor<TKeyEvent>() { return TEventKind::Key; }
template <>
constexpr TEventKind EventKindFor<TIdleEvent>() { return TEventKind::Idle; }
}

// An event property stored in the member `field` of C (a plain field or a reference to one).
template <class C, class Event>
TPropertyInfo EventProperty(std::string name, std::function<Event&(C&)> field)
{
    TPropertyInfo info;
    info.Name = std::move(name);
    info.Kind = TPropertyKind::Event;
    info.EventKind = detail::EventKindFor<Event>();
    info.GetEvent = [field](const TPersistent& o) {
        const Event& e = field(const_cast<C&>(static_cast<const C&>(o)));
        TAnyEvent any;
        if (e) {
            any.Object = e.Object();
            any.Method = TAnyMethod(e.Method());
        }
        return any;
    };
    info.SetEvent = [field](TPersistent& o, const TAnyEvent& any) {
        Event& e = field(static_cast<C&>(o));
        if (!any.Assigned()) {
            e = Event();
            return;
        }
        e = Event(any.Object, std::get<typename Event::TMethod>(*any.Method));
    };
    info.Stored = [field](const TPersistent& o) { return static_cast<bool>(field(const_cast<C&>(static_cast<const C&>(o)))); };
    return info;
}

template <class C>
TPropertyInfo ObjectProperty(std::string name, std::function<TPersistent*(C&)> get,
    std::function<bool(const C&)> stored = nullptr)
{
    TPropertyInfo info;
    info.Name = std::move(name);
    info.Kind = TPropertyKind::Object;
    info.GetObject = [get](TPersistent& o) { return get(static_cast<C&>(o)); };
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
