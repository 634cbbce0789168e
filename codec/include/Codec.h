#pragma once
// Run-length packing of files: what the packer window uses. The same work between buffers in
// memory, or any source and sink of bytes, is in CodecCore.h.
//
// Packed form: a flat sequence of pairs (count byte, value byte), no header and no trailer.
// Expanding every pair in order (value written count times) gives the plain file back.
// The packer cuts the plain file into maximal runs of equal bytes; a run of length L with
// value b becomes floor(L / 255) pairs (255, b) followed by (L mod 255, b) when that is not 0.
// So counts written are 1..255, the packed length is even, and two neighbouring pairs share a
// value only after a count of 255. Reading also accepts a count of 0 (it expands to nothing).

#include "CodecCore.h"
#include "EInOutError.h"
#include "EStopped.h"
#include "WorkObserver.h"

#include <cstdint>
#include <string>

struct PackSizes {
    std::int64_t packed; // size of the packed target, in bytes
    std::int64_t plain; // size of the source, in bytes
};

// Packs the file sourceName into targetName (created, or cut to length 0 when it exists).
// The source is opened for reading only. Names are used whole, as given.
// Steps, in order: open the source for reading; create the target; write the pairs; close the
// target, then the source.
// Returns the number of bytes written to the target and read from the source. For an ordinary
// file that nothing else changes meanwhile these are the sizes on disk; for a generated file
// (procfs, sysfs), a device, a pipe or a file that changes while it is read they are what was
// really packed. So packed >= 2 and plain >= 1, as RatioText needs.
// A one-byte source packs to the single pair (1, b).
// Raises EInOutError on the first step that fails; then:
//   - an empty name, or one holding a NUL byte, on either side fails before anything is opened
//     or created (3);
//   - a missing source fails before the target is created or touched (2 or 3);
//   - source and target naming one file (any spelling, hard or symbolic link) fails before the
//     target is cut, and leaves the file untouched (5);
//   - an empty source fails after the target was created, leaving it empty (100);
//   - a later failure leaves on disk every pair written before it.
// No file stays open after a return or a raise. Memory use does not grow with the file size.
// A write to a pipe whose reader has gone, or past the process's file-size limit, raises SIGPIPE
// or SIGXFSZ, whose default action ends the process. A caller that wants the EInOutError instead
// ("I/O error 32", "Disk full") calls IgnoreWriteSignals when it starts; the programs do.
// The inner loops are those of level, by default the best that this processor runs.
// An observer, given in the options below, is told the progress (bytes of the source read, and
// the source's size when it is a regular file; first 0 as soon as the source is open) and may stop
// the work between blocks, or while a pipe or device on either side delivers nothing (opening a
// pipe then waits without blocking, and such a wait ends within 100 ms of the stop). A stop raises
// EStopped, no EInOutError, and so does any failure once a stop was requested; a target that this
// operation created or cut is then removed, if it is still a regular file and still the one opened
// (same device and inode under the name), and cut to length 0 first when other names (hard links)
// lead to it, so that no name keeps half-written data; nothing else is removed, and the source is
// never touched.
PackSizes PackFile(const std::string& sourceName, const std::string& targetName, KernelLevel level = BestKernelLevel());
// The same with every choice of options: the level, the block sizes, the observer.
PackSizes PackFile(const std::string& sourceName, const std::string& targetName, const StreamOptions& options);

// Unpacks the packed file packedName into targetName (created, or cut to length 0).
// Steps, in order: open the packed file for reading; create the target; for each pair, read the
// count and the value, and write the value count times; close the target, then the packed file.
// Raises EInOutError as PackFile does. An empty packed file fails with 100 and leaves the target
// empty; a packed file of odd length expands every whole pair into the target, then fails with 100.
// An observer acts as in PackFile; its progress counts bytes of the packed file.
void UnpackFile(const std::string& packedName, const std::string& targetName, KernelLevel level = BestKernelLevel());
// The same with every choice of options, as for PackFile.
void UnpackFile(const std::string& packedName, const std::string& targetName, const StreamOptions& options);

// The same between two descriptors that the caller opened and keeps, such as standard input and
// output: neither is closed, nor are their flags changed (a blocking pipe shared with other
// processes stays blocking). With an observer, each read or write of a descriptor that is not a
// regular file first waits until it is ready or a stop is requested, and a stop raises EStopped;
// what was written stays written, as nothing here can be removed. The progress's total is what is
// left of a regular source from where its descriptor stands. Raises EInOutError as the streams of
// CodecCore.h do.
PackSizes PackDescriptors(int source, int target, const StreamOptions& options = {});
void UnpackDescriptors(int source, int target, const StreamOptions& options = {});

// Sets SIGPIPE and SIGXFSZ to be ignored for the whole process, so that such writes fail with
// their EInOutError instead of ending it.
void IgnoreWriteSignals();

// The packed size as a percentage of the plain size: the exact ratio rounded to hundredths with
// an exact half rounding up, written as digits, a full stop and two decimals, right-aligned by
// spaces in a field of at least 5 characters, followed by " %". Examples: (2, 4) -> "50.00 %",
// (2, 40) -> " 5.00 %", (8, 4) -> "200.00 %", (2, 64) -> " 3.13 %".
// Sizes are as PackFile returns them: packedSize >= 0 and plainSize > 0; other values raise
// std::invalid_argument.
std::string RatioText(std::int64_t packedSize, std::int64_t plainSize);
