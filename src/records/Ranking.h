#pragma once
#include "records/Store.h"

#include <cstddef>
#include <vector>

namespace records::detail {

// Lays out a listing of `count` entries for a player at `position` (0: not in the table), the same for every
// backend. `fetch(limit, offset, out)` appends names and scores of the entries ranked offset + 1 to offset + limit
// (fewer at the end of the table) and answers false when the storage failed.
template <typename Fetch>
bool LayOut(int position, int count, Listing& listing, Fetch&& fetch) {
    listing = {};
    if (count <= 0) return true;
    const auto number = [](std::vector<Entry>& entries, std::size_t from, int first) {
        for (std::size_t i = from; i < entries.size(); ++i) entries[i].position = first + static_cast<int>(i - from);
    };
    if (position <= count) {
        if (!fetch(count, 0, listing.entries)) return false;
        number(listing.entries, 0, 1);
        return true;
    }
    // The top half, then a window with the player in its middle; position > count keeps the two apart.
    const int top = count / 2;
    const int window = count - top;
    int start = position - window / 2;
    std::vector<Entry> around;
    if (!fetch(window, start - 1, around)) return false;
    if (static_cast<int>(around.size()) < window) {
        // Near the bottom: the window ends with the last entry.
        const int last = start - 1 + static_cast<int>(around.size());
        start = last - window + 1;
        around.clear();
        if (!fetch(window, start - 1, around)) return false;
    }
    if (!fetch(top, 0, listing.entries)) return false;
    number(listing.entries, 0, 1);
    const std::size_t from = listing.entries.size();
    listing.entries.insert(listing.entries.end(), around.begin(), around.end());
    number(listing.entries, from, start);
    listing.combined = true;
    return true;
}

}  // namespace records::detail
