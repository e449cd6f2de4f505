// The writers ask access() whether the user may write a file or a folder.
// The tests run as root, whom the kernel lets write anything; OwnerAccess
// answers as the kernel answers an unprivileged user who owns the files:
// the owner's permission bits alone decide.
#pragma once

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

#include "model/safefile.h"

inline int OwnerAccess(const char* path, int mode)
{
    struct stat st;
    if (::stat(path, &st) != 0)
        return -1;  // errno as stat left it
    if (((mode & R_OK) && !(st.st_mode & S_IRUSR)) || ((mode & W_OK) && !(st.st_mode & S_IWUSR)) ||
        ((mode & X_OK) && !(st.st_mode & S_IXUSR))) {
        errno = EACCES;
        return -1;
    }
    return 0;
}

// OwnerAccess for its lifetime.
class AsOwner
{
public:
    AsOwner() { SafeFileWriter::SetAccessCheck(OwnerAccess); }
    ~AsOwner() { SafeFileWriter::SetAccessCheck(nullptr); }
    AsOwner(const AsOwner&) = delete;
    AsOwner& operator=(const AsOwner&) = delete;
};
