#include "TypeInfo.h"

#include <map>

bool TClassInfo::InheritsFrom(const TClassInfo& other) const
{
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

const TPropertyInfo* TClassInfo::FindProperty(const std::string& name) const
{
    return FindInLineage(this, &TClassInfo::Properties, [&](const TPropertyInfo& p) { return p.Name == name; });
}

const TPublishedMethod* TClassInfo::FindMethod(const std::string& name) const
{
    return FindInLineage(this, &TClassInfo::Methods, [&](const TPublishedMethod& m) { return m.Name == name; });
}

const TPublishedMethod* TClassInfo::FindMethodName(const TAnyMethod& method) const
{
    return FindInLineage(this, &TClassInfo::Methods, [&](const TPublishedMethod& m) { return m.Method == method; });
}

const TPublishedField* TClassInfo::FindField(const std::string& name) const
{
    return FindInLineage(this, &TClassInfo::Fields, [&](const TPublishedField& f) { return f.Name == name; });
}

namespace {
std::map<std::string, const TClassInfo*>& Registry()
{
    static std::map<std::string, const TClassInfo*> registry;
    return registry;
}
}

void RegisterComponentClass(const TClassInfo& info) { Registry()[info.Name] = &info; }

const TClassInfo* FindClass(const std::string& name)
{
    auto it = Registry().find(name);
    return it == Registry().end() ? nullptr : it->second;
}
