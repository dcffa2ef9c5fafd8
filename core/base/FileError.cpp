/*
 * Tells whether a system error number means the disk has no room.
 */
#include "base/FileError.h"

#include <cerrno>

bool EFileError::IsDiskFull(int systemError) noexcept
{
    return systemError == ENOSPC || systemError == EDQUOT;
}
