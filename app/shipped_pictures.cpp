#include "app/shipped_pictures.h"

#include <algorithm>
#include <filesystem>

std::vector<std::string> ShippedPictureFiles() {
    namespace fs = std::filesystem;
    std::vector<std::string> files;
    for (const char* folder : {"sprites", "covers"}) {
        std::error_code ec;
        for (fs::directory_iterator it(fs::path(BW_GENERATED_RESOURCES_DIR) / folder, ec), end; !ec && it != end;
             it.increment(ec)) {
            if (it->path().extension() == ".png") files.push_back(it->path().string());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}
