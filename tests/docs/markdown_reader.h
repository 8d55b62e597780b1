// Reads a README as the web host shows it, through cmark-gfm: its headings
// and their anchors, its links, its fenced code blocks and the exercises
// marked in it with HTML comments.
#ifndef TESTS_DOCS_MARKDOWN_READER_H
#define TESTS_DOCS_MARKDOWN_READER_H

#include <string>
#include <vector>

namespace markdown {

struct Heading {
    int level = 0;
    std::string text;    // the plain text, without back-ticks or emphasis marks
    std::string anchor;  // with "-1", "-2", ... for the second, third, ... of one text
    int line = 0;
};

struct Link {
    std::string destination;  // as written, after cmark resolves escapes and references
    int line = 0;
};

// A fenced code block, with back-ticks or tildes.
struct CodeBlock {
    std::string info;      // the first word of the info string
    std::string contents;  // every byte, the last line end included
    int line = 0;          // of the opening fence
    std::string marker;    // of the comment right before it, or empty
};

// A change an exercise makes to a file of its example.
struct Edit {
    std::string file;  // relative to the example's folder
    std::string before;
    std::string after;
};

struct Exercise {
    std::string kind;  // "output", "finding", "leak" or "no-compile"
    std::string heading;
    int line = 0;  // of its "exercise:" comment
    std::vector<Edit> edits;
    std::string answer;      // the exact output, or the finding's name
    std::string diagnostic;  // a regular expression for the failing build's log
    // What would give the answer away, each phrase from an "outcome:"
    // comment inside its <details> section: a finding, a diagnostic's words,
    // "does not compile", a line of output. No page may show one before the
    // answer opens, and no handout anywhere.
    std::vector<std::string> outcomes;
    std::vector<int> outcomeLines;
    // The lines of its <details> section, which hides the answer until a
    // reader opens it: the <details> line, the first line after the
    // <summary> that follows it, and the </details> line.
    int detailsLine = 0;
    int detailsBodyLine = 0;
    int detailsEndLine = 0;
};

// A table: its rows, the header row first, each cell as plain text, and the
// line of each row.
struct Table {
    std::vector<std::vector<std::string>> rows;
    std::vector<int> rowLines;
    int line = 0;
};

struct Document {
    std::vector<Heading> headings;
    std::vector<Table> tables;
    std::vector<Link> links;  // images included
    std::vector<CodeBlock> codeBlocks;
    bool hasExactOutput = false;
    CodeBlock exactOutput;
    std::vector<Exercise> exercises;
    std::vector<int> markerLines;     // every line of each marker read
    std::vector<std::string> errors;  // each "line N: ..."
};

// Text as a reader sees it, for looking for an outcome in it: lower case,
// without the back-ticks and asterisks of code and emphasis, each run of
// spaces and line ends made one space. If sources is given, it gets, for each
// byte of the result, the offset in text of the byte it came from.
std::string foldedForSearch(const std::string& text,
                            std::vector<std::string::size_type>* sources = nullptr);

// The anchor the web host makes for a heading's plain text, before any
// suffix for a duplicate: lower case, only letters, digits, spaces, hyphens
// and underscores kept (and bytes from 0x80, which are not ASCII), spaces
// made hyphens.
std::string anchorOf(const std::string& headingText);

// Never throws for malformed Markdown or markers: those go in errors.
Document read(const std::string& markdown);

}  // namespace markdown

#endif
