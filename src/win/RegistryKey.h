// Registry keys opened or created by path, each handed back as its owner.
#pragma once

#include <string>

#include "win/Handles.h"

namespace cv::win {

// The existing key at path below root, opened with the access asked for; empty when it
// cannot be opened.
inline UniqueHkey OpenKey(HKEY root, const std::string& path, REGSAM access) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(root, path.c_str(), 0, access, &key) != ERROR_SUCCESS) return UniqueHkey();
  return UniqueHkey(key);
}

// The key at path below root, created with the keys above it when missing (a plain,
// non-volatile key); empty when it can be neither opened nor created.
inline UniqueHkey CreateKey(HKEY root, const std::string& path, REGSAM access) {
  HKEY key = nullptr;
  if (RegCreateKeyExA(root, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr,
                      &key, nullptr) != ERROR_SUCCESS)
    return UniqueHkey();
  return UniqueHkey(key);
}

}  // namespace cv::win
