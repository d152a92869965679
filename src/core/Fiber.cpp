#include "core/Fiber.h"

#include <sys/mman.h>
#include <ucontext.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#define QV_ASAN_FIBERS 1
#endif

namespace qv {

namespace {

// Stacks are kept for the next fiber: most calls end at once, and mapping
// and faulting in a fresh stack for each would cost more than the call.
constexpr std::size_t kPooledStacks = 16;

struct Stack {
    void* mapping = nullptr;  // guard page + usable stack
    std::size_t mappingSize = 0;
    void* bottom() const { return static_cast<char*>(mapping) + guardSize(); }
    std::size_t size() const { return mappingSize - guardSize(); }
    static std::size_t guardSize() { return static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)); }
};

std::vector<Stack>& stackPool()
{
    static std::vector<Stack> pool;
    return pool;
}

Stack takeStack()
{
    auto& pool = stackPool();
    if (!pool.empty()) {
        Stack s = pool.back();
        pool.pop_back();
        return s;
    }
    Stack s;
    s.mappingSize = Fiber::kStackSize + Stack::guardSize();
    s.mapping = ::mmap(nullptr, s.mappingSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
    if (s.mapping == MAP_FAILED)
        throw std::bad_alloc();
    ::mprotect(s.mapping, Stack::guardSize(), PROT_NONE);
    return s;
}

void giveBackStack(const Stack& s)
{
    auto& pool = stackPool();
    if (pool.size() < kPooledStacks)
        pool.push_back(s);
    else
        ::munmap(s.mapping, s.mappingSize);
}

Fiber* runningFiber = nullptr;

}  // namespace

struct Fiber::Context {
    ucontext_t fiber{};
    ucontext_t resumer{};
    Stack stack;
    // What AddressSanitizer needs to switch back to the resumer's stack.
    const void* resumerBottom = nullptr;
    std::size_t resumerSize = 0;
    void* fakeStack = nullptr;
};

namespace {

// Announces a switch to the stack at bottom/size; `save` keeps the current
// stack's fake frames (nullptr: the current fiber is ending).
void beginSwitch([[maybe_unused]] void** save, [[maybe_unused]] const void* bottom, [[maybe_unused]] std::size_t size)
{
#ifdef QV_ASAN_FIBERS
    __sanitizer_start_switch_fiber(save, bottom, size);
#endif
}

void endSwitch([[maybe_unused]] void* saved, [[maybe_unused]] const void** oldBottom, [[maybe_unused]] std::size_t* oldSize)
{
#ifdef QV_ASAN_FIBERS
    __sanitizer_finish_switch_fiber(saved, oldBottom, oldSize);
#endif
}

}  // namespace

Fiber::Fiber(std::function<void()> body) : body_(std::move(body)), context_(std::make_unique<Context>()) {}

Fiber::~Fiber()
{
    if (started_ && !finished_)
        std::abort();  // its stack holds live frames that would never unwind
    if (context_->stack.mapping)
        giveBackStack(context_->stack);
}

Fiber* Fiber::current() { return runningFiber; }

void Fiber::entry(unsigned int high, unsigned int low)
{
    auto* self = reinterpret_cast<Fiber*>((static_cast<std::uintptr_t>(high) << 32) | low);
    Context& c = *self->context_;
    endSwitch(nullptr, &c.resumerBottom, &c.resumerSize);
    self->run();
    self->finished_ = true;
    beginSwitch(nullptr, c.resumerBottom, c.resumerSize);
    ::setcontext(&c.resumer);
}

void Fiber::run()
{
    try {
        body_();
    } catch (...) {
        std::abort();
    }
}

void Fiber::resume()
{
    if (finished_ || runningFiber == this)
        return;
    Context& c = *context_;
    if (!started_) {
        started_ = true;
        c.stack = takeStack();
        ::getcontext(&c.fiber);
        c.fiber.uc_stack.ss_sp = c.stack.bottom();
        c.fiber.uc_stack.ss_size = c.stack.size();
        c.fiber.uc_link = nullptr;
        const auto address = reinterpret_cast<std::uintptr_t>(this);
        ::makecontext(&c.fiber, reinterpret_cast<void (*)()>(&Fiber::entry), 2, static_cast<unsigned int>(address >> 32),
                      static_cast<unsigned int>(address & 0xffffffffu));
    }
    Fiber* previous = runningFiber;
    runningFiber = this;
    void* fake = nullptr;
    beginSwitch(&fake, c.stack.bottom(), c.stack.size());
    ::swapcontext(&c.resumer, &c.fiber);
    endSwitch(fake, nullptr, nullptr);
    runningFiber = previous;
}

void Fiber::yield()
{
    Fiber* self = runningFiber;
    if (!self)
        return;
    Context& c = *self->context_;
    beginSwitch(&c.fakeStack, c.resumerBottom, c.resumerSize);
    ::swapcontext(&c.fiber, &c.resumer);
    endSwitch(c.fakeStack, &c.resumerBottom, &c.resumerSize);
}

}  // namespace qv
