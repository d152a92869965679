#include "core/Fiber.h"

#include "core/Misuse.h"

#include <boost/context/fiber.hpp>

#include <sys/mman.h>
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

std::size_t mappedStacks = 0;  // in use and kept in the pool
std::size_t stackBound = Fiber::kDefaultMaxStacks;

Stack mapStack()
{
    if (mappedStacks >= stackBound)
        throw std::bad_alloc();
    Stack s;
    s.mappingSize = Fiber::kStackSize + Stack::guardSize();
    s.mapping = ::mmap(nullptr, s.mappingSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
    if (s.mapping == MAP_FAILED)
        throw std::bad_alloc();
    // The guard page splits the mapping in two, which fails at the process's
    // map count even where the mapping itself did not (it joined its
    // neighbour): a stack without its guard would overflow into that.
    if (::mprotect(s.mapping, Stack::guardSize(), PROT_NONE) != 0) {
        ::munmap(s.mapping, s.mappingSize);
        throw std::bad_alloc();
    }
    ++mappedStacks;
    return s;
}

Stack takeStack()
{
    auto& pool = stackPool();
    if (pool.empty())
        return mapStack();
    Stack s = pool.back();
    pool.pop_back();
    return s;
}

void giveBackStack(const Stack& s)
{
    auto& pool = stackPool();
    if (pool.size() < kPooledStacks) {
        pool.push_back(s);
        return;
    }
    ::munmap(s.mapping, s.mappingSize);
    --mappedStacks;
}

Fiber* runningFiber = nullptr;

// Boost.Context takes its stacks from here: ours, pooled and guarded. The
// fiber's own record lives at the top of its stack, so a stack goes back to
// the pool only once the fiber has finished.
struct PooledStack {
    const void** bottom;  // where the fiber keeps its stack for AddressSanitizer
    std::size_t* size;

    boost::context::stack_context allocate()
    {
        const Stack s = takeStack();
        *bottom = s.bottom();
        *size = s.size();
        boost::context::stack_context sc;
        sc.size = s.size();
        sc.sp = static_cast<char*>(s.bottom()) + s.size();
        return sc;
    }
    void deallocate(boost::context::stack_context& sc) noexcept
    {
        Stack s;
        s.mapping = static_cast<char*>(sc.sp) - sc.size - Stack::guardSize();
        s.mappingSize = sc.size + Stack::guardSize();
        giveBackStack(s);
    }
};

}  // namespace

struct Fiber::Context {
    boost::context::fiber suspended;  // the fiber while it is not running (empty once finished)
    boost::context::fiber resumer;    // while it runs: what yield() goes back to
    // What AddressSanitizer needs to know of both stacks.
    const void* stackBottom = nullptr;
    std::size_t stackSize = 0;
    const void* resumerBottom = nullptr;
    std::size_t resumerSize = 0;
    void* fakeStack = nullptr;

    // The fiber's first frame: runs the body, then goes back for good.
    boost::context::fiber enter(Fiber& self, boost::context::fiber&& from);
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

Fiber::Fiber(std::function<void()> body) : body_(std::move(body)), context_(std::make_unique<Context>())
{
    // The stack is taken here, where a failure is the maker's to handle,
    // not at the first resume in the middle of someone else's work.
    Context& c = *context_;
    c.suspended = boost::context::fiber(std::allocator_arg, PooledStack{&c.stackBottom, &c.stackSize},
                                        [this, &c](boost::context::fiber&& from) { return c.enter(*this, std::move(from)); });
}

Fiber::~Fiber()
{
    if (started_ && !finished_)
        std::abort();  // its stack holds live frames that would never unwind
    if (!started_) {
        // Runs to its end without its body, so that its stack goes back
        // through a switch AddressSanitizer is told of.
        body_ = nullptr;
        resume();
    }
}

Fiber* Fiber::current() { return runningFiber; }

std::size_t Fiber::maxStacks() { return stackBound; }
void Fiber::setMaxStacks(std::size_t stacks) { stackBound = stacks; }

boost::context::fiber Fiber::Context::enter(Fiber& self, boost::context::fiber&& from)
{
    resumer = std::move(from);
    endSwitch(nullptr, &resumerBottom, &resumerSize);
    self.run();
    self.finished_ = true;
    beginSwitch(nullptr, resumerBottom, resumerSize);
    return std::move(resumer);
}

void Fiber::run()
{
    try {
        if (body_)
            body_();
    } catch (...) {
        std::abort();
    }
}

void Fiber::resume()
{
    if (finished_ || runningFiber == this) {
        reportMisuse("Fiber::resume", finished_ ? "the fiber has finished" : "a fiber cannot resume itself");
        return;
    }
    Context& c = *context_;
    started_ = true;
    Fiber* previous = runningFiber;
    runningFiber = this;
    void* fake = nullptr;
    beginSwitch(&fake, c.stackBottom, c.stackSize);
    c.suspended = std::move(c.suspended).resume();
    endSwitch(fake, nullptr, nullptr);
    runningFiber = previous;
}

void Fiber::yield()
{
    Fiber* self = runningFiber;
    if (!self) {
        reportMisuse("Fiber::yield", "outside a fiber there is nobody to yield to");
        return;
    }
    Context& c = *self->context_;
    beginSwitch(&c.fakeStack, c.resumerBottom, c.resumerSize);
    c.resumer = std::move(c.resumer).resume();
    endSwitch(c.fakeStack, &c.resumerBottom, &c.resumerSize);
}

}  // namespace qv
