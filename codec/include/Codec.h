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
#include "TransferEnds.h"
#include "WorkObserver.h"

#include <cstdint>
#include <string>

struct PackSizes {
    std::int64_t packed; // size of the packed target, in bytes
    std::int64_t plain; // size of the source, in bytes
};

// Packs the source into the target, each a named file or a descriptor that the caller keeps.
// Names are used whole, as given.
// Steps, in order: open the source for reading; check and open the target; write the pairs; close
// the target and give it its name; close the source.
// A regular target (new, or replacing a regular file) is written as a file of no name in the
// target's folder, or where the file system has none as a temporary file there named ".NAME.XXXXXX",
// and takes the target's name only once it is whole: a replaced file goes in one rename (its other
// names, hard links, keep the old content), a kept one is refused by the link itself. Through a
// symbolic link to a regular file, the file it leads to is replaced and the link stays. The new
// file has the source's permission bits under the umask (read and write for all under the umask
// when the source is no regular file); the old file's owner and permissions are not carried over.
// Returns the number of bytes written to the target and read from the source. For an ordinary
// file that nothing else changes meanwhile these are the sizes on disk; for a generated file
// (procfs, sysfs), a device, a pipe or a file that changes while it is read they are what was
// really packed. So packed >= 2 and plain >= 1, as RatioText needs, except where
// options.stream.emptySourceIsEmpty lets an empty source pack to an empty target (both 0).
// A one-byte source packs to the single pair (1, b).
// Raises EInOutError on the first step that fails, with FileName() the name of the end it concerns
// (an empty or odd-length input: the source); then:
//   - an empty name, or one holding a NUL byte, on either side fails before anything is opened
//     or created (3);
//   - a missing source fails before the target is looked at (2 or 3);
//   - source and target being one file (any spelling, hard or symbolic link, a descriptor of it;
//     never a character device such as a terminal) fails before the target is opened (5);
//   - with ExistingTarget::Keep, a regular file under the target's name, or a symbolic link
//     there to one or to nothing, fails before anything is written, and so does one that appears
//     there while the work runs, when the link refuses it at the end (102);
//   - an existing regular target that may not be written is refused as access denied (5);
//   - without options.packedToTerminal, a target that is a terminal (by whatever name) fails
//     before anything is written (103);
//   - an empty source (100, unless emptySourceIsEmpty), and any later failure, leave the target's
//     name holding what it held before (nothing when there was none) and no new file in its folder.
// Written in place, without any of this: a target that is no regular file (a pipe, a device, a
// descriptor), and an existing file in a folder where no file may be made; a failure leaves the
// latter cut to length 0, so that no fragment passes for a whole packed file.
// No file stays open after a return or a raise. Memory use does not grow with the file size.
// The inner loops are those of options.stream.level, by default the best that this processor runs.
// An observer, given in options.stream, is told the progress (bytes of the source read, and the
// size of a regular source from where it stands; first 0 as soon as the source is open) and may
// stop the work between blocks, or while a pipe or device on either side delivers nothing
// (opening a pipe then waits without blocking, and such a wait ends within 100 ms of the stop). A
// stop raises EStopped, no EInOutError, and so does any failure once a stop was requested; the
// target's name is then as after a failure, and what went to a descriptor stays written.
PackSizes Pack(const FileEnd& source, const FileEnd& target, const TransferOptions& options);

// Unpacks the packed source into the target, with the same steps, checks and outcomes as Pack
// (the terminal refusal aside: unpacked data is what a terminal shows). An empty packed source
// fails with 100 (unless emptySourceIsEmpty, which unpacks it to an empty target); one of odd
// length fails with 100 as well, after every whole pair was expanded: either way the target's name
// holds what it held before. An observer's progress counts bytes of the packed source.
void Unpack(const FileEnd& source, const FileEnd& target, const TransferOptions& options);

// Pack and Unpack between two named files, replacing an existing target, as the packer window does.
PackSizes PackFile(const std::string& sourceName, const std::string& targetName, KernelLevel level = BestKernelLevel());
PackSizes PackFile(const std::string& sourceName, const std::string& targetName, const StreamOptions& options);
void UnpackFile(const std::string& packedName, const std::string& targetName, KernelLevel level = BestKernelLevel());
void UnpackFile(const std::string& packedName, const std::string& targetName, const StreamOptions& options);
