// The pictures the main scene loads as it is built: the build's sprite atlases and the built-in
// songs' covers. The app hands them to engine::PicturePrefetch before it opens the display,
// so they decode on worker threads while the display, the sound and the loader scene start.
//
//   engine::PicturePrefetch::Start(ShippedPictureFiles());
#pragma once

#include <string>
#include <vector>

// Every .png of the generated resources' sprites/ folder, then of its covers/ folder, each in
// name order; none when the folders are missing.
std::vector<std::string> ShippedPictureFiles();
