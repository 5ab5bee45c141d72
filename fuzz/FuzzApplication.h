#pragma once
#include <memory>
#include <new>

namespace korvane::fuzz {

// One offscreen QGuiApplication for the whole fuzzing run; painting and timers need it.
void startApplication(int *argc, char ***argv);

// A default-constructed T for each run, built in the same memory every time: the records are
// megabytes large, and fresh pages for each run would cost more than the run itself.
// Slot tells apart instances of one type that live side by side.
template <typename T, int Slot = 0> T &freshInstance() {
    static std::unique_ptr<T> instance;
    if (!instance) {
        instance = std::make_unique<T>();
    } else {
        instance->~T();
        new (instance.get()) T();
    }
    return *instance;
}

} // namespace korvane::fuzz
