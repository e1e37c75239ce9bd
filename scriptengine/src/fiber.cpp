// Stack switching with ucontext; the sanitizer is told about each switch so
// it keeps tracking the right stack.
#include "scriptengine/src/fiber.h"

#include <cstdint>
#include <exception>
#include <sys/mman.h>
#include <ucontext.h>

#if defined(__SANITIZE_ADDRESS__)
#define MIRABO_SCRIPT_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MIRABO_SCRIPT_ASAN 1
#endif
#endif
#ifdef MIRABO_SCRIPT_ASAN
#include <sanitizer/common_interface_defs.h>
#endif

namespace mirabo::script {

namespace {

// Reserved, not committed: pages are only backed once a script goes deep.
constexpr std::size_t stackSize = std::size_t(64) << 20;
// Room below the deepest script call for host handlers and the run-time.
constexpr std::size_t reserve = 512 * 1024;

struct Switch {
    ucontext_t caller;
    ucontext_t callee;
    const std::function<void()>* fn;
    std::exception_ptr error;
    const void* callerBottom = nullptr;
    std::size_t callerSize = 0;
};

void trampoline(unsigned lo, unsigned hi)
{
    auto* s = reinterpret_cast<Switch*>((uintptr_t(hi) << 32) | uintptr_t(lo));
#ifdef MIRABO_SCRIPT_ASAN
    __sanitizer_finish_switch_fiber(nullptr, &s->callerBottom, &s->callerSize);
#endif
    try {
        (*s->fn)();
    } catch (...) {
        s->error = std::current_exception();
    }
#ifdef MIRABO_SCRIPT_ASAN
    __sanitizer_start_switch_fiber(nullptr, s->callerBottom, s->callerSize);
#endif
    swapcontext(&s->callee, &s->caller);
}

}  // namespace

ScriptStack::~ScriptStack()
{
    if (base_)
        munmap(base_, stackSize);
}

void ScriptStack::run(const std::function<void()>& fn)
{
    if (!base_) {
        void* p = mmap(nullptr, stackSize, PROT_READ | PROT_WRITE,
            MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_STACK, -1, 0);
        if (p != MAP_FAILED) {
            base_ = static_cast<char*>(p);
            limit_ = base_ + reserve;
        }
    }
    if (!base_) {
        fn();
        return;
    }
    Switch s;
    s.fn = &fn;
    if (getcontext(&s.callee) != 0) {
        fn();
        return;
    }
    s.callee.uc_stack.ss_sp = base_;
    s.callee.uc_stack.ss_size = stackSize;
    s.callee.uc_link = nullptr;
    auto address = reinterpret_cast<uintptr_t>(&s);
    makecontext(&s.callee, reinterpret_cast<void (*)()>(trampoline), 2, unsigned(address & 0xffffffffu),
        unsigned(address >> 32));
#ifdef MIRABO_SCRIPT_ASAN
    void* fake = nullptr;
    __sanitizer_start_switch_fiber(&fake, base_, stackSize);
#endif
    swapcontext(&s.caller, &s.callee);
#ifdef MIRABO_SCRIPT_ASAN
    __sanitizer_finish_switch_fiber(fake, nullptr, nullptr);
#endif
    // Give back what a deep script touched; the next run starts shallow.
    madvise(base_, stackSize - reserve, MADV_DONTNEED);
    if (s.error)
        std::rethrow_exception(s.error);
}

}  // namespace mirabo::script
