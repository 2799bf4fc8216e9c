// A thread seam for tests, loaded with LD_PRELOAD in front of
// pthread_create: with WHEELFIT_THREADS_AT_MOST=n in the environment, the
// process starts n threads at the most, and every later pthread_create fails
// with EAGAIN, as it does when the system is out of threads or memory for
// their stacks (which ulimit cannot bring about for root, and which would
// break the sanitizers and the emulator).
#include <dlfcn.h>
#include <pthread.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>

namespace {

using CreateFn = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);

std::atomic<long> started{0};

}  // namespace

extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attributes,
                              void* (*start)(void*), void* argument) {
    static const auto real = reinterpret_cast<CreateFn>(dlsym(RTLD_NEXT, "pthread_create"));
    const char* limit = std::getenv("WHEELFIT_THREADS_AT_MOST");
    if (limit != nullptr && started.fetch_add(1) >= std::atol(limit)) return EAGAIN;
    return real(thread, attributes, start, argument);
}
