#include "Codec.h"

#include "CodecCore.h"
#include "CodecFile.h"

#include <csignal>
#include <optional>

namespace {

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

// Whether the operation is to end as stopped: once a stop was requested, a failure that meets it
// ends the work as the stop does, on every path out, since what failed would be thrown away with
// the target anyway and the user asked for the end, not for the error.
bool StopWasRequested(WorkObserver* observer)
{
    return observer != nullptr && observer->StopRequested();
}

// The steps that packing and unpacking share: check both names, open the source, create the
// target, run the stream from one to the other, close the target, then the source. The sizes
// given back are the bytes read and written, counted: the size a file system reports is no
// truth for generated files (procfs gives 0, sysfs 4096) nor for a file that changes while it is
// read. On a failure the stream has given the target what it made until then, and the files
// close as the stack unwinds: target first, then source. A stop once the target was created or
// cut removes it, as it holds only a fragment. Everything runs on the calling thread: reading
// ahead and writing behind on threads of their own was measured slower than this on every kind of
// file here (the host already reads ahead and writes back behind buffered writes).
using Stream = StreamSizes (*)(ByteSource&, ByteSink&, const StreamOptions&);
StreamSizes Transfer(const std::string& sourceName, const std::string& targetName, StreamOptions options, Stream stream)
{
    CheckName(sourceName);
    CheckName(targetName);
    WorkObserver* const observer = options.observer;
    std::optional<CodecFile> source;
    std::optional<CodecFile> target;
    try {
        source.emplace(CodecFile::OpenForReading(sourceName, observer));
        options.sourceSize = source->IsRegular() ? source->Size() : -1;
        // The total is known from here on, so that a progress window can show it before any read.
        if (observer != nullptr) {
            observer->Progress(0, options.sourceSize);
        }
        target.emplace(CreateTarget(targetName, *source, observer));
        source->AdviseSequential();
        const StreamSizes sizes = stream(*source, *target, options);
        target->Close();
        source->Close();
        return sizes;
    } catch (const EInOutError&) {
        if (!StopWasRequested(observer)) {
            throw;
        }
    } catch (const EStopped&) {}
    if (target) {
        target->RemoveIfStill(targetName);
    }
    throw EStopped();
}

// The stream between two borrowed descriptors; the names are what their errors are raised for.
StreamSizes BetweenDescriptors(int sourceFd, int targetFd, StreamOptions options, Stream stream)
{
    CodecFile source = CodecFile::Borrow(sourceFd, "-", options.observer);
    CodecFile target = CodecFile::Borrow(targetFd, "-", options.observer);
    options.sourceSize = source.Size();
    return stream(source, target, options);
}

} // namespace

PackSizes PackDescriptors(int source, int target, const StreamOptions& options)
{
    const StreamSizes sizes = BetweenDescriptors(source, target, options, PackStream);
    return {sizes.written, sizes.read};
}

void UnpackDescriptors(int source, int target, const StreamOptions& options)
{
    BetweenDescriptors(source, target, options, UnpackStream);
}

PackSizes PackFile(const std::string& sourceName, const std::string& targetName, KernelLevel level)
{
    return PackFile(sourceName, targetName, {.level = level});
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
    UnpackFile(packedName, targetName, {.level = level});
}

void UnpackFile(const std::string& packedName, const std::string& targetName, const StreamOptions& options)
{
    Transfer(packedName, targetName, options, UnpackStream);
}
