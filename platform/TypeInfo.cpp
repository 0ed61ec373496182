/*
 * Answers lookups on class descriptions and keeps the registry of classes by name. Lookups climb
 * the Parent chain from the class itself, so the nearest declaration wins, while AllProperties
 * starts from the oldest ancestor and works down. Case is ignored through SameName in lineage
 * lookups and through TNameLess in the registry, and the two must fold letters alike.
 */
#include "TypeInfo.h"

#include <algorithm>
#include <cctype>
#include <map>

bool TClassInfo::InheritsFrom(const TClassInfo& other) const
{
    // Descriptions are compared by address, and a class counts as inheriting from itself.
    for (const TClassInfo* c = this; c; c = c->Parent)
        if (c == &other)
            return true;
    return false;
}

std::vector<const TPropertyInfo*> TClassInfo::AllProperties() const
{
    std::vector<const TPropertyInfo*> all = Parent ? Parent->AllProperties() : std::vector<const TPropertyInfo*> {};
    for (const TPropertyInfo& own : Properties) {
        bool replaced = false;
        for (const TPropertyInfo*& inherited : all)
            if (inherited->Name == own.Name) {
                // The loop variable refers to the vector's slot, so this swaps the entry in place:
                // inherited A, B with own B, C gives A, own B, C.
                inherited = &own;
                replaced = true;
            }
        if (!replaced)
            all.push_back(&own);
    }
    return all;
}

namespace {
// The first entry of the list, in this class or the nearest ancestor, that matches.
template <class Entry, class Match>
const Entry* FindInLineage(const TClassInfo* info, std::vector<Entry> TClassInfo::*list, Match matches)
{
    for (const TClassInfo* c = info; c; c = c->Parent)
        for (const Entry& entry : c->*list)
            if (matches(entry))
                return &entry;
    return nullptr;
}
}

namespace {
// The entry named exactly so, else one whose name differs only in case:
// Onkeydown and OnKeyDown are two properties of one class.
template <class Entry>
const Entry* FindNamed(const TClassInfo* info, std::vector<Entry> TClassInfo::*list, const std::string& name)
{
    // The exact pass covers the whole lineage first, so an exact match in an ancestor beats a
    // nearer name differing in case.
    if (const Entry* exact = FindInLineage(info, list, [&](const Entry& e) { return e.Name == name; }))
        return exact;
    return FindInLineage(info, list, [&](const Entry& e) { return SameName(e.Name, name); });
}
}

bool SameName(std::string_view a, std::string_view b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

const TPropertyInfo* TClassInfo::FindProperty(const std::string& name) const
{
    return FindNamed(this, &TClassInfo::Properties, name);
}

const TPublishedMethod* TClassInfo::FindMethod(const std::string& name) const
{
    return FindNamed(this, &TClassInfo::Methods, name);
}

const TPublishedMethod* TClassInfo::FindMethodName(const TAnyMethod& method) const
{
    // Variants holding different alternatives compare unequal, so methods of different event types
    // never match.
    return FindInLineage(this, &TClassInfo::Methods, [&](const TPublishedMethod& m) { return m.Method == method; });
}

const TPublishedField* TClassInfo::FindField(const std::string& name) const
{
    return FindNamed(this, &TClassInfo::Fields, name);
}

namespace {
struct TNameLess {
    bool operator()(const std::string& a, const std::string& b) const
    {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
            return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
        });
    }
};

std::map<std::string, const TClassInfo*, TNameLess>& Registry()
{
    // Built on first use, so registrations run by static objects in other files find it ready
    // whatever the initialisation order.
    static std::map<std::string, const TClassInfo*, TNameLess> registry;
    return registry;
}
}

// The map keeps the address, so info must outlive it. A second class of the same name, in whatever
// case, replaces the first.
void RegisterComponentClass(const TClassInfo& info) { Registry()[info.Name] = &info; }

const TClassInfo* FindClass(const std::string& name)
{
    auto it = Registry().find(name);
    return it == Registry().end() ? nullptr : it->second;
}
