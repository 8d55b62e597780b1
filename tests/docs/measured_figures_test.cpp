// The figures that the READMEs give as counted: the copies held in each
// table of bench/README.md, and the chart of them in many_to_many/README.md,
// must be what linking the many_to_many classes in the same patterns holds.
// (The byte counts and times depend on the standard library and the machine;
// the copies do not.)

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "link_patterns.h"
#include "markdown_reader.h"

namespace {

using link_patterns::Pattern;

std::string projectFile(const std::string& path) {
    std::ifstream in(std::string(OFFICE_PROJECT_DIR) + "/" + path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The copies held once a pattern of size n is linked, by the linking rule:
// linking office o to secretary s adds 1 + |s| objects to o, then 1 + |o| to
// s, where |x| is what x holds at that moment. The links are made in the
// order of link_patterns::link. Walking the real objects of the largest
// sizes takes seconds in a debug build; the rule takes none, and the first
// test checks it against the real objects for the smaller sizes.
std::size_t copiesHeld(Pattern pattern, std::size_t n) {
    const bool oneOffice =
        pattern == Pattern::OfficeWithNSecretaries || pattern == Pattern::PairRelinked;
    const bool oneSecretary =
        pattern == Pattern::SecretaryWithNOffices || pattern == Pattern::PairRelinked;
    std::vector<std::size_t> offices(oneOffice ? 1 : n, 0);
    std::vector<std::size_t> secretaries(oneSecretary ? 1 : n, 0);
    auto linkPair = [&](std::size_t o, std::size_t s) {
        offices[o] += 1 + secretaries[s];
        secretaries[s] += 1 + offices[o];
    };
    if (pattern == Pattern::PairRelinked) {
        for (std::size_t i = 0; i < n; i++) {
            linkPair(0, 0);
        }
    } else {
        for (std::size_t o = 0; o < offices.size(); o++) {
            for (std::size_t s = 0; s < secretaries.size(); s++) {
                linkPair(o, s);
            }
        }
    }
    std::size_t total = 0;
    for (const std::size_t held : offices) {
        total += held;
    }
    for (const std::size_t held : secretaries) {
        total += held;
    }
    return total;
}

const Pattern kPatterns[] = {Pattern::OfficeWithNSecretaries, Pattern::SecretaryWithNOffices,
                             Pattern::PairRelinked, Pattern::KByK};

TEST(MeasuredFigures, TheLinkingRuleCountsWhatTheObjectsHold) {
    for (const Pattern pattern : kPatterns) {
        for (std::size_t n = 0; n <= 6; n++) {
            link_patterns::Originals originals = link_patterns::make(pattern, n);
            link_patterns::link(pattern, n, originals);
            EXPECT_EQ(copiesHeld(pattern, n), link_patterns::copiesHeld(originals))
                << link_patterns::name(pattern) << ", n = " << n;
        }
    }
}

// A count as the READMEs write it, with commas between thousands.
std::string withCommas(std::size_t n) {
    std::string digits = std::to_string(n);
    for (std::size_t at = digits.size(); at > 3; at -= 3) {
        digits.insert(at - 3, ",");
    }
    return digits;
}

// The tables of bench/README.md that have a "copies held" column, in order:
// for each pattern, as copies and then by pointer, which holds none.
TEST(MeasuredFigures, BenchTablesGiveTheCopiesThatLinkingHolds) {
    const markdown::Document document = markdown::read(projectFile("bench/README.md"));
    std::size_t table = 0;
    for (const markdown::Table& t : document.tables) {
        const std::vector<std::string>& header = t.rows.at(0);
        if (header.size() < 2 || header[1] != "copies held") {
            continue;
        }
        ASSERT_LT(table, 8U) << "bench/README.md has more tables of copies than patterns";
        const Pattern pattern = kPatterns[table / 2];
        const bool byPointer = table % 2 == 1;
        for (std::size_t row = 1; row < t.rows.size(); ++row) {
            const std::size_t n = std::stoul(t.rows[row].at(0));
            const std::size_t expected = byPointer ? 0 : copiesHeld(pattern, n);
            EXPECT_EQ(t.rows[row].at(1), withCommas(expected))
                << "bench/README.md line " << t.rowLines[row] << ": "
                << link_patterns::name(pattern) << (byPointer ? " by pointer" : "")
                << ", n = " << n;
        }
        ++table;
    }
    EXPECT_EQ(table, 8U) << "bench/README.md: tables of copies held";
}

// The chart's labels name a pattern, its size and the copies held, and its
// bars are log10 of those copies, to two decimals.
TEST(MeasuredFigures, ManyToManyChartGivesTheCopiesThatLinkingHolds) {
    const markdown::Document document = markdown::read(projectFile("many_to_many/README.md"));
    const markdown::CodeBlock* chart = nullptr;
    for (const markdown::CodeBlock& block : document.codeBlocks) {
        if (block.info == "mermaid" && block.contents.find("xychart") != std::string::npos) {
            chart = &block;
        }
    }
    ASSERT_NE(chart, nullptr) << "many_to_many/README.md has no chart of the copies held";
    std::smatch axis;
    std::smatch bars;
    ASSERT_TRUE(std::regex_search(chart->contents, axis, std::regex("x-axis \\[(.*)\\]")));
    ASSERT_TRUE(std::regex_search(chart->contents, bars, std::regex("bar \\[(.*)\\]")));
    const std::string labels = axis[1].str();
    const std::string values = bars[1].str();

    const std::regex label(
        "\"(1 office, (\\d+) secretaries|1 secretary, (\\d+) offices|1 pair, (\\d+) links|"
        "(\\d+) by \\5) \\(([\\d,]+)\\)\"");
    const std::regex value("[\\d.]+");
    auto nextValue = std::sregex_iterator(values.begin(), values.end(), value);
    std::size_t checked = 0;
    for (auto it = std::sregex_iterator(labels.begin(), labels.end(), label);
         it != std::sregex_iterator(); ++it, ++nextValue) {
        const std::smatch& m = *it;
        Pattern pattern = Pattern::KByK;
        std::size_t group = 5;
        if (m[2].matched) {
            pattern = Pattern::OfficeWithNSecretaries;
            group = 2;
        } else if (m[3].matched) {
            pattern = Pattern::SecretaryWithNOffices;
            group = 3;
        } else if (m[4].matched) {
            pattern = Pattern::PairRelinked;
            group = 4;
        }
        const std::size_t copies = copiesHeld(pattern, std::stoul(m[group].str()));
        EXPECT_EQ(m[6].str(), withCommas(copies)) << "the chart's label " << m[0].str();
        ASSERT_NE(nextValue, std::sregex_iterator()) << "the chart has fewer bars than labels";
        char rounded[16];
        std::snprintf(rounded, sizeof rounded, "%.2f", std::log10(static_cast<double>(copies)));
        EXPECT_EQ(nextValue->str(), rounded) << "the bar of " << m[0].str();
        ++checked;
    }
    EXPECT_EQ(nextValue, std::sregex_iterator()) << "the chart has more bars than labels";
    EXPECT_EQ(checked, 16U) << "labels of the chart that name a pattern";
}

}  // namespace
