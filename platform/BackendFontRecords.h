// The font records a backend keeps, one a request: a second OpenFont of the
// same request gives the same record, whichever backend keeps them.
#pragma once

#include "WindowSystem.h"

#include <algorithm>
#include <memory>
#include <vector>

// Found by TFontRequest's own equality; a request met for the first time
// gets a new record that holds it and nothing opened yet.
template <class TRecord>
TRecord* FontRecordFor(std::vector<std::unique_ptr<TRecord>>& records, const TFontRequest& request)
{
    auto it = std::find_if(records.begin(), records.end(), [&](const auto& f) { return f->Request == request; });
    if (it != records.end())
        return it->get();
    records.push_back(std::make_unique<TRecord>());
    records.back()->Request = request;
    return records.back().get();
}
