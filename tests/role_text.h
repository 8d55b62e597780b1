#ifndef TESTS_ROLE_TEXT_H
#define TESTS_ROLE_TEXT_H

#include <cstddef>
#include <string>

namespace role_text {

// The role field holds 79 characters of text and its terminator.
constexpr std::size_t kMaxLength = 79;

// Lengths around the limit: empty, the longest that fits, one too many, and
// far too many.
constexpr std::size_t kLengths[] = {0, 1, 79, 80, 300};

// A text of the given length whose characters differ from position to
// position, so a copy that drops or shifts characters is caught.
inline std::string ofLength(std::size_t length) {
    std::string text;
    for (std::size_t i = 0; i < length; i++) {
        text += static_cast<char>('a' + static_cast<int>(i % 26));
    }
    return text;
}

// What the role must read after construction from a text of that length.
inline std::string expectedFor(std::size_t length) {
    return ofLength(length < kMaxLength ? length : kMaxLength);
}

}  // namespace role_text

#endif
