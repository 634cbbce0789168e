#pragma once
// A buffer of bytes that starts on a page boundary: the host copies to and from such a buffer
// faster than to one at an odd address.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

class AlignedBuffer {
public:
    static constexpr std::size_t kAlignment = 4096;

    explicit AlignedBuffer(std::size_t size)
        : data_(static_cast<std::uint8_t*>(::operator new[](size, std::align_val_t{kAlignment})))
    {}

    std::uint8_t* Data() const { return data_.get(); }

private:
    struct Delete {
        void operator()(std::uint8_t* data) const { ::operator delete[](data, std::align_val_t{kAlignment}); }
    };
    std::unique_ptr<std::uint8_t[], Delete> data_;
};
