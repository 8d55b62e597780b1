/*
 * Feeds small Markdown texts to the reader and checks the facts it returns. Most checks are table
 * driven: a case's text goes through markdown::read, describe turns the resulting document into
 * one string of lines, and that string must equal the expected one exactly. A missing fact, an
 * extra fact or an unforeseen error therefore fails the case alike. Five arrays of cases, for code
 * blocks, headings and links, markers, exercises and errors, feed the same parameterized test.
 * Separate tests cover anchors, text folding, marker lines and reading on after an error, where
 * the input or the result does not fit that shape.
 */
#include "markdown_reader.h"

#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A string as a C++ literal, so that line ends and trailing spaces show.
std::string quoted(const std::string& text) {
    // Line feeds, carriage returns, quotes and backslashes are escaped, and every other byte
    // passes through as it is, tabs and UTF-8 included. The text a, space, line feed comes out as
    // "a \n" within its quotes, so the trailing space can be seen.
    std::string out = "\"";
    for (const char c : text) {
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '"' || c == '\\') {
            // Escaping the backslash itself keeps two inputs apart: a real line feed prints as \n,
            // while a backslash followed by the letter n prints as \\n.
            out += '\\';
            out += c;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// What a case looks at besides the exact output and the errors, which every
// case checks, so that none passes with an error nobody expected.
enum Show { kHeadings = 1, kLinks = 2, kCode = 4, kExercises = 8 };

// Everything the reader found that a case looks at, one fact a line.
std::string describe(const markdown::Document& d, int show) {
    // The sections come in a fixed order, not in document order: headings, links, code blocks,
    // exact output, exercises, then errors. Expected strings must follow that order, even where an
    // error lies on an earlier line than an exercise.
    std::ostringstream out;
    if ((show & kHeadings) != 0) {
        for (const markdown::Heading& h : d.headings) {
            out << "heading " << h.level << " " << quoted(h.text) << " #" << h.anchor << " line "
                << h.line << "\n";
        }
    }
    if ((show & kLinks) != 0) {
        for (const markdown::Link& l : d.links) {
            out << "link " << quoted(l.destination) << " line " << l.line << "\n";
        }
    }
    if ((show & kCode) != 0) {
        for (const markdown::CodeBlock& b : d.codeBlocks) {
            // The marker is quoted, so a block without one prints as marker "" and a case can
            // state that no comment was attached to it.
            out << "code " << quoted(b.info) << " line " << b.line << " marker " << quoted(b.marker)
                << " " << quoted(b.contents) << "\n";
        }
    }
    // This does not depend on show, so a case with show 0 still fails if an exact-output block
    // turns up that it did not expect. The flag is tested first because exactOutput has meaning
    // only when it is set.
    if (d.hasExactOutput) {
        out << "exact output line " << d.exactOutput.line << " " << quoted(d.exactOutput.contents)
            << "\n";
    }
    if ((show & kExercises) != 0) {
        for (const markdown::Exercise& e : d.exercises) {
            out << "exercise " << e.kind << " " << quoted(e.heading) << " line " << e.line << "\n";
            for (const markdown::Edit& edit : e.edits) {
                out << "  edit " << quoted(edit.file) << " " << quoted(edit.before) << " -> "
                    << quoted(edit.after) << "\n";
            }
            // Both values are printed even when empty. A no-compile exercise thus shows answer "",
            // and an output exercise shows diagnostic "", so a value stored in the wrong one of
            // the two would fail the case.
            out << "  answer " << quoted(e.answer) << " diagnostic " << quoted(e.diagnostic)
                << "\n";
            if (e.detailsLine != 0) {
                out << "  details lines " << e.detailsLine << " " << e.detailsBodyLine << " "
                    << e.detailsEndLine << "\n";
            }
            // The texts and their lines are held in two parallel vectors, so outcomeLines needs an
            // entry for each outcome. The index is not bounds-checked.
            for (std::size_t i = 0; i < e.outcomes.size(); ++i) {
                out << "  outcome " << quoted(e.outcomes[i]) << " line " << e.outcomeLines[i]
                    << "\n";
            }
        }
    }
    // Errors are printed in the order in which the reader stores them, without sorting here, which
    // lets the ErrorsInLineOrder case check that order.
    for (const std::string& error : d.errors) {
        out << "error " << error << "\n";
    }
    return out.str();
}

// Letters are lowered, each space becomes a hyphen, and other punctuation and tabs are dropped
// without merging what is left. In "C++ & you" the two spaces around the dropped ampersand both
// survive, which gives "c--you". Bytes outside ASCII are kept unchanged, so a capital letter with
// an umlaut stays a capital.
TEST(AnchorOf, KeepsLettersDigitsSpacesHyphensUnderscoresAndNonAscii) {
    // The non-ASCII literals are split before "ber" because a hex escape takes in as many hex
    // digits as follow it, and b and e are hex digits. Joined up, the escape would swallow them.
    const struct {
        const char* text;
        const char* anchor;
    } cases[] = {
        {"Hello World", "hello-world"},
        {"1. Link secretary1 to office 102 as well", "1-link-secretary1-to-office-102-as-well"},
        {"C++ & you: a (short) guide!", "c--you-a-short-guide"},
        {"snake_case and kebab-case", "snake_case-and-kebab-case"},
        {"Tab\there, \"quotes\" 'n' <tags>", "tabhere-quotes-n-tags"},
        {"Caf\xC3\xA9 \xC3\x9C"
         "ber",
         "caf\xC3\xA9-\xC3\x9C"
         "ber"},
        {"", ""},
    };
    // EXPECT rather than ASSERT lets the loop go on after a mismatch, so one run reports every row
    // that fails.
    for (const auto& c : cases) {
        EXPECT_EQ(markdown::anchorOf(c.text), c.anchor) << "for " << quoted(c.text);
    }
}

// One row of the tables below: a Markdown text and the exact string that describe must give for
// it. An empty expected string claims that nothing asked for was found, and that there was neither
// an exact-output block nor an error.
struct Case {
    // Becomes part of the test's name through PrintTo, so it must be unique within its array and
    // use only letters, digits and underscores, as GoogleTest demands of parameter names.
    const char* name;
    std::string markdown;
    // A sum of Show bits, such as kCode | kHeadings. With 0, only the exact output and the errors
    // are compared.
    int show;
    std::string expected;
};

// Names each instance of the test after its case.
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

// The fixture holds no state. It exists to carry the parameter, and the arrays are bound to it by
// the INSTANTIATE_TEST_SUITE_P lines, each with its own prefix.
class ReadMarkdown : public ::testing::TestWithParam<Case> {};

// Runs once for each row of each instantiated array. The whole description is compared as one
// string, and a failure also prints the Markdown source, since the case's name alone would not
// show the input.
TEST_P(ReadMarkdown, FindsWhatAWebHostShows) {
    const Case& c = GetParam();
    EXPECT_EQ(describe(markdown::read(c.markdown), c.show), c.expected) << c.markdown;
}

// Code blocks: which are blocks at all, and their exact contents.
const Case kCodeCases[] = {
    {"BackTickFence", "Text\n\n```cpp\nint a;\n```\n", kCode,
     "code \"cpp\" line 3 marker \"\" \"int a;\\n\"\n"},
    {"TildeFenceInfoFirstWordOnly", "~~~ sh  -x\nls\n~~~\n", kCode,
     "code \"sh\" line 1 marker \"\" \"ls\\n\"\n"},
    {"FenceInListItemLosesTheItemsIndentOnly",
     "1. Build:\n\n   ```sh\n   make\n     -j 2\n   ```\n", kCode,
     "code \"sh\" line 3 marker \"\" \"make\\n  -j 2\\n\"\n"},
    {"FenceInBlockQuote", "> ```\n> q\n> ```\n", kCode, "code \"\" line 1 marker \"\" \"q\\n\"\n"},
    {"FenceInDetailsAfterBlankLine",
     "<details>\n<summary>Answer</summary>\n\n```text\nx\n```\n\n</details>\n", kCode,
     "code \"text\" line 4 marker \"\" \"x\\n\"\n"},
    {"FenceRightAfterSummaryIsRawHtml",
     "<details>\n<summary>Answer</summary>\n```text\nx\n```\n</details>\n", kCode, ""},
    {"TrailingSpacesAndBlankLinesKept", "```text\na \n\nb  \n```\n", kCode,
     "code \"text\" line 1 marker \"\" \"a \\n\\nb  \\n\"\n"},
    {"CrLfLineEndsReadAsLf", "```text\r\na \r\n```\r\n", kCode,
     "code \"text\" line 1 marker \"\" \"a \\n\"\n"},
    {"UnclosedFenceRunsToTheEnd", "```\nx\n\n# Not a heading\n", kCode | kHeadings,
     "code \"\" line 1 marker \"\" \"x\\n\\n# Not a heading\\n\"\n"},
    {"IndentedCodeIsNoFencedBlock", "Text\n\n    code\n", kCode, ""},
};
// A new row in the array is picked up here without further change, and its test is named like
// Code/ReadMarkdown.FindsWhatAWebHostShows/BackTickFence. The two details cases differ by one
// blank line: an HTML block opened by such a tag runs until a blank line, so a fence directly
// below the summary is still raw HTML and gives no code block. In the list item case the item's
// three columns of indent are removed, so five spaces before -j become two.
INSTANTIATE_TEST_SUITE_P(Code, ReadMarkdown, ::testing::ValuesIn(kCodeCases),
                         ::testing::PrintToStringParamName());

// Headings, their plain text and anchors; links, and what is not a link.
const Case kHeadingAndLinkCases[] = {
    {"HeadingsPlainTextAndDuplicateAnchors",
     "# Title\n\n## What `main` does\n\n### *Em*, **strong** and ~~struck~~!\n\n"
     "## Title\n\nSetext\ntitle\n-----\n\n## Title ##\n\n## <b>Title</b>\n",
     kHeadings,
     "heading 1 \"Title\" #title line 1\n"
     "heading 2 \"What main does\" #what-main-does line 3\n"
     "heading 3 \"Em, strong and struck!\" #em-strong-and-struck line 5\n"
     "heading 2 \"Title\" #title-1 line 7\n"
     "heading 2 \"Setext title\" #setext-title line 9\n"
     "heading 2 \"Title\" #title-2 line 13\n"
     "heading 2 \"Title\" #title-3 line 15\n"},
    {"LinksInDocumentOrderNotInCode",
     "# See [the guide](guide.md#top)\n\n[a](b.md) and\n[c](d.md#x \"title\") ![i](img.png)\n"
     "<https://x.y> www.example.com [r] [e](<with space.md>)\n\n"
     "```\n[not](a-link.md)\n```\n\n`[nor](this.md)`\n\n- [ ] [task](t.md)\n\n"
     "| a |\n|---|\n| [cell](c.md) |\n\n[r]: r.md\n",
     kLinks,
     "link \"guide.md#top\" line 1\nlink \"b.md\" line 3\nlink \"d.md#x\" line 4\n"
     "link \"img.png\" line 4\nlink \"https://x.y\" line 5\n"
     "link \"http://www.example.com\" line 5\nlink \"r.md\" line 5\n"
     "link \"with space.md\" line 5\nlink \"t.md\" line 13\nlink \"c.md\" line 17\n"},
    {"FootnotesAreNoLinks", "See [^1] and [^2].\n\n[^1]: note.md\n[^2]: A [real](n.md) link.\n",
     kLinks, "link \"n.md\" line 4\n"},
    {"AutolinkWithoutCmarkLineGetsItsOwn", "one\ntwo\nmail me@example.com\n", kLinks,
     "link \"mailto:me@example.com\" line 3\n"},
};
INSTANTIATE_TEST_SUITE_P(HeadingsAndLinks, ReadMarkdown, ::testing::ValuesIn(kHeadingAndLinkCases),
                         ::testing::PrintToStringParamName());

// Markers: which comments are markers, and the exact-output block.
const Case kMarkerCases[] = {
    {"MarkerNamesTheNextBlockEvenPastABlankLine", "<!-- note -->\n\n```\nx\n```\n", kCode,
     "code \"\" line 3 marker \"note\" \"x\\n\"\n"},
    {"MarkerMustBeTheBlocksOwnSibling", "<!-- note -->\nText\n\n```\nx\n```\n", kCode,
     "code \"\" line 4 marker \"\" \"x\\n\"\n"},
    {"TwoCommentsAreNoMarker", "<!-- a --> <!-- b -->\n```\nx\n```\n", kCode,
     "code \"\" line 2 marker \"\" \"x\\n\"\n"},
    {"CommentAfterSummaryIsRawHtml",
     "<summary>Output</summary>\n<!-- exact output -->\n```\nx\n```\n", kCode, ""},
    {"ExactOutputOnMultiLineComment", "<!--\n  exact output\n-->\n```text\nhi \n```\n", 0,
     "exact output line 4 \"hi \\n\"\n"},
    {"ExactOutputInListItem", "- Output:\n\n  <!-- exact output -->\n  ```text\n  hi\n  ```\n", 0,
     "exact output line 4 \"hi\\n\"\n"},
    {"SecondExactOutputIsAnError",
     "<!-- exact output -->\n```\na\n```\n\n<!-- exact output -->\n```\nb\n```\n", 0,
     "exact output line 2 \"a\\n\"\n"
     "error line 7: a second exact-output block; the first is at line 2\n"},
    {"ExactOutputBeforeAParagraphIsAnError", "<!-- exact output -->\nhi\n", 0,
     "error line 1: the \"exact output\" comment is not followed by a fenced code block\n"},
    {"OtherCommentsAndHtmlIgnored", "<!-- TODO: more -->\n\n<div>\n<!-- answer -->\n</div>\n", 0,
     ""},
};
INSTANTIATE_TEST_SUITE_P(Markers, ReadMarkdown, ::testing::ValuesIn(kMarkerCases),
                         ::testing::PrintToStringParamName());

// Complete exercises, one of each kind.
const Case kExerciseCases[] = {
    {"OutputExercise",
     "# Example\n\n## 1. Link twice\n\nPredict.\n\n<!-- exercise: output -->\n"
     "Replace\n\n<!-- replace: main.cpp -->\n```cpp\n    a();\n```\n\nwith\n\n<!-- with -->\n"
     "```cpp\n    a();\n    a();\n```\n\n<details>\n<summary>Answer</summary>\n\n"
     "<!-- answer -->\n```text\nx \nx \n```\n\nTwice.\n\n</details>\n",
     kExercises,
     "exercise output \"1. Link twice\" line 7\n"
     "  edit \"main.cpp\" \"    a();\\n\" -> \"    a();\\n    a();\\n\"\n"
     "  answer \"x \\nx \\n\" diagnostic \"\"\n"
     "  details lines 23 25 34\n"},
    {"FindingExerciseWithTwoEdits",
     "### Free it early\n\n<!-- exercise: finding -->\n<!-- replace: include/Office.h -->\n"
     "```cpp\nint a;\n```\n<!-- with -->\n```cpp\nint b;\n```\n"
     "<!-- replace: src/Secretary.cpp -->\n```cpp\nc();\n```\n<!-- with -->\n```cpp\n```\n"
     "<!-- answer -->\n```text\n  heap-use-after-free \n```\n",
     kExercises,
     "exercise finding \"Free it early\" line 3\n"
     "  edit \"include/Office.h\" \"int a;\\n\" -> \"int b;\\n\"\n"
     "  edit \"src/Secretary.cpp\" \"c();\\n\" -> \"\"\n"
     "  answer \"heap-use-after-free\" diagnostic \"\"\n"},
    {"LeakExercise",
     "### Hold both\n\n<!-- exercise: leak -->\n<!-- replace: include/Office.h -->\n"
     "```cpp\nint a;\n```\n<!-- with -->\n```cpp\nint b;\n```\n"
     "<!-- answer -->\n```text\n definitely lost\n\n```\n",
     kExercises,
     "exercise leak \"Hold both\" line 3\n"
     "  edit \"include/Office.h\" \"int a;\\n\" -> \"int b;\\n\"\n"
     "  answer \"definitely lost\" diagnostic \"\"\n"},
    {"NoCompileExercise",
     "## Copy it\n\n<!-- exercise: no-compile -->\n<!-- replace: main.cpp -->\n```\nx\n```\n"
     "<!-- with -->\n```\ny\n```\n<!-- diagnostic:  error: .*'role' is private  -->\n",
     kExercises,
     "exercise no-compile \"Copy it\" line 3\n  edit \"main.cpp\" \"x\\n\" -> \"y\\n\"\n"
     "  answer \"\" diagnostic \"error: .*'role' is private\"\n"},
    {"OutcomesInsideTheDetails",
     "### 1. Free it\n\n<!-- exercise: finding -->\n<!-- replace: main.cpp -->\n```\nx\n```\n"
     "<!-- with -->\n```\ny\n```\n\n<details>\n<summary>Answer</summary>\n\n"
     "<!-- outcome:  heap-use-after-free  -->\n"
     "<!-- answer -->\n```text\nheap-use-after-free\n```\n\n"
     "<!-- outcome: the second line prints nothing -->\nThe second line prints nothing.\n\n"
     "</details>\n",
     kExercises,
     "exercise finding \"1. Free it\" line 3\n  edit \"main.cpp\" \"x\\n\" -> \"y\\n\"\n"
     "  answer \"heap-use-after-free\" diagnostic \"\"\n"
     "  details lines 13 15 25\n"
     "  outcome \"heap-use-after-free\" line 16\n"
     "  outcome \"the second line prints nothing\" line 22\n"},
    {"ExerciseEndsAtTheNextExerciseAndItsMarkersAtAHeading",
     "## A\n<!-- exercise: no-compile -->\n<!-- replace: a -->\n```\n1\n```\n<!-- with -->\n"
     "```\n2\n```\n<!-- diagnostic: x -->\n<!-- exercise: no-compile -->\n<!-- replace: b -->\n"
     "```\n3\n```\n<!-- with -->\n```\n4\n```\n<!-- diagnostic: y -->\n#### B\n"
     "<!-- diagnostic: z -->\n",
     kExercises,
     "exercise no-compile \"A\" line 2\n  edit \"a\" \"1\\n\" -> \"2\\n\"\n"
     "  answer \"\" diagnostic \"x\"\n"
     "exercise no-compile \"A\" line 12\n  edit \"b\" \"3\\n\" -> \"4\\n\"\n"
     "  answer \"\" diagnostic \"y\"\n"
     "error line 23: the \"diagnostic\" comment is outside any exercise\n"},
};
INSTANTIATE_TEST_SUITE_P(Exercises, ReadMarkdown, ::testing::ValuesIn(kExerciseCases),
                         ::testing::PrintToStringParamName());

// A complete edit of main.cpp, eight lines, for the malformed exercises.
const std::string kEdit = "<!-- replace: main.cpp -->\n```\nx\n```\n<!-- with -->\n```\ny\n```\n";

// Malformed exercises and markers: each error names its line.
const Case kErrorCases[] = {
    {"ReplaceBeforeAParagraph",
     "<!-- exercise: no-compile -->\n<!-- replace: main.cpp -->\nx\n\n<!-- with -->\n```\ny\n```\n"
     "<!-- diagnostic: e -->\n",
     0, "error line 2: the \"replace\" comment is not followed by a fenced code block\n"},
    {"WithBeforeIndentedCode",
     "<!-- exercise: no-compile -->\n<!-- replace: main.cpp -->\n```\nx\n```\n<!-- with -->\n"
     "    y\n\n<!-- diagnostic: e -->\n",
     0, "error line 6: the \"with\" comment is not followed by a fenced code block\n"},
    {"AnswerBeforeDetails",
     "<!-- exercise: output -->\n" + kEdit +
         "<!-- answer -->\n<details>\n<summary>Answer</summary>\n```text\nx\n```\n</details>\n",
     0, "error line 10: the \"answer\" comment is not followed by a fenced code block\n"},
    {"AnswerSwallowedAfterSummary",
     "<!-- exercise: output -->\n" + kEdit +
         "<details>\n<summary>Answer</summary>\n<!-- answer -->\n```text\nx\n```\n</details>\n",
     0, "error line 1: the output exercise has no \"answer\" block\n"},
    {"EditWithoutReplacementAtTheEnd",
     "<!-- exercise: no-compile -->\n" + kEdit +
         "<!-- diagnostic: e -->\n<!-- replace: Office.h -->\n```\nz\n```\n",
     0, "error line 11: the edit of Office.h has no \"with\" block\n"},
    {"EditWithoutReplacementBeforeTheNext",
     "<!-- exercise: no-compile -->\n<!-- replace: a.h -->\n```\nz\n```\n" + kEdit +
         "<!-- diagnostic: e -->\n",
     0, "error line 2: the edit of a.h has no \"with\" block\n"},
    {"WithWithoutEdit",
     "<!-- exercise: no-compile -->\n" + kEdit +
         "<!-- with -->\n```\nz\n```\n<!-- diagnostic: e -->\n",
     0, "error line 10: the \"with\" comment has no \"replace:\" waiting for it\n"},
    {"ExerciseWithoutEdit", "<!-- exercise: no-compile -->\n<!-- diagnostic: e -->\n", 0,
     "error line 1: the exercise has no edit (no \"replace: PATH\" comment)\n"},
    {"OutputWithoutAnswer", "<!-- exercise: output -->\n" + kEdit, 0,
     "error line 1: the output exercise has no \"answer\" block\n"},
    {"FindingWithoutAnswer", "<!-- exercise: finding -->\n" + kEdit, 0,
     "error line 1: the finding exercise has no \"answer\" block\n"},
    {"LeakWithoutAnswer", "<!-- exercise: leak -->\n" + kEdit, 0,
     "error line 1: the leak exercise has no \"answer\" block\n"},
    {"OutputWithDiagnostic",
     "<!-- exercise: output -->\n" + kEdit +
         "<!-- answer -->\n```\na\n```\n<!-- diagnostic: e -->\n",
     0, "error line 14: the output exercise takes an answer, not a diagnostic\n"},
    {"FindingWithDiagnostic",
     "<!-- exercise: finding -->\n" + kEdit +
         "<!-- diagnostic: e -->\n<!-- answer -->\n```\na\n```\n",
     0, "error line 10: the finding exercise takes an answer, not a diagnostic\n"},
    {"NoCompileWithoutDiagnostic", "<!-- exercise: no-compile -->\n" + kEdit, 0,
     "error line 1: the no-compile exercise has no \"diagnostic: REGEX\" comment\n"},
    {"NoCompileWithAnswer",
     "<!-- exercise: no-compile -->\n" + kEdit +
         "<!-- diagnostic: e -->\n<!-- answer -->\n```\na\n```\n",
     0, "error line 11: the no-compile exercise takes a diagnostic, not an answer\n"},
    {"SecondAnswerAndSecondDiagnostic",
     "<!-- exercise: output -->\n" + kEdit +
         "<!-- answer -->\n```\na\n```\n<!-- answer -->\n```\nb\n```\n"
         "<!-- exercise: no-compile -->\n" +
         kEdit + "<!-- diagnostic: e -->\n<!-- diagnostic: f -->\n",
     0,
     "error line 14: a second answer in the exercise of line 1\n"
     "error line 28: a second diagnostic in the exercise of line 18\n"},
    {"ReplaceWithoutPath",
     "<!-- exercise: no-compile -->\n<!-- replace: -->\n```\nx\n```\n<!-- with -->\n```\ny\n```\n"
     "<!-- diagnostic: e -->\n",
     0, "error line 2: \"replace:\" names no file\n"},
    {"MarkersOutsideAnyExercise",
     "<!-- replace: main.cpp -->\n```\nx\n```\n<!-- with -->\n```\ny\n```\n<!-- answer -->\n"
     "```\na\n```\n<!-- diagnostic: e -->\n",
     0,
     "error line 1: the \"replace\" comment is outside any exercise\n"
     "error line 5: the \"with\" comment is outside any exercise\n"
     "error line 9: the \"answer\" comment is outside any exercise\n"
     "error line 13: the \"diagnostic\" comment is outside any exercise\n"},
    {"OutcomeOutsideAnyExercise", "<!-- outcome: does not compile -->\n", 0,
     "error line 1: the \"outcome\" comment is outside any exercise\n"},
    {"OutcomeBeforeAndAfterTheDetails",
     "<!-- exercise: no-compile -->\n" + kEdit +
         "<!-- outcome: early -->\n<details>\n<summary>Answer</summary>\n\n"
         "<!-- diagnostic: e -->\n<!-- outcome:   -->\n</details>\n\n<!-- outcome: late -->\n",
     0,
     "error line 10: the \"outcome\" comment is outside the exercise's <details> section\n"
     "error line 15: \"outcome:\" gives no text\n"
     "error line 18: the \"outcome\" comment is outside the exercise's <details> section\n"},
    {"UnknownKind", "<!-- exercise: crash -->\n" + kEdit, 0,
     "error line 1: unknown exercise kind \"crash\"; it is one of output, finding, leak "
     "and no-compile\n"},
    {"EmptyRegex", "<!-- exercise: no-compile -->\n" + kEdit + "<!-- diagnostic:   -->\n", 0,
     "error line 10: \"diagnostic:\" gives no regular expression\n"},
    {"ErrorsInLineOrder",
     "<!-- exercise: output -->\n<!-- replace: a.h -->\n```\nz\n```\n<!-- diagnostic: e -->\n", 0,
     "error line 1: the output exercise has no \"answer\" block\n"
     "error line 2: the edit of a.h has no \"with\" block\n"
     "error line 6: the output exercise takes an answer, not a diagnostic\n"},
};
INSTANTIATE_TEST_SUITE_P(Errors, ReadMarkdown, ::testing::ValuesIn(kErrorCases),
                         ::testing::PrintToStringParamName());

// An error stops nothing: what comes after it is read as well.
TEST(ReadMarkdown, ReadsOnPastErrors) {
    const markdown::Document d =
        markdown::read("# A\n\n<!-- with -->\n\n[l](x.md)\n\n<!-- exact output -->\n```\nz\n```\n");
    ASSERT_EQ(d.errors,
              std::vector<std::string>{"line 3: the \"with\" comment is outside any exercise"});
    EXPECT_EQ(d.headings.size(), 1U);
    EXPECT_EQ(d.links.size(), 1U);
    EXPECT_TRUE(d.hasExactOutput);
}

// The lines of the markers, which a handout leaves out: the line of each
// marker, and of no other comment.
TEST(ReadMarkdown, NotesTheLinesOfEachMarker) {
    const markdown::Document d = markdown::read(
        "<!-- a note -->\n\n<!-- exercise: output -->\nText\n\n<!-- replace: a.h -->\n```\n"
        "x\n```\n<!-- with -->\n```\ny\n```\n<details>\n<summary>A</summary>\n\n"
        "<!-- answer -->\n```\nz\n```\n<!-- outcome: z -->\n</details>\n");
    // The extra parentheses around the vector are needed: the preprocessor does not treat braces
    // as grouping, so the commas in the list would otherwise split it into several macro
    // arguments.
    EXPECT_EQ(d.markerLines, (std::vector<int>{3, 6, 10, 17, 21}));
}

// An outcome is looked for as a reader sees the text: whatever its case,
// its line breaks and its marks of code and emphasis.
TEST(FoldedForSearch, IgnoresCaseSpacingAndMarks) {
    // Receives one entry for each byte of the folded text: the offset in the input that it came
    // from. With it, a match in the folded text can be traced back to its place in the source.
    std::vector<std::string::size_type> sources;
    // Spaces at either end vanish, as do the asterisks and back-ticks, and each inner run of white
    // space becomes one space. The line feed at offset 17 and the two spaces after it give a
    // single space with source 17, and the c that follows comes from offset 21, past the back-tick
    // at 20.
    EXPECT_EQ(markdown::foldedForSearch("  It **does not**\n  `compile`.\t", &sources),
              "it does not compile.");
    // Each space stands for the first byte of its run.
    EXPECT_EQ(sources,
              (std::vector<std::string::size_type>{2,  3,  4,  7,  8,  9,  10, 11, 12, 13,
                                                   14, 17, 21, 22, 23, 24, 25, 26, 27, 29}));
    // The second argument may be left out when the offsets are not wanted. Hyphens are part of the
    // text and are kept.
    EXPECT_EQ(markdown::foldedForSearch("Heap-Use-After-Free"), "heap-use-after-free");
    // A text of white space alone is both a leading and a trailing run, so it folds to nothing
    // rather than to one space.
    EXPECT_EQ(markdown::foldedForSearch(" \n "), "");
}

}  // namespace
