#pragma once
// Record locks over a whole file (fcntl): a station holds one on a file it is still
// writing or using, and another process asks with F_GETLK whether one is held.

#include <fcntl.h>

inline struct flock WholeFileLock(short type)
{
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 0;
    return lock;
}
