#pragma once

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

// A list of callbacks that may change while it runs: the scheduler's timers,
// the notification centre's observers and the event dispatcher's listeners.
// Each entry holds a callback and what its owner matches it by. While a run
// (forEach) is going on, an entry removed is skipped from then on and an
// entry added waits for the next run; runs may nest (a callback that posts
// again). Removed entries are dropped once no run is going on, so entries
// never move while a callback uses one.
template <typename Entry>
class CallbackList {
public:
    using Id = unsigned long;

    // Returns the entry's id, never 0.
    Id add(Entry entry) {
        slots_.push_back(std::make_unique<Slot>(Slot{++lastId_, false, std::move(entry)}));
        ++live_;
        ++version_;
        return lastId_;
    }

    bool remove(Id id) {
        for (auto& slot : slots_) {
            if (slot->id == id && !slot->removed) {
                markRemoved(*slot);
                compact();
                return true;
            }
        }
        return false;
    }

    // Removes every entry the predicate holds for; returns how many.
    template <typename Predicate>
    std::size_t removeIf(Predicate&& matches) {
        std::size_t n = 0;
        for (std::size_t i = 0; i < slots_.size(); ++i) {
            Slot& slot = *slots_[i];
            if (!slot.removed && matches(static_cast<const Entry&>(slot.value))) {
                markRemoved(slot);
                ++n;
            }
        }
        compact();
        return n;
    }

    void clear() {
        for (auto& slot : slots_) {
            if (!slot->removed) markRemoved(*slot);
        }
        compact();
    }

    // Calls fn(Entry&) for each entry there when the run began that has not
    // been removed by the time its turn comes, in the order of adding.
    template <typename Fn>
    void forEach(Fn&& fn) {
        forEachUpTo(lastId_, std::forward<Fn>(fn));
    }
    // The id the next run starts from: entries added after it wait, even if
    // they come before the run begins.
    Id lastId() const { return lastId_; }
    // As forEach, for the entries added up to and including `last`.
    template <typename Fn>
    void forEachUpTo(Id last, Fn&& fn) {
        ++running_;
        // Unwound on the way out however the callbacks leave.
        struct Guard {
            CallbackList* list;
            ~Guard() {
                --list->running_;
                list->compact();
            }
        } guard{this};
        // By index: an entry added by a callback may move the vector, never
        // the entries. Ids grow in the order of adding.
        for (std::size_t i = 0; i < slots_.size() && slots_[i]->id <= last; ++i) {
            Slot& slot = *slots_[i];
            if (!slot.removed) fn(slot.value);
        }
    }

    // The first live entry the predicate holds for; nullptr if none.
    template <typename Predicate>
    Entry* findIf(Predicate&& matches) {
        for (auto& slot : slots_) {
            if (!slot->removed && matches(static_cast<const Entry&>(slot->value))) {
                return &slot->value;
            }
        }
        return nullptr;
    }
    template <typename Predicate>
    const Entry* findIf(Predicate&& matches) const {
        for (const auto& slot : slots_) {
            if (!slot->removed && matches(slot->value)) return &slot->value;
        }
        return nullptr;
    }
    Entry* find(Id id) {
        for (auto& slot : slots_) {
            if (slot->id == id && !slot->removed) return &slot->value;
        }
        return nullptr;
    }

    // Live entries the predicate holds for.
    template <typename Predicate>
    std::size_t countIf(Predicate&& matches) const {
        std::size_t n = 0;
        for (const auto& slot : slots_) {
            if (!slot->removed && matches(slot->value)) ++n;
        }
        return n;
    }

    // Keeps removed entries in place while it lives, as a run does: for an
    // owner that walks its entries in an order of its own.
    class Hold {
    public:
        explicit Hold(CallbackList& list) : list_(list) { ++list_.running_; }
        ~Hold() {
            --list_.running_;
            list_.compact();
        }
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        CallbackList& list_;
    };

    // Moves on with every add and remove.
    unsigned long version() const { return version_; }

    std::size_t size() const { return live_; }
    bool empty() const { return live_ == 0; }
    bool isRunning() const { return running_ > 0; }

private:
    struct Slot {
        Id id;
        bool removed;
        Entry value;
    };
    void markRemoved(Slot& slot) {
        slot.removed = true;
        --live_;
        ++version_;
        dirty_ = true;
    }
    void compact() {
        if (running_ > 0 || !dirty_) return;
        dirty_ = false;
        std::vector<std::unique_ptr<Slot>> kept;
        kept.reserve(live_);
        // Moved out first: destroying an entry (a callback holding the last
        // reference to something) may call back into this list.
        std::vector<std::unique_ptr<Slot>> dropped;
        for (auto& slot : slots_) (slot->removed ? dropped : kept).push_back(std::move(slot));
        slots_ = std::move(kept);
    }

    std::vector<std::unique_ptr<Slot>> slots_;
    std::size_t live_ = 0;
    int running_ = 0;
    bool dirty_ = false;
    Id lastId_ = 0;
    unsigned long version_ = 0;
};

}  // namespace engine
