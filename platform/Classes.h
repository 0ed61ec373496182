// Persistent objects and components: ownership, names and component state.
#pragma once

#include "Events.h"
#include "TypeInfo.h"

#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <vector>

class TPersistent : public TObject {
public:
    // The published description of the most derived class.
    virtual const TClassInfo& ClassInfo() const;
    static const TClassInfo& StaticClassInfo();
};

enum class TComponentStateFlag : std::uint8_t { Loading = 1, Reading = 2, Designing = 4, Destroying = 8 };

// An owner destroys what it owns. A component destroyed before its owner
// takes itself out of the owner's list first.
class TComponent : public TPersistent {
public:
    explicit TComponent(TComponent* owner);
    ~TComponent() override;

    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    // Every delete of a component (by its owner, by hand, by a smart
    // pointer) calls BeforeDestruction while the object is still whole, so
    // that handlers which are members of the most derived class may run.
    void operator delete(TComponent* component, std::destroying_delete_t);
    // The allocation delete pairs with, and the release of a component whose
    // constructor threw (a destroying delete cannot release an unmade object).
    static void* operator new(std::size_t size) { return ::operator new(size); }
    static void operator delete(void* storage) { ::operator delete(storage); }

    TComponent* Owner() const { return FOwner; }
    const std::vector<TComponent*>& Components() const { return FComponents; }
    int ComponentCount() const { return static_cast<int>(FComponents.size()); }
    TComponent* FindComponent(const std::string& name) const;

    const std::string& Name() const { return FName; }
    // Names are identifiers and unique among the components of one owner.
    virtual void SetName(const std::string& name);

    bool HasState(TComponentStateFlag flag) const { return (FComponentState & static_cast<std::uint8_t>(flag)) != 0; }
    void SetState(TComponentStateFlag flag, bool on);
    // True while the component is being edited in a form designer; a host or test sets it.
    bool IsDesigning() const { return HasState(TComponentStateFlag::Designing); }
    void SetDesigning(bool designing);

    void InsertComponent(TComponent* component);
    void RemoveComponent(TComponent* component);
    // Destroys every owned component, the last inserted first.
    void DestroyComponents();

    // Called once a layout has been read completely.
    virtual void Loaded();
    // Called by delete before any destructor runs: Destroying.
    virtual void BeforeDestruction();

    DECLARE_CLASS_INFO();

protected:
    // Sent to the owner (and its owner's components) when a component goes,
    // so references to it can be dropped.
    virtual void Notification(TComponent* component, bool removing);
    // Sets Destroying here and in everything that goes with this component,
    // while all of it is still whole.
    virtual void Destroying();

private:
    TComponent* FOwner = nullptr;
    std::vector<TComponent*> FComponents;
    std::string FName;
    std::uint8_t FComponentState = 0;
};

bool IsValidIdent(const std::string& name);
