/*
 * Takes a non-blocking flock on a file inside the folder and keeps the open descriptor as the sign
 * that it is held. Acquire first drops a lock taken earlier, so a failed call leaves the object
 * holding nothing.
 */
#include "app/data_lock.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "engine/platform/storage.h"

namespace app {

bool DataFolderLock::Acquire(const std::string& folder, std::string* why) {
  Release();
  auto fail = [&](std::string text) {
    if (why) *why = std::move(text);
    return false;
  };
  if (const engine::FileResult made = engine::FileIO::CreateDirectory(folder); !made)
    return fail("cannot create the data folder " + folder + ": " + made.error);
  const std::string path = folder + "/" + kFileName;
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) return fail("cannot open the lock file " + path + ": " + std::strerror(errno));
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // close may change errno, so the code is kept first to tell a busy folder from other failures.
    const int err = errno;
    ::close(fd);
    if (err == EWOULDBLOCK) return fail("the data folder " + folder + " is in use by another instance");
    return fail("cannot lock the data folder " + folder + ": " + std::strerror(err));
  }
  fd_ = fd;
  return true;
}

void DataFolderLock::Release() {
  if (fd_ < 0) return;
  ::close(fd_);  // closing the only descriptor ends the lock
  fd_ = -1;
}

}  // namespace app
