// The rules of a transfer's two ends: an existing target kept or replaced, packed data refused by
// a terminal, one file at both ends through descriptors, and the new file's permission bits.

#include "Codec.h"
#include "Files.h"
#include "SameBytes.h"
#include "ScratchDirTest.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const Bytes kPlain = Hex("41 41 42");
const Bytes kPacked = Hex("02 41 01 42");
const Bytes kOld = Hex("6F 6C 64");

// Keeping an existing target: what stands under the name before the work, and whether it is refused.
enum class Standing {
    Nothing,
    RegularFile,
    LinkToFile,
    LinkToNowhere,
    LinkToDevice,
};

struct KeepRow {
    const char* name;
    Standing standing;
    bool refused;
};

void PrintTo(const KeepRow& row, std::ostream* out)
{
    *out << row.name;
}

class KeepExisting : public ScratchDirTest, public ::testing::WithParamInterface<KeepRow> {};

TEST_P(KeepExisting, RefusesWhatStandsUnderTheNameAndLeavesIt)
{
    const KeepRow& row = GetParam();
    WriteBytes(Path("plain"), kPlain);
    WriteBytes(Path("file"), kOld);
    const std::string target = Path("target");
    switch (row.standing) {
    case Standing::Nothing:
        break;
    case Standing::RegularFile:
        WriteBytes(target, kOld);
        break;
    case Standing::LinkToFile:
        ASSERT_EQ(::symlink("file", target.c_str()), 0) << std::strerror(errno);
        break;
    case Standing::LinkToNowhere:
        ASSERT_EQ(::symlink("nowhere", target.c_str()), 0) << std::strerror(errno);
        break;
    case Standing::LinkToDevice:
        ASSERT_EQ(::symlink("/dev/null", target.c_str()), 0) << std::strerror(errno);
        break;
    }
    const auto entries = FolderEntries(Dir());
    const TransferOptions keep{.existing = ExistingTarget::Keep, .stream = {}};
    if (!row.refused) {
        EXPECT_EQ(Pack(FileEnd::Named(Path("plain")), FileEnd::Named(target), keep).packed, 4);
        return;
    }
    try {
        Pack(FileEnd::Named(Path("plain")), FileEnd::Named(target), keep);
        ADD_FAILURE() << "an existing target was not refused";
    } catch (const EInOutError& error) {
        EXPECT_EQ(error.Code(), EInOutError::kFileExists);
        EXPECT_EQ(error.FileName(), target);
    }
    EXPECT_EQ(FolderEntries(Dir()), entries) << "a file was made or removed";
    EXPECT_TRUE(SameBytes(kOld, ReadBytes(Path("file"))));
    if (row.standing == Standing::RegularFile) {
        EXPECT_TRUE(SameBytes(kOld, ReadBytes(target)));
    }
}

const KeepRow kKeepRows[] = {
    {"NewNameIsWritten", Standing::Nothing, false},
    {"RegularFileIsRefused", Standing::RegularFile, true},
    {"LinkToAFileIsRefused", Standing::LinkToFile, true},
    // Following it would make the file it names.
    {"LinkToNowhereIsRefused", Standing::LinkToNowhere, true},
    {"LinkToADeviceIsWrittenThrough", Standing::LinkToDevice, false},
};

INSTANTIATE_TEST_SUITE_P(Targets, KeepExisting, ::testing::ValuesIn(kKeepRows), RowName<KeepRow>);

class Ends : public ScratchDirTest {};

// A file made while the work runs is kept all the same: the link at the end refuses it.
TEST_F(Ends, AKeptFileMadeDuringTheWorkIsRefusedByTheLink)
{
    class MakeTarget : public WorkObserver {
    public:
        explicit MakeTarget(std::string target)
            : target_(std::move(target))
        {}
        void Progress(std::int64_t, std::int64_t) override
        {
            if (!made_) {
                made_ = true;
                WriteBytes(target_, kOld);
            }
        }
        bool StopRequested() override { return false; }

    private:
        std::string target_;
        bool made_ = false;
    };
    WriteBytes(Path("plain"), kPlain);
    MakeTarget observer(Path("late"));
    try {
        Pack(FileEnd::Named(Path("plain")), FileEnd::Named(Path("late")),
             {.existing = ExistingTarget::Keep, .stream = {.observer = &observer}});
        ADD_FAILURE() << "the late file was overwritten";
    } catch (const EInOutError& error) {
        EXPECT_EQ(error.Code(), EInOutError::kFileExists);
    }
    EXPECT_TRUE(SameBytes(kOld, ReadBytes(Path("late"))));
    EXPECT_EQ(FolderEntries(Dir()), (std::set<std::string>{"late", "plain"}));
}

// A pseudo-terminal stands for the user's terminal, whatever its name.
TEST_F(Ends, PackedDataIsRefusedByATerminalUnlessAllowed)
{
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(master, 0) << std::strerror(errno);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    const std::string terminal = ::ptsname(master);
    WriteBytes(Path("plain"), kPlain);
    WriteBytes(Path("packed"), kPacked);
    const TransferOptions refuse{.packedToTerminal = false, .stream = {}};
    try {
        Pack(FileEnd::Named(Path("plain")), FileEnd::Named(terminal), refuse);
        ADD_FAILURE() << "packed data went to a terminal";
    } catch (const EInOutError& error) {
        EXPECT_EQ(error.Code(), EInOutError::kTerminalTarget);
        EXPECT_EQ(error.FileName(), terminal);
    }
    const int slave = ::open(terminal.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(slave, 0);
    EXPECT_THROW(Pack(FileEnd::Named(Path("plain")), FileEnd::Descriptor(slave, "out"), refuse), EInOutError);
    // Unpacked data is what a terminal is for; forced, packed data goes there too.
    Unpack(FileEnd::Named(Path("packed")), FileEnd::Descriptor(slave, "out"), refuse);
    EXPECT_EQ(Pack(FileEnd::Named(Path("plain")), FileEnd::Descriptor(slave, "out"), {}).packed, 4);
    ::close(slave);
    ::close(master);
}

// One file at both ends, through descriptors as through names, is refused before any write.
TEST_F(Ends, OneFileAtBothEndsIsRefused)
{
    WriteBytes(Path("plain"), kPlain);
    const int reading = ::open(Path("plain").c_str(), O_RDONLY | O_CLOEXEC);
    const int appending = ::open(Path("plain").c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    ASSERT_GE(reading, 0);
    ASSERT_GE(appending, 0);
    const struct {
        FileEnd source;
        FileEnd target;
    } pairs[] = {
        {FileEnd::Named(Path("plain")), FileEnd::Descriptor(appending, "standard output")},
        {FileEnd::Descriptor(reading, "standard input"), FileEnd::Descriptor(appending, "standard output")},
        {FileEnd::Descriptor(reading, "standard input"), FileEnd::Named(Path("plain"))},
    };
    for (const auto& [source, target] : pairs) {
        SCOPED_TRACE(source.name + " -> " + target.name);
        try {
            Pack(source, target, {});
            ADD_FAILURE() << "one file at both ends was packed";
        } catch (const EInOutError& error) {
            EXPECT_STREQ(error.what(), "Source and target are the same file");
            EXPECT_EQ(error.FileName(), target.name);
        }
        EXPECT_TRUE(SameBytes(kPlain, ReadBytes(Path("plain"))));
    }
    ::close(reading);
    ::close(appending);
}

// The new file has the source's permission bits under the umask, never more than the source's.
struct ModeRow {
    const char* name;
    mode_t source;
    mode_t target; // under a umask of 022
};

class NewFileMode : public ScratchDirTest, public ::testing::WithParamInterface<ModeRow> {};

TEST_P(NewFileMode, TakesTheSourcesBitsUnderTheUmask)
{
    const ModeRow& row = GetParam();
    WriteBytes(Path("plain"), kPlain);
    ASSERT_EQ(::chmod(Path("plain").c_str(), row.source), 0);
    WriteBytes(Path("replaced"), kOld);
    const mode_t umask = ::umask(022);
    for (const char* target : {"new", "replaced"}) {
        SCOPED_TRACE(target);
        PackFile(Path("plain"), Path(target));
        UnpackFile(Path(target), Path(std::string(target) + ".plain"));
        for (const std::string& name : {std::string(target), std::string(target) + ".plain"}) {
            struct stat info {};
            ASSERT_EQ(::stat(Path(name).c_str(), &info), 0);
            EXPECT_EQ(info.st_mode & 07777, row.target) << name;
        }
    }
    ::umask(umask);
}

const ModeRow kModes[] = {
    {"Private", 0600, 0600},
    {"GroupReads", 0640, 0640},
    {"AllWriteUnderTheUmask", 0666, 0644},
    {"ReadOnly", 0400, 0400},
};

INSTANTIATE_TEST_SUITE_P(Modes, NewFileMode, ::testing::ValuesIn(kModes), RowName<ModeRow>);

} // namespace
