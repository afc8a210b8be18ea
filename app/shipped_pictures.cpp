#include "app/shipped_pictures.h"

#include <algorithm>
#include <filesystem>

std::vector<std::string> ShippedPictureFiles() {
    namespace fs = std::filesystem;
    std::vector<std::string> files;
    // The atlases first: the first frame waits for them, while the covers show only in the song
    // list. Their workers start in this order.
    for (const char* folder : {"sprites", "covers"}) {
        const std::size_t first = files.size();
        std::error_code ec;
        for (fs::directory_iterator it(fs::path(BW_GENERATED_RESOURCES_DIR) / folder, ec), end; !ec && it != end;
             it.increment(ec)) {
            if (it->path().extension() == ".png") files.push_back(it->path().string());
        }
        std::sort(files.begin() + static_cast<std::ptrdiff_t>(first), files.end());
    }
    return files;
}
