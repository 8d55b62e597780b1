// copies_held: the copies that linking the many_to_many classes holds, for
// each pattern and size given, one count a line, for the check of the
// figures that the READMEs give (tools/office/figures.py).
//
//   copies_held <pattern> <n> [<pattern> <n>]...
//
// <pattern> is a name of link_patterns::name, such as k_by_k. Exit status
// 2 for arguments it cannot read.

#include "copies_held.h"

#include <cstring>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    if (argc < 3 || argc % 2 == 0) {
        std::cerr << "usage: copies_held <pattern> <n> [<pattern> <n>]...\n";
        return 2;
    }
    for (int i = 1; i + 1 < argc; i += 2) {
        const link_patterns::Pattern* found = nullptr;
        for (const link_patterns::Pattern& pattern : copies_held::kPatterns) {
            if (std::strcmp(link_patterns::name(pattern), argv[i]) == 0) {
                found = &pattern;
            }
        }
        const std::string size = argv[i + 1];
        if (found == nullptr || size.empty() || size.size() > 4 ||
            size.find_first_not_of("0123456789") != std::string::npos) {
            std::cerr << "copies_held: no pattern '" << argv[i] << "' of size '" << size << "'\n";
            return 2;
        }
        std::cout << copies_held::byRule(*found, std::stoul(size)) << '\n';
    }
    std::cout.flush();
    return std::cout ? 0 : 1;
}
