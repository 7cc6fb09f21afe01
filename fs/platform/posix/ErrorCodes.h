// Windows error codes for the errno values of failed file calls, as the
// stand-ins of the Windows calls report them.
#pragma once

#include <cerrno>

#include "WinApi.h"

// whenMissing: the code for ENOENT, which Windows tells apart by whether the
// file or a folder on its path is missing.
inline DWORD ErrorCodeOf(int err, DWORD whenMissing) {
    switch (err) {
    case ENOENT: return whenMissing;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EEXIST: return ERROR_ALREADY_EXISTS;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    default: return ERROR_ACCESS_DENIED;
    }
}
