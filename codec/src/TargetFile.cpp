#include "TargetFile.h"

#include "EInOutError.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string FolderOf(const std::string& path)
{
    const std::string::size_type slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// ".NAME.XXXXXX" beside path: a dot name that users know as a temporary file. The name is shortened
// so that the temporary fits wherever the name itself does.
std::string TemporaryBeside(const std::string& path)
{
    static thread_local std::mt19937 random{std::random_device{}()};
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    const std::string::size_type nameStart = path.rfind('/') + 1; // 0 when there is no folder part
    // Appended piece by piece: GCC 12 warns of an overlap (-Wrestrict) that "." + ... cannot have.
    std::string temporary(path, 0, nameStart);
    temporary += '.';
    temporary.append(path, nameStart, 200);
    temporary += '.';
    for (int i = 0; i < 6; ++i) {
        temporary += kLetters[random() % (sizeof kLetters - 1)];
    }
    return temporary;
}

// A missing folder, or a folder part that is a file, makes the name invalid.
[[noreturn]] void RaiseFolderError(int err, const std::string& name)
{
    if (err == ENOENT || err == ENOTDIR) {
        throw EInOutError::InvalidFilename().About(name);
    }
    RaiseHostError(err, name);
}

// Makes a temporary name beside path with make (0 or an error number), trying fresh endings while
// the name is taken; gives back 0 or make's error, and the name made in made.
template <typename Make>
int MakeUnderTemporaryName(const std::string& path, std::string& made, Make make)
{
    for (int attempt = 0;; ++attempt) {
        made = TemporaryBeside(path);
        const int err = make(made);
        if (err != EEXIST || attempt == 100) {
            if (err != 0) {
                made.clear();
            }
            return err;
        }
    }
}

bool IsRefusedFolder(int err)
{
    return err == EACCES || err == EPERM;
}

} // namespace

TargetFile::TargetFile(const FileEnd& target, const CodecFile& source, const TransferOptions& options, bool packing)
    : name_(target.name)
    , existing_(options.existing)
{
    WorkObserver* const observer = options.stream.observer;
    if (!target.IsNamed()) {
        file_.emplace(CodecFile::Borrow(target.descriptor, name_, observer));
    } else {
        // By name first, so that a refused file is never opened for writing at all.
        if (source.IsSameFileAs(name_)) {
            throw EInOutError::SameFile().About(name_);
        }
        struct stat link {};
        struct stat info {};
        const bool exists = ::lstat(name_.c_str(), &link) == 0;
        if (!exists && errno != ENOENT) {
            RaiseFolderError(errno, name_);
        }
        const bool leads = exists && ::stat(name_.c_str(), &info) == 0;
        if (leads && S_ISDIR(info.st_mode)) {
            RaiseHostError(EISDIR, name_);
        }
        if (leads && !S_ISREG(info.st_mode)) {
            OpenInPlace(name_, observer, false);
        } else {
            // A regular file, a symbolic link that leads nowhere, or nothing yet.
            if (exists && existing_ == ExistingTarget::Keep) {
                throw EInOutError::FileExists().About(name_);
            }
            if (leads && ::faccessat(AT_FDCWD, name_.c_str(), W_OK, AT_EACCESS) != 0 && errno == EACCES) {
                throw EInOutError::FileAccessDenied().About(name_);
            }
            // Through a symbolic link the file replaced is the one it leads to; the link stays.
            path_ = name_;
            if (leads) {
                const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(name_.c_str(), nullptr),
                                                                           &std::free);
                if (resolved) {
                    path_ = resolved.get();
                }
            }
            MakeBeside(source.IsRegular() ? source.Permissions() : 0666, leads, observer);
        }
    }
    if (source.IsSameFileAs(*file_)) {
        throw EInOutError::SameFile().About(name_);
    }
    if (packing && !options.packedToTerminal && file_->IsTerminal()) {
        throw EInOutError::TerminalTarget().About(name_);
    }
    if (way_ == Way::CutInPlace) {
        file_->Truncate();
    }
}

void TargetFile::OpenInPlace(const std::string& path, WorkObserver* observer, bool cut)
{
    way_ = cut ? Way::CutInPlace : Way::InPlace;
    // With an observer nothing blocks: a pipe with no reader refuses the open (ENXIO) and is tried
    // again until a reader comes or a stop is requested. Anything else that says ENXIO (/dev/tty
    // without a controlling terminal, a device that is not there) will not change by waiting.
    const int flags = O_WRONLY | O_CLOEXEC | (observer != nullptr ? O_NONBLOCK : 0);
    for (;;) {
        const int fd = ::open(path.c_str(), flags);
        if (fd >= 0) {
            file_.emplace(CodecFile::Adopt(fd, name_, observer));
            return;
        }
        const int err = errno;
        struct stat info {};
        if (err == ENXIO && observer != nullptr && ::stat(path.c_str(), &info) == 0 && S_ISFIFO(info.st_mode)) {
            WaitForStop(*observer, name_);
        } else if (err != EINTR) {
            RaiseHostError(err, name_);
        }
    }
}

void TargetFile::MakeBeside(unsigned permissions, bool existingRegular, WorkObserver* observer)
{
    const std::string folder = FolderOf(path_);
    const int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, permissions);
    if (fd >= 0) {
        way_ = Way::Unnamed;
        file_.emplace(CodecFile::Adopt(fd, name_, observer));
        return;
    }
    int err = errno;
    // Kernels and file systems without such files say so in one of these ways.
    if (err == EOPNOTSUPP || err == EISDIR || err == EINVAL) {
        int made = -1;
        err = MakeUnderTemporaryName(path_, temporary_, [&](const std::string& temporary) {
            made = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, permissions);
            return made >= 0 ? 0 : errno;
        });
        if (err == 0) {
            way_ = Way::Temporary;
            // The destructor does not run for an object whose constructor raised.
            try {
                file_.emplace(CodecFile::Adopt(made, name_, observer));
            } catch (const EInOutError&) {
                (void)::unlink(temporary_.c_str());
                throw;
            }
            return;
        }
    }
    if (existingRegular && IsRefusedFolder(err)) {
        OpenInPlace(path_, observer, true);
        return;
    }
    RaiseFolderError(err, name_);
}

TargetFile::~TargetFile()
{
    if (finished_) {
        return;
    }
    if (way_ == Way::CutInPlace && file_ && file_->Descriptor() >= 0) {
        // A file that cannot be cut stays as the failure left it: there is nothing more to try. A
        // variable, not a cast to void: fortified declarations insist that the result is used.
        [[maybe_unused]] const int cut = ::ftruncate(file_->Descriptor(), 0);
    }
    if (!temporary_.empty()) {
        (void)::unlink(temporary_.c_str());
    }
    if (!linked_.empty()) {
        (void)::unlink(linked_.c_str());
    }
}

void TargetFile::Finish()
{
    switch (way_) {
    case Way::InPlace:
    case Way::CutInPlace:
        file_->Close();
        break;
    case Way::Unnamed:
        LinkUnnamed(existing_ == ExistingTarget::Keep ? path_ : std::string());
        file_->Close();
        if (existing_ == ExistingTarget::Replace) {
            MoveTemporary();
        }
        break;
    case Way::Temporary:
        file_->Close();
        MoveTemporary();
        break;
    }
    linked_.clear();
    finished_ = true;
}

// Gives the file of no name the name path, or a temporary name beside the target when path is
// empty. Through /proc, as a link by the descriptor itself (AT_EMPTY_PATH) needs a privilege.
void TargetFile::LinkUnnamed(const std::string& path)
{
    const std::string self = "/proc/self/fd/" + std::to_string(file_->Descriptor());
    const auto link = [&](const std::string& to) {
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, to.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            return 0;
        }
        const int err = errno;
        if (err == ENOENT && ::linkat(file_->Descriptor(), "", AT_FDCWD, to.c_str(), AT_EMPTY_PATH) == 0) {
            return 0;
        }
        return err;
    };
    const int err = path.empty() ? MakeUnderTemporaryName(path_, temporary_, link) : link(path);
    if (err == EEXIST) {
        throw EInOutError::FileExists().About(name_);
    }
    if (err != 0) {
        RaiseFolderError(err, name_);
    }
    if (!path.empty()) {
        linked_ = path;
    }
}

// The finished temporary file takes the target's name: over the old file when it is replaced,
// refused (EEXIST) when one is kept.
void TargetFile::MoveTemporary()
{
    int result;
    if (existing_ == ExistingTarget::Replace) {
        result = ::rename(temporary_.c_str(), path_.c_str());
    } else {
        result = ::renameat2(AT_FDCWD, temporary_.c_str(), AT_FDCWD, path_.c_str(), RENAME_NOREPLACE);
        if (result != 0 && (errno == EINVAL || errno == ENOSYS)) {
            // A file system without that flag: a link refuses as well, and the temporary name goes.
            result = ::link(temporary_.c_str(), path_.c_str());
            if (result == 0) {
                (void)::unlink(temporary_.c_str());
            }
        }
    }
    if (result != 0) {
        if (errno == EEXIST) {
            throw EInOutError::FileExists().About(name_);
        }
        RaiseFolderError(errno, name_);
    }
    temporary_.clear();
}
