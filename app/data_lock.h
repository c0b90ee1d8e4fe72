#pragma once
// An exclusive lock on the program's data folder, held for the life of the object: two instances
// on one folder would overwrite each other's saves and keys. The lock is advisory (flock on a
// file in the folder) and ends with its process, however that ends.
#include <string>

namespace app {

class DataFolderLock {
 public:
  static constexpr const char* kFileName = "tovrin.lock";

  DataFolderLock() = default;
  DataFolderLock(const DataFolderLock&) = delete;
  DataFolderLock& operator=(const DataFolderLock&) = delete;
  ~DataFolderLock() { Release(); }

  // Creates the folder when missing and takes the lock without waiting. On failure nothing is held
  // and *why is one line naming the folder.
  bool Acquire(const std::string& folder, std::string* why);
  bool held() const { return fd_ >= 0; }
  void Release();

 private:
  int fd_ = -1;
};

}  // namespace app
