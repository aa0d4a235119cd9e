// Work on items spread over many threads, with each item's result taken in item order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace zipstart {

// Makes item `index`'s result and hands it to `take` (on the thread that made it; `take` only
// stores it). One producer per thread, so it may keep state of its own (a compressor).
using OrderedProducer = std::function<void(std::size_t index)>;

// How much of the memory budget item `index`'s result may take (bytes).
using ItemWeight = std::function<std::uint64_t(std::size_t index)>;

// Runs a producer made by `newProducer` on each of `threads` threads; they share the items
// 0 .. count-1, each item once, in order. An item starts only while the items started but not yet
// consumed weigh no more than `budget` with it, or when none is waiting (so one item heavier than
// the budget still runs, alone). `consume(index)` runs on the calling thread for each item in
// order, once the producer of that item has returned. After the first exception, of a producer
// or of `consume`, nothing new starts; once all threads have ended, that exception is rethrown.
void runInOrder(std::size_t count, unsigned threads, std::uint64_t budget, const ItemWeight& weight,
                const std::function<OrderedProducer()>& newProducer, const std::function<void(std::size_t)>& consume);

// How many threads packing uses: every core, or ZIPSTART_PACK_THREADS when it is a number from 1.
unsigned packThreads();

}  // namespace zipstart
