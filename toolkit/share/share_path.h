#pragma once
// What a share may name: a screenshot's file name is a plain name inside the application folder,
// and an attachment is a regular file inside that folder, so input from outside (an event, a
// download, a scene value) can neither write elsewhere nor attach a save file from elsewhere.
#include <string>
#include <string_view>

namespace rEri::ToolShare {

// Not empty, not ".", at most 255 bytes, no "/" or "\", no ".." anywhere, no NUL or other control byte.
bool IsPlainFileName(std::string_view name, std::string* why = nullptr);

// An absolute path naming a regular file (links resolved) that lies inside `folder` (also
// resolved). Touches the file system only to resolve and stat; never throws.
bool IsAttachablePath(std::string_view path, std::string_view folder, std::string* why = nullptr);

}  // namespace rEri::ToolShare
