#include "InjectedFaults.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <fiu-control.h>
#include <fiu.h>
#include <stdexcept>
#include <string_view>
#include <unistd.h>
#include <utility>

namespace {

// One counter serves all points of a fault: a read and then a pread are its calls 0 and 1.
struct Counter {
    PlannedFault fault;
    int calls = 0;
    int fired = 0;
};

// libfiu's callbacks get only the point's name, so the counters are found through it. The
// vector never reallocates while points are enabled: it is sized before the first enable.
std::vector<Counter> gCounters;
std::map<std::string, std::size_t, std::less<>> gCounterOfPoint;
std::function<void()> gBeforeFailure;

std::vector<std::string> PointsOf(FileCall call)
{
    switch (call) {
    case FileCall::Open:
        return {"posix/io/oc/open", "posix/stdio/oc/fopen"};
    case FileCall::Rename:
        return {"posix/io/dir/rename"};
    case FileCall::Read:
        return {"posix/io/rw/read", "posix/io/rw/pread", "posix/io/rw/readv", "posix/io/rw/preadv",
                "posix/stdio/rw/fread"};
    case FileCall::Write:
        return {"posix/io/rw/write", "posix/io/rw/pwrite", "posix/io/rw/writev", "posix/io/rw/pwritev",
                "posix/stdio/rw/fwrite"};
    case FileCall::ShortWrite:
        return {"posix/io/rw/write/reduce", "posix/io/rw/pwrite/reduce", "posix/io/rw/writev/reduce",
                "posix/io/rw/pwritev/reduce"};
    case FileCall::Close:
        return {"posix/io/oc/close"};
    }
    throw std::logic_error("unknown call kind");
}

int DecideCall(const char* name, int*, void**, unsigned int*)
{
    const auto found = gCounterOfPoint.find(std::string_view(name));
    if (found == gCounterOfPoint.end()) {
        return 0;
    }
    Counter& counter = gCounters[found->second];
    const int call = counter.calls++;
    // With callsBefore 2, calls 0 and 1 pass and call 2 fails; call 3 passes again unless onward
    // is set.
    const bool fails = call == counter.fault.callsBefore || (counter.fault.onward && call > counter.fault.callsBefore);
    counter.fired += fails ? 1 : 0;
    if (fails && gBeforeFailure) {
        gBeforeFailure();
    }
    return fails ? 1 : 0;
}

void InitOnce()
{
    static const bool ready = fiu_init(0) == 0;
    if (!ready) {
        throw std::runtime_error("fiu_init failed");
    }
}

} // namespace

bool InjectedFaults::Available()
{
    InitOnce();
    const int fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    // With the preload library in place this write fails; without it, it simply succeeds.
    fiu_enable("posix/io/rw/write", 1, reinterpret_cast<void*>(std::intptr_t{EIO}), FIU_ONETIME);
    errno = 0;
    const ssize_t put = ::write(fd, "x", 1);
    // Saved at once, since fiu_disable and close may change errno.
    const int err = errno;
    fiu_disable("posix/io/rw/write");
    ::close(fd);
    return put < 0 && err == EIO;
}

InjectedFaults::InjectedFaults(const std::vector<PlannedFault>& plan, std::function<void()> beforeFailure)
{
    InitOnce();
    if (!gCounterOfPoint.empty()) {
        throw std::logic_error("only one InjectedFaults may be alive at a time");
    }
    gCounters.clear();
    gCounters.reserve(plan.size());
    gBeforeFailure = std::move(beforeFailure);
    for (const PlannedFault& fault : plan) {
        gCounters.push_back(Counter{fault});
    }
    try {
        for (std::size_t i = 0; i < plan.size(); ++i) {
            for (const std::string& point : PointsOf(plan[i].call)) {
                // Mapped before the point is enabled, so the callback finds its counter from the
                // first call. A second fault of the same kind would take over these points, so a
                // plan names each kind once.
                gCounterOfPoint[point] = i;
                void* info = reinterpret_cast<void*>(static_cast<std::intptr_t>(plan[i].error));
                if (fiu_enable_external(point.c_str(), 1, info, 0, DecideCall) != 0) {
                    throw std::runtime_error("cannot enable " + point);
                }
                enabled_.push_back(point);
            }
        }
    } catch (...) {
        // The destructor does not run when the constructor throws; without this, points would stay
        // enabled and the filled map would make the next construction throw.
        DisableAll();
        throw;
    }
}

InjectedFaults::~InjectedFaults()
{
    DisableAll();
}

void InjectedFaults::DisableAll()
{
    // The points go first, while the map and hook their callback uses are still filled.
    for (const std::string& point : enabled_) {
        fiu_disable(point.c_str());
    }
    enabled_.clear();
    gCounterOfPoint.clear();
    gBeforeFailure = nullptr;
}

int InjectedFaults::Fired(std::size_t i) const
{
    // Throws std::out_of_range for an index outside the plan.
    return gCounters.at(i).fired;
}
