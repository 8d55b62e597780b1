// readme_facts: checks that a README says what is so, and hands its exercises
// to the tests that make them. Each command is in a file of its own:
//
//   readme_facts check <file.md> [<expected-output-file>]     check_command.cpp
//   readme_facts exercise <file.md> <n>                       exercise_command.cpp
//   readme_facts exercises <file.md>                          exercise_command.cpp
//   readme_facts handout <file.md> <out-dir>                  handout_command.cpp
//   readme_facts lines <file.md> <expected-dir> <program>...  lines_command.cpp
//
// Exit status: 0 on success, 1 on a finding, 2 on a usage error.

#include <iostream>
#include <string>
#include <vector>

#include "readme_files.h"

namespace {

const char* const kUsage =
    "usage: readme_facts check <file.md> [<expected-output-file>]\n"
    "       readme_facts exercise <file.md> <n>\n"
    "       readme_facts exercises <file.md>\n"
    "       readme_facts handout <file.md> <out-dir>\n"
    "       readme_facts lines <file.md> <expected-dir> <program>...\n";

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
        return readme::check(args[1], args.size() == 3 ? &args[2] : nullptr);
    }
    if (command == "exercise" && args.size() == 3) {
        const std::size_t n = positive(args[2]);
        if (n == 0) {
            return usage("the exercise number '" + args[2] + "' is not a whole number from 1 up");
        }
        return readme::exercise(args[1], n);
    }
    if (command == "exercises" && args.size() == 2) {
        return readme::exercises(args[1]);
    }
    if (command == "handout" && args.size() == 3) {
        return readme::handout(args[1], args[2]);
    }
    if (command == "lines" && args.size() >= 4) {
        return readme::lines(args[1], args[2],
                             std::vector<std::string>(args.begin() + 3, args.end()));
    }
    if (command == "check" || command == "exercise" || command == "exercises" ||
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
