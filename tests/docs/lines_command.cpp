// readme_facts lines: the top README's map of the examples gives the number
// of lines each program prints.

#include <algorithm>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "readme_files.h"

namespace readme {

// The map of the examples: the table whose first header is "Example" has a
// row for each program and nothing else, its first cell the program's name,
// and its "Lines printed" cell the number of lines in <expected-dir>/<program>.txt.
int lines(const std::string& path, const std::string& expectedDir,
          const std::vector<std::string>& programs) {
    // Both readReadme and readFile below report failure by their result. A README that cannot be
    // read ends the command here, before any row is looked at.
    markdown::Document document;
    if (!readReadme(path, document)) {
        return 1;
    }
    // Points into document.tables, so document must not change while map is in use. The first
    // matching table wins, and the null value stands for no match.
    const markdown::Table* map = nullptr;
    for (const markdown::Table& table : document.tables) {
        if (!table.rows.empty() && !table.rows[0].empty() && table.rows[0][0] == "Example") {
            map = &table;
            break;
        }
    }
    // If the header has no such cell, std::find gives end() and column becomes the header's size,
    // which the test below takes as not found. That test checks map for null first, because it
    // then reads map->rows[0].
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
    // Both maps are keyed by a row's first cell. They are filled before the programs are checked,
    // so that a mismatch can name the line of its row.
    std::map<std::string, std::string> shown;
    std::map<std::string, int> lineOfRow;
    // Row 0 is the header. rows and rowLines share their index.
    for (std::size_t row = 1; row < map->rows.size(); ++row) {
        const std::vector<std::string>& cells = map->rows[row];
        // A row too short for the column gives an empty text, which equals no count and so is
        // reported below.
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
        // A failure does not stop the loop, so one run reports the problems of the other programs
        // too.
        if (!readFile(file, expected)) {
            std::cerr << path << ": " << file << " cannot be read\n";
            passed = false;
            continue;
        }
        // Counts line ends, not pieces of text: "a\nb\n" gives 2 and "a\nb" gives 1. The
        // comparison is between texts, so a cell with "07" or "7 lines" does not match "7".
        const std::string count =
            std::to_string(std::count(expected.begin(), expected.end(), '\n'));
        // Asks with count(), since operator[] would insert an empty entry for a missing program.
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

}  // namespace readme
