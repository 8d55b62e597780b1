// What the commands of readme_facts share: reading and writing files,
// reading a README, telling links to other files apart, and wording.
#ifndef TESTS_DOCS_README_FILES_H
#define TESTS_DOCS_README_FILES_H

#include <cstddef>
#include <string>
#include <vector>

#include "markdown_reader.h"

namespace readme {

// The bytes of a regular file, as they are; false if it cannot be read.
bool readFile(const std::string& path, std::string& bytes);
bool writeFile(const std::string& path, const std::string& bytes);

// Reads a README; on failure says so and returns false.
bool readReadme(const std::string& path, markdown::Document& document);

// Reports each of the document's errors; true if there is none.
bool reportErrors(const std::string& path, const markdown::Document& document);

// "https:", "mailto:" and the like, or "//host": a link away from the
// repository.
bool hasScheme(const std::string& link);

// A link is a URL: "%20" in it stands for a space in the file name.
std::string percentDecoded(const std::string& text);

// The line, from 1, where phrase first stands in text, both folded as
// markdown::foldedForSearch folds them, so that case, line breaks and the
// marks of code and emphasis do not hide it; 0 if it stands nowhere.
int lineOfPhrase(const std::string& text, const std::string& phrase);

// "1 exercise", "2 exercises".
std::string plural(std::size_t n, const char* one, const char* many);

int check(const std::string& path, const std::string* expectedPath);
int exercise(const std::string& path, std::size_t n);
int exercises(const std::string& path);
int handout(const std::string& path, const std::string& outDir);
int lines(const std::string& path, const std::string& expectedDir,
          const std::vector<std::string>& programs);

}  // namespace readme

#endif
