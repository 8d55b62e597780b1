// readme_facts exercise: one exercise of a README, as JSON, for the tests
// that make it: {"kind", "heading", "edits": [{"file", "before", "after"}],
// "answer", "diagnostic"}. readme_facts exercises: the kind of each, one a line.

#include <cstdio>
#include <iostream>
#include <string>

#include "readme_files.h"

namespace readme {
namespace {

// Builds the quoted JSON string one byte at a time: a quote or backslash gains a backslash, and
// control bytes become escapes, since JSON allows none of them raw inside a string. An empty text
// gives just the two quotes.
std::string json(const std::string& text) {
    std::string quoted = "\"";
    for (const char c : text) {
        // Where char is signed, a UTF-8 byte such as 0xC3 is negative and would pass the test for
        // < 0x20 below; as unsigned it is 195 and is copied unchanged.
        const unsigned char byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (c == '\n') {
            quoted += "\\n";
        } else if (c == '\r') {
            quoted += "\\r";
        } else if (c == '\t') {
            quoted += "\\t";
        } else if (byte < 0x20 || byte == 0x7f) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(byte));
            quoted += escaped;
        } else {
            quoted += c;  // UTF-8 passes as it is
        }
    }
    return quoted + "\"";
}

}  // namespace

int exercise(const std::string& path, std::size_t n) {
    markdown::Document document;
    if (!readReadme(path, document) || !reportErrors(path, document)) {
        return 1;
    }
    // n counts from 1. Zero must be refused here, because n - 1 below would wrap round to a huge
    // index.
    if (n == 0 || n > document.exercises.size()) {
        std::cerr << path << ": no exercise " << n << "; there "
                  << (document.exercises.size() == 1 ? "is " : "are ")
                  << plural(document.exercises.size(), "exercise", "exercises") << '\n';
        return 1;
    }
    const markdown::Exercise& chosen = document.exercises[n - 1];
    std::cout << "{\"kind\": " << json(chosen.kind) << ", \"heading\": " << json(chosen.heading)
              << ", \"edits\": [";
    for (std::size_t i = 0; i < chosen.edits.size(); ++i) {
        const markdown::Edit& edit = chosen.edits[i];
        // The comma goes before each edit but the first, so no edits leave a valid empty array.
        std::cout << (i == 0 ? "" : ", ") << "{\"file\": " << json(edit.file)
                  << ", \"before\": " << json(edit.before) << ", \"after\": " << json(edit.after)
                  << "}";
    }
    std::cout << "], \"answer\": " << json(chosen.answer)
              << ", \"diagnostic\": " << json(chosen.diagnostic) << "}\n";
    return 0;
}

int exercises(const std::string& path) {
    markdown::Document document;
    if (!readReadme(path, document) || !reportErrors(path, document)) {
        return 1;
    }
    // Document order, so the kind on line n belongs to the exercise that exercise(path, n) prints.
    for (const markdown::Exercise& exercise : document.exercises) {
        std::cout << exercise.kind << '\n';
    }
    return 0;
}

}  // namespace readme
