// readme_facts check: every relative link of a README leads to a file, and
// to a heading of it, that exists; every exercise marks its outcomes, and no
// outcome stands before the exercise's answer opens; and its exact-output
// block, if an expected output is given, matches that output byte for byte.

#include <filesystem>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "readme_files.h"

namespace readme {
namespace {

std::set<std::string> anchorsOf(const markdown::Document& document) {
    std::set<std::string> anchors;
    for (const markdown::Heading& heading : document.headings) {
        anchors.insert(heading.anchor);
    }
    return anchors;
}

// Each line of a text with its line end shown as "$", and a carriage return
// as "\r", so that trailing spaces and CR LF line ends can be seen.
void showLines(const std::string& readme, const char* label, const std::string& text) {
    if (text.empty()) {
        std::cerr << readme << ":   " << label << " (nothing)\n";
    }
    std::string::size_type start = 0;
    while (start < text.size()) {
        std::string::size_type end = text.find('\n', start);
        const bool ended = end != std::string::npos;
        if (!ended) {
            end = text.size();
        }
        std::string line;
        for (std::string::size_type i = start; i < end; ++i) {
            line += text[i] == '\r' ? std::string("\\r") : std::string(1, text[i]);
        }
        std::cerr << readme << ":   " << label << " " << line << (ended ? "$" : "") << '\n';
        start = end + 1;
    }
}

// The README up to the line before an exercise's <details> section, each
// earlier exercise's <details> section blanked: an earlier answer is read
// after its own question, and answers may share words ("does not compile").
std::string textBefore(const std::string& bytes, const markdown::Document& document,
                       const markdown::Exercise& exercise) {
    std::vector<bool> hidden(static_cast<std::size_t>(exercise.detailsLine) + 1, false);
    for (const markdown::Exercise& earlier : document.exercises) {
        if (earlier.line >= exercise.line) {
            break;
        }
        for (int line = earlier.detailsLine;
             line != 0 && line <= earlier.detailsEndLine && line < exercise.detailsLine; ++line) {
            hidden[static_cast<std::size_t>(line)] = true;
        }
    }
    std::string text;
    std::string::size_type start = 0;
    for (int line = 1; line < exercise.detailsLine && start < bytes.size(); ++line) {
        std::string::size_type end = bytes.find('\n', start);
        end = end == std::string::npos ? bytes.size() : end + 1;
        // A byte that no phrase holds keeps a phrase from running across
        // a blanked section.
        text += hidden[static_cast<std::size_t>(line)] ? std::string("\x01\n")
                                                       : bytes.substr(start, end - start);
        start = end;
    }
    return text;
}

// Each exercise marks what would give its answer away, and none of it
// stands before the answer opens.
bool checkOutcomes(const std::string& path, const std::string& bytes,
                   const markdown::Document& document) {
    bool passed = true;
    for (const markdown::Exercise& exercise : document.exercises) {
        const std::string where = path + ": line " + std::to_string(exercise.line) +
                                  ": the exercise \"" + exercise.heading + "\" ";
        if (exercise.outcomes.empty()) {
            std::cerr << where
                      << "marks no outcome: add an \"outcome: TEXT\" comment inside its "
                         "<details> section for each phrase that would give its answer away\n";
            passed = false;
        }
        if (exercise.detailsLine == 0) {
            continue;  // the handout says that the answer is not hidden
        }
        const std::string before = textBefore(bytes, document, exercise);
        for (const std::string& outcome : exercise.outcomes) {
            const int line = lineOfPhrase(before, outcome);
            if (line != 0) {
                std::cerr << path << ": line " << line << ": '" << outcome
                          << "', the outcome of the exercise \"" << exercise.heading
                          << "\", stands before its answer, which opens at line "
                          << exercise.detailsLine << '\n';
                passed = false;
            }
        }
    }
    return passed;
}

}  // namespace

int check(const std::string& path, const std::string* expectedPath) {
    markdown::Document document;
    std::string bytes;
    if (!readReadme(path, document) || !readFile(path, bytes)) {
        return 1;
    }
    bool passed = reportErrors(path, document);
    passed = checkOutcomes(path, bytes, document) && passed;

    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    std::map<std::string, std::set<std::string>> anchorsByFile;
    anchorsByFile[path] = anchorsOf(document);
    std::size_t relative = 0;
    for (const markdown::Link& link : document.links) {
        if (hasScheme(link.destination)) {
            continue;
        }
        ++relative;
        const std::string where = path + ": line " + std::to_string(link.line) + ": the link to '" +
                                  link.destination + "' ";
        const std::string::size_type hash = link.destination.find('#');
        std::string target = link.destination.substr(0, hash);
        const std::string anchor =
            hash == std::string::npos ? "" : percentDecoded(link.destination.substr(hash + 1));
        target = percentDecoded(target.substr(0, target.find('?')));
        if (!target.empty() && target[0] == '/') {
            std::cerr << where << "starts at the repository's root; write it relative to " << path
                      << " so that it leads there in any copy\n";
            passed = false;
            continue;
        }
        const std::string file = target.empty() ? path : (folder / target).string();
        std::error_code error;
        if (!std::filesystem::exists(file, error)) {
            std::cerr << where << "leads to no file or folder\n";
            passed = false;
            continue;
        }
        std::string extension = std::filesystem::path(file).extension().string();
        for (char& c : extension) {
            c = c == 'M' ? 'm' : c == 'D' ? 'd' : c;
        }
        if (anchor.empty() || extension != ".md") {
            continue;
        }
        if (anchorsByFile.count(file) == 0) {
            markdown::Document other;
            std::string otherBytes;
            if (readFile(file, otherBytes)) {
                other = markdown::read(otherBytes);
            }
            anchorsByFile[file] = anchorsOf(other);
        }
        if (anchorsByFile[file].count(anchor) == 0) {
            std::cerr << where << "leads to no heading of " << file << " with that anchor\n";
            passed = false;
        }
    }

    if (expectedPath != nullptr) {
        std::string expected;
        if (!readFile(*expectedPath, expected)) {
            std::cerr << path << ": " << *expectedPath << " cannot be read\n";
            passed = false;
        } else if (!document.hasExactOutput) {
            std::cerr << path
                      << ": no exact-output block (a fenced code block right after "
                         "<!-- exact output -->)\n";
            passed = false;
        } else if (document.exactOutput.contents != expected) {
            std::cerr << path << ": line " << document.exactOutput.line
                      << ": the exact-output block differs from " << *expectedPath
                      << " (each line end is shown as $)\n";
            showLines(path, "shown:   ", document.exactOutput.contents);
            showLines(path, "expected:", expected);
            passed = false;
        }
    }
    if (!passed) {
        return 1;
    }
    std::cout << path << ": "
              << plural(relative, "relative link leads where it says",
                        "relative links lead where they say")
              << "; " << plural(document.exercises.size(), "exercise", "exercises")
              << (expectedPath != nullptr ? "; exact output matches" : "") << '\n';
    return 0;
}

}  // namespace readme
