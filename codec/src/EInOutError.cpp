#include "EInOutError.h"

#include <cerrno>

EInOutError::EInOutError(int code, const std::string& message, const std::string& fileName)
    : std::runtime_error(message)
    , code_(code)
    , fileName_(fileName)
{}

EInOutError EInOutError::About(const std::string& fileName) const
{
    return {code_, what(), fileName};
}

EInOutError EInOutError::FileNotFound()
{
    return {kFileNotFound, "File not found"};
}

EInOutError EInOutError::InvalidFilename()
{
    return {kInvalidFilename, "Invalid filename"};
}

EInOutError EInOutError::TooManyOpenFiles()
{
    return {kTooManyOpenFiles, "Too many open files"};
}

EInOutError EInOutError::FileAccessDenied()
{
    return {kFileAccessDenied, "File access denied"};
}

// Shares its code with FileAccessDenied, so only the message tells the two apart.
EInOutError EInOutError::SameFile()
{
    return {kFileAccessDenied, "Source and target are the same file"};
}

EInOutError EInOutError::FileExists()
{
    return {kFileExists, "File already exists"};
}

EInOutError EInOutError::TerminalTarget()
{
    return {kTerminalTarget, "Packed data is not written to a terminal"};
}

EInOutError EInOutError::ReadBeyondEnd()
{
    return {kReadBeyondEnd, "Read beyond end of file"};
}

EInOutError EInOutError::DiskFull()
{
    return {kDiskFull, "Disk full"};
}

EInOutError EInOutError::HostError(int number)
{
    return {number, "I/O error " + std::to_string(number)};
}

EInOutError EInOutError::FromHostError(int number)
{
    // Several errno values share one error, so the original number is lost for them: EROFS comes
    // back as kFileAccessDenied, while an unlisted EIO keeps its own number as the code.
    switch (number) {
    case ENOENT:
        return FileNotFound();
    case ENOTDIR:
    case ENAMETOOLONG:
        return InvalidFilename();
    case EMFILE:
    case ENFILE:
        return TooManyOpenFiles();
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
        return FileAccessDenied();
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return DiskFull();
    default:
        return HostError(number);
    }
}
