#include "codec.h"

#include "codec_file.h"
#include "codec_kernels.h"
#include "codec_reader.h"
#include "codec_writer.h"

namespace {

constexpr std::size_t kReadBlock = 256 * 1024;
constexpr std::size_t kWriteBlock = 1024 * 1024;

EInOutError ReadBeyondEnd()
{
    return EInOutError(100, "Read beyond end of file");
}

EInOutError SameFileError()
{
    return EInOutError(5, "Source and target are the same file");
}

// The host's calls end a name at its first NUL, so such a name would open a different file.
void CheckName(const std::string& name)
{
    if (name.empty() || name.find('\0') != std::string::npos) {
        throw EInOutError(3, "Invalid filename");
    }
}

// Opens the target without cutting it, refuses it when it is the source under another name,
// and only then cuts it to length 0, so a refused file is never damaged.
// The first check also covers a source that may not be opened for writing, which would
// otherwise fail as "File access denied" without saying why.
CodecFile CreateTarget(const std::string& targetName, const CodecFile& source)
{
    if (source.IsSameFileAs(targetName)) {
        throw SameFileError();
    }
    CodecFile target = CodecFile::OpenForWriting(targetName);
    if (target.IsSameFileAs(source)) {
        throw SameFileError();
    }
    target.Truncate();
    return target;
}

void PackStream(BlockReader& in, BlockWriter& out)
{
    if (in.Refill(0) == 0) {
        throw ReadBeyondEnd();
    }
    std::int64_t runStart = 0;
    for (;;) {
        const std::size_t size = in.size();
        PutRunsEndingBefore(out, in.data(), size, runStart);
        // The last byte moves to the front of the buffer, and the open run's start with it.
        runStart -= static_cast<std::int64_t>(size) - 1;
        if (in.Refill(1) == 0) {
            break;
        }
    }
    PutRun(out, in.data()[0], 1 - runStart);
}

void UnpackStream(BlockReader& in, BlockWriter& out)
{
    if (in.Refill(0) == 0) {
        throw ReadBeyondEnd();
    }
    for (;;) {
        const std::size_t size = in.size();
        ExpandPairs(out, in.data(), size / 2);
        const std::size_t halfPair = size % 2; // a count whose value is still to come
        if (in.Refill(halfPair) == 0) {
            if (halfPair != 0) {
                throw ReadBeyondEnd();
            }
            return;
        }
    }
}

// The steps that packing and unpacking share: check both names, open the source, create the
// target, run the stream from one to the other, close the target, then the source. The sizes
// given back are the bytes read and written, counted: the size a file system reports is no
// truth for generated files (procfs gives 0, sysfs 4096) nor for a file that changes while it is
// read. On a failure, what the stream produced until then is written out first, and the files
// close as the stack unwinds: target first, then source.
PackSizes Transfer(const std::string& sourceName, const std::string& targetName,
                   void (*stream)(BlockReader&, BlockWriter&))
{
    CheckName(sourceName);
    CheckName(targetName);
    CodecFile source = CodecFile::OpenForReading(sourceName);
    CodecFile target = CreateTarget(targetName, source);
    source.AdviseSequential();

    BlockReader in(source, kReadBlock);
    BlockWriter out(target, kWriteBlock, kKernelRoom);
    try {
        stream(in, out);
        out.Flush();
    } catch (const EInOutError&) {
        out.FlushAfterFailure();
        throw;
    }
    const PackSizes result{out.written(), in.total()};
    target.Close();
    source.Close();
    return result;
}

} // namespace

EInOutError::EInOutError(int code, const std::string& message)
    : std::runtime_error(message)
    , code_(code)
{}

PackSizes PackFile(const std::string& sourceName, const std::string& targetName)
{
    return Transfer(sourceName, targetName, PackStream);
}

void UnpackFile(const std::string& packedName, const std::string& targetName)
{
    Transfer(packedName, targetName, UnpackStream);
}

std::string RatioText(std::int64_t packedSize, std::int64_t plainSize)
{
    if (packedSize < 0 || plainSize <= 0) {
        throw std::invalid_argument("RatioText needs packedSize >= 0 and plainSize > 0");
    }
    // 20000 * packedSize overflows 64 bits for sizes above 2^49, so the sum is made in 128.
    __extension__ using Wide = unsigned __int128;
    Wide hundredths = (Wide{20000} * static_cast<Wide>(packedSize) + static_cast<Wide>(plainSize)) /
                      (Wide{2} * static_cast<Wide>(plainSize));
    // Digits from the right: two decimals, the full stop, then at least one whole digit.
    char text[48];
    char* first = text + sizeof text;
    int written = 0;
    do {
        *--first = static_cast<char>('0' + static_cast<int>(hundredths % 10));
        hundredths /= 10;
        if (++written == 2) {
            *--first = '.';
        }
    } while (hundredths != 0 || written < 3);
    std::string number(first, text + sizeof text);
    if (number.size() < 5) {
        number.insert(0, 5 - number.size(), ' ');
    }
    return number + " %";
}
