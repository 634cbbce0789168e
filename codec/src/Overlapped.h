#pragma once
// A stream run with its reading and writing on threads of their own, beside the loops.

#include "ByteStreams.h"

using Stream = StreamSizes (*)(ByteSource&, ByteSink&, const StreamOptions&);

// Runs stream from source to sink, with the source read ahead on a thread of its own and, when
// writeBehind is set, the sink written behind on another. Source and sink see the same calls,
// with the same bytes, as when stream runs them in turn, up to the first failure, which is the
// one raised: a failing write comes before a later read's failure, as it would in turn. Every
// write made before a failure has reached the sink when this returns or raises, and both
// threads have ended. A stop (EStopped, from the options' observer) drops the writes still queued.
StreamSizes RunOverlapped(Stream stream, ByteSource& source, ByteSink& sink, bool writeBehind,
                          const StreamOptions& options);
