#ifndef TESTS_ROLE_TEXT_H
#define TESTS_ROLE_TEXT_H

#include <cstddef>
#include <ostream>
#include <string>

namespace role_text {

// The role field holds 79 characters of text and its terminator.
constexpr std::size_t kMaxLength = 79;

// One way of constructing a secretary: from a null pointer, or from a text of
// the given length.
struct Case {
    bool null;
    std::size_t length;
};

// A null pointer, then lengths around the limit: empty, one character, the
// longest that fits, one too many, and far too many.
constexpr Case kCases[] = {{true, 0},   {false, 0},  {false, 1},
                           {false, 79}, {false, 80}, {false, 300}};

// A text of the given length whose characters differ from position to
// position, so a copy that drops or shifts characters is caught.
inline std::string ofLength(std::size_t length) {
    std::string text;
    for (std::size_t i = 0; i < length; i++) {
        text += static_cast<char>('a' + static_cast<int>(i % 26));
    }
    return text;
}

// The text to pass for a case: null, or the characters of text.
inline const char* argument(const Case& c, const std::string& text) {
    return c.null ? nullptr : text.c_str();
}

// What the role must read after construction: empty for a null pointer,
// otherwise the text cut to the field's limit.
inline std::string expectedFor(const Case& c) {
    return c.null ? std::string() : ofLength(c.length < kMaxLength ? c.length : kMaxLength);
}

// Names the case in test output, as "null" or "length_<n>".
inline void PrintTo(const Case& c, std::ostream* out) {
    if (c.null) {
        *out << "null";
    } else {
        *out << "length_" << c.length;
    }
}

}  // namespace role_text

#endif
