#include "Codec.h"

#include "CodecCore.h"
#include "CodecFile.h"
#include "TargetFile.h"

namespace {

// The host's calls end a name at its first NUL, so such a name would open a different file.
void CheckName(const FileEnd& end)
{
    if (end.IsNamed() && (end.name.empty() || end.name.find('\0') != std::string::npos)) {
        throw EInOutError::InvalidFilename().About(end.name);
    }
}

// Whether the operation is to end as stopped: once a stop was requested, a failure that meets it
// ends the work as the stop does, on every path out, since what failed would be thrown away with
// the target anyway and the user asked for the end, not for the error.
bool StopWasRequested(WorkObserver* observer)
{
    return observer != nullptr && observer->StopRequested();
}

// The steps that packing and unpacking share, for every pair of ends: check both names, open the
// source, check and open the target, run the stream from one to the other, finish the target,
// close the source. The sizes given back are the bytes read and written, counted: the size a file
// system reports is no truth for generated files (procfs gives 0, sysfs 4096) nor for a file that
// changes while it is read. On a failure or a stop the target is dropped as the stack unwinds,
// before the source is closed. Everything runs on the calling thread: reading ahead and writing
// behind on threads of their own was measured slower than this on every kind of file here (the
// host already reads ahead and writes back behind buffered writes).
using Stream = StreamSizes (*)(ByteSource&, ByteSink&, const StreamOptions&);
StreamSizes Transfer(const FileEnd& sourceEnd, const FileEnd& targetEnd, const TransferOptions& options, Stream stream,
                     bool packing)
{
    CheckName(sourceEnd);
    CheckName(targetEnd);
    WorkObserver* const observer = options.stream.observer;
    try {
        CodecFile source = sourceEnd.IsNamed() ? CodecFile::OpenForReading(sourceEnd.name, observer)
                                               : CodecFile::Borrow(sourceEnd.descriptor, sourceEnd.name, observer);
        // The total is known from here on, so that a progress window can show it before any read.
        if (observer != nullptr) {
            observer->Progress(0, source.Size());
        }
        TargetFile target(targetEnd, source, options, packing);
        if (sourceEnd.IsNamed()) {
            source.AdviseSequential();
        }
        StreamSizes sizes{};
        try {
            sizes = stream(source, target.Sink(), options.stream);
        } catch (const EInOutError& error) {
            // The core knows no files: what it raises of its own (an empty or odd input) is the source's.
            if (error.FileName().empty()) {
                throw error.About(sourceEnd.name);
            }
            throw;
        }
        target.Finish();
        source.Close();
        return sizes;
    } catch (const EInOutError&) {
        if (!StopWasRequested(observer)) {
            throw;
        }
    }
    throw EStopped();
}

} // namespace

PackSizes Pack(const FileEnd& source, const FileEnd& target, const TransferOptions& options)
{
    const StreamSizes sizes = Transfer(source, target, options, PackStream, true);
    return {sizes.written, sizes.read};
}

void Unpack(const FileEnd& source, const FileEnd& target, const TransferOptions& options)
{
    Transfer(source, target, options, UnpackStream, false);
}

PackSizes PackFile(const std::string& sourceName, const std::string& targetName, KernelLevel level)
{
    return PackFile(sourceName, targetName, {.level = level});
}

PackSizes PackFile(const std::string& sourceName, const std::string& targetName, const StreamOptions& options)
{
    return Pack(FileEnd::Named(sourceName), FileEnd::Named(targetName), {.stream = options});
}

void UnpackFile(const std::string& packedName, const std::string& targetName, KernelLevel level)
{
    UnpackFile(packedName, targetName, {.level = level});
}

void UnpackFile(const std::string& packedName, const std::string& targetName, const StreamOptions& options)
{
    Unpack(FileEnd::Named(packedName), FileEnd::Named(targetName), {.stream = options});
}
