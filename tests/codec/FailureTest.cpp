#include "Codec.h"
#include "Files.h"
#include "SameBytes.h"
#include "ScratchDirTest.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>
#include <set>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

enum class Operation {
    Pack,
    Unpack
};
enum class TargetAfter {
    Kept,
    Absent,
    Folder,
    NotAFile
};
// Which end the failure is said of.
enum class Concerns {
    Source,
    Target
};

const Bytes kPlain = Hex("41 41 42");
const Bytes kPacked = Hex("02 41 01 42");
const Bytes kKept = Hex("6B 65 65 70");

// Names are taken inside the test's folder unless they are empty or absolute.
class CodecFailure : public ScratchDirTest {
protected:
    void SetUp() override
    {
        ScratchDirTest::SetUp();
        WriteBytes(Path("plain"), kPlain);
        WriteBytes(Path("packed"), kPacked);
        WriteBytes(Path("kept"), kKept);
        WriteBytes(Path("empty"), Bytes{});
        WriteBytes(Path("odd"), Hex("02 41 05"));
        WriteBytes(Path("file"), kPlain);
        std::filesystem::create_directory(Path("folder"));
    }

    // An empty name joined to the folder would name the folder itself, and the operation would
    // never see the empty name that a row means to test.
    std::string Name(const std::string& name) const { return name.empty() || name[0] == '/' ? name : Path(name); }

    // Runs the operation and gives back the error it raised; fails the test when none is raised.
    static EInOutError Failure(Operation op, const std::string& source, const std::string& target)
    {
        try {
            if (op == Operation::Pack) {
                PackFile(source, target);
            } else {
                UnpackFile(source, target);
            }
        } catch (const EInOutError& error) {
            return error;
        }
        ADD_FAILURE() << "no EInOutError was raised";
        // Code 0 is expected by no test, so a caller's comparison fails as well, while its checks
        // on the files still run.
        return EInOutError(0, "");
    }
};

struct FailureRow {
    const char* name;
    Operation op;
    std::string source;
    std::string target;
    int code;
    const char* message;
    TargetAfter after;
    Concerns concerns;
};

void PrintTo(const FailureRow& row, std::ostream* out)
{
    *out << row.name;
}

class FailureRows : public CodecFailure, public ::testing::WithParamInterface<FailureRow> {};

TEST_P(FailureRows, RaisesCodeAndMessageAndLeavesFilesAsExpected)
{
    const FailureRow& row = GetParam();
    const auto entriesBefore = FolderEntries(Dir());
    const EInOutError error = Failure(row.op, Name(row.source), Name(row.target));
    EXPECT_EQ(error.Code(), row.code);
    EXPECT_STREQ(error.what(), row.message);
    EXPECT_EQ(error.FileName(), Name(row.concerns == Concerns::Source ? row.source : row.target));
    EXPECT_EQ(FolderEntries(Dir()), entriesBefore) << "a file was left in the folder";

    // For a name with a NUL: the file that the name cut at the NUL would have opened.
    const std::string target = Name(row.target.substr(0, row.target.find('\0')));
    switch (row.after) {
    case TargetAfter::Kept:
        EXPECT_TRUE(SameBytes(kKept, ReadBytes(target))) << "the old target was touched";
        break;
    case TargetAfter::Absent:
        EXPECT_FALSE(Exists(target)) << "the target was created";
        break;
    case TargetAfter::Folder:
        EXPECT_TRUE(std::filesystem::is_directory(target));
        EXPECT_TRUE(std::filesystem::is_empty(target));
        break;
    case TargetAfter::NotAFile:
        break;
    }
    EXPECT_TRUE(SameBytes(kPlain, ReadBytes(Path("plain")))) << "a source was changed";
    EXPECT_TRUE(SameBytes(kPacked, ReadBytes(Path("packed")))) << "a packed file was changed";
}

// Linux takes at most 255 bytes in one part of a path. This stands above kHost, whose initialiser
// copies it, as objects in one file are initialised in order.
const std::string kLongPart(300, 'x');

std::string DeepName()
{
    std::string name;
    // Each round adds 10 characters that lead back to the same folder, so 500 rounds give 5000.
    // The name would reach an existing file if it were not longer than the 4096 bytes that Linux
    // allows for a path.
    while (name.size() < 5000) {
        name += "folder/../";
    }
    return name + "plain";
}

using Op = Operation;
using After = TargetAfter;
constexpr const char* kNotFound = "File not found";
constexpr const char* kInvalid = "Invalid filename";
constexpr const char* kDenied = "File access denied";

const FailureRow kHost[] = {
    {"MissingSourceKeepsTarget", Op::Pack, "missing", "kept", 2, kNotFound, After::Kept, Concerns::Source},
    {"MissingSourceCreatesNoTarget", Op::Pack, "missing", "new", 2, kNotFound, After::Absent, Concerns::Source},
    {"MissingPackedKeepsTarget", Op::Unpack, "missing", "kept", 2, kNotFound, After::Kept, Concerns::Source},
    {"MissingSourceOtherSpelling", Op::Pack, "folder/../missing", "new", 2, kNotFound, After::Absent, Concerns::Source},
    {"MissingSourceFolder", Op::Pack, "nofolder/plain", "kept", 3, kInvalid, After::Kept, Concerns::Source},
    {"MissingTargetFolder", Op::Pack, "plain", "nofolder/new", 3, kInvalid, After::Absent, Concerns::Target},
    {"MissingTargetFolderUnpack", Op::Unpack, "packed", "nofolder/new", 3, kInvalid, After::Absent, Concerns::Target},
    {"SourceFolderPartIsFile", Op::Pack, "file/plain", "kept", 3, kInvalid, After::Kept, Concerns::Source},
    {"TargetFolderPartIsFile", Op::Pack, "plain", "file/new", 3, kInvalid, After::Absent, Concerns::Target},
    {"SourceNameTooLong", Op::Pack, kLongPart, "kept", 3, kInvalid, After::Kept, Concerns::Source},
    {"TargetNameTooLong", Op::Pack, "plain", kLongPart, 3, kInvalid, After::Absent, Concerns::Target},
    {"SourcePathTooLong", Op::Unpack, DeepName(), "kept", 3, kInvalid, After::Kept, Concerns::Source},
    {"EmptySourceName", Op::Pack, "", "kept", 3, kInvalid, After::Kept, Concerns::Source},
    {"EmptyTargetName", Op::Pack, "plain", "", 3, kInvalid, After::NotAFile, Concerns::Target},
    {"EmptyPackedName", Op::Unpack, "", "kept", 3, kInvalid, After::Kept, Concerns::Source},
    {"EmptyTargetNameUnpack", Op::Unpack, "packed", "", 3, kInvalid, After::NotAFile, Concerns::Target},
    // The host would end each name at its NUL and open the file "plain", "packed" or "kept".
    {"NulInSourceName", Op::Pack, std::string("plain\0.x", 8), "kept", 3, kInvalid, After::Kept, Concerns::Source},
    {"NulInTargetName", Op::Pack, "plain", std::string("kept\0.p", 7), 3, kInvalid, After::Kept, Concerns::Target},
    {"NulInPackedName", Op::Unpack, std::string("packed\0.x", 9), "kept", 3, kInvalid, After::Kept, Concerns::Source},
    {"NulInTargetNameUnpack", Op::Unpack, "packed", std::string("kept\0.p", 7), 3, kInvalid, After::Kept,
     Concerns::Target},
    {"TargetIsFolder", Op::Pack, "plain", "folder", 5, kDenied, After::Folder, Concerns::Target},
    {"TargetIsFolderUnpack", Op::Unpack, "packed", "folder", 5, kDenied, After::Folder, Concerns::Target},
    {"SourceIsFolder", Op::Pack, "folder", "new", 5, kDenied, After::Absent, Concerns::Source},
    {"EmptySourceKeepsTarget", Op::Pack, "empty", "kept", 100, "Read beyond end of file", After::Kept,
     Concerns::Source},
    {"EmptySourceCreatesNoTarget", Op::Pack, "empty", "new", 100, "Read beyond end of file", After::Absent,
     Concerns::Source},
    {"OddPackedKeepsTarget", Op::Unpack, "odd", "kept", 100, "Read beyond end of file", After::Kept, Concerns::Source},
    {"NoSpace", Op::Pack, "plain", "/dev/full", 101, "Disk full", After::NotAFile, Concerns::Target},
    {"NoSpaceUnpack", Op::Unpack, "packed", "/dev/full", 101, "Disk full", After::NotAFile, Concerns::Target},
    // Reading unmapped memory through /proc fails with EIO: an error number without a name of its own.
    {"OtherHostError", Op::Pack, "/proc/self/mem", "new", EIO, "I/O error 5", After::Absent, Concerns::Source},
};

INSTANTIATE_TEST_SUITE_P(Host, FailureRows, ::testing::ValuesIn(kHost), RowName<FailureRow>);

TEST_F(CodecFailure, NoSpaceAfterManyBlocksLeavesSourceIntact)
{
    std::mt19937 random(7);
    Bytes plain(3 << 20);
    for (auto& b : plain) {
        // Three values make runs of 1.5 bytes on average, and each run takes two bytes, so the
        // packed form comes to about 4 MiB for 3 MiB of plain data.
        b = static_cast<std::uint8_t>(random() % 3);
    }
    WriteBytes(Path("big"), plain);
    EXPECT_EQ(Failure(Operation::Pack, Path("big"), "/dev/full").Code(), 101);
    EXPECT_TRUE(SameBytes(plain, ReadBytes(Path("big"))));
}

// One file under two names: refused before the target is cut, whatever the spelling.
struct SameFileRow {
    const char* name;
    Operation op;
    const char* file; // the file that exists, with content
    const char* other; // the second name for it
};

void PrintTo(const SameFileRow& row, std::ostream* out)
{
    *out << row.name;
}

class SameFile : public CodecFailure, public ::testing::WithParamInterface<SameFileRow> {};

TEST_P(SameFile, IsRefusedAndLeftIntact)
{
    const SameFileRow& row = GetParam();
    ASSERT_EQ(::link(Path("plain").c_str(), Path("hard").c_str()), 0) << std::strerror(errno);
    ASSERT_EQ(::symlink("plain", Path("soft").c_str()), 0) << std::strerror(errno);
    const Bytes before = ReadBytes(Path(row.file));

    const EInOutError error = Failure(row.op, Path(row.file), Name(row.other));
    EXPECT_EQ(error.Code(), 5);
    EXPECT_STREQ(error.what(), "Source and target are the same file");
    EXPECT_TRUE(SameBytes(before, ReadBytes(Path(row.file))));
}

// Unpacking plain through a link must be refused before any reading: its three bytes are an odd
// length, which would give code 100.
const SameFileRow kNames[] = {
    {"SameName", Op::Pack, "plain", "plain"},
    {"SameNameUnpack", Op::Unpack, "packed", "packed"},
    {"DotSpelling", Op::Pack, "plain", "./plain"},
    {"DoubleSlashSpelling", Op::Pack, "plain", "folder//..//plain"},
    {"ParentSpellingUnpack", Op::Unpack, "packed", "folder/../packed"},
    {"HardLink", Op::Pack, "plain", "hard"},
    {"HardLinkUnpack", Op::Unpack, "plain", "hard"},
    {"SymbolicLink", Op::Pack, "plain", "soft"},
    {"SymbolicLinkUnpack", Op::Unpack, "plain", "soft"},
};

INSTANTIATE_TEST_SUITE_P(Names, SameFile, ::testing::ValuesIn(kNames), RowName<SameFileRow>);

TEST_F(CodecFailure, SameFileIsRefusedEvenWhenItCannotBeWritten)
{
    std::string why;
    if (!MakeUnwritable(Path("plain"), &why)) {
        GTEST_SKIP() << why;
    }
    // Refusing the file as its own target and denying access share code 5, so the message alone
    // shows that the identity check comes first.
    const EInOutError error = Failure(Operation::Pack, Path("plain"), Path("plain"));
    EXPECT_EQ(error.Code(), 5);
    EXPECT_STREQ(error.what(), "Source and target are the same file");
    EXPECT_TRUE(SameBytes(kPlain, ReadBytes(Path("plain"))));
}

TEST_F(CodecFailure, UnwritableTargetIsDeniedAndKept)
{
    std::string why;
    if (!MakeUnwritable(Path("kept"), &why)) {
        GTEST_SKIP() << why;
    }
    for (const Operation op : {Operation::Pack, Operation::Unpack}) {
        const EInOutError error = Failure(op, Path(op == Operation::Pack ? "plain" : "packed"), Path("kept"));
        EXPECT_EQ(error.Code(), 5);
        EXPECT_STREQ(error.what(), "File access denied");
        EXPECT_TRUE(SameBytes(kKept, ReadBytes(Path("kept"))));
    }
}

// In a folder where no file may be made, an existing target is written in place; a failure then
// leaves it cut to length 0, so that no fragment passes for a whole file.
TEST_F(CodecFailure, AFileInAClosedFolderIsWrittenInPlaceAndCutOnFailure)
{
    std::filesystem::create_directory(Path("closed"));
    const std::string target = Path("closed/target");
    WriteBytes(target, kKept);
    std::string why;
    if (::geteuid() != 0 ? ::chmod(Path("closed").c_str(), 0555) != 0 : !MakeUnwritable(Path("closed"), &why)) {
        GTEST_SKIP() << why;
    }
    EXPECT_EQ(PackFile(Path("plain"), target).packed, 4);
    EXPECT_TRUE(SameBytes(kPacked, ReadBytes(target)));
    EXPECT_EQ(Failure(Operation::Unpack, Path("odd"), target).Code(), 100);
    EXPECT_TRUE(SameBytes(Bytes{}, ReadBytes(target)));
    EXPECT_EQ(FolderEntries(Path("closed")), std::set<std::string>{"target"});
    // A new file cannot be made there at all.
    EXPECT_EQ(Failure(Operation::Pack, Path("plain"), Path("closed/new")).Code(), 5);
}

TEST_F(CodecFailure, UnwritableSourcesArePackedAndUnpacked)
{
    std::string why;
    if (!MakeUnwritable(Path("plain"), &why) || !MakeUnwritable(Path("packed"), &why)) {
        GTEST_SKIP() << why;
    }
    // Works only if a source is opened for reading alone, since asking for write access would be
    // denied here.
    const PackSizes sizes = PackFile(Path("plain"), Path("out.packed"));
    EXPECT_EQ(sizes.packed, 4);
    EXPECT_EQ(sizes.plain, 3);
    EXPECT_TRUE(SameBytes(kPacked, ReadBytes(Path("out.packed"))));
    UnpackFile(Path("packed"), Path("out.plain"));
    EXPECT_TRUE(SameBytes(kPlain, ReadBytes(Path("out.plain"))));
}

// Sets the soft limit on descriptors for one scope, and puts the old one back.
class DescriptorLimit {
public:
    explicit DescriptorLimit(rlim_t soft)
    {
        ::getrlimit(RLIMIT_NOFILE, &old_);
        rlimit lowered = old_;
        // The hard limit stays as it is: an ordinary process that lowers it cannot raise it again,
        // and the destructor could not put the old values back.
        lowered.rlim_cur = soft;
        ok_ = ::setrlimit(RLIMIT_NOFILE, &lowered) == 0;
    }
    ~DescriptorLimit() { ::setrlimit(RLIMIT_NOFILE, &old_); }
    bool Ok() const { return ok_; }

private:
    rlimit old_{};
    bool ok_ = false;
};

// dup takes the lowest free number, so the number it gives back is the answer once closed again.
// Descriptor 0 must be open, or the result is -1.
int LowestFreeDescriptor()
{
    const int fd = ::dup(0);
    ::close(fd);
    return fd;
}

TEST_F(CodecFailure, NoDescriptorLeftForSourceOrTarget)
{
    const int lowest = LowestFreeDescriptor();
    ASSERT_GE(lowest, 0);
    // No descriptor at all: the source cannot be opened. One: the target cannot.
    for (const int spare : {0, 1}) {
        SCOPED_TRACE(spare == 0 ? "source" : "target");
        // Declared outside the block so that the old limit is back before the checks below, where
        // dup needs a free number.
        EInOutError error(0, "");
        {
            // The limit is one above the highest number allowed. With 3 the lowest free, a limit
            // of 3 leaves none and 4 leaves only number 3, which the source takes before the
            // target is opened.
            DescriptorLimit limit(static_cast<rlim_t>(lowest + spare));
            ASSERT_TRUE(limit.Ok()) << std::strerror(errno);
            error = Failure(Operation::Pack, Path("plain"), Path("new"));
        }
        EXPECT_EQ(error.Code(), 4);
        EXPECT_STREQ(error.what(), "Too many open files");
        EXPECT_FALSE(Exists(Path("new")));
        EXPECT_EQ(LowestFreeDescriptor(), lowest) << "a descriptor was left open";
    }
}

TEST_F(CodecFailure, NoDescriptorStaysOpenAfterAnyCall)
{
    const std::size_t before = OpenDescriptors().size();
    // The calls end at different points: opening the source, opening the target, reading, writing
    // and the check for one file. The count is compared once at the end, so a failure tells that
    // something stayed open but not after which call.
    const struct {
        Operation op;
        std::string source;
        std::string target;
    } calls[] = {
        {Operation::Pack, "missing", "new"},       {Operation::Pack, "plain", "folder"},
        {Operation::Pack, "plain", "/dev/full"},   {Operation::Pack, "empty", "kept"},
        {Operation::Pack, "plain", "plain"},       {Operation::Pack, "plain", "nofolder/x"},
        {Operation::Unpack, "plain", "odd.plain"}, {Operation::Unpack, "packed", "/dev/full"},
        {Operation::Unpack, "packed", "packed"},   {Operation::Pack, "/proc/self/mem", "mem"},
    };
    for (const auto& call : calls) {
        Failure(call.op, Name(call.source), Name(call.target));
    }
    PackFile(Path("plain"), Path("ok.packed"));
    UnpackFile(Path("ok.packed"), Path("ok.plain"));
    EXPECT_EQ(OpenDescriptors().size(), before);
}

} // namespace
