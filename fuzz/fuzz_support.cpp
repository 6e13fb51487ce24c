#include "fuzz/fuzz_support.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>

namespace fuzz {

MemoryFile::MemoryFile() : descriptor_(::memfd_create("fuzz-input", MFD_CLOEXEC)) {
    if (descriptor_ < 0) std::abort();
    path_ = "/proc/self/fd/" + std::to_string(descriptor_);
}

MemoryFile::~MemoryFile() {
    if (descriptor_ >= 0) ::close(descriptor_);
}

bool MemoryFile::Fill(const std::uint8_t* data, std::size_t size) {
    if (::ftruncate(descriptor_, 0) != 0) return false;
    std::size_t done = 0;
    while (done < size) {
        const ssize_t written = ::pwrite(descriptor_, data + done, size - done, off_t(done));
        if (written <= 0) return false;
        done += std::size_t(written);
    }
    return true;
}

} // namespace fuzz
