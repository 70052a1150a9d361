/*
 * Gives a test a uniquely named folder under the system's temporary directory, with helpers to
 * build paths and write files in it, and deletes it when the object goes.
 */
#pragma once
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace engine::test {

// A fresh folder for one test, removed with everything in it afterwards.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "pizzeria-platform-XXXXXX").string();
        // mkdtemp replaces the six X's in place, so it needs a writable string.
        path_ = mkdtemp(pattern.data());
    }
    ~TempFolder() {
        // Taking an error_code keeps a failed removal from throwing out of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    // A copy would delete the folder under the other object.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::string File(const std::string& name) const { return (path_ / name).string(); }
    std::string Write(const std::string& name, const std::string& text) const {
        std::ofstream(File(name), std::ios::binary) << text;
        return File(name);
    }

private:
    std::filesystem::path path_;
};

}  // namespace engine::test
