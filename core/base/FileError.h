#pragma once
// The exception that file operations of the core raise (a file that cannot be opened,
// read or written, a backup archive that is not acceptable).

#include "base/VelkorError.h"

class EFileError : public EVelkorError
{
public:
    // systemError: the system's error number (errno) of the call that failed, 0 when the
    // failure is none of the system's (a file of the wrong form).
    explicit EFileError(const QString &message, int systemError = 0)
        : EVelkorError(message), m_systemError(systemError)
    {
    }
    int systemError() const noexcept { return m_systemError; }
    // No room left on the disk: no block, no inode, or the user's quota used up.
    bool diskFull() const noexcept { return IsDiskFull(m_systemError); }
    static bool IsDiskFull(int systemError) noexcept;

private:
    int m_systemError;
};
