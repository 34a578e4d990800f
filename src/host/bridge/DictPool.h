#pragma once

#include <deque>
#include <map>
#include <utility>

namespace fern::host {

// A keyed pool of reusable values: values go back under a key and come out first-in first-out.
template <class K, class V>
class DictPool {
public:
    void AddToPool(const K& key, V value) { dict[key].push_back(std::move(value)); }

    // The oldest pooled value of key, or an empty V (null for pointers) when none is pooled.
    V Get(const K& key) {
        auto& list = dict[key];
        if (list.empty()) return V{};
        V value = std::move(list.front());
        list.pop_front();
        return value;
    }

    std::map<K, std::deque<V>> dict;
};

}  // namespace fern::host
