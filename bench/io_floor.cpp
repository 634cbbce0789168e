// The floor of a file operation, as one process like the packer: reads INPUT to its end, then
// writes OUTPUT_BYTES of zeros into TARGET (created; it should not exist), both in 1 MiB blocks
// through read() and write(), which a preload library that slows a file sees. The input is read
// with the same hint as the packer gives (sequential), so that a cold read is no slower here.
//   io_floor INPUT OUTPUT_BYTES TARGET
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <unistd.h>

namespace {

constexpr std::size_t kBlock = 1 << 20;

int Fail(const char* what, const char* name)
{
    std::fprintf(stderr, "io_floor: %s %s: %s\n", what, name, std::strerror(errno));
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: io_floor INPUT OUTPUT_BYTES TARGET\n");
        return 2;
    }
    auto* const buffer = static_cast<char*>(::operator new (kBlock, std::align_val_t{4096}));
    const int in = ::open(argv[1], O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        return Fail("cannot open", argv[1]);
    }
    (void)::posix_fadvise(in, 0, 0, POSIX_FADV_SEQUENTIAL);
    ssize_t got;
    while ((got = ::read(in, buffer, kBlock)) > 0) {}
    if (got < 0) {
        return Fail("cannot read", argv[1]);
    }
    ::close(in);

    std::memset(buffer, 0, kBlock);
    const int out = ::open(argv[3], O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (out < 0) {
        return Fail("cannot create", argv[3]);
    }
    for (unsigned long long left = std::strtoull(argv[2], nullptr, 10); left > 0;) {
        const ssize_t put = ::write(out, buffer, left < kBlock ? left : kBlock);
        if (put <= 0) {
            return Fail("cannot write", argv[3]);
        }
        left -= static_cast<unsigned long long>(put);
    }
    if (::close(out) != 0) {
        return Fail("cannot close", argv[3]);
    }
    return 0;
}
