// readme_facts: checks that a README says what is so, and hands its exercises
// to the tests that make them.
//
//   readme_facts check <file.md> [<expected-output-file>]
//   readme_facts exercise <file.md> <n>
//   readme_facts blocks <file.md>
//   readme_facts handout <file.md> <out-dir>
//   readme_facts lines <file.md> <expected-dir> <program>...
//
// Exit status: 0 on success, 1 on a finding, 2 on a usage error.

#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "markdown_reader.h"

namespace {

const char* const kUsage =
    "usage: readme_facts check <file.md> [<expected-output-file>]\n"
    "       readme_facts exercise <file.md> <n>\n"
    "       readme_facts blocks <file.md>\n"
    "       readme_facts handout <file.md> <out-dir>\n"
    "       readme_facts lines <file.md> <expected-dir> <program>...\n";

bool isFile(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool exists(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0;
}

// The bytes of a file, as they are.
bool readFile(const std::string& path, std::string& bytes) {
    if (!isFile(path)) {
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// The folder part of a path, with its slash, against which its links resolve.
std::string folderOf(const std::string& path) {
    const std::string::size_type slash = path.rfind('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

bool endsWithMd(const std::string& path) {
    const std::string::size_type n = path.size();
    return n >= 3 && path[n - 3] == '.' && (path[n - 2] == 'm' || path[n - 2] == 'M') &&
           (path[n - 1] == 'd' || path[n - 1] == 'D');
}

// "https:", "mailto:" and the like, or "//host": a link away from the
// repository.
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
        if (!letter && !(i > 0 && (digit || c == '+' || c == '-' || c == '.'))) {
            return false;
        }
    }
    return true;
}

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

// A link is a URL: "%20" in it stands for a space in the file name.
std::string percentDecoded(const std::string& text) {
    std::string decoded;
    for (std::string::size_type i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 &&
            hexValue(text[i + 2]) >= 0) {
            decoded += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else {
            decoded += text[i];
        }
    }
    return decoded;
}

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

std::string plural(std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// Reads a README; on failure says so and returns false.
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

int check(const std::string& path, const std::string* expectedPath) {
    markdown::Document document;
    if (!readReadme(path, document)) {
        return 1;
    }
    bool passed = reportErrors(path, document);

    const std::string folder = folderOf(path);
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
        const std::string file = target.empty() ? path : folder + target;
        if (!exists(file)) {
            std::cerr << where << "leads to no file or folder\n";
            passed = false;
            continue;
        }
        if (anchor.empty() || !endsWithMd(file)) {
            continue;
        }
        if (anchorsByFile.count(file) == 0) {
            markdown::Document other;
            std::string bytes;
            if (readFile(file, bytes)) {
                other = markdown::read(bytes);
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

std::string json(const std::string& text) {
    std::string quoted = "\"";
    for (const char c : text) {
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

int exercise(const std::string& path, std::size_t n) {
    markdown::Document document;
    if (!readReadme(path, document) || !reportErrors(path, document)) {
        return 1;
    }
    if (n == 0 || n > document.exercises.size()) {
        std::cerr << path << ": no exercise " << n << "; there "
                  << (document.exercises.size() == 1 ? "is " : "are ")
                  << plural(document.exercises.size(), "exercise", "exercises") << '\n';
        return 1;
    }
    const markdown::Exercise& chosen = document.exercises[n - 1];
    std::cout << "{\"kind\": " << json(chosen.kind) << ", \"heading\": " << json(chosen.heading)
              << ", \"line\": " << chosen.line << ", \"edits\": [";
    for (std::size_t i = 0; i < chosen.edits.size(); ++i) {
        const markdown::Edit& edit = chosen.edits[i];
        std::cout << (i == 0 ? "" : ", ") << "{\"file\": " << json(edit.file)
                  << ", \"before\": " << json(edit.before) << ", \"after\": " << json(edit.after)
                  << "}";
    }
    std::cout << "], \"answer\": " << json(chosen.answer)
              << ", \"diagnostic\": " << json(chosen.diagnostic) << "}\n";
    return 0;
}

// Every fenced code block, as a JSON array of {"info", "line", "contents"}.
int blocks(const std::string& path) {
    markdown::Document document;
    if (!readReadme(path, document)) {
        return 1;
    }
    std::cout << "[";
    for (std::size_t i = 0; i < document.codeBlocks.size(); ++i) {
        const markdown::CodeBlock& block = document.codeBlocks[i];
        std::cout << (i == 0 ? "" : ", ") << "{\"info\": " << json(block.info)
                  << ", \"line\": " << block.line << ", \"contents\": " << json(block.contents)
                  << "}";
    }
    std::cout << "]\n";
    return 0;
}

// A line that holds nothing but one of the markers that the tests read.
bool isMarkerLine(const std::string& line) {
    const std::string::size_type first = line.find_first_not_of(" \t");
    const std::string::size_type last = line.find_last_not_of(" \t\r\n");
    if (first == std::string::npos || line.compare(first, 4, "<!--") != 0 || last < 2 ||
        line.compare(last - 2, 3, "-->") != 0) {
        return false;
    }
    const std::string inner = line.substr(first + 4);
    for (const char* keyword :
         {" exercise:", " replace:", " with ", " answer ", " diagnostic:", " exact output "}) {
        if (inner.compare(0, std::string(keyword).size(), keyword) == 0) {
            return true;
        }
    }
    return false;
}

// The lines of a text, each with its line end.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::string::size_type start = 0;
    while (start < text.size()) {
        std::string::size_type end = text.find('\n', start);
        end = end == std::string::npos ? text.size() : end + 1;
        lines.push_back(text.substr(start, end - start));
        start = end;
    }
    return lines;
}

bool writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    out.close();
    return static_cast<bool>(out);
}

bool hasCodeBlock(const markdown::Document& document, const std::string& contents) {
    for (const markdown::CodeBlock& block : document.codeBlocks) {
        if (block.contents == contents) {
            return true;
        }
    }
    return false;
}

// How many code blocks hold the answer, with or without a last line end.
std::size_t answerBlocks(const markdown::Document& document, const std::string& answer) {
    std::size_t count = 0;
    for (const markdown::CodeBlock& block : document.codeBlocks) {
        if (block.contents == answer || block.contents == answer + "\n") {
            ++count;
        }
    }
    return count;
}

bool hasHeading(const markdown::Document& document, const std::string& text) {
    for (const markdown::Heading& heading : document.headings) {
        if (heading.text == text) {
            return true;
        }
    }
    return false;
}

// Writes <out-dir>/README.md, the README without the <details> section of
// any exercise, and <out-dir>/ANSWERS.md, those sections' contents under
// their exercises' headings. Then reads both back, as GitHub would show
// them, and fails unless the questions have every exercise, with its edits,
// and no answer, and the answers have every exercise's answer.
int handout(const std::string& path, const std::string& outDir) {
    markdown::Document document;
    std::string bytes;
    if (!readFile(path, bytes) || !readReadme(path, document) || !reportErrors(path, document)) {
        return 1;
    }
    const std::vector<std::string> lines = linesOf(bytes);
    std::vector<bool> keep(lines.size() + 1, true);
    std::string title = path;
    if (!document.headings.empty()) {
        title = document.headings.front().text;
    }
    std::string answers = "# Answers: " + title + "\n";
    bool passed = true;
    for (const markdown::Exercise& exercise : document.exercises) {
        if (exercise.detailsEndLine == 0) {
            std::cerr << path << ": line " << exercise.line
                      << ": the exercise has no <details> section, closed by </details>, to "
                         "hide its answer\n";
            passed = false;
            continue;
        }
        std::string body;
        for (int line = exercise.detailsLine; line <= exercise.detailsEndLine; ++line) {
            keep[static_cast<std::size_t>(line)] = false;
            if (line >= exercise.detailsBodyLine && line < exercise.detailsEndLine) {
                body += lines[static_cast<std::size_t>(line - 1)];
            }
        }
        // Without the blank lines around it, which the section needed.
        const std::string::size_type first = body.find_first_not_of('\n');
        const std::string::size_type last = body.find_last_not_of('\n');
        body = first == std::string::npos ? "" : body.substr(first, last - first + 1) + "\n";
        answers += "\n## " + exercise.heading + "\n\n" + body;
    }
    // The questions: the lines kept, without the markers, which would give
    // away an exercise's kind or diagnostic in the raw file, and with each
    // link to another file of the project made absolute, so that it still
    // leads there from the handout's folder. A note under the title says
    // where the answers are.
    std::vector<std::string> shown = lines;
    for (const markdown::Link& link : document.links) {
        const std::string& destination = link.destination;
        char resolved[PATH_MAX];
        if (hasScheme(destination) || destination.empty() || destination[0] == '#' ||
            link.line < 1 || static_cast<std::size_t>(link.line) > shown.size()) {
            continue;
        }
        const std::string::size_type hash = destination.find('#');
        const std::string target = folderOf(path) + percentDecoded(destination.substr(0, hash));
        if (realpath(target.c_str(), resolved) == nullptr) {
            continue;
        }
        const std::string anchor = hash == std::string::npos ? "" : destination.substr(hash);
        std::string& text = shown[static_cast<std::size_t>(link.line - 1)];
        const std::string::size_type at = text.find("](" + destination + ")");
        if (at != std::string::npos) {
            text.replace(at + 2, destination.size(), std::string(resolved) + anchor);
        }
    }
    std::string questions;
    bool noted = false;
    for (std::size_t line = 1; line <= shown.size(); ++line) {
        if (keep[line] && !isMarkerLine(shown[line - 1])) {
            questions += shown[line - 1];
            if (!noted && shown[line - 1].compare(0, 2, "# ") == 0) {
                questions += "\nThe answers to the exercises are in `ANSWERS.md`.\n";
                noted = true;
            }
        }
    }
    const std::string questionsPath = outDir + "/README.md";
    const std::string answersPath = outDir + "/ANSWERS.md";
    if (!writeFile(questionsPath, questions) || !writeFile(answersPath, answers)) {
        std::cerr << path << ": cannot write the handout to " << outDir << '\n';
        return 1;
    }

    const markdown::Document shownQuestions = markdown::read(questions);
    const markdown::Document shownAnswers = markdown::read(answers);
    if (!shownQuestions.exercises.empty() || questions.find("<details>") != std::string::npos) {
        std::cerr << questionsPath << ": an answer or a marker is left in\n";
        passed = false;
    }
    // Every link to a file still leads to one from the handout's folder.
    for (const markdown::Link& link : shownQuestions.links) {
        const std::string& destination = link.destination;
        if (hasScheme(destination) || destination.empty() || destination[0] == '#') {
            continue;
        }
        const std::string target = percentDecoded(destination.substr(0, destination.find('#')));
        if (!exists(target[0] == '/' ? target : outDir + "/" + target)) {
            std::cerr << questionsPath << ": line " << link.line << ": the link to '" << destination
                      << "' leads to no file\n";
            passed = false;
        }
    }
    for (const markdown::Exercise& exercise : document.exercises) {
        bool questionWhole = hasHeading(shownQuestions, exercise.heading);
        for (const markdown::Edit& edit : exercise.edits) {
            questionWhole = questionWhole && hasCodeBlock(shownQuestions, edit.before) &&
                            hasCodeBlock(shownQuestions, edit.after);
        }
        if (!questionWhole) {
            std::cerr << questionsPath << ": the exercise \"" << exercise.heading
                      << "\" is not there whole\n";
            passed = false;
        }
        const bool answered =
            hasHeading(shownAnswers, exercise.heading) &&
            (exercise.kind == "no-compile" || hasCodeBlock(shownAnswers, exercise.answer) ||
             hasCodeBlock(shownAnswers, exercise.answer + "\n"));
        if (!answered) {
            std::cerr << answersPath << ": the answer to \"" << exercise.heading
                      << "\" is not there\n";
            passed = false;
        }
        // The answer's block may stand in the questions too, as an output
        // shown before the exercise, but one fewer time than in the README.
        const bool answerLeftIn =
            exercise.kind != "no-compile" &&
            answerBlocks(shownQuestions, exercise.answer) >= answerBlocks(document, exercise.answer);
        if (answerLeftIn) {
            std::cerr << questionsPath << ": the answer to \"" << exercise.heading
                      << "\" is left in\n";
            passed = false;
        }
    }
    if (!passed) {
        return 1;
    }
    std::cout << path << ": " << plural(document.exercises.size(), "exercise", "exercises")
              << " in " << questionsPath << ", their answers in " << answersPath << '\n';
    return 0;
}

// The map of the examples: the table whose first header is "Example" has a
// row for each program and nothing else, its first cell the program's name,
// and its "Lines printed" cell the number of lines in <expected-dir>/<program>.txt.
int lines(const std::string& path, const std::string& expectedDir,
          const std::vector<std::string>& programs) {
    markdown::Document document;
    if (!readReadme(path, document)) {
        return 1;
    }
    const markdown::Table* map = nullptr;
    for (const markdown::Table& table : document.tables) {
        if (!table.rows.empty() && !table.rows[0].empty() && table.rows[0][0] == "Example") {
            map = &table;
            break;
        }
    }
    std::size_t column = 0;
    if (map != nullptr) {
        const std::vector<std::string>& header = map->rows[0];
        column = static_cast<std::size_t>(std::find(header.begin(), header.end(), "Lines printed") -
                                          header.begin());
    }
    if (map == nullptr || column == map->rows[0].size()) {
        std::cerr << path << ": no table whose first header is \"Example\" and that has a "
                  << "\"Lines printed\" column\n";
        return 1;
    }
    bool passed = true;
    std::map<std::string, std::string> shown;
    std::map<std::string, int> lineOfRow;
    for (std::size_t row = 1; row < map->rows.size(); ++row) {
        const std::vector<std::string>& cells = map->rows[row];
        shown[cells[0]] = column < cells.size() ? cells[column] : "";
        lineOfRow[cells[0]] = map->rowLines[row];
        if (std::find(programs.begin(), programs.end(), cells[0]) == programs.end()) {
            std::cerr << path << ": line " << map->rowLines[row] << ": the map names " << cells[0]
                      << ", which is no example\n";
            passed = false;
        }
    }
    for (const std::string& program : programs) {
        std::string expected;
        const std::string file = expectedDir + "/" + program + ".txt";
        if (!readFile(file, expected)) {
            std::cerr << path << ": " << file << " cannot be read\n";
            passed = false;
            continue;
        }
        const std::string count =
            std::to_string(std::count(expected.begin(), expected.end(), '\n'));
        if (shown.count(program) == 0) {
            std::cerr << path << ": line " << map->line << ": the map has no row for " << program
                      << '\n';
            passed = false;
        } else if (shown[program] != count) {
            std::cerr << path << ": line " << lineOfRow[program] << ": the map says " << program
                      << " prints " << shown[program] << " of \"Lines printed\"; " << file
                      << " has " << count << '\n';
            passed = false;
        }
    }
    if (!passed) {
        return 1;
    }
    std::cout << path << ": the map's \"Lines printed\" matches each of "
              << plural(programs.size(), "program", "programs") << '\n';
    return 0;
}

int usage(const std::string& message) {
    std::cerr << "readme_facts: " << message << '\n' << kUsage;
    return 2;
}

// A whole number from 1 up, in decimal digits only; 0 if it is not one.
std::size_t positive(const std::string& text) {
    if (text.empty() || text.size() > 9 ||
        text.find_first_not_of("0123456789") != std::string::npos) {
        return 0;
    }
    return static_cast<std::size_t>(std::stoul(text));
}

int run(const std::vector<std::string>& args) {
    if (args.empty()) {
        return usage("no command");
    }
    const std::string& command = args[0];
    if (command == "check" && (args.size() == 2 || args.size() == 3)) {
        return check(args[1], args.size() == 3 ? &args[2] : nullptr);
    }
    if (command == "exercise" && args.size() == 3) {
        const std::size_t n = positive(args[2]);
        if (n == 0) {
            return usage("the exercise number '" + args[2] + "' is not a whole number from 1 up");
        }
        return exercise(args[1], n);
    }
    if (command == "blocks" && args.size() == 2) {
        return blocks(args[1]);
    }
    if (command == "handout" && args.size() == 3) {
        return handout(args[1], args[2]);
    }
    if (command == "lines" && args.size() >= 4) {
        return lines(args[1], args[2], std::vector<std::string>(args.begin() + 3, args.end()));
    }
    if (command == "check" || command == "exercise" || command == "blocks" ||
        command == "handout" || command == "lines") {
        return usage("wrong number of arguments for '" + command + "'");
    }
    return usage("unknown command '" + command + "'");
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    const int status = run(args);
    std::cout.flush();
    if (!std::cout) {
        std::cerr << "readme_facts: cannot write to standard output\n";
        return 1;
    }
    return status;
}
