#include "calc/side_table.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <stdexcept>
#include <string>
#include <utility>

#include "core/bit_copy.h"

namespace wheelfit {
namespace {

bool usableTeeth(float teeth) {
    return std::isfinite(teeth) && teeth != 0;
}

// Sides of equal products in the order of their groups, so that a table
// stands in one order however it was made.
bool beforeInOrder(const SideTable::Side& x, const SideTable::Side& y) {
    if (x.product != y.product) return x.product < y.product;
    return x.groups < y.groups;
}

// Sorts sides by product, those of equal products kept in the order given:
// by the product's bits, which order as the number does for every double of
// 0 or more, eleven bits a pass from the lowest (stable), a pass whose digit
// every side shares left out. The stock's sides number up to some 170000, a
// sort by comparison cost several times as much.
void sortByProduct(std::vector<SideTable::Side>& sides) {
    constexpr int kDigitBits = 11;
    constexpr std::size_t kDigits = std::size_t{1} << kDigitBits;
    constexpr int kPasses = (64 + kDigitBits - 1) / kDigitBits;
    auto keyOf = [](const SideTable::Side& s) { return bitCopy<std::uint64_t>(s.product); };
    auto digitOf = [](std::uint64_t key, int pass) {
        return static_cast<std::size_t>((key >> (pass * kDigitBits)) & (kDigits - 1));
    };
    std::vector<std::size_t> counts(kPasses * kDigits, 0);
    for (const SideTable::Side& s : sides) {
        const std::uint64_t key = keyOf(s);
        for (int pass = 0; pass < kPasses; ++pass) ++counts[pass * kDigits + digitOf(key, pass)];
    }
    std::vector<SideTable::Side> into(sides.size());
    for (int pass = 0; pass < kPasses; ++pass) {
        std::size_t* count = counts.data() + pass * kDigits;
        if (std::find(count, count + kDigits, sides.size()) != count + kDigits) continue;
        std::size_t at = 0;
        for (std::size_t d = 0; d < kDigits; ++d) at += std::exchange(count[d], at);
        for (const SideTable::Side& s : sides) into[count[digitOf(keyOf(s), pass)]++] = s;
        sides.swap(into);
    }
}

int countIn(const SideTable::Side& s, int g) {
    return static_cast<int>(std::count(s.groups.begin(), s.groups.begin() + s.size, g));
}

}  // namespace

void SideTable::placeWheels(std::span<const float> teeth, int most) {
    if (teeth.size() > static_cast<std::size_t>(most))
        throw std::invalid_argument("a stock holds at most " + std::to_string(most) + " wheels");
    teeth_.assign(teeth.begin(), teeth.end());
    std::vector<float> distinct;
    for (float t : teeth_)
        if (usableTeeth(t)) distinct.push_back(t);
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    groups_.assign(distinct.size(), Group{});
    for (std::size_t g = 0; g < distinct.size(); ++g) {
        groups_[g].teeth = distinct[g];
        groups_[g].magnitude = std::fabs(distinct[g]);
        groups_[g].sign = distinct[g] < 0 ? 1 : 0;
    }
    firstPositive_ = static_cast<int>(std::upper_bound(distinct.begin(), distinct.end(), 0.0f) -
                                      distinct.begin());
    groupAt_.assign(teeth_.size(), -1);
    for (int p = 0; p < positions(); ++p) {
        const float t = this->teeth(p);
        if (!usableTeeth(t)) {
            (std::isfinite(t) ? zeros_ : unusable_).insert(p);
            continue;
        }
        usable_.insert(p);
        const int g = static_cast<int>(std::lower_bound(distinct.begin(), distinct.end(), t) -
                                       distinct.begin());
        Group& group = groups_[static_cast<std::size_t>(g)];
        ++group.count;
        group.positions.insert(p);
        group.places.push_back(p);
        groupAt_[static_cast<std::size_t>(p)] = g;
    }
}

double SideTable::productOf(const Side& s) const {
    double product = 1;
    for (int i = 0; i < s.size; ++i) product *= static_cast<double>(group(s.groups[i]).magnitude);
    return product;
}

// The sides of `size` wheels holding more of a fresh group than `baseCount`
// gives it, each made once, from the side one wheel smaller without one
// wheel of the lowest such group; ascending by product. (The smaller sides
// are made whole: for the largest sides that costs a small share.)
std::vector<SideTable::Side> SideTable::sidesHolding(int size, const std::vector<int>& fresh,
                                                     const std::vector<int>& baseCount) const {
    std::vector<Side> made;
    const std::vector<Side> smaller = size == 1 ? std::vector<Side>{Side{}} : everySide(size - 1);
    auto beyondBase = [&](const Side& s, int g) {
        return countIn(s, g) > baseCount[static_cast<std::size_t>(g)];
    };
    for (const Side& from : smaller) {
        for (int a : fresh) {
            Side s;
            s.size = static_cast<std::uint8_t>(size);
            int n = 0;
            bool placed = false;
            for (int i = 0; i < size - 1; ++i) {
                if (!placed && from.groups[i] > a) {
                    s.groups[n++] = static_cast<std::uint8_t>(a);
                    placed = true;
                }
                s.groups[n++] = from.groups[i];
            }
            if (!placed) s.groups[n++] = static_cast<std::uint8_t>(a);
            if (countIn(s, a) > group(a).count || !beyondBase(s, a)) continue;
            if (std::any_of(fresh.begin(), fresh.end(),
                            [&](int b) { return b < a && beyondBase(s, b); }))
                continue;
            for (int i = 0; i < size; ++i)
                s.sign ^= static_cast<std::uint8_t>(group(s.groups[i]).sign);
            s.product = productOf(s);
            made.push_back(s);
        }
    }
    std::sort(made.begin(), made.end(), beforeInOrder);
    return made;
}

// Every side of `size` wheels, by product. Made in lexicographic order of
// groups and sorted, so that sides of equal products always stand in one
// order, whichever way the table was made.
std::vector<SideTable::Side> SideTable::everySide(int size) const {
    const int count = groupCount();
    std::vector<Side> out;
    // At most every multiset of `size` groups.
    std::size_t most = 1;
    for (int i = 0; i < size; ++i)
        most = most * static_cast<std::size_t>(count + i) / static_cast<std::size_t>(i + 1);
    out.reserve(most);
    auto push = [&](double product, int sign, std::array<int, kMostSideWheels> at) {
        Side s;
        s.product = product;
        s.size = static_cast<std::uint8_t>(size);
        s.sign = static_cast<std::uint8_t>(sign);
        for (int i = 0; i < size; ++i)
            s.groups[static_cast<std::size_t>(i)] =
                static_cast<std::uint8_t>(at[static_cast<std::size_t>(i)]);
        out.push_back(s);
    };
    for (int a = 0; a < count; ++a) {
        const Group& ga = group(a);
        const double pa = static_cast<double>(ga.magnitude);
        if (size == 1) {
            push(pa, ga.sign, {a, 0, 0});
            continue;
        }
        for (int b = a; b < count; ++b) {
            const Group& gb = group(b);
            if (b == a && ga.count < 2) continue;
            const double pb = pa * static_cast<double>(gb.magnitude);
            if (size == 2) {
                push(pb, ga.sign ^ gb.sign, {a, b, 0});
                continue;
            }
            for (int c = b; c < count; ++c) {
                const Group& gc = group(c);
                const int wanted = 1 + (c == b ? 1 : 0) + (c == a ? 1 : 0);
                if (wanted > gc.count) continue;
                push(pb * static_cast<double>(gc.magnitude), ga.sign ^ gb.sign ^ gc.sign,
                     {a, b, c});
            }
        }
    }
    sortByProduct(out);
    return out;
}

SideTable::SideTable(std::span<const float> teeth, int largestSide) : largestSide_(largestSide) {
    if (largestSide < 1 || largestSide > kMostSideWheels)
        throw std::invalid_argument("a side holds one to three wheels");
    placeWheels(teeth, kMostTableWheels);
    for (int size = 1; size <= largestSide_; ++size)
        sides_[static_cast<std::size_t>(size - 1)] = everySide(size);
}

SideTable::SideTable(const SideTable& base, std::span<const float> added)
    : largestSide_(base.largestSide_) {
    std::vector<float> teeth = base.teeth_;
    teeth.insert(teeth.end(), added.begin(), added.end());
    placeWheels(teeth, kMostExtendedWheels);
    std::vector<std::uint8_t> renumbered(base.groups_.size());
    std::vector<int> baseCount(groups_.size(), 0);
    for (std::size_t g = 0; g < base.groups_.size(); ++g) {
        const int to = groupAt(base.group(static_cast<int>(g)).places.front());
        renumbered[g] = static_cast<std::uint8_t>(to);
        baseCount[static_cast<std::size_t>(to)] = base.groups_[g].count;
    }
    std::vector<int> fresh;
    for (int g = 0; g < groupCount(); ++g)
        if (group(g).count > baseCount[static_cast<std::size_t>(g)]) fresh.push_back(g);
    for (int size = 1; size <= largestSide_; ++size) {
        const std::vector<Side>& kept = base.sides(size);
        std::vector<Side> renamed;
        renamed.reserve(kept.size());
        for (Side s : kept) {
            for (int i = 0; i < size; ++i) s.groups[i] = renumbered[s.groups[i]];
            renamed.push_back(s);
        }
        const std::vector<Side> made = sidesHolding(size, fresh, baseCount);
        std::vector<Side>& out = sides_[static_cast<std::size_t>(size - 1)];
        out.reserve(renamed.size() + made.size());
        std::merge(renamed.begin(), renamed.end(), made.begin(), made.end(),
                   std::back_inserter(out), beforeInOrder);
    }
}

}  // namespace wheelfit
