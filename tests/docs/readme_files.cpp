/*
 * Reads and writes whole files as bytes, parses a README into a markdown::Document, and works on
 * the links and phrases found in one. readReadme passes what readFile gives it to markdown::read
 * and returns true even when the document has errors, so a caller has to ask reportErrors about
 * those separately. Failure is told by the return value, and only readReadme and reportErrors
 * print, both to std::cerr.
 */
#include "readme_files.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>

namespace readme {

bool readFile(const std::string& path, std::string& bytes) {
    std::error_code error;
    // With the error_code overload, a missing path or a directory gives false instead of an
    // exception.
    if (!std::filesystem::is_regular_file(path, error)) {
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    // Closing flushes what is still buffered, so a write that fails only at this point still shows
    // in the result.
    out.close();
    return static_cast<bool>(out);
}

bool readReadme(const std::string& path, markdown::Document& document) {
    std::string bytes;
    if (!readFile(path, bytes)) {
        std::cerr << path << ": cannot be read\n";
        return false;
    }
    document = markdown::read(bytes);
    return true;
}

bool reportErrors(const std::string& path, const markdown::Document& document) {
    for (const std::string& error : document.errors) {
        std::cerr << path << ": " << error << '\n';
    }
    return document.errors.empty();
}

bool hasScheme(const std::string& link) {
    if (link.compare(0, 2, "//") == 0) {
        return true;
    }
    const std::string::size_type colon = link.find(':');
    if (colon == std::string::npos || colon == 0) {
        return false;
    }
    for (std::string::size_type i = 0; i < colon; ++i) {
        const unsigned char c = static_cast<unsigned char>(link[i]);
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        const bool digit = c >= '0' && c <= '9';
        // A digit, '+', '-' or '.' counts only after the first character, and a '/' ends the
        // search: "docs/a:b.md" has no scheme.
        if (!letter && !(i > 0 && (digit || c == '+' || c == '-' || c == '.'))) {
            return false;
        }
    }
    return true;
}

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

}  // namespace

std::string percentDecoded(const std::string& text) {
    std::string decoded;
    for (std::string::size_type i = 0; i < text.size(); ++i) {
        // "%20" becomes 2 * 16 + 0 = 32, a space; a '%' without two hex digits after it, as in
        // "50%", is kept as it is.
        if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 &&
            hexValue(text[i + 2]) >= 0) {
            decoded += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            // Skipping both digits means that nothing is decoded twice: "%2520" gives "%20".
            i += 2;
        } else {
            decoded += text[i];
        }
    }
    return decoded;
}

int lineOfPhrase(const std::string& text, const std::string& phrase) {
    const std::string wanted = markdown::foldedForSearch(phrase);
    std::vector<std::string::size_type> sources;
    const std::string folded = markdown::foldedForSearch(text, &sources);
    // find() would report an empty phrase at 0, so it is ruled out first and counts as not found.
    const std::string::size_type at = wanted.empty() ? std::string::npos : folded.find(wanted);
    if (at == std::string::npos) {
        return 0;
    }
    const auto offset = static_cast<std::string::difference_type>(sources[at]);
    return 1 + static_cast<int>(std::count(text.begin(), text.begin() + offset, '\n'));
}

std::string plural(std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace readme
