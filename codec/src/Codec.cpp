#include "Codec.h"

#include "CodecCore.h"
#include "CodecFile.h"
#include "Overlapped.h"

#include <csignal>

namespace {

// Below this size the threads cost more than overlapping saves: on a 2-core machine shared with
// other work, paired runs of packing text took 1.4 to 1.9 times as long overlapped at 64 KiB to
// 16 MiB (each hand-off may wait for the other thread to be scheduled), and came out between
// 0.88 and 1.18 times at 128 MiB depending on the kind. Between files in memory (tmpfs), where
// reading and writing are only copies, it hardly pays even at 256 MiB: with writing behind
// working, overlapped runs took 0.86 to 1.8 times as long as in turn depending on the kind and the
// machine's load. It is meant for devices whose reads and writes wait, which memory cannot show.
constexpr std::int64_t kOverlapFrom = std::int64_t{64} << 20;

// The host's calls end a name at its first NUL, so such a name would open a different file.
void CheckName(const std::string& name)
{
    if (name.empty() || name.find('\0') != std::string::npos) {
        throw EInOutError::InvalidFilename();
    }
}

// Opens the target without cutting it, refuses it when it is the source under another name,
// and only then cuts it to length 0, so a refused file is never damaged.
// The first check also covers a source that may not be opened for writing, which would
// otherwise fail as "File access denied" without saying why.
CodecFile CreateTarget(const std::string& targetName, const CodecFile& source, WorkObserver* observer)
{
    if (source.IsSameFileAs(targetName)) {
        throw EInOutError::SameFile();
    }
    CodecFile target = CodecFile::OpenForWriting(targetName, observer);
    if (target.IsSameFileAs(source)) {
        throw EInOutError::SameFile();
    }
    target.Truncate();
    return target;
}

// The steps that packing and unpacking share: check both names, open the source, create the
// target, run the stream from one to the other, close the target, then the source. The sizes
// given back are the bytes read and written, counted: the size a file system reports is no
// truth for generated files (procfs gives 0, sysfs 4096) nor for a file that changes while it is
// read. On a failure the stream has given the target what it made until then, and the files
// close as the stack unwinds: target first, then source. A stop once the target was created or
// cut removes it, as it holds only a fragment. Only a regular source is read ahead, and only a
// regular target written behind; pipes and devices are read and written in turn.
StreamSizes Transfer(const std::string& sourceName, const std::string& targetName, StreamOptions options, Stream stream)
{
    CheckName(sourceName);
    CheckName(targetName);
    CodecFile source = CodecFile::OpenForReading(sourceName, options.observer);
    CodecFile target = CreateTarget(targetName, source, options.observer);
    source.AdviseSequential();
    options.sourceSize = source.Size();
    const bool overlap =
        source.Size() >= 0 && (options.overlap == FileOverlap::Always ||
                               (options.overlap == FileOverlap::BySize && source.Size() >= kOverlapFrom));
    StreamSizes sizes;
    try {
        sizes = overlap ? RunOverlapped(stream, source, target, target.Size() >= 0, options)
                        : stream(source, target, options);
    } catch (const EStopped&) {
        target.RemoveIfStill(targetName);
        throw;
    }
    target.Close();
    source.Close();
    return sizes;
}

StreamOptions WithLevel(KernelLevel level)
{
    StreamOptions options;
    options.level = level;
    return options;
}

} // namespace

PackSizes PackFile(const std::string& sourceName, const std::string& targetName, KernelLevel level)
{
    return PackFile(sourceName, targetName, WithLevel(level));
}

PackSizes PackFile(const std::string& sourceName, const std::string& targetName, const StreamOptions& options)
{
    const StreamSizes sizes = Transfer(sourceName, targetName, options, PackStream);
    return {sizes.written, sizes.read};
}

void IgnoreWriteSignals()
{
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
}

void UnpackFile(const std::string& packedName, const std::string& targetName, KernelLevel level)
{
    UnpackFile(packedName, targetName, WithLevel(level));
}

void UnpackFile(const std::string& packedName, const std::string& targetName, const StreamOptions& options)
{
    Transfer(packedName, targetName, options, UnpackStream);
}
