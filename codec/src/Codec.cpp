#include "Codec.h"

#include "CodecCore.h"
#include "CodecFile.h"

#include <csignal>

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

// The steps that packing and unpacking share: check both names, open the source, create the
// target, run the stream from one to the other, close the target, then the source. The sizes
// given back are the bytes read and written, counted: the size a file system reports is no
// truth for generated files (procfs gives 0, sysfs 4096) nor for a file that changes while it is
// read. On a failure the stream has given the target what it made until then, and the files
// close as the stack unwinds: target first, then source. A stop once the target was created or
// cut removes it, as it holds only a fragment.
StreamSizes Transfer(const std::string& sourceName, const std::string& targetName, KernelLevel level,
                     WorkObserver* observer, StreamSizes (*stream)(ByteSource&, ByteSink&, const StreamOptions&))
{
    CheckName(sourceName);
    CheckName(targetName);
    CodecFile source = CodecFile::OpenForReading(sourceName, observer);
    CodecFile target = CreateTarget(targetName, source, observer);
    source.AdviseSequential();
    StreamOptions options;
    options.level = level;
    options.observer = observer;
    options.sourceSize = source.Size();
    StreamSizes sizes;
    try {
        sizes = stream(source, target, options);
    } catch (const EStopped&) {
        target.RemoveIfStill(targetName);
        throw;
    }
    target.Close();
    source.Close();
    return sizes;
}

} // namespace

PackSizes PackFile(const std::string& sourceName, const std::string& targetName, KernelLevel level,
                   WorkObserver* observer)
{
    const StreamSizes sizes = Transfer(sourceName, targetName, level, observer, PackStream);
    return {sizes.written, sizes.read};
}

void IgnoreWriteSignals()
{
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
}

void UnpackFile(const std::string& packedName, const std::string& targetName, KernelLevel level, WorkObserver* observer)
{
    Transfer(packedName, targetName, level, observer, UnpackStream);
}
