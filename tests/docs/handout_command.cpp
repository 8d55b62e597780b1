// readme_facts handout: a README without the answers to its exercises, and
// the answers on their own.

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "readme_files.h"

namespace readme {
namespace {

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

// Whether a text has a <details> section that is not a hint: a hint's
// summary starts with "Hint", and a hint gives no exercise's answer.
bool hasHiddenAnswer(const std::string& text) {
    const std::string details = "<details>\n";
    const std::string hint = details + "<summary>Hint";
    for (std::string::size_type at = text.find("<details>"); at != std::string::npos;
         at = text.find("<details>", at + 1)) {
        if (text.compare(at, hint.size(), hint) != 0) {
            return true;
        }
    }
    return false;
}

}  // namespace

// Writes <out-dir>/README.md, the README without the <details> section of
// any exercise, and <out-dir>/ANSWERS.md, those sections' contents under
// their exercises' headings. Then reads both back, as the web host would show
// them, and fails unless the questions have every exercise, with its edits,
// and no answer and no outcome of any exercise, and the answers have every
// exercise's answer.
int handout(const std::string& path, const std::string& outDir) {
    markdown::Document document;
    std::string bytes;
    if (!readFile(path, bytes) || !readReadme(path, document) || !reportErrors(path, document)) {
        return 1;
    }
    const std::vector<std::string> lines = linesOf(bytes);
    std::vector<bool> keep(lines.size() + 1, true);
    for (const int line : document.markerLines) {
        keep[static_cast<std::size_t>(line)] = false;
    }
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
    // The questions: the lines kept, the markers left out as they would give
    // away an exercise's kind or diagnostic in the raw file, and with each
    // link to another file of the project made absolute, so that it still
    // leads there from the handout's folder. A note under the title says
    // where the answers are.
    std::vector<std::string> shown = lines;
    for (const markdown::Link& link : document.links) {
        const std::string& destination = link.destination;
        if (hasScheme(destination) || destination.empty() || destination[0] == '#' ||
            link.line < 1 || static_cast<std::size_t>(link.line) > shown.size()) {
            continue;
        }
        const std::string::size_type hash = destination.find('#');
        const std::filesystem::path target =
            std::filesystem::path(path).parent_path() / percentDecoded(destination.substr(0, hash));
        std::error_code error;
        const std::filesystem::path resolved = std::filesystem::canonical(target, error);
        if (error) {
            continue;
        }
        const std::string anchor = hash == std::string::npos ? "" : destination.substr(hash);
        std::string& text = shown[static_cast<std::size_t>(link.line - 1)];
        const std::string::size_type at = text.find("](" + destination + ")");
        if (at != std::string::npos) {
            text.replace(at + 2, destination.size(), resolved.string() + anchor);
        }
    }
    std::string questions;
    bool noted = false;
    for (std::size_t line = 1; line <= shown.size(); ++line) {
        if (keep[line]) {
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
    if (!shownQuestions.exercises.empty() || hasHiddenAnswer(questions)) {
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
        std::error_code error;
        if (!std::filesystem::exists(std::filesystem::path(outDir) / target, error)) {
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
        // Nothing the questions show may give the answer away, wherever it
        // stands.
        for (const std::string& outcome : exercise.outcomes) {
            const int line = lineOfPhrase(questions, outcome);
            if (line != 0) {
                std::cerr << questionsPath << ": line " << line << ": '" << outcome
                          << "', the outcome of the exercise \"" << exercise.heading
                          << "\", is left in\n";
                passed = false;
            }
        }
        // The answer's block may stand in the questions too, as an output
        // shown before the exercise, but one fewer time than in the README.
        const bool answerLeftIn =
            exercise.kind != "no-compile" && answerBlocks(shownQuestions, exercise.answer) >=
                                                 answerBlocks(document, exercise.answer);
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

}  // namespace readme
