/*
 * Changes go through the three ...WithNotification methods or Clear, which alter the shared map
 * first and then call Raise; Set, Add and Remove are thin forms of them. Handlers therefore see
 * the new state when they read the sender, and learn the old values from the change record. The
 * map itself is held by shared pointer, so several holders can look at the same data, but only
 * changes made through this wrapper raise its event.
 */
#pragma once
// A dictionary that reports additions, replacements, removals and clears, each raised after
// the wrapped dictionary has changed, with this dictionary as sender. Reads pass straight
// through without notification.
#include "engine/core/Event.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <unordered_map>
#include <utility>
#include <vector>

namespace finshot {

enum class DictionaryChangeAction : std::int32_t { Add = 0, Remove = 1, Replace = 2, Reset = 4 };

// The items are copies, so they stay correct after the dictionary has moved on. Reset carries
// neither.
template <class K, class V>
struct DictionaryChange {
    DictionaryChangeAction Action = DictionaryChangeAction::Reset;
    std::optional<std::pair<K, V>> NewItem;  // Add, Replace
    std::optional<std::pair<K, V>> OldItem;  // Remove, Replace
};

// Map can be another type with the same basic operations, such as OrderedMap where enumeration
// order matters.
template <class K, class V, class Map = std::unordered_map<K, V>>
class ObservableDictionary {
public:
    using Pair = std::pair<K, V>;
    using Change = DictionaryChange<K, V>;
    using ChangedEvent = engine::Event<const ObservableDictionary&, const Change&>;

    ObservableDictionary() : ObservableDictionary(std::make_shared<Map>()) {}
    // Wraps the given dictionary; changes made through this one show in it.
    explicit ObservableDictionary(std::shared_ptr<Map> wrapped) : dictionary(std::move(wrapped)) {
        // A null pointer is replaced by an empty map, because the methods dereference it
        // unchecked.
        if (!dictionary) dictionary = std::make_shared<Map>();
        CollectionChanged.Add([](const ObservableDictionary&, const Change&) {});
    }
    ObservableDictionary(const ObservableDictionary&) = delete;
    ObservableDictionary& operator=(const ObservableDictionary&) = delete;

    // A missing key throws std::out_of_range, as the wrapped dictionary does.
    const V& Get(const K& key) const { return dictionary->at(key); }
    void Set(const K& key, V value) { UpdateWithNotification(key, std::move(value)); }

    void UpdateWithNotification(const K& key, V value) {
        auto it = dictionary->find(key);
        if (it == dictionary->end()) {
            AddWithNotification(key, std::move(value));
            return;
        }
        // The old value is moved out before the slot is overwritten, so it can still be reported.
        V old = std::move(it->second);
        it->second = value;
        // Values are not compared, so storing an equal value raises Replace as well.
        Raise({DictionaryChangeAction::Replace, Pair{key, std::move(value)}, Pair{key, std::move(old)}});
    }
    // False, with nothing raised, when the key is already there.
    bool AddWithNotification(const K& key, V value) {
        // The value is copied into the map because the event still needs it; emplace leaves an
        // existing entry untouched.
        if (!dictionary->emplace(key, value).second) return false;
        Raise({DictionaryChangeAction::Add, Pair{key, std::move(value)}, std::nullopt});
        return true;
    }
    bool RemoveWithNotification(const K& key) {
        auto it = dictionary->find(key);
        if (it == dictionary->end()) return false;
        // Taken out before the erase, which destroys the entry.
        V removed = std::move(it->second);
        if (dictionary->erase(key) == 0) return false;
        Raise({DictionaryChangeAction::Remove, std::nullopt, Pair{key, std::move(removed)}});
        return true;
    }

    bool Add(const K& key, V value) { return AddWithNotification(key, std::move(value)); }
    bool Add(const Pair& pair) { return AddWithNotification(pair.first, pair.second); }
    bool Remove(const K& key) { return RemoveWithNotification(key); }
    // The pair's value is not compared.
    bool Remove(const Pair& pair) { return RemoveWithNotification(pair.first); }
    void Clear() {
        dictionary->clear();
        // Raised even when the dictionary was already empty.
        Raise({DictionaryChangeAction::Reset, std::nullopt, std::nullopt});
    }

    bool Contains(const Pair& pair) const {
        auto it = dictionary->find(pair.first);
        return it != dictionary->end() && it->second == pair.second;
    }
    bool ContainsKey(const K& key) const { return dictionary->find(key) != dictionary->end(); }
    bool TryGetValue(const K& key, V& value) const {
        auto it = dictionary->find(key);
        // On a missing key the caller's variable keeps its earlier content.
        if (it == dictionary->end()) return false;
        value = it->second;
        return true;
    }
    // Overwrites existing slots and never grows the array. With 3 entries and index 2 the array
    // needs at least 5 slots.
    void CopyTo(std::vector<Pair>& array, std::size_t index) const {
        // Testing index first keeps the unsigned subtraction from wrapping.
        if (index > array.size() || array.size() - index < Count())
            throw std::out_of_range("destination too small");
        for (const auto& [k, v] : *dictionary) array[index++] = Pair{k, v};
    }
    std::size_t Count() const { return dictionary->size(); }
    bool IsReadOnly() const { return false; }
    std::vector<K> Keys() const {
        std::vector<K> out;
        for (const auto& kv : *dictionary) out.push_back(kv.first);
        return out;
    }
    std::vector<V> Values() const {
        std::vector<V> out;
        for (const auto& kv : *dictionary) out.push_back(kv.second);
        return out;
    }
    auto begin() const { return std::as_const(*dictionary).begin(); }
    auto end() const { return std::as_const(*dictionary).end(); }

    // Public, and possibly shared with others; changing the map directly raises nothing.
    std::shared_ptr<Map> dictionary;
    ChangedEvent CollectionChanged;

private:
    // The record lives only for the duration of the call, so a handler that needs it later must
    // copy it.
    void Raise(const Change& change) { CollectionChanged.Invoke(*this, change); }
};

}  // namespace finshot
