#include "system/win32/file_calls.h"

#include <map>

namespace brenvik::win32 {

std::string fileErrorText(int error)
{
    static const std::map<int, const char*> texts {
        { fileError::fileNotFound, "The system cannot find the file specified." },
        { fileError::pathNotFound, "The system cannot find the path specified." },
        { fileError::tooManyOpenFiles, "The system cannot open the file." },
        { fileError::accessDenied, "Access is denied." },
        { fileError::notSameDevice, "The system cannot move the file to a different disk drive." },
        { fileError::writeProtect, "The media is write protected." },
        { fileError::generalFailure, "A device attached to the system is not functioning." },
        { fileError::sharingViolation, "The process cannot access the file because it is being used by another process." },
        { fileError::lockViolation,
            "The process cannot access the file because another process has locked a portion of the file." },
        { fileError::fileExists, "The file exists." },
        { fileError::invalidParameter, "The parameter is incorrect." },
        { fileError::diskFull, "There is not enough space on the disk." },
        { fileError::invalidName, "The filename, directory name, or volume label syntax is incorrect." },
        { fileError::dirNotEmpty, "The directory is not empty." },
        { fileError::notAFolder, "The directory name is invalid." },
        { fileError::alreadyExists, "Cannot create a file when that file already exists." },
        { fileError::filenameTooLong, "The filename or extension is too long." },
        { fileError::ioDevice, "The request could not be performed because of an I/O device error." },
        { fileError::cantAccessFile, "The file cannot be accessed by the system." },
        { fileError::cantResolveFilename, "The name of the file cannot be resolved by the system." },
        { fileError::notAReparsePoint, "The file or directory is not a reparse point." },
    };
    const auto known = texts.find(error);
    return known != texts.end() ? known->second : "Windows error " + std::to_string(error) + ".";
}

bool isAlreadyExistsError(int error)
{
    return error == fileError::fileExists || error == fileError::alreadyExists;
}

bool isNotFoundError(int error)
{
    return error == fileError::fileNotFound || error == fileError::pathNotFound;
}

} // namespace brenvik::win32
