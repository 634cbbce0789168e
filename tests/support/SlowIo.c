// A preload library that makes the reads and writes of one chosen file slow, or fail, so that tests
// and the benchmark can stand in for a slow device or a disk that fills up. Load it with
// LD_PRELOAD; everything is set in the environment, read once when the library loads:
//   SLOWIO_FILE=path         the file concerned: a descriptor is followed when the real path of
//                            what it opened is the real path of this (open*, creat*, dup*, close;
//                            also one inherited open), or when it is a file that will become it:
//                            one of no name (O_TMPFILE) made in its folder, or a temporary one
//                            there named ".NAME.*" after it
//   SLOWIO_BPS=N             each read or write of it first sleeps size / N seconds
//   SLOWIO_FAIL_WRITE=K      the K-th write call (1-based) on it fails, writing nothing
//   SLOWIO_FAIL_READ=K       the K-th read call on it fails, reading nothing
//   SLOWIO_FAIL_DELAY_MS=M   a failing call first sleeps M ms (default 0)
//   SLOWIO_ERRNO=E           the errno of a failing call (default ENOSPC); 0: the call stores or
//                            reads nothing and returns 0, giving no reason
//   SLOWIO_READY=path        created (empty) just before a failing call starts its delay, so a
//                            test can act "during the failing call" by waiting for it
//   SLOWIO_NO_TMPFILE=1      every open of a file of no name (O_TMPFILE) fails with EOPNOTSUPP,
//                            as on a file system that has no such files
// Reads are read, pread, readv (and their _chk and 64 forms); writes are write, pwrite, writev.
// Copies inside the kernel (copy_file_range, sendfile, splice) pass unseen.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdarg.h>
#include <stdatomic.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <time.h>
#include <unistd.h>

enum {
    kMaxFd = 65536
};

static atomic_bool tracked[kMaxFd];
static atomic_long writeCalls;
static atomic_long readCalls;

static const char* fileName;
static double bytesPerSecond;
static long failWrite;
static long failRead;
static long failDelayMs;
static int failErrno = ENOSPC;
static const char* readyName;
static int noTmpfile;

static int (*realOpen)(const char*, int, ...);
static int (*realOpen64)(const char*, int, ...);
static int (*realOpenat)(int, const char*, int, ...);
static int (*realOpenat64)(int, const char*, int, ...);
static int (*realOpen2)(const char*, int);
static int (*realOpen64_2)(const char*, int);
static int (*realOpenat2)(int, const char*, int);
static int (*realOpenat64_2)(int, const char*, int);
static int (*realCreat)(const char*, mode_t);
static int (*realCreat64)(const char*, mode_t);
static int (*realClose)(int);
static int (*realDup)(int);
static int (*realDup2)(int, int);
static int (*realDup3)(int, int, int);
static int (*realFcntl)(int, int, ...);
static ssize_t (*realRead)(int, void*, size_t);
static ssize_t (*realReadChk)(int, void*, size_t, size_t);
static ssize_t (*realPread)(int, void*, size_t, off_t);
static ssize_t (*realPread64)(int, void*, size_t, off_t);
static ssize_t (*realPreadChk)(int, void*, size_t, off_t, size_t);
static ssize_t (*realPread64Chk)(int, void*, size_t, off_t, size_t);
static ssize_t (*realReadv)(int, const struct iovec*, int);
static ssize_t (*realWrite)(int, const void*, size_t);
static ssize_t (*realPwrite)(int, const void*, size_t, off_t);
static ssize_t (*realPwrite64)(int, const void*, size_t, off_t);
static ssize_t (*realWritev)(int, const struct iovec*, int);

static int Opened(int fd);
static int OpenedAs(int fd, const char* name, int flags);

static long EnvNumber(const char* name, long fallback)
{
    const char* text = getenv(name);
    return text != NULL && *text != '\0' ? strtol(text, NULL, 10) : fallback;
}

// Through memcpy, since ISO C has no cast from an object pointer to a function pointer.
#define RESOLVE(var, name)                                                                                             \
    do {                                                                                                               \
        void* found = dlsym(RTLD_NEXT, name);                                                                          \
        memcpy(&var, &found, sizeof var);                                                                              \
    } while (0)

__attribute__((constructor)) static void Setup(void)
{
    RESOLVE(realOpen, "open");
    RESOLVE(realOpen64, "open64");
    RESOLVE(realOpenat, "openat");
    RESOLVE(realOpenat64, "openat64");
    RESOLVE(realOpen2, "__open_2");
    RESOLVE(realOpen64_2, "__open64_2");
    RESOLVE(realOpenat2, "__openat_2");
    RESOLVE(realOpenat64_2, "__openat64_2");
    RESOLVE(realCreat, "creat");
    RESOLVE(realCreat64, "creat64");
    RESOLVE(realClose, "close");
    RESOLVE(realDup, "dup");
    RESOLVE(realDup2, "dup2");
    RESOLVE(realDup3, "dup3");
    RESOLVE(realFcntl, "fcntl");
    RESOLVE(realRead, "read");
    RESOLVE(realReadChk, "__read_chk");
    RESOLVE(realPread, "pread");
    RESOLVE(realPread64, "pread64");
    RESOLVE(realPreadChk, "__pread_chk");
    RESOLVE(realPread64Chk, "__pread64_chk");
    RESOLVE(realReadv, "readv");
    RESOLVE(realWrite, "write");
    RESOLVE(realPwrite, "pwrite");
    RESOLVE(realPwrite64, "pwrite64");
    RESOLVE(realWritev, "writev");

    fileName = getenv("SLOWIO_FILE");
    if (fileName != NULL && *fileName == '\0') {
        fileName = NULL;
    }
    const long bps = EnvNumber("SLOWIO_BPS", 0);
    bytesPerSecond = bps > 0 ? (double)bps : 0.0;
    failWrite = EnvNumber("SLOWIO_FAIL_WRITE", 0);
    failRead = EnvNumber("SLOWIO_FAIL_READ", 0);
    failDelayMs = EnvNumber("SLOWIO_FAIL_DELAY_MS", 0);
    failErrno = (int)EnvNumber("SLOWIO_ERRNO", ENOSPC);
    noTmpfile = EnvNumber("SLOWIO_NO_TMPFILE", 0) != 0;
    readyName = getenv("SLOWIO_READY");
    if (readyName != NULL && *readyName == '\0') {
        readyName = NULL;
    }
    // Descriptors inherited open (a shell's redirection) are followed too.
    for (int fd = 0; fd < 256; ++fd) {
        if (realFcntl(fd, F_GETFD, 0) >= 0) {
            Opened(fd);
        }
    }
}

static int IsTracked(int fd)
{
    return fileName != NULL && fd >= 0 && fd < kMaxFd && atomic_load(&tracked[fd]);
}

static void SetTracked(int fd, int on)
{
    if (fd >= 0 && fd < kMaxFd) {
        atomic_store(&tracked[fd], on != 0);
    }
}

// After an open that succeeded: follows fd when it is the chosen file. The file may be created by
// this very open, so the chosen name's real path is taken now, not when the library loads.
static int Opened(int fd)
{
    if (fd < 0 || fileName == NULL) {
        return fd;
    }
    const int savedErrno = errno;
    char link[64];
    char opened[PATH_MAX];
    char chosen[PATH_MAX];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    int match = 0;
    if (realpath(link, opened) != NULL && realpath(fileName, chosen) != NULL) {
        match = strcmp(opened, chosen) == 0;
    }
    SetTracked(fd, match);
    errno = savedErrno;
    return fd;
}

// The chosen file's folder and its name in it, taken now: the file itself may not exist yet.
static int ChosenFolder(char* folder, const char** base)
{
    const char* slash = strrchr(fileName, '/');
    *base = slash != NULL ? slash + 1 : fileName;
    char given[PATH_MAX];
    if (slash == NULL) {
        snprintf(given, sizeof given, ".");
    } else if (slash == fileName) {
        snprintf(given, sizeof given, "/");
    } else {
        snprintf(given, sizeof given, "%.*s", (int)(slash - fileName), fileName);
    }
    return realpath(given, folder) != NULL;
}

static int AnyTracked(void)
{
    for (int fd = 0; fd < kMaxFd; ++fd) {
        if (atomic_load(&tracked[fd])) {
            return 1;
        }
    }
    return 0;
}

// After an open that succeeded: also follows a file that is to become the chosen one, unless the
// chosen file is open already (then it is being read, and a new file beside it is another).
static int OpenedAs(int fd, const char* name, int flags)
{
    if (fd < 0 || fileName == NULL) {
        return fd;
    }
    const int before = AnyTracked();
    Opened(fd);
    if (IsTracked(fd) || before) {
        return fd;
    }
    const int savedErrno = errno;
    char folder[PATH_MAX];
    char opened[PATH_MAX];
    const char* base = NULL;
    if (name != NULL && ChosenFolder(folder, &base)) {
        if ((flags & O_TMPFILE) == O_TMPFILE) {
            SetTracked(fd, realpath(name, opened) != NULL && strcmp(opened, folder) == 0);
        } else {
            char link[64];
            snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
            const size_t folderLength = strlen(folder);
            const size_t baseLength = strlen(base);
            SetTracked(fd, realpath(link, opened) != NULL && strncmp(opened, folder, folderLength) == 0 &&
                               opened[folderLength] == '/' && opened[folderLength + 1] == '.' &&
                               strncmp(opened + folderLength + 2, base, baseLength) == 0 &&
                               opened[folderLength + 2 + baseLength] == '.');
        }
    }
    errno = savedErrno;
    return fd;
}

static int Duplicated(int from, int to)
{
    if (to >= 0) {
        SetTracked(to, IsTracked(from));
    }
    return to;
}

static void SleepSeconds(double seconds)
{
    if (seconds <= 0) {
        return;
    }
    struct timespec left = {(time_t)seconds, (long)((seconds - (double)(time_t)seconds) * 1e9)};
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {}
}

// Before a read or write of size bytes: 0 to go on, or -1 (errno set) when this call is to fail.
static int Before(int fd, size_t size, int isWrite)
{
    if (!IsTracked(fd)) {
        return 0;
    }
    const long call = atomic_fetch_add(isWrite ? &writeCalls : &readCalls, 1) + 1;
    const long failing = isWrite ? failWrite : failRead;
    if (failing > 0 && call == failing) {
        if (readyName != NULL) {
            const int ready = realOpen(readyName, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
            if (ready >= 0) {
                realClose(ready);
            }
        }
        const int savedErrno = errno;
        SleepSeconds((double)failDelayMs / 1000.0);
        errno = savedErrno;
        errno = failErrno;
        return -1;
    }
    if (bytesPerSecond > 0) {
        const int savedErrno = errno;
        SleepSeconds((double)size / bytesPerSecond);
        errno = savedErrno;
    }
    return 0;
}

// What a failing call returns: -1 with its errno, or 0 when it is to give no reason.
static ssize_t FailedResult(void)
{
    return failErrno == 0 ? 0 : -1;
}

static size_t IoSize(const struct iovec* iov, int count)
{
    size_t size = 0;
    for (int i = 0; i < count; ++i) {
        size += iov[i].iov_len;
    }
    return size;
}

// Refuses a file of no name when asked to, before the real call; -1 then.
#define REFUSE_TMPFILE(flags)                                                                                          \
    do {                                                                                                               \
        if (noTmpfile && ((flags)&O_TMPFILE) == O_TMPFILE) {                                                           \
            errno = EOPNOTSUPP;                                                                                        \
            return -1;                                                                                                 \
        }                                                                                                              \
    } while (0)

// open and its kin pass a mode only when they create a file.
#define MODE_ARG(flags, mode)                                                                                          \
    do {                                                                                                               \
        if (((flags)&O_CREAT) != 0 || ((flags)&O_TMPFILE) == O_TMPFILE) {                                              \
            va_list args;                                                                                              \
            va_start(args, flags);                                                                                     \
            mode = va_arg(args, int);                                                                                  \
            va_end(args);                                                                                              \
        }                                                                                                              \
    } while (0)

int open(const char* name, int flags, ...)
{
    REFUSE_TMPFILE(flags);
    int mode = 0;
    MODE_ARG(flags, mode);
    return OpenedAs(realOpen(name, flags, mode), name, flags);
}

int open64(const char* name, int flags, ...)
{
    REFUSE_TMPFILE(flags);
    int mode = 0;
    MODE_ARG(flags, mode);
    return OpenedAs(realOpen64(name, flags, mode), name, flags);
}

int openat(int dir, const char* name, int flags, ...)
{
    REFUSE_TMPFILE(flags);
    int mode = 0;
    MODE_ARG(flags, mode);
    return Opened(realOpenat(dir, name, flags, mode));
}

int openat64(int dir, const char* name, int flags, ...)
{
    REFUSE_TMPFILE(flags);
    int mode = 0;
    MODE_ARG(flags, mode);
    return Opened(realOpenat64(dir, name, flags, mode));
}

int __open_2(const char* name, int flags)
{
    REFUSE_TMPFILE(flags);
    return OpenedAs(realOpen2(name, flags), name, flags);
}

int __open64_2(const char* name, int flags)
{
    REFUSE_TMPFILE(flags);
    return OpenedAs(realOpen64_2(name, flags), name, flags);
}

int __openat_2(int dir, const char* name, int flags)
{
    REFUSE_TMPFILE(flags);
    return Opened(realOpenat2(dir, name, flags));
}

int __openat64_2(int dir, const char* name, int flags)
{
    REFUSE_TMPFILE(flags);
    return Opened(realOpenat64_2(dir, name, flags));
}

int creat(const char* name, mode_t mode)
{
    return Opened(realCreat(name, mode));
}

int creat64(const char* name, mode_t mode)
{
    return Opened(realCreat64(name, mode));
}

int close(int fd)
{
    SetTracked(fd, 0);
    return realClose(fd);
}

int dup(int fd)
{
    return Duplicated(fd, realDup(fd));
}

int dup2(int fd, int to)
{
    return Duplicated(fd, realDup2(fd, to));
}

int dup3(int fd, int to, int flags)
{
    return Duplicated(fd, realDup3(fd, to, flags));
}

int fcntl(int fd, int command, ...)
{
    va_list args;
    va_start(args, command);
    void* arg = va_arg(args, void*);
    va_end(args);
    const int result = realFcntl(fd, command, arg);
    if (command == F_DUPFD || command == F_DUPFD_CLOEXEC) {
        Duplicated(fd, result);
    }
    return result;
}

ssize_t read(int fd, void* data, size_t size)
{
    return Before(fd, size, 0) != 0 ? FailedResult() : realRead(fd, data, size);
}

ssize_t __read_chk(int fd, void* data, size_t size, size_t room)
{
    return Before(fd, size, 0) != 0 ? FailedResult() : realReadChk(fd, data, size, room);
}

ssize_t pread(int fd, void* data, size_t size, off_t offset)
{
    return Before(fd, size, 0) != 0 ? FailedResult() : realPread(fd, data, size, offset);
}

ssize_t pread64(int fd, void* data, size_t size, off_t offset)
{
    return Before(fd, size, 0) != 0 ? FailedResult() : realPread64(fd, data, size, offset);
}

ssize_t __pread_chk(int fd, void* data, size_t size, off_t offset, size_t room)
{
    return Before(fd, size, 0) != 0 ? FailedResult() : realPreadChk(fd, data, size, offset, room);
}

ssize_t __pread64_chk(int fd, void* data, size_t size, off_t offset, size_t room)
{
    return Before(fd, size, 0) != 0 ? FailedResult() : realPread64Chk(fd, data, size, offset, room);
}

ssize_t readv(int fd, const struct iovec* iov, int count)
{
    return Before(fd, IoSize(iov, count), 0) != 0 ? FailedResult() : realReadv(fd, iov, count);
}

ssize_t write(int fd, const void* data, size_t size)
{
    return Before(fd, size, 1) != 0 ? FailedResult() : realWrite(fd, data, size);
}

ssize_t pwrite(int fd, const void* data, size_t size, off_t offset)
{
    return Before(fd, size, 1) != 0 ? FailedResult() : realPwrite(fd, data, size, offset);
}

ssize_t pwrite64(int fd, const void* data, size_t size, off_t offset)
{
    return Before(fd, size, 1) != 0 ? FailedResult() : realPwrite64(fd, data, size, offset);
}

ssize_t writev(int fd, const struct iovec* iov, int count)
{
    return Before(fd, IoSize(iov, count), 1) != 0 ? FailedResult() : realWritev(fd, iov, count);
}
