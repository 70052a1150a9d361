#pragma once
#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "tests/support/TempFolder.h"

namespace testing_support {

/// A tmpfs of a few hundred kilobytes mounted on a fresh folder, to see what a full disk
/// does. Mounting needs privileges: check Mounted() and skip the test without them.
class SmallDisk {
public:
    explicit SmallDisk(int kilobytes) {
        const std::string options = "size=" + std::to_string(kilobytes) + "k";
        mounted_ = mount("tmpfs", folder_.Path().c_str(), "tmpfs", 0, options.c_str()) == 0;
        if (!mounted_) why_ = std::strerror(errno);
    }
    ~SmallDisk() {
        if (mounted_) umount2(folder_.Path().c_str(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool Mounted() const { return mounted_; }
    /// Why the mount failed.
    const std::string& Why() const { return why_; }
    std::string File(const std::string& name) const { return folder_.File(name); }
    std::string operator/(const std::string& name) const { return File(name); }

    /// Takes every free byte with a filler file.
    void Fill() {
        std::ofstream filler(File("filler"), std::ios::binary | std::ios::app);
        const std::vector<char> block(1024, 'f');
        while (filler.write(block.data(), static_cast<std::streamsize>(block.size())) && filler.flush()) {
        }
        // The last partial block may still fit.
        filler.clear();
        for (int i = 0; i < 1024 && filler.put('f') && filler.flush(); ++i) {
        }
    }
    /// Makes the disk read-only (or writable again), as a read-only mount is.
    bool SetReadOnly(bool readOnly) {
        const unsigned long flags = MS_REMOUNT | (readOnly ? MS_RDONLY : 0);
        return mount("tmpfs", folder_.Path().c_str(), "tmpfs", flags, nullptr) == 0;
    }
    /// Gives the filler's space back.
    void Free() {
        std::error_code ignored;
        std::filesystem::remove(File("filler"), ignored);
    }

private:
    TempFolder folder_;
    bool mounted_ = false;
    std::string why_;
};

}  // namespace testing_support
