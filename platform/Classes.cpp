/*
 * Keeps the ownership tree: an owner holds plain pointers to its components, each of which points
 * back at it, and insertion and removal change both sides together. Deleting a component first
 * marks it and everything below it as Destroying, then runs the destructor, which deletes the
 * owned components and leaves the owner's list. Notification tells an owner of each departure
 * while the pointer is still valid.
 */
#include "Classes.h"

#include "Messages.h"

#include <algorithm>
#include <cctype>

const TClassInfo& TPersistent::StaticClassInfo()
{
    // Built on first use, so other static objects can refer to it whatever order the source files
    // are initialised in.
    static const TClassInfo info { "TPersistent", nullptr, nullptr, {}, {}, {} };
    return info;
}

const TClassInfo& TPersistent::ClassInfo() const { return StaticClassInfo(); }

bool IsValidIdent(const std::string& name)
{
    // The casts matter: the character functions are undefined for negative char values, which
    // UTF-8 bytes can be.
    if (name.empty() || !(std::isalpha(static_cast<unsigned char>(name[0])) || name[0] == '_'))
        return false;
    return std::all_of(name.begin(), name.end(),
        [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

TComponent::TComponent(TComponent* owner)
{
    if (owner)
        owner->InsertComponent(this);
}

void TComponent::operator delete(TComponent* component, std::destroying_delete_t)
{
    // The storage starts at the most derived object, not necessarily here.
    void* storage = dynamic_cast<void*>(component);
    // A destroying delete runs no destructor by itself, so this function calls the hook, then the
    // destructor, and releases the storage last.
    component->BeforeDestruction();
    component->~TComponent();
    ::operator delete(storage);
}

void TComponent::BeforeDestruction() { Destroying(); }

void TComponent::Destroying()
{
    // The flag is set before going down, so a component reached a second time stops here.
    if (HasState(TComponentStateFlag::Destroying))
        return;
    SetState(TComponentStateFlag::Destroying, true);
    for (TComponent* c : FComponents)
        c->Destroying();
}

TComponent::~TComponent()
{
    // A component on the stack never passes through delete, so the flag may not be set yet.
    SetState(TComponentStateFlag::Destroying, true);
    DestroyComponents();
    if (FOwner)
        FOwner->RemoveComponent(this);
}

// The name is stored in the object's header line, not as a property.
DEFINE_CLASS_INFO(TComponent, TPersistent)

TComponent* TComponent::FindComponent(const std::string& name) const
{
    // Unnamed components all have an empty name, so a search for it would give an arbitrary one.
    if (name.empty())
        return nullptr;
    for (TComponent* c : FComponents)
        if (c->FName == name)
            return c;
    return nullptr;
}

void TComponent::SetName(const std::string& name)
{
    // Without this early return a component given its present name would find itself as the
    // duplicate.
    if (name == FName)
        return;
    if (!name.empty() && !IsValidIdent(name))
        throw EInvalidOperation(LayerMessage(TMessageId::InvalidComponentName, name));
    if (FOwner && FOwner->FindComponent(name))
        throw EInvalidOperation(LayerMessage(TMessageId::DuplicateComponentName, name));
    FName = name;
}

void TComponent::SetState(TComponentStateFlag flag, bool on)
{
    if (on)
        FComponentState |= static_cast<std::uint8_t>(flag);
    else
        FComponentState &= static_cast<std::uint8_t>(~static_cast<std::uint8_t>(flag));
}

void TComponent::SetDesigning(bool designing)
{
    SetState(TComponentStateFlag::Designing, designing);
    for (TComponent* c : FComponents)
        c->SetDesigning(designing);
}

void TComponent::InsertComponent(TComponent* component)
{
    // Leaving the old owner first keeps a component in one list only, so it is never deleted
    // twice.
    if (component->FOwner)
        component->FOwner->RemoveComponent(component);
    FComponents.push_back(component);
    component->FOwner = this;
}

void TComponent::RemoveComponent(TComponent* component)
{
    auto it = std::find(FComponents.begin(), FComponents.end(), component);
    if (it == FComponents.end())
        return;
    FComponents.erase(it);
    component->FOwner = nullptr;
    Notification(component, true);
}

void TComponent::DestroyComponents()
{
    // Take each one out of the list before deleting it, so that its own
    // destructor finds nothing of ours to remove and the list stays valid.
    while (!FComponents.empty()) {
        TComponent* last = FComponents.back();
        FComponents.pop_back();
        last->FOwner = nullptr;
        // Sent before the delete, so the receiver may still look at the component while dropping
        // its references.
        Notification(last, true);
        delete last;
    }
}

void TComponent::Loaded() { SetState(TComponentStateFlag::Loading, false); }

void TComponent::Notification(TComponent* component, bool removing)
{
    (void)component;
    (void)removing;
}
