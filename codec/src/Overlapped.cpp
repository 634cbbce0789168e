#include "Overlapped.h"

#include "EStopped.h"
#include "KernelLimits.h"
#include "ReadAheadSource.h"
#include "WriteBehindSink.h"

#include <optional>

StreamSizes RunOverlapped(Stream stream, ByteSource& source, ByteSink& sink, bool writeBehind,
                          const StreamOptions& options)
{
    std::optional<WriteBehindSink> behind;
    if (writeBehind) {
        // The block writer hands over up to one step's room beyond its block.
        behind.emplace(sink, options.writeBlock + kKernelRoom);
    }
    ReadAheadSource ahead(source, options.readBlock, behind ? &*behind : nullptr);
    try {
        const StreamSizes sizes = stream(ahead, behind ? static_cast<ByteSink&>(*behind) : sink, options);
        if (behind) {
            behind->WaitWritten();
        }
        return sizes;
    } catch (const EStopped&) {
        // What a stopped operation made is thrown away: nothing queued is written after the stop.
        if (behind) {
            behind->Abandon();
        }
        throw;
    }
}
