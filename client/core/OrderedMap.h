/*
 * Entries sit in a vector in insertion order, and a hash index maps each key to its position
 * there. Every change must keep both in step. Lookups go through the index, while enumeration
 * walks the vector. Adding or erasing can invalidate iterators and references to values.
 */
#pragma once
// A dictionary that enumerates in insertion order (a key removed and added again goes last).
// Used where screens list entries in the order the server sent them.
#include <cstddef>
#include <stdexcept>
#include <unordered_map>
#include <utility>
#include <vector>

namespace finshot {

template <class K, class V>
class OrderedMap {
public:
    using value_type = std::pair<K, V>;
    using iterator = typename std::vector<value_type>::iterator;
    using const_iterator = typename std::vector<value_type>::const_iterator;

    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    // The pair's key is writable through this iterator but must not be changed, since the index
    // would still hold the old one.
    iterator begin() { return entries_.begin(); }
    iterator end() { return entries_.end(); }
    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }

    iterator find(const K& key) {
        auto it = index_.find(key);
        return it == index_.end() ? entries_.end() : entries_.begin() + static_cast<std::ptrdiff_t>(it->second);
    }
    const_iterator find(const K& key) const {
        auto it = index_.find(key);
        return it == index_.end() ? entries_.end() : entries_.begin() + static_cast<std::ptrdiff_t>(it->second);
    }
    std::size_t count(const K& key) const { return index_.count(key); }
    bool contains(const K& key) const { return index_.count(key) != 0; }

    V& at(const K& key) {
        auto it = find(key);
        if (it == end()) throw std::out_of_range("key not found");
        return it->second;
    }
    const V& at(const K& key) const {
        auto it = find(key);
        if (it == end()) throw std::out_of_range("key not found");
        return it->second;
    }
    V& operator[](const K& key) {
        auto it = find(key);
        if (it != end()) return it->second;
        // A missing key is added at the end with a default value, so even a read through [] can
        // grow the map.
        return emplace(key, V{}).first->second;
    }

    std::pair<iterator, bool> emplace(const K& key, V value) {
        auto it = find(key);
        // An existing entry keeps its value and its place.
        if (it != end()) return {it, false};
        // The size before the append is the position the new entry will get.
        index_.emplace(key, entries_.size());
        entries_.emplace_back(key, std::move(value));
        return {entries_.end() - 1, true};
    }
    std::size_t erase(const K& key) {
        auto it = index_.find(key);
        if (it == index_.end()) return 0;
        // Copied out because erasing the index entry invalidates the iterator.
        const std::size_t at = it->second;
        index_.erase(it);
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(at));
        // Entries behind the gap have moved down by one: after erasing position 1 of 4, positions
        // 2 and 3 become 1 and 2. This makes erase linear in the map's size.
        for (auto& [k, i] : index_)
            if (i > at) --i;
        return 1;
    }
    void clear() {
        entries_.clear();
        index_.clear();
    }

private:
    std::vector<value_type> entries_;
    std::unordered_map<K, std::size_t> index_;
};

}  // namespace finshot
