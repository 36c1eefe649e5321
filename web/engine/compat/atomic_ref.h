// std::atomic_ref for emscripten's older libc++, which lacks it: the load
// and store that the transposition table uses, through the compiler's
// atomic built-ins. The web build includes it before every source.
#pragma once

#include <atomic>

#if !defined(__cpp_lib_atomic_ref)
namespace std {

template <class T>
class atomic_ref {
public:
    explicit atomic_ref(T& object) : object_(&object) {}
    T load(memory_order order = memory_order_seq_cst) const { return __atomic_load_n(object_, BuiltinOrder(order)); }
    void store(T value, memory_order order = memory_order_seq_cst) const {
        __atomic_store_n(object_, value, BuiltinOrder(order));
    }

private:
    static constexpr int BuiltinOrder(memory_order order) {
        return order == memory_order_relaxed ? __ATOMIC_RELAXED : __ATOMIC_SEQ_CST;
    }
    T* object_;
};

}  // namespace std
#endif
