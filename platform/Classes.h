/// \file
/// Persistent objects and components: ownership, names and component state.
#pragma once

#include "Events.h"
#include "TypeInfo.h"

#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <vector>

/// An object whose class publishes a description (its properties and
/// events, by name) for stored layouts; fonts and components are ones.
class TPersistent : public TObject {
public:
    /// The published description of the most derived class.
    virtual const TClassInfo& ClassInfo() const;
    /// The description of TPersistent itself: no parent class, nothing published.
    static const TClassInfo& StaticClassInfo();
};

/// One bit of a component's state (TComponent::HasState); they combine.
enum class TComponentStateFlag : std::uint8_t {
    Loading = 1, ///< Its layout is being read; cleared by Loaded.
    Reading = 2, ///< Its properties are being read from a layout right now.
    Designing = 4, ///< Edited in a form designer (TComponent::SetDesigning).
    Destroying = 8, ///< Being deleted; set before any destructor runs.
};

/// A named object with an owner. An owner destroys what it owns. A
/// component destroyed before its owner takes itself out of the owner's
/// list first.
class TComponent : public TPersistent {
public:
    /// A component owned by owner, added last to its list; null: no owner,
    /// and whoever made it deletes it.
    explicit TComponent(TComponent* owner);
    ~TComponent() override;

    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    /// Every delete of a component (by its owner, by hand, by a smart
    /// pointer) calls BeforeDestruction while the object is still whole, so
    /// that handlers which are members of the most derived class may run.
    void operator delete(TComponent* component, std::destroying_delete_t);
    /// The allocation the destroying delete pairs with: the global operator new.
    static void* operator new(std::size_t size) { return ::operator new(size); }
    /// The release of a component whose constructor threw (a destroying
    /// delete cannot release an unmade object).
    static void operator delete(void* storage) { ::operator delete(storage); }

    /// The component that destroys this one; null for none.
    TComponent* Owner() const { return FOwner; }
    /// The owned components, in the order they were inserted.
    const std::vector<TComponent*>& Components() const { return FComponents; }
    /// The number of owned components.
    int ComponentCount() const { return static_cast<int>(FComponents.size()); }
    /// The owned component of that name (case-sensitive); null if there is
    /// none or the name is empty.
    TComponent* FindComponent(const std::string& name) const;

    /// The component's name; empty until one is set.
    const std::string& Name() const { return FName; }
    /// Names are identifiers and unique among the components of one owner;
    /// empty is allowed. Raises EInvalidOperation for a name that is not an
    /// identifier or that another component of the owner has.
    virtual void SetName(const std::string& name);

    /// Whether the state bit is set.
    bool HasState(TComponentStateFlag flag) const { return (FComponentState & static_cast<std::uint8_t>(flag)) != 0; }
    /// Sets (on) or clears one state bit of this component only.
    void SetState(TComponentStateFlag flag, bool on);
    /// True while the component is being edited in a form designer; a host or test sets it.
    bool IsDesigning() const { return HasState(TComponentStateFlag::Designing); }
    /// Sets or clears Designing here and in every owned component, down the tree.
    void SetDesigning(bool designing);

    /// Makes this the component's owner, taking it from its previous owner
    /// first; it goes last in the list.
    void InsertComponent(TComponent* component);
    /// Takes the component out of the list (it then has no owner) and calls
    /// Notification; one this does not own is ignored.
    void RemoveComponent(TComponent* component);
    /// Destroys every owned component, the last inserted first.
    void DestroyComponents();

    /// Called once a layout has been read completely; clears Loading.
    virtual void Loaded();
    /// Called by delete before any destructor runs: Destroying.
    virtual void BeforeDestruction();

    /// The class's published properties and events, by name, for layouts.
    DECLARE_CLASS_INFO();

protected:
    /// Called on the owner when an owned component leaves its list (taken
    /// out or destroyed; removing is then true), so references to it can be
    /// dropped. Does nothing here.
    virtual void Notification(TComponent* component, bool removing);
    /// Sets Destroying here and in everything that goes with this component,
    /// while all of it is still whole.
    virtual void Destroying();

private:
    TComponent* FOwner = nullptr;
    std::vector<TComponent*> FComponents;
    std::string FName;
    std::uint8_t FComponentState = 0;
};

/// Whether name is an identifier: a letter or '_', then letters, digits or
/// '_' (ASCII); false for empty.
bool IsValidIdent(const std::string& name);
