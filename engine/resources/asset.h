// Base of the assets loaded by resource path (text assets now; sprites, clips and prefabs
// later). Assets are plain objects shared through std::shared_ptr, not scene objects.
#pragma once

#include <string>
#include <utility>

namespace engine {

class Asset {
public:
    virtual ~Asset() = default;
    Asset(const Asset&) = delete;
    Asset& operator=(const Asset&) = delete;

    // The file name without folder and extension ("english" for "languages/english.txt").
    const std::string& name() const { return name_; }
    void set_name(std::string name) { name_ = std::move(name); }

protected:
    explicit Asset(std::string name) : name_(std::move(name)) {}

private:
    std::string name_;
};

}  // namespace engine
