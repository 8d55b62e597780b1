/*
 * Turns Markdown text into a Document by parsing it with cmark-gfm and walking the tree once, in
 * document order. read() drives this: it parses, hands each node to a Reader as the walk enters
 * it, then calls finish(), which closes an exercise still open and copies the collected errors
 * into the document. The Reader keeps what links a node to later ones: the last heading, the
 * exercise being built and the edit that waits for its second block. Order therefore matters: a
 * heading or a new exercise marker ends the exercise before it.
 */
#include "markdown_reader.h"

#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm.h>

#include <algorithm>
#include <initializer_list>
#include <map>
#include <memory>
#include <utility>

namespace markdown {
namespace {

// The white space that trim() strips, and that ends the first word of a fence's info string.
const char* const kSpaces = " \t\r\n\f\v";

// Strips both ends and leaves inner white space alone: "  a b " becomes "a b".
std::string trim(const std::string& text) {
    const std::string::size_type first = text.find_first_not_of(kSpaces);
    // A text of white space alone has no first character to keep, and substr() would throw if
    // given npos as its start.
    if (first == std::string::npos) {
        return "";
    }
    return text.substr(first, text.find_last_not_of(kSpaces) - first + 1);
}

// cmark returns null for a node that has no literal, and a std::string must not be built from
// null, so that case becomes an empty string.
std::string literalOf(cmark_node* node) {
    const char* literal = cmark_node_get_literal(node);
    return literal != nullptr ? literal : "";
}

// Takes null, so a caller can pass the next sibling without checking that there is one. An
// indented code block has the same node type and is told apart only by the fenced flag; the three
// other values are there because the call asks for them.
bool isFencedCode(cmark_node* node) {
    int length = 0;
    int offset = 0;
    char character = 0;
    return node != nullptr && cmark_node_get_type(node) == CMARK_NODE_CODE_BLOCK &&
           cmark_node_get_fenced(node, &length, &offset, &character) != 0;
}

// An HTML block that is exactly one comment is a marker: its text is what is
// between "<!--" and "-->", trimmed.
bool markerOf(cmark_node* node, std::string& marker) {
    if (node == nullptr || cmark_node_get_type(node) != CMARK_NODE_HTML_BLOCK) {
        return false;
    }
    const std::string html = trim(literalOf(node));
    const std::string open = "<!--";
    const std::string close = "-->";
    // The size test keeps the opening and closing marks from sharing characters: "<!-->" starts
    // with "<!--" and ends with "-->", but at 5 characters it is shorter than the 7 that both
    // need.
    if (html.size() < open.size() + close.size() || html.compare(0, open.size(), open) != 0 ||
        html.compare(html.size() - close.size(), close.size(), close) != 0) {
        return false;
    }
    const std::string inner = html.substr(open.size(), html.size() - open.size() - close.size());
    if (inner.find(close) != std::string::npos) {
        return false;  // more than one comment, or a comment and more
    }
    marker = trim(inner);
    return true;
}

// Freeing the root frees the whole tree, so a cmark_node pointer taken from it is valid only as
// long as the Tree that owns it.
struct TreeDeleter {
    void operator()(cmark_node* node) const {
        cmark_node_free(node);
    }
};
using Tree = std::unique_ptr<cmark_node, TreeDeleter>;

struct IterDeleter {
    void operator()(cmark_iter* iter) const {
        cmark_iter_free(iter);
    }
};
using Iter = std::unique_ptr<cmark_iter, IterDeleter>;

struct ParserDeleter {
    void operator()(cmark_parser* parser) const {
        cmark_parser_free(parser);
    }
};
using Parser = std::unique_ptr<cmark_parser, ParserDeleter>;

// The plain text of a heading: its text and inline code, at any depth, with
// a space for a line break; no marks and no raw HTML.
std::string plainText(cmark_node* heading) {
    std::string text;
    // The walk can ignore whether an event enters or exits a node: the four types handled here are
    // leaves, which cmark visits once, so no text is added twice.
    const Iter iter(cmark_iter_new(heading));
    while (cmark_iter_next(iter.get()) != CMARK_EVENT_DONE) {
        cmark_node* node = cmark_iter_get_node(iter.get());
        const cmark_node_type type = cmark_node_get_type(node);
        if (type == CMARK_NODE_TEXT || type == CMARK_NODE_CODE) {
            text += literalOf(node);
        } else if (type == CMARK_NODE_SOFTBREAK || type == CMARK_NODE_LINEBREAK) {
            text += ' ';
        }
    }
    return text;
}

// cmark gives no line to some inlines (the links that the autolink extension
// makes, the line breaks): count the line breaks back to the nearest node
// before it, or around it, that has a line.
int lineOf(cmark_node* node) {
    int breaks = 0;
    while (node != nullptr) {
        const int line = cmark_node_get_start_line(node);
        if (line > 0) {
            return line + breaks;
        }
        const cmark_node_type type = cmark_node_get_type(node);
        if (type == CMARK_NODE_SOFTBREAK || type == CMARK_NODE_LINEBREAK) {
            ++breaks;
        }
        cmark_node* previous = cmark_node_previous(node);
        node = previous != nullptr ? previous : cmark_node_parent(node);
    }
    return 0;
}

// Collects what a document holds while its nodes come in document order.
class Reader {
public:
    // Its errors stay empty until finish() has run, so it is complete only after that call.
    Document document;

    // Parses as the web host does: with its extensions, and with footnotes, so
    // that "[^1]" is no link. Names in missing each extension this cmark-gfm
    // lacks.
    static Tree parse(const std::string& markdown, std::vector<std::string>& missing) {
        // The extensions must be registered before they are looked up by name, and attached before
        // the text is fed, as cmark parses blocks while it is being fed. A missing extension does
        // not stop the parse.
        cmark_gfm_core_extensions_ensure_registered();
        const Parser parser(cmark_parser_new(CMARK_OPT_FOOTNOTES));
        for (const char* name : {"table", "strikethrough", "autolink", "tagfilter", "tasklist"}) {
            cmark_syntax_extension* extension = cmark_find_syntax_extension(name);
            if (extension == nullptr) {
                missing.emplace_back(name);
            } else {
                cmark_parser_attach_syntax_extension(parser.get(), extension);
            }
        }
        cmark_parser_feed(parser.get(), markdown.data(), markdown.size());
        // cmark_parser_finish() hands the tree over to the caller, so it outlives the parser,
        // which is freed on return.
        return Tree(cmark_parser_finish(parser.get()));
    }

    // Must be called once for each node, in document order, on entry only. An exit event passed
    // here would record headings, links and table rows a second time.
    void enter(cmark_node* node) {
        std::string marker;
        switch (cmark_node_get_type(node)) {
            case CMARK_NODE_HEADING:
                heading(node);
                break;
            case CMARK_NODE_LINK:
            case CMARK_NODE_IMAGE:
                document.links.push_back(Link{cmark_node_get_url(node), lineOf(node)});
                break;
            case CMARK_NODE_CODE_BLOCK:
                // An indented code block is left out of the document altogether.
                if (isFencedCode(node)) {
                    codeBlock(node);
                }
                break;
            case CMARK_NODE_HTML_BLOCK:
                // An HTML block that is no single comment may still open or close a <details>
                // section, so it goes to details().
                if (markerOf(node, marker)) {
                    onMarker(node, marker);
                } else {
                    details(node);
                }
                break;
            default:
                table(node);
                break;
        }
    }

    // Ends the last exercise and puts the errors in the order of their lines.
    void finish() {
        // No heading or marker follows the last exercise, so nothing else would check and store
        // it.
        closeExercise();
        std::stable_sort(
            errors.begin(), errors.end(),
            [](const std::pair<int, std::string>& left, const std::pair<int, std::string>& right) {
                return left.first < right.first;
            });
        for (const auto& error : errors) {
            document.errors.push_back("line " + std::to_string(error.first) + ": " + error.second);
        }
    }

    // Public because read() also reports through it. Recording an error does not stop the reading.
    void error(int line, const std::string& message) {
        errors.emplace_back(line, message);
    }

private:
    std::vector<std::pair<int, std::string>> errors;
    // How many headings have had each anchor so far, before any suffix is added.
    std::map<std::string, int> anchorsSeen;
    // Stays empty until the first heading, so an exercise marked before it has an empty heading.
    std::string lastHeading;
    // The exercise being read, if open, and what it still waits for.
    bool open = false;
    // Holds values only of use while open is true; openExercise() resets it and closeExercise()
    // copies it into the document.
    Exercise exercise;
    // True from a "replace:" marker until its "with". While it is true exercise.edits is not
    // empty, which is what makes the calls to edits.back() valid.
    bool editWaiting = false;
    int editLine = 0;
    bool hasAnswer = false;
    bool hasDiagnostic = false;

    void heading(cmark_node* node) {
        // A heading of any level ends the open exercise, even one inside its <details> section. A
        // </details> that comes after such a heading is then no longer recorded for the exercise.
        closeExercise();
        Heading found;
        found.level = cmark_node_get_heading_level(node);
        found.text = plainText(node);
        found.line = cmark_node_get_start_line(node);
        const std::string anchor = anchorOf(found.text);
        // The increment returns the count before this heading. Three headings "Setup" get 0, 1 and
        // 2, and so the anchors "setup", "setup-1" and "setup-2".
        const int seen = anchorsSeen[anchor]++;
        found.anchor = seen == 0 ? anchor : anchor + "-" + std::to_string(seen);
        lastHeading = found.text;
        document.headings.push_back(found);
    }

    void codeBlock(cmark_node* node) {
        CodeBlock block;
        const std::string info = cmark_node_get_fence_info(node);
        // Without white space in the info string find_first_of() gives npos and substr() keeps it
        // whole; "cpp extra" becomes "cpp".
        block.info = info.substr(0, info.find_first_of(kSpaces));
        block.contents = literalOf(node);
        block.line = cmark_node_get_start_line(node);
        // Only the sibling directly before the block counts. If that is no marker, or there is
        // none, marker stays empty.
        markerOf(cmark_node_previous(node), block.marker);
        if (block.marker == "exact output") {
            // The first block stays the exact output, and a second one is only an error. Either
            // way the block also goes into codeBlocks.
            if (document.hasExactOutput) {
                error(block.line, "a second exact-output block; the first is at line " +
                                      std::to_string(document.exactOutput.line));
            } else {
                document.hasExactOutput = true;
                document.exactOutput = block;
            }
        }
        document.codeBlocks.push_back(block);
    }

    // The contents of the fenced code block right after a marker; an error
    // and false if there is none.
    bool blockAfter(cmark_node* marker, const std::string& name, int line, std::string& contents) {
        // Looks ahead without moving the walk, so the block is still entered afterwards and
        // recorded by codeBlock() too.
        cmark_node* next = cmark_node_next(marker);
        if (!isFencedCode(next)) {
            error(line, "the \"" + name + "\" comment is not followed by a fenced code block");
            return false;
        }
        contents = literalOf(next);
        return true;
    }

    void onMarker(cmark_node* node, const std::string& marker) {
        const int line = cmark_node_get_start_line(node);
        std::string word = marker;
        std::string argument;
        // Splits at the first colon only, so an argument may contain more of them: "diagnostic:
        // error: x" gives the word "diagnostic" and the argument "error: x".
        const std::string::size_type colon = marker.find(':');
        if (colon != std::string::npos) {
            word = trim(marker.substr(0, colon));
            argument = trim(marker.substr(colon + 1));
        }
        const bool hasColon = colon != std::string::npos;
        // A comment that fits none of these forms is an ordinary one: it adds neither marker lines
        // nor an error. The colon is part of the form, so "replace" without one and "with:" with
        // one are both ignored.
        const bool known = marker == "exact output" || marker == "with" || marker == "answer" ||
                           (hasColon && (word == "exercise" || word == "replace" ||
                                         word == "diagnostic" || word == "outcome"));
        if (known) {
            // cmark gives an HTML block no reliable end line; its text has
            // every line.
            const std::string html = trim(literalOf(node));
            const int last = line + static_cast<int>(std::count(html.begin(), html.end(), '\n'));
            for (int at = line; at <= last; ++at) {
                document.markerLines.push_back(at);
            }
        }
        std::string contents;
        if (marker == "exact output") {
            // Called only for its error when no fenced block follows. The contents are dropped
            // here, since codeBlock() records the block when the walk reaches it.
            blockAfter(node, marker, line, contents);
        } else if (hasColon && word == "exercise") {
            openExercise(argument, line);
        } else if ((hasColon && (word == "replace" || word == "diagnostic" || word == "outcome")) ||
                   marker == "with" || marker == "answer") {
            // These markers add to the exercise being read, so without an open one there is
            // nothing for them to change.
            if (!open) {
                error(line, "the \"" + word + "\" comment is outside any exercise");
            } else if (word == "replace") {
                replace(node, argument, line);
            } else if (word == "with") {
                with(node, line);
            } else if (word == "answer") {
                answer(node, line);
            } else if (word == "outcome") {
                outcome(argument, line);
            } else {
                diagnostic(argument, line);
            }
        }
    }

    // The table extension's nodes have no type constant in the installed
    // headers, so they are told by their names.
    void table(cmark_node* node) {
        const std::string type = cmark_node_get_type_string(node);
        // A table is entered before its rows and a row before its cells, so back() always finds
        // the table or row that a node belongs to. The header is stored as a row like the others,
        // and rows and rowLines grow together.
        if (type == "table") {
            document.tables.push_back(Table());
            document.tables.back().line = cmark_node_get_start_line(node);
        } else if (type == "table_row" || type == "table_header") {
            document.tables.back().rows.emplace_back();
            document.tables.back().rowLines.push_back(cmark_node_get_start_line(node));
        } else if (type == "table_cell") {
            document.tables.back().rows.back().push_back(trim(plainText(node)));
        }
    }

    // The <details> section of the open exercise: the HTML block that opens
    // it runs to the end of its <summary>, and the one that closes it starts
    // with </details>.
    void details(cmark_node* node) {
        const std::string html = trim(literalOf(node));
        if (!open) {
            return;
        }
        // Lines count from 1, so 0 means not seen yet. Only the first <details> after the exercise
        // marker is taken, and only the first </details> after that; later ones change nothing.
        if (html.compare(0, 9, "<details>") == 0 && exercise.detailsLine == 0) {
            exercise.detailsLine = cmark_node_get_start_line(node);
            exercise.detailsBodyLine = cmark_node_get_end_line(node) + 1;
        } else if (html.compare(0, 10, "</details>") == 0 && exercise.detailsLine != 0 &&
                   exercise.detailsEndLine == 0) {
            exercise.detailsEndLine = cmark_node_get_start_line(node);
        }
    }

    void openExercise(const std::string& kind, int line) {
        // Must come before the reset below, which would otherwise discard the previous exercise
        // unchecked and unstored.
        closeExercise();
        // An unknown kind is an error, but the exercise opens all the same, so its markers are not
        // also reported as outside any exercise. closeExercise() then asks it for neither an
        // answer nor a diagnostic.
        if (kind != "output" && kind != "finding" && kind != "leak" && kind != "no-compile") {
            error(line, "unknown exercise kind \"" + kind +
                            "\"; it is one of output, finding, leak and no-compile");
        }
        open = true;
        exercise = Exercise();
        exercise.kind = kind;
        exercise.heading = lastHeading;
        exercise.line = line;
        editWaiting = false;
        hasAnswer = false;
        hasDiagnostic = false;
    }

    void closeExercise() {
        // Heading, openExercise and finish all call this without asking whether an exercise is
        // open, so a call with none open does nothing.
        if (!open) {
            return;
        }
        open = false;
        if (editWaiting) {
            error(editLine, "the edit of " + exercise.edits.back().file + " has no \"with\" block");
        }
        // These checks have to wait until the exercise ends, because its markers may come in any
        // order before that.
        if (exercise.edits.empty()) {
            error(exercise.line, "the exercise has no edit (no \"replace: PATH\" comment)");
        }
        if ((exercise.kind == "output" || exercise.kind == "finding" || exercise.kind == "leak") &&
            !hasAnswer) {
            error(exercise.line, "the " + exercise.kind + " exercise has no \"answer\" block");
        }
        if (exercise.kind == "no-compile" && !hasDiagnostic) {
            error(exercise.line, "the no-compile exercise has no \"diagnostic: REGEX\" comment");
        }

        // An exercise with errors is stored too, so a caller has to look at the document's errors
        // before relying on its fields.
        document.exercises.push_back(exercise);
    }

    void replace(cmark_node* node, const std::string& path, int line) {
        // Two "replace:" markers in a row leave the first edit without its second half. That is
        // reported at the first one's line, and the new edit takes its place as the one waiting.
        if (editWaiting) {
            error(editLine, "the edit of " + exercise.edits.back().file + " has no \"with\" block");
        }
        if (path.empty()) {
            error(line, "\"replace:\" names no file");
        }
        // The edit is kept even when malformed, so its "with" finds it.
        Edit edit;
        edit.file = path;
        blockAfter(node, "replace", line, edit.before);
        exercise.edits.push_back(edit);
        editWaiting = true;
        editLine = line;
    }

    void with(cmark_node* node, int line) {
        if (!editWaiting) {
            error(line, "the \"with\" comment has no \"replace:\" waiting for it");
            return;
        }
        // Without a code block after the marker, after stays empty. The wait ends even so, and the
        // missing block is reported once and not again when the exercise closes.
        blockAfter(node, "with", line, exercise.edits.back().after);
        editWaiting = false;
    }

    void answer(cmark_node* node, int line) {
        if (exercise.kind == "no-compile") {
            error(line, "the no-compile exercise takes a diagnostic, not an answer");
        } else if (hasAnswer) {
            error(line, "a second answer in the exercise of line " + std::to_string(exercise.line));
        }
        // Set even if the code block is missing or the kind takes no answer, so closeExercise()
        // does not add a second error for the same marker. A second answer replaces the first.
        hasAnswer = true;
        std::string contents;
        blockAfter(node, "answer", line, contents);
        // A finding or a leak is a text to look for in the report: its spaces
        // and line ends do not count.
        exercise.answer =
            exercise.kind == "finding" || exercise.kind == "leak" ? trim(contents) : contents;
    }

    // An outcome is hidden with the answer, so it stands inside the
    // exercise's <details> section.
    void outcome(const std::string& text, int line) {
        // Either the section has not opened yet or it has already closed. The outcome is still
        // recorded after this error, unlike one with no text.
        if (exercise.detailsLine == 0 || exercise.detailsEndLine != 0) {
            error(line, "the \"outcome\" comment is outside the exercise's <details> section");
        }
        if (text.empty()) {
            error(line, "\"outcome:\" gives no text");
            return;
        }
        // The two lists grow together, so outcomes[i] stands at outcomeLines[i].
        exercise.outcomes.push_back(text);
        exercise.outcomeLines.push_back(line);
    }

    void diagnostic(const std::string& regex, int line) {
        // An exercise of unknown kind passes this test and may have a diagnostic as well as an
        // answer.
        if (exercise.kind == "output" || exercise.kind == "finding" || exercise.kind == "leak") {
            error(line, "the " + exercise.kind + " exercise takes an answer, not a diagnostic");
        } else if (hasDiagnostic) {
            error(line,
                  "a second diagnostic in the exercise of line " + std::to_string(exercise.line));
        }
        if (regex.empty()) {
            error(line, "\"diagnostic:\" gives no regular expression");
        }
        // Set for an empty expression too, which already has its error, so closeExercise() does
        // not also report the diagnostic as missing.
        hasDiagnostic = true;
        exercise.diagnostic = regex;
    }
};

}  // namespace

// White space is held back until a kept character follows, so the result has none at its start or
// end, and marks inside a run do not split it: "a * b" becomes "a b". For "A  `B`" the result is
// "a b" with the sources 0, 1 and 4, the space taking the offset where its run began. Offsets are
// appended, so sources must be empty at the call for its indexes to match the result.
std::string foldedForSearch(const std::string& text, std::vector<std::string::size_type>* sources) {
    std::string folded;
    std::string::size_type spaceAt = std::string::npos;
    for (std::string::size_type i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '`' || c == '*') {
            continue;
        }
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') {
            if (spaceAt == std::string::npos) {
                spaceAt = i;
            }
            continue;
        }
        if (spaceAt != std::string::npos && !folded.empty()) {
            folded += ' ';
            if (sources != nullptr) {
                sources->push_back(spaceAt);
            }
        }
        spaceAt = std::string::npos;
        // Lowers ASCII letters only; bytes of other characters pass through unchanged, one for
        // one.
        folded += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        if (sources != nullptr) {
            sources->push_back(i);
        }
    }
    return folded;
}

// Drops a character without closing the gap around it, so "A & B" becomes "a--b", with a hyphen
// for each space.
std::string anchorOf(const std::string& headingText) {
    std::string anchor;
    for (const char c : headingText) {
        // char may be signed, and a byte from 0x80 would then be negative and fail the comparison
        // that keeps it.
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte >= 'A' && byte <= 'Z') {
            anchor += static_cast<char>(byte - 'A' + 'a');
        } else if ((byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') || byte == '_' ||
                   byte == '-' || byte >= 0x80) {
            anchor += c;
        } else if (byte == ' ') {
            anchor += '-';
        }
    }
    return anchor;
}

Document read(const std::string& markdown) {
    Reader reader;
    std::vector<std::string> missing;
    const Tree tree = Reader::parse(markdown, missing);
    for (const std::string& name : missing) {
        reader.error(
            1, "cmark-gfm has no \"" + name + "\" extension, so this reads unlike the web host");
    }
    // Declared after tree, so it is destroyed first and never outlives the nodes it walks.
    const Iter iter(cmark_iter_new(tree.get()));
    cmark_event_type event = CMARK_EVENT_NONE;
    while ((event = cmark_iter_next(iter.get())) != CMARK_EVENT_DONE) {
        if (event == CMARK_EVENT_ENTER) {
            reader.enter(cmark_iter_get_node(iter.get()));
        }
    }
    reader.finish();
    // A member of a local object is not moved by a plain return, so std::move avoids a copy of the
    // whole document.
    return std::move(reader.document);
}

}  // namespace markdown
