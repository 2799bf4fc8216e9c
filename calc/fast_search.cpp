// PLACEHOLDER until the fast search is built: never applicable.
#include "calc/train_search.h"

namespace wheelfit {

std::optional<SearchOutcome> fastSearch(const GearStock&, float, const SearchValues&) {
    return std::nullopt;
}

}  // namespace wheelfit
