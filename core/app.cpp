/*
 * Turns file names into full paths under the application's persistent folder and creates the
 * folder that will hold the file. yPath checks the name, adds the root and passes the result to
 * CreateDirectory before returning it. Failures end as log entries instead of exceptions, so a
 * caller learns of a refused name from the empty string.
 */
#include "core/app.h"

#include "core/ext.h"
#include "engine/log.h"
#include "engine/platform/storage.h"

namespace rEri {

std::string yApp::yPersistentDataPath() { return engine::Application::persistentDataPath() + "/Tovrin/"; }

std::string yApp::yPath(const std::string& file) {
  try {
    std::string why;
    if (!file.empty() && !engine::IsSafeRelativePath(file, &why)) {
      yDebug::LogExceptionFormat("yApp.yPath:{0}:{1}", engine::ReportText(file, false), why);
      return {};
    }
    std::string path = yPersistentDataPath() + file;
    // A folder that cannot be created is only logged there, so the path still comes back and the
    // failure shows when the file is opened.
    CreateDirectory(path);
    return path;
  } catch (...) {
    yDebug::LogExceptionFormat("yApp.yPath:{0}:{1}", file, engine::CurrentExceptionText());
    return {};
  }
}

void yApp::CreateDirectory(const std::string& path) {
  try {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return;  // no folder part: the working folder
    // "/a.txt" has its slash at 0, where substr would give an empty name, so the root is named
    // explicitly. "/d/Tovrin/s/a.txt" gives "/d/Tovrin/s", and a path ending in "/" gives that
    // folder itself.
    const std::string folder = slash == 0 ? std::string("/") : path.substr(0, slash);
    const engine::FileResult r = engine::FileIO::CreateDirectory(folder);
    if (!r) yDebug::LogExceptionFormat("yApp.CreateDirectory:{0}", r.error);
  } catch (...) {
    yDebug::LogExceptionFormat("yApp.CreateDirectory:{0}", engine::CurrentExceptionText());
  }
}

}  // namespace rEri
