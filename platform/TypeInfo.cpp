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

const TPropertyInfo* TClassInfo::FindProperty(const std::string& name) const
{
    for (const TClassInfo* c = this; c; c = c->Parent)
        for (const TPropertyInfo& p : c->Properties)
            if (p.Name == name)
                return &p;
    return nullptr;
}

const TPublishedMethod* TClassInfo::FindMethod(const std::string& name) const
{
    for (const TClassInfo* c = this; c; c = c->Parent)
        for (const TPublishedMethod& m : c->Methods)
            if (m.Name == name)
                return &m;
    return nullptr;
}

const TPublishedMethod* TClassInfo::FindMethodName(const TAnyMethod& method) const
{
    for (const TClassInfo* c = this; c; c = c->Parent)
        for (const TPublishedMethod& m : c->Methods)
            if (m.Method == method)
                return &m;
    return nullptr;
}

const TPublishedField* TClassInfo::FindField(const std::string& name) const
{
    for (const TClassInfo* c = this; c; c = c->Parent)
        for (const TPublishedField& f : c->Fields)
            if (f.Name == name)
                return &f;
    return nullptr;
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
