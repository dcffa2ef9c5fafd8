#include "base/FileError.h"

#include <cerrno>

bool EFileError::diskFull() const noexcept
{
    return m_systemError == ENOSPC || m_systemError == EDQUOT;
}
