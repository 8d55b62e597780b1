/*
 * Links offices and secretaries that hold plain pointers to each other, and checks that both sides
 * of a link change together whichever side makes the call. Table cases replay short call sequences
 * on three offices and three secretaries and compare the rendered text; lifetime cases end
 * partners by scope or delete them in all 24 orders. Rendered text shows names but not identity,
 * so many tests also call sidesAgree, which compares the stored pointers. The rest covers returned
 * lists being separate vectors, the constructor and copy rules, and the constructor and role
 * suites shared through headers.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <ostream>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "Office.h"
#include "Secretary.h"
#include "explicit_cases.h"
#include "role_cases.h"

namespace {

// How many times partner occurs in list.
template <class Partner>
std::size_t countOf(const std::vector<Partner*>& list, const Partner* partner) {
    // std::count returns a signed type; the cast lets callers compare the result with size()
    // without mixing signs. Only addresses are compared and nothing is followed.
    return static_cast<std::size_t>(std::count(list.begin(), list.end(), partner));
}

// The two sides agree: for every pair, the office lists the secretary exactly
// when the secretary lists the office, at most once, and no list holds anyone outside
// the objects given.
::testing::AssertionResult sidesAgree(const std::vector<Office*>& offices,
                                      const std::vector<Secretary*>& secretaries) {
    for (Office* office : offices) {
        std::size_t known = 0;
        for (Secretary* secretary : secretaries) {
            // The getter returns a temporary vector, which lives until the end of this statement,
            // long enough for countOf to read it through its reference.
            const std::size_t inOffice = countOf(office->getSecretaries(), secretary);
            const std::size_t inSecretary = countOf(secretary->getOffices(), office);
            // Checking only inOffice for repeats is enough: if the secretary lists the office
            // twice and the office lists her once, the second condition sees 1 != 2.
            if (inOffice > 1 || inOffice != inSecretary) {
                return ::testing::AssertionFailure()
                       << "office " << office->getRoom() << " lists " << secretary->getRole() << " "
                       << inOffice << " times, and the secretary lists it " << inSecretary
                       << " times";
            }
            known += inOffice;
        }
        // known counts only the secretaries passed in. A list of 2 entries with known at 1 holds a
        // pointer to someone else, which could be a leftover pointer to an ended object.
        if (known != office->getSecretaries().size()) {
            return ::testing::AssertionFailure()
                   << "office " << office->getRoom() << " lists someone unknown";
        }
    }
    // The pairs already match by now, so this pass looks only for offices outside the given list.
    // It also covers an empty offices vector, where the loop above never runs: each secretary must
    // then have an empty list.
    for (Secretary* secretary : secretaries) {
        std::size_t known = 0;
        for (Office* office : offices) {
            known += countOf(secretary->getOffices(), office);
        }
        if (known != secretary->getOffices().size()) {
            return ::testing::AssertionFailure()
                   << secretary->getRole() << " lists an office that is unknown";
        }
    }
    return ::testing::AssertionSuccess();
}

TEST(ManyToManyByPointerRendering, UnlinkedObjectsRenderAnEmptyList) {
    Office office(101);
    Secretary secretary("secretary1");
    // The separator ends in a space and each partner brings its own trailing space, so an empty
    // list still leaves "101: " with the space at the end.
    EXPECT_EQ(office.getSecretariesToString(), "101: ");
    EXPECT_EQ(secretary.getOfficesToString(), "secretary1: ");
    EXPECT_TRUE(office.getSecretaries().empty());
    EXPECT_TRUE(secretary.getOffices().empty());
    // The temporaries last until the end of the full expression, so their text can be compared
    // here. A negative room keeps its sign, and an empty role leaves only the separator.
    EXPECT_EQ(Office(-7).getSecretariesToString(), "-7: ");
    EXPECT_EQ(Secretary("").getOfficesToString(), ": ");
}

TEST(ManyToManyByPointerRendering, RoomAndRoleReadBack) {
    Office office(102);
    Secretary secretary("secretary2");
    EXPECT_EQ(office.getRoom(), 102);
    // EXPECT_STREQ compares the characters; EXPECT_EQ on two C strings would compare their
    // addresses.
    EXPECT_STREQ(secretary.getRole(), "secretary2");
}

// One call to a linking function: which side makes it, and on which office
// and secretary, by index; kNull passes a null pointer instead.
enum class Call { OfficeAdds, SecretaryAdds, OfficeRemoves, SecretaryRemoves };
// Real indices start at 0, so -1 cannot be mistaken for an object.
constexpr int kNull = -1;
struct Step {
    Call call;
    int office;
    int secretary;
};

// A sequence of calls on offices 101, 102, 103 and secretaries s1, s2, s3,
// and what each of them renders afterwards, in that order.
struct LinkCase {
    // Becomes the last part of the test's name through PrintTo, so it must be unique in the table
    // and use only letters, digits and underscores.
    const char* name;
    std::vector<Step> steps;
    std::vector<std::string> expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// LinkCase. Without it the parameter would print as raw bytes, which cannot serve as a test name.
void PrintTo(const LinkCase& c, std::ostream* out) {
    *out << c.name;
}

// Short names, so that a step of the table reads as one call:
// {OA, 0, 1} is office 101's addSecretary(s2).
constexpr Call OA = Call::OfficeAdds;
constexpr Call SA = Call::SecretaryAdds;
constexpr Call OR = Call::OfficeRemoves;
constexpr Call SR = Call::SecretaryRemoves;

// What many cases end with: nothing linked, office 101 linked to s1 only,
// and the program's three links.
const std::vector<std::string> kNone = {"101: ", "102: ", "103: ", "s1: ", "s2: ", "s3: "};
const std::vector<std::string> kOnePair = {
    "101: s1 ", "102: ", "103: ", "s1: 101 ", "s2: ", "s3: "};
const std::vector<std::string> kDriver = {
    "101: s1 s2 ", "102: s2 ", "103: ", "s1: 101 ", "s2: 101 102 ", "s3: "};

// The cases copy kNone, kOnePair and kDriver while this vector is being built, so those must be
// defined above it in the same file. Link order counts in the expected text: in relinked_goes_last
// office 101 gains s1 and s2, drops s1 to leave "101: s2 ", and the new link from s1's side then
// appends, giving "101: s2 s1 ".
const std::vector<LinkCase> kLinkCases = {
    {"nothing_linked", {}, kNone},
    {"office_adds", {{OA, 0, 0}}, kOnePair},
    {"secretary_adds", {{SA, 0, 0}}, kOnePair},
    {"office_adds_twice", {{OA, 0, 0}, {OA, 0, 0}}, kOnePair},
    {"secretary_adds_twice", {{SA, 0, 0}, {SA, 0, 0}}, kOnePair},
    {"both_sides_add", {{OA, 0, 0}, {SA, 0, 0}}, kOnePair},
    {"driver_links", {{OA, 0, 0}, {OA, 0, 1}, {OA, 1, 1}}, kDriver},
    {"driver_links_repeated_from_both_sides",
     {{OA, 0, 0}, {OA, 0, 1}, {OA, 1, 1}, {SA, 0, 0}, {SA, 1, 1}, {OA, 0, 1}},
     kDriver},
    {"office_list_in_link_order",
     {{OA, 0, 2}, {SA, 0, 0}, {OA, 0, 1}},
     {"101: s3 s1 s2 ", "102: ", "103: ", "s1: 101 ", "s2: 101 ", "s3: 101 "}},
    {"secretary_list_in_link_order",
     {{SA, 2, 0}, {OA, 0, 0}, {SA, 1, 0}},
     {"101: s1 ", "102: s1 ", "103: s1 ", "s1: 103 101 102 ", "s2: ", "s3: "}},
    {"nulls_change_nothing",
     {{OA, 0, kNull},
      {SA, kNull, 0},
      {OA, 0, 0},
      {OR, 0, kNull},
      {SR, kNull, 0},
      {OA, 1, kNull},
      {SA, kNull, 1}},
     kOnePair},
    {"office_removes", {{OA, 0, 0}, {OR, 0, 0}}, kNone},
    {"secretary_removes", {{OA, 0, 0}, {SR, 0, 0}}, kNone},
    {"removed_twice_from_both_sides", {{SA, 0, 0}, {OR, 0, 0}, {SR, 0, 0}, {OR, 0, 0}}, kNone},
    {"removing_what_is_not_linked",
     {{OA, 0, 0}, {OR, 0, 1}, {SR, 1, 0}, {OR, 1, 1}, {SR, 1, 1}, {OR, 2, 0}},
     kOnePair},
    {"office_removes_middle",
     {{OA, 0, 0}, {OA, 0, 1}, {OA, 0, 2}, {OR, 0, 1}},
     {"101: s1 s3 ", "102: ", "103: ", "s1: 101 ", "s2: ", "s3: 101 "}},
    {"middle_secretary_removes_herself",
     {{OA, 0, 0}, {OA, 0, 1}, {OA, 0, 2}, {SR, 0, 1}},
     {"101: s1 s3 ", "102: ", "103: ", "s1: 101 ", "s2: ", "s3: 101 "}},
    {"secretary_removes_middle",
     {{SA, 0, 0}, {SA, 1, 0}, {SA, 2, 0}, {SR, 1, 0}},
     {"101: s1 ", "102: ", "103: s1 ", "s1: 101 103 ", "s2: ", "s3: "}},
    {"middle_office_removes_itself",
     {{SA, 0, 0}, {SA, 1, 0}, {SA, 2, 0}, {OR, 1, 0}},
     {"101: s1 ", "102: ", "103: s1 ", "s1: 101 103 ", "s2: ", "s3: "}},
    {"office_removes_first",
     {{OA, 0, 0}, {OA, 0, 1}, {OA, 0, 2}, {OR, 0, 0}},
     {"101: s2 s3 ", "102: ", "103: ", "s1: ", "s2: 101 ", "s3: 101 "}},
    {"secretary_removes_first",
     {{SA, 0, 0}, {SA, 1, 0}, {SA, 2, 0}, {SR, 0, 0}},
     {"101: ", "102: s1 ", "103: s1 ", "s1: 102 103 ", "s2: ", "s3: "}},
    {"relinked_goes_last",
     {{OA, 0, 0}, {OA, 0, 1}, {OR, 0, 0}, {SA, 0, 0}},
     {"101: s2 s1 ", "102: ", "103: ", "s1: 101 ", "s2: 101 ", "s3: "}},
    {"driver_links_less_one",
     {{OA, 0, 0}, {OA, 0, 1}, {OA, 1, 1}, {SR, 0, 1}},
     {"101: s1 ", "102: s2 ", "103: ", "s1: 101 ", "s2: 102 ", "s3: "}},
};

// GoogleTest builds a new fixture for each case, so every sequence starts with six unlinked
// objects. Links still standing at the end are met by the destructors: members go in reverse
// order, the secretaries before the offices.
class ManyToManyByPointerLinks : public ::testing::TestWithParam<LinkCase> {
protected:
    Office office101{101};
    Office office102{102};
    Office office103{103};
    Secretary s1{"s1"};
    Secretary s2{"s2"};
    Secretary s3{"s3"};
    // These hold the addresses of the members above. Index n here is room 101 + n, and in the next
    // vector it is secretary s(n + 1).
    std::vector<Office*> offices{&office101, &office102, &office103};
    std::vector<Secretary*> secretaries{&s1, &s2, &s3};

    // Turns indices into pointers and makes one call. The object that makes the call must be a
    // real one, since it is followed without a check; only the argument may be kNull. So {SA,
    // kNull, 1} runs s2.addOffice(nullptr), while {OA, kNull, 1} would call through a null
    // pointer.
    void apply(const Step& step) {
        // kNull is tested before the cast, because -1 as a size_t would become a huge index.
        Office* office =
            step.office == kNull ? nullptr : offices[static_cast<std::size_t>(step.office)];
        Secretary* secretary = step.secretary == kNull
                                   ? nullptr
                                   : secretaries[static_cast<std::size_t>(step.secretary)];
        switch (step.call) {
            case Call::OfficeAdds:
                office->addSecretary(secretary);
                break;
            case Call::SecretaryAdds:
                secretary->addOffice(office);
                break;
            case Call::OfficeRemoves:
                office->removeSecretary(secretary);
                break;
            case Call::SecretaryRemoves:
                secretary->removeOffice(office);
                break;
        }
    }
};

TEST_P(ManyToManyByPointerLinks, EveryObjectListsItsLinksOnceInLinkOrder) {
    for (const Step& step : GetParam().steps) {
        apply(step);
    }
    // Offices first, then secretaries, to match the order of the strings in LinkCase::expected.
    std::vector<std::string> rendered;
    for (Office* office : offices) {
        rendered.push_back(office->getSecretariesToString());
    }
    for (Secretary* secretary : secretaries) {
        rendered.push_back(secretary->getOfficesToString());
    }
    EXPECT_EQ(rendered, GetParam().expected);
    // The text alone would accept a different object with the same room or role; this checks the
    // pointers themselves.
    EXPECT_TRUE(sidesAgree(offices, secretaries));
}

// Each case runs as its own test, with a name ending in, for example, /office_adds, so a single
// sequence can be selected with a filter.
INSTANTIATE_TEST_SUITE_P(Sequences, ManyToManyByPointerLinks, ::testing::ValuesIn(kLinkCases),
                         ::testing::PrintToStringParamName());

TEST(ManyToManyByPointerLinking, ListsHoldThePartnersThemselves) {
    Office office(101);
    Secretary first("first");
    Secretary second("second");
    office.addSecretary(&first);
    second.addOffice(&office);
    // The parentheses keep the comma inside the braces from splitting the macro's arguments. The
    // one-element lists below have no such comma. The second entry got here through
    // second.addOffice, so a call on the secretary must also reach the office's list.
    EXPECT_EQ(office.getSecretaries(), (std::vector<Secretary*>{&first, &second}));
    EXPECT_EQ(first.getOffices(), std::vector<Office*>{&office});
    EXPECT_EQ(second.getOffices(), std::vector<Office*>{&office});
}

TEST(ManyToManyByPointerLifetime, OfficeLeavingItsScopeIsUnlinked) {
    Office office101(101);
    Secretary s1("s1");
    Secretary s2("s2");
    office101.addSecretary(&s1);
    {
        // Ends before office101, s1 and s2 do, so its destructor runs while both secretaries still
        // list it.
        Office office103(103);
        office103.addSecretary(&s1);
        s2.addOffice(&office103);
        // Linked after 103 on purpose: s2 then lists 103 first, and removing it must move 101 to
        // the front, while s1 loses its last entry instead.
        office101.addSecretary(&s2);
        EXPECT_EQ(s1.getOfficesToString(), "s1: 101 103 ");
        EXPECT_EQ(s2.getOfficesToString(), "s2: 103 101 ");
    }
    EXPECT_EQ(s1.getOfficesToString(), "s1: 101 ");
    EXPECT_EQ(s2.getOfficesToString(), "s2: 101 ");
    EXPECT_EQ(office101.getSecretariesToString(), "101: s1 s2 ");
    // An address of the ended office103 left in either list would make that list longer than its
    // count of known offices, and the check would fail without following the pointer.
    EXPECT_TRUE(sidesAgree({&office101}, {&s1, &s2}));
}

TEST(ManyToManyByPointerLifetime, SecretaryWhoseScopeEndsIsUnlinked) {
    Secretary s1("s1");
    Office office101(101);
    Office office102(102);
    s1.addOffice(&office101);
    {
        // The mirror case: s3 is last in office 101's list and first in office 102's, so her end
        // must take an entry from either position and leave s1 in both.
        Secretary s3("s3");
        s3.addOffice(&office101);
        office102.addSecretary(&s3);
        s1.addOffice(&office102);
        EXPECT_EQ(office101.getSecretariesToString(), "101: s1 s3 ");
        EXPECT_EQ(office102.getSecretariesToString(), "102: s3 s1 ");
    }
    EXPECT_EQ(office101.getSecretariesToString(), "101: s1 ");
    EXPECT_EQ(office102.getSecretariesToString(), "102: s1 ");
    EXPECT_EQ(s1.getOfficesToString(), "s1: 101 102 ");
    EXPECT_TRUE(sidesAgree({&office101, &office102}, {&s1}));
}

// An order in which to delete the program's four objects, by index: 0 and 1
// are offices 101 and 102, 2 and 3 are secretary1 and secretary2.
struct DeleteOrder {
    // The array sits in a struct because a bare array can be neither copied nor stored in a
    // vector. It holds each of 0 to 3 once.
    int order[4];
};

// Builds the test name from the order: {2, 0, 3, 1} prints s1_o101_s2_o102.
void PrintTo(const DeleteOrder& c, std::ostream* out) {
    const char* const names[] = {"o101", "o102", "s1", "s2"};
    for (std::size_t i = 0; i < 4; i++) {
        *out << (i == 0 ? "" : "_") << names[c.order[i]];
    }
}

// Every one of the 24 orders.
std::vector<DeleteOrder> allDeleteOrders() {
    std::vector<DeleteOrder> orders;
    // std::next_permutation steps through the orders in ascending sequence, so starting anywhere
    // but the sorted one would miss some.
    DeleteOrder order = {{0, 1, 2, 3}};
    // The body runs before the first step, which keeps the sorted order itself. After {3, 2, 1, 0}
    // the call returns false and the loop ends with 4! = 24 entries.
    do {
        orders.push_back(order);
    } while (std::next_permutation(order.order, order.order + 4));
    return orders;
}

class ManyToManyByPointerDeletes : public ::testing::TestWithParam<DeleteOrder> {};

TEST_P(ManyToManyByPointerDeletes, NoPartnerKeepsADeletedObject) {
    // Raw pointers let the test choose when each object ends. The order names each index once, so
    // every object is deleted exactly once and nothing is left over.
    Office* offices[] = {new Office(101), new Office(102)};
    Secretary* secretaries[] = {new Secretary("secretary1"), new Secretary("secretary2")};
    // The program's three links, as office index and secretary index.
    const std::pair<int, int> links[] = {{0, 0}, {0, 1}, {1, 1}};
    for (const std::pair<int, int>& link : links) {
        offices[link.first]->addSecretary(secretaries[link.second]);
    }

    // Indexed like DeleteOrder: 0 and 1 for the offices, 2 and 3 for the secretaries. The pointers
    // of deleted objects stay in the arrays, so this flag decides which may still be followed.
    bool alive[] = {true, true, true, true};
    for (int deleted : GetParam().order) {
        if (deleted < 2) {
            delete offices[deleted];
        } else {
            delete secretaries[deleted - 2];
        }
        alive[deleted] = false;

        // What each object left renders: its links to the objects left, in
        // link order.
        std::vector<Office*> officesLeft;
        std::vector<Secretary*> secretariesLeft;
        for (int o = 0; o < 2; o++) {
            if (!alive[o]) {
                continue;
            }
            std::string expected = std::to_string(101 + o) + ": ";
            for (const std::pair<int, int>& link : links) {
                // Going through links in the order they were made gives the expected list order.
                // With secretary1 deleted first, office 101 skips {0, 0}, keeps {0, 1} and must
                // render "101: secretary2 ".
                if (link.first == o && alive[2 + link.second]) {
                    expected += "secretary" + std::to_string(link.second + 1) + " ";
                }
            }
            EXPECT_EQ(offices[o]->getSecretariesToString(), expected);
            officesLeft.push_back(offices[o]);
        }
        for (int s = 0; s < 2; s++) {
            if (!alive[2 + s]) {
                continue;
            }
            std::string expected = "secretary" + std::to_string(s + 1) + ": ";
            for (const std::pair<int, int>& link : links) {
                // The same filter from the other side: with office 101 deleted first, secretary1
                // must render "secretary1: " and secretary2 "secretary2: 102 ".
                if (link.second == s && alive[link.first]) {
                    expected += std::to_string(101 + link.first) + " ";
                }
            }
            EXPECT_EQ(secretaries[s]->getOfficesToString(), expected);
            secretariesLeft.push_back(secretaries[s]);
        }
        // Only the survivors are passed, so a pointer to a deleted object counts as unknown. After
        // the fourth delete both vectors are empty and the check succeeds at once.
        EXPECT_TRUE(sidesAgree(officesLeft, secretariesLeft));
    }
}

INSTANTIATE_TEST_SUITE_P(Orders, ManyToManyByPointerDeletes, ::testing::ValuesIn(allDeleteOrders()),
                         ::testing::PrintToStringParamName());

TEST(ManyToManyByPointerCopies, GettersReturnVectorsOfPointersByValue) {
    // decltype never runs the call, so no object is needed. A getter returning a reference would
    // give a reference type and fail the comparison. The extra parentheses protect the comma
    // between the template arguments.
    EXPECT_TRUE((std::is_same<decltype(std::declval<Office&>().getSecretaries()),
                              std::vector<Secretary*>>::value));
    EXPECT_TRUE((std::is_same<decltype(std::declval<Secretary&>().getOffices()),
                              std::vector<Office*>>::value));
}

TEST(ManyToManyByPointerCopies, ChangingAReturnedListChangesNoObject) {
    Office office(101);
    Office other(102);
    Secretary secretary("secretary1");
    Secretary stranger("stranger");
    office.addSecretary(&secretary);

    std::vector<Secretary*> secretaries = office.getSecretaries();
    secretaries.push_back(&stranger);
    // Overwriting an entry would show through a shared list even where the added one did not.
    secretaries[0] = &stranger;
    EXPECT_EQ(office.getSecretaries(), std::vector<Secretary*>{&secretary});
    secretaries.clear();
    EXPECT_EQ(office.getSecretaries(), std::vector<Secretary*>{&secretary});

    std::vector<Office*> offices = secretary.getOffices();
    offices.push_back(&other);
    offices[0] = &other;
    EXPECT_EQ(secretary.getOffices(), std::vector<Office*>{&office});
    offices.clear();
    EXPECT_EQ(secretary.getOffices(), std::vector<Office*>{&office});

    EXPECT_EQ(office.getSecretariesToString(), "101: secretary1 ");
    EXPECT_EQ(secretary.getOfficesToString(), "secretary1: 101 ");
    EXPECT_TRUE(sidesAgree({&office, &other}, {&secretary, &stranger}));
}

// A list taken earlier is a snapshot of the pointers: it still holds a
// secretary that has left the office since. (Only compared, never followed:
// following it once the secretary has ended would be undefined behaviour.)
TEST(ManyToManyByPointerCopies, AKeptListMissesLaterChanges) {
    Office office(101);
    Secretary first("first");
    // On the heap, so that it can end while the list taken below still exists.
    Secretary* second = new Secretary("second");
    office.addSecretary(&first);
    office.addSecretary(second);
    const std::vector<Secretary*> kept = office.getSecretaries();

    office.removeSecretary(&first);
    // Leaves the office by destruction where first left by a call; both ways must empty the
    // office's own list.
    delete second;

    EXPECT_TRUE(office.getSecretaries().empty());
    EXPECT_EQ(kept.size(), 2U);
    // Only the first entry is looked at. The second belonged to the deleted secretary, and even
    // reading an invalid pointer value is implementation-defined.
    EXPECT_EQ(kept[0], &first);
}

TEST(ManyToManyByPointerCopies, ConstructorsAreExplicitAndCopiesDeleted) {
    // is_constructible asks about direct initialisation and is_convertible about implicit
    // conversion; true for the first and false for the second means the constructor is explicit.
    EXPECT_TRUE((std::is_constructible<Office, int>::value));
    EXPECT_FALSE((std::is_convertible<int, Office>::value));
    EXPECT_TRUE((std::is_constructible<Secretary, const char*>::value));
    EXPECT_FALSE((std::is_convertible<const char*, Secretary>::value));
    // Before C++17 a class that cannot be copied converts to no value of
    // itself, explicit constructor or not; binding a const reference needs no
    // copy, so it finds an implicit constructor under every standard.
    EXPECT_FALSE((std::is_convertible<int, const Office&>::value));
    EXPECT_FALSE((std::is_convertible<const char*, const Secretary&>::value));
    // A memberwise copy would list partners that do not list the copy back, which breaks the rule
    // that both sides agree.
    EXPECT_FALSE(std::is_copy_constructible<Office>::value);
    EXPECT_FALSE(std::is_copy_assignable<Office>::value);
    EXPECT_FALSE(std::is_copy_constructible<Secretary>::value);
    EXPECT_FALSE(std::is_copy_assignable<Secretary>::value);
}

// The three links the program makes, on objects the test owns.
class ManyToManyByPointerDriver : public ::testing::Test {
protected:
    Office office101{101};
    Office office102{102};
    Secretary secretary1{"secretary1"};
    Secretary secretary2{"secretary2"};

    // Runs before each test body, after the members are built. The order of the calls fixes the
    // order in every expected string below.
    void SetUp() override {
        office101.addSecretary(&secretary1);
        office101.addSecretary(&secretary2);
        office102.addSecretary(&secretary2);
    }
};

TEST_F(ManyToManyByPointerDriver, RendersTheFourLines) {
    EXPECT_EQ(secretary1.getOfficesToString(), "secretary1: 101 ");
    EXPECT_EQ(secretary2.getOfficesToString(), "secretary2: 101 102 ");
    EXPECT_EQ(office101.getSecretariesToString(), "101: secretary1 secretary2 ");
    EXPECT_EQ(office102.getSecretariesToString(), "102: secretary2 ");
    EXPECT_TRUE(sidesAgree({&office101, &office102}, {&secretary1, &secretary2}));
}

// The line that the README's exercise adds: following office 102's link
// reaches secretary2 itself, with every link the secretary has.
TEST_F(ManyToManyByPointerDriver, FollowingALinkReachesThePartnerItself) {
    // ASSERT ends the test here if the list is empty, before [0] could read past its end.
    ASSERT_EQ(office102.getSecretaries().size(), 1U);
    EXPECT_EQ(office102.getSecretaries()[0], &secretary2);
    EXPECT_EQ(office102.getSecretaries()[0]->getOfficesToString(), "secretary2: 101 102 ");
    // The same from the other side: secretary1's only link leads to office 101, which also shows
    // secretary2, linked after her.
    EXPECT_EQ(secretary1.getOffices()[0]->getSecretariesToString(), "101: secretary1 secretary2 ");
}

// The secretaries of this example, for the shared role cases: each side of
// a link shows the role.
struct ManyToManyByPointerSecretaries {
    using SecretaryType = Secretary;
    // The secretary must arrive unlinked. The local office ends with this function while still
    // linked, so its destructor has to take it off the caller's secretary.
    static void expectLinkedWithRole(Secretary& secretary, const std::string& role) {
        EXPECT_EQ(secretary.getOfficesToString(), role + ": ");
        Office office(101);
        office.addSecretary(&secretary);
        EXPECT_EQ(office.getSecretariesToString(), "101: " + role + " ");
        EXPECT_EQ(secretary.getOfficesToString(), role + ": 101 ");
    }
};

using Constructors = ::testing::Types<explicit_cases::MadeFrom<Office, int>,
                                      explicit_cases::MadeFrom<Secretary, const char*>>;
// Runs the shared suite once for each type in Constructors. The first argument is the prefix that
// keeps these instances apart from others of the same suite.
INSTANTIATE_TYPED_TEST_SUITE_P(ManyToManyByPointer, OneArgumentConstructor, Constructors,
                               ByPlaceInTheList);
INSTANTIATE_TYPED_TEST_SUITE_P(ManyToManyByPointer, SecretaryRole,
                               ::testing::Types<ManyToManyByPointerSecretaries>, ByPlaceInTheList);

}  // namespace
