/*
 * Resets the result arrays in place by zeroing their bytes, which makes the float readings 0.0 and
 * leaves the fixed-size storage where it is.
 */
#include "results/TestResultStore.h"

#include <cstring>
#include <type_traits>

namespace korvane {

namespace {
template <typename T> void zero(T &block) {
    static_assert(std::is_trivially_copyable_v<T>);
    std::memset(static_cast<void *>(&block), 0, sizeof block);
}
} // namespace

void ClearResults(TestResultStore &store) {
    zero(store.KhxResults);
    zero(store.NoiseResults);
    zero(store.PfcResults);
    zero(store.FanTempResults);
    zero(store.StbResults);
}

} // namespace korvane
