// The C++ runtime's threads (std::thread, std::mutex and their waits) call
// GetTickCount64, which Windows XP's kernel32 does not have: imported directly, it
// would keep every program from starting there. Each program links this file, whose
// import slot of that name points at a function that calls the system's own where
// there is one and counts on from GetTickCount where there is not.
#include <windows.h>

#include <atomic>
#include <cstdint>

namespace {

using TickCountFunction = ULONGLONG(WINAPI*)();

// The 32-bit count wraps every 49.7 days; each wrap seen adds 2^32. Callers measure
// waits, which a wrap between two calls must not turn into a jump backwards.
ULONGLONG CountOnFromTickCount() {
    static std::atomic<std::uint64_t> last{0};
    std::uint64_t seen = last.load();
    for (;;) {
        const std::uint32_t now = ::GetTickCount();
        std::uint64_t next = (seen & ~std::uint64_t(0xFFFFFFFF)) | now;
        if (now < std::uint32_t(seen)) next += std::uint64_t(1) << 32;
        if (last.compare_exchange_weak(seen, next)) return next;
    }
}

// Looked up once and kept in an atomic rather than a function-local static: the
// lock that guards such a static's first use may itself wait on this count.
std::atomic<TickCountFunction> systemTickCount64{nullptr};
std::atomic<bool> lookedUp{false};

ULONGLONG WINAPI TickCount64() {
    if (!lookedUp.load(std::memory_order_acquire)) {
        systemTickCount64.store(
            reinterpret_cast<TickCountFunction>(reinterpret_cast<void*>(
                ::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "GetTickCount64"))),
            std::memory_order_relaxed);
        lookedUp.store(true, std::memory_order_release);
    }
    const TickCountFunction system = systemTickCount64.load(std::memory_order_relaxed);
    return system ? system() : CountOnFromTickCount();
}

} // namespace

// The linker takes this definition for the import slot, so no kernel32 import of
// GetTickCount64 is made.
#if defined(__i386__)
extern "C" TickCountFunction tickCount64Slot __asm__("__imp__GetTickCount64@0");
#else
extern "C" TickCountFunction tickCount64Slot __asm__("__imp_GetTickCount64");
#endif
TickCountFunction tickCount64Slot = TickCount64;
