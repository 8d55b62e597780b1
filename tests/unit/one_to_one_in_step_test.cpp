/*
 * Tests an Office and Secretary whose two link pointers are meant to agree after every call. A
 * table of scenarios, written as short call strings, is replayed on four objects: each string
 * becomes one member call, the agreement of both sides is checked after it, and the final partners
 * are compared as text. Separate tests then cover displaced partners, deleted copies and objects
 * that end while linked. Last, the shared typed suites for one-argument constructors and roles are
 * instantiated with this example's classes.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <type_traits>
#include <vector>

#include "Office.h"
#include "Secretary.h"
#include "explicit_cases.h"
#include "role_cases.h"

namespace {

// Two offices, A and B, and two secretaries, s and t, each named by one
// letter, so that a scenario can be written as a list of calls.
struct FourObjects {
    // Members end in reverse order, t, s, B, A, so a secretary still linked when a scenario is
    // over ends while its office is alive.
    Office A{101};
    Office B{102};
    Secretary s{"s"};
    Secretary t{"t"};

    // Null for any letter but A and B. apply relies on this twice: to tell an office's call from a
    // secretary's, and to turn the '0' of "s+0" into a null argument.
    Office* office(char name) {
        return name == 'A' ? &A : name == 'B' ? &B : nullptr;
    }

    // An office's letter gives null here just as '0' does, so "A+B" would act like "A+0".
    Secretary* secretary(char name) {
        return name == 's' ? &s : name == 't' ? &t : nullptr;
    }

    // Makes one call, written as the object's letter and then "+X" to link
    // X ("+0" passes a null pointer) or "-" to remove: "A+s" is
    // A.addSecretary(&s), "s+0" is s.addOffice(nullptr), "A-" is
    // A.removeSecretary().
    void apply(const std::string& call) {
        // Any second character but '+' counts as a removal, and a call needs at least two
        // characters.
        const bool add = call[1] == '+';
        if (office(call[0]) != nullptr) {
            if (add) {
                office(call[0])->addSecretary(secretary(call[2]));
            } else {
                office(call[0])->removeSecretary();
            }
        } else if (add) {
            // The first letter must be s or t by now, because the pointer is used without a check.
            secretary(call[0])->addOffice(office(call[2]));
        } else {
            secretary(call[0])->removeOffice();
        }
    }

    // The partners of A, B, s and t, in that order, each as its letter or
    // '-' for none: "s-A-" says that A and s are linked, and that B and t
    // have no partner. A pointer to anything but the four objects reads as
    // '?'.
    std::string partners() {
        // The braces choose the constructor that takes a list of characters, one for each object.
        // After "A+s" and "B+s", A has none, B has s, s has B and t has none, which gives "-sB-".
        return std::string{secretaryName(A.getSecretary()), secretaryName(B.getSecretary()),
                           officeName(s.getOffice()), officeName(t.getOffice())};
    }

    // The invariant, for every office and every secretary.
    void expectInStep() {
        Office* offices[] = {&A, &B};
        Secretary* secretaries[] = {&s, &t};
        for (Office* o : offices) {
            for (Secretary* x : secretaries) {
                // Compares two answers, not two pointers. With only A and s linked, the pair A, s
                // gives true == true and A, t gives false == false, so both pass; a link set on
                // one side only gives true == false and fails.
                EXPECT_EQ(o->getSecretary() == x, x->getOffice() == o)
                    << "office " << o->getRoom() << ", secretary " << x->getRole();
            }
        }
    }

    char secretaryName(Secretary* x) {
        return x == nullptr ? '-' : x == &s ? 's' : x == &t ? 't' : '?';
    }

    char officeName(Office* o) {
        return o == nullptr ? '-' : o == &A ? 'A' : o == &B ? 'B' : '?';
    }
};

struct Scenario {
    // Ends up in the test's name, so it must be unique in the table and hold only letters, digits
    // and underscores.
    const char* name;
    std::vector<std::string> calls;
    // The partners of A, B, s and t after the calls, as FourObjects::partners
    // writes them.
    const char* partners;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Scenario. PrintToStringParamName builds the test names from what it writes.
void PrintTo(const Scenario& c, std::ostream* out) {
    *out << c.name;
}

// Many situations appear twice, started once from each side, and must end alike. In
// PartnersSwapped, "A+t" takes t from B and drops s, giving "t--A"; "B+s" then joins the two left
// over, giving "tsBA".
const Scenario kScenarios[] = {
    {"NoCall", {}, "----"},
    {"AddSecretary", {"A+s"}, "s-A-"},
    {"AddOffice", {"s+A"}, "s-A-"},
    {"SamePairAgainFromTheOffice", {"A+s", "A+s"}, "s-A-"},
    {"SamePairAgainFromTheSecretary", {"A+s", "s+A"}, "s-A-"},
    {"SecondSecretaryFromTheOffice", {"A+s", "A+t"}, "t--A"},
    {"SecondSecretaryFromTheSecretarysSide", {"A+s", "t+A"}, "t--A"},
    {"SecretaryTakenByAnotherOffice", {"A+s", "B+s"}, "-sB-"},
    {"SecretaryMovesToAnotherOffice", {"A+s", "s+B"}, "-sB-"},
    {"BothLinkedElsewhereFromTheOffice", {"A+s", "B+t", "A+t"}, "t--A"},
    {"BothLinkedElsewhereFromTheSecretary", {"A+s", "B+t", "t+A"}, "t--A"},
    {"PartnersSwapped", {"A+s", "B+t", "A+t", "B+s"}, "tsBA"},
    {"RemoveSecretary", {"A+s", "A-"}, "----"},
    {"RemoveOffice", {"A+s", "s-"}, "----"},
    {"RemoveLeavesTheOtherPairLinked", {"A+s", "B+t", "s-"}, "-t-B"},
    {"RemoveWhenUnlinked", {"A-", "s-"}, "----"},
    {"RemoveTwiceFromBothSides", {"A+s", "A-", "A-", "s-"}, "----"},
    {"RelinkAfterRemove", {"A+s", "s-", "B+s"}, "-sB-"},
    {"NullsWhenUnlinked", {"A+0", "s+0"}, "----"},
    {"NullsKeepTheLink", {"A+s", "A+0", "s+0"}, "s-A-"},
};

class OneToOneInStepScenarios : public ::testing::TestWithParam<Scenario> {};

TEST_P(OneToOneInStepScenarios, EveryObjectEndsWithTheExpectedPartner) {
    FourObjects objects;
    // Checks the fresh objects too, which is all that NoCall does before its partners are
    // compared.
    objects.expectInStep();
    for (const std::string& call : GetParam().calls) {
        // Adds the call to any failure inside expectInStep, which otherwise would not tell the
        // step.
        SCOPED_TRACE("after " + call);
        objects.apply(call);
        objects.expectInStep();
    }
    // Being in step is not enough: calls that did nothing would keep the invariant as well, so the
    // end state is compared too.
    EXPECT_EQ(objects.partners(), GetParam().partners);
}

INSTANTIATE_TEST_SUITE_P(Links, OneToOneInStepScenarios, ::testing::ValuesIn(kScenarios),
                         ::testing::PrintToStringParamName());

TEST(OneToOneInStepLinking, LinksTheVeryObjects) {
    Office office(101);
    Secretary secretary("facultySecretary");
    EXPECT_EQ(office.getRoom(), 101);
    EXPECT_STREQ(secretary.getRole(), "facultySecretary");
    office.addSecretary(&secretary);
    EXPECT_EQ(secretary.getOffice()->getRoom(), 101);
    EXPECT_STREQ(office.getSecretary()->getRole(), "facultySecretary");
}

// The pitfalls of one_to_one, each mended here.

TEST(OneToOneInStepLinking, SecondSecretaryUnlinksTheFirst) {
    Office office(101);
    Secretary first("first");
    Secretary second("second");
    office.addSecretary(&first);
    office.addSecretary(&second);
    EXPECT_EQ(office.getSecretary(), &second);
    EXPECT_EQ(second.getOffice(), &office);
    // In one_to_one this pointer would still lead to the office.
    EXPECT_EQ(first.getOffice(), nullptr);
}

TEST(OneToOneInStepLinking, SecretaryMovingToAnotherOfficeLeavesTheOldOneEmpty) {
    Office oldOffice(101);
    Office newOffice(102);
    Secretary secretary("facultySecretary");
    oldOffice.addSecretary(&secretary);
    // One call has to change three objects: the secretary, the office it enters and the office it
    // leaves.
    secretary.addOffice(&newOffice);
    EXPECT_EQ(secretary.getOffice(), &newOffice);
    EXPECT_EQ(newOffice.getSecretary(), &secretary);
    EXPECT_EQ(oldOffice.getSecretary(), nullptr);
}

TEST(OneToOneInStepLinking, LinkingOneSecretaryFromTwoOfficesLeavesOnlyTheSecondLinked) {
    Office first(101);
    Office second(102);
    Secretary secretary("facultySecretary");
    first.addSecretary(&secretary);
    second.addSecretary(&secretary);
    EXPECT_EQ(secretary.getOffice(), &second);
    EXPECT_EQ(second.getSecretary(), &secretary);
    EXPECT_EQ(first.getSecretary(), nullptr);
}

// In one_to_one the same call leaves the office's side null.
TEST(OneToOneInStepLinking, AddOfficeAloneLinksBothSides) {
    Office office(101);
    Secretary secretary("facultySecretary");
    secretary.addOffice(&office);
    EXPECT_EQ(secretary.getOffice(), &office);
    EXPECT_EQ(office.getSecretary(), &secretary);
}

// A copied office would point at a secretary whose single link names the original, which breaks
// the invariant.
TEST(OneToOneInStepTypes, CopiesDeleted) {
    EXPECT_FALSE(std::is_copy_constructible<Office>::value);
    EXPECT_FALSE(std::is_copy_assignable<Office>::value);
    EXPECT_FALSE(std::is_copy_constructible<Secretary>::value);
    EXPECT_FALSE(std::is_copy_assignable<Secretary>::value);
}

// An object that ends leaves its partner unlinked.

TEST(OneToOneInStepEnding, SecretaryEndingInAScopeLeavesTheOfficeEmpty) {
    Office office(101);
    {
        Secretary secretary("facultySecretary");
        office.addSecretary(&secretary);
        // Without this check, the null expected after the block would also be read if the link had
        // never been made.
        ASSERT_EQ(office.getSecretary(), &secretary);
    }
    EXPECT_EQ(office.getSecretary(), nullptr);
}

TEST(OneToOneInStepEnding, OfficeEndingInAScopeLeavesTheSecretaryUnlinked) {
    Secretary secretary("facultySecretary");
    {
        Office office(101);
        secretary.addOffice(&office);
        ASSERT_EQ(secretary.getOffice(), &office);
    }
    EXPECT_EQ(secretary.getOffice(), nullptr);
}

// Allocating both objects lets the test choose which ends first; the next test takes the opposite
// order.
TEST(OneToOneInStepEnding, DeletingTheSecretaryFirstLeavesTheOfficeEmpty) {
    Office* office = new Office(101);
    Secretary* secretary = new Secretary("facultySecretary");
    office->addSecretary(secretary);
    delete secretary;
    EXPECT_EQ(office->getSecretary(), nullptr);
    // The secretary is already gone, so the office's end must not reach for it.
    delete office;
}

TEST(OneToOneInStepEnding, DeletingTheOfficeFirstLeavesTheSecretaryUnlinked) {
    Office* office = new Office(101);
    Secretary* secretary = new Secretary("facultySecretary");
    office->addSecretary(secretary);
    delete office;
    EXPECT_EQ(secretary->getOffice(), nullptr);
    delete secretary;
}

TEST(OneToOneInStepEnding, EndingTouchesOnlyTheCurrentPartner) {
    Office stays(102);
    Secretary secretary("facultySecretary");
    Secretary other("other");
    stays.addSecretary(&other);
    {
        Office left(101);
        left.addSecretary(&secretary);
        // Moves the secretary out of left and displaces other from stays. When left ends at the
        // brace, it must not clear the link of the secretary it once had, which now belongs to
        // stays.
        secretary.addOffice(&stays);
    }
    EXPECT_EQ(secretary.getOffice(), &stays);
    EXPECT_EQ(stays.getSecretary(), &secretary);
    EXPECT_EQ(other.getOffice(), nullptr);
}

// The secretaries of this example, for the shared role cases: an office
// linked to one shows the secretary's role through its link.
struct OneToOneInStepSecretaries {
    using SecretaryType = Secretary;
    // Called by the shared role test with a new secretary for each text. The office is local, so
    // it ends before the caller's secretary does.
    static void expectLinkedWithRole(Secretary& secretary, const std::string& role) {
        Office office(101);
        office.addSecretary(&secretary);
        EXPECT_EQ(office.getSecretary(), &secretary);
        EXPECT_EQ(secretary.getOffice(), &office);
        EXPECT_EQ(std::string(office.getSecretary()->getRole()), role);
    }
};

using Constructors = ::testing::Types<explicit_cases::MadeFrom<Office, int>,
                                      explicit_cases::MadeFrom<Secretary, const char*>>;
// Gives one instance for each type in Constructors, named by its place: 0 for Office and 1 for
// Secretary.
INSTANTIATE_TYPED_TEST_SUITE_P(OneToOneInStep, OneArgumentConstructor, Constructors,
                               ByPlaceInTheList);
INSTANTIATE_TYPED_TEST_SUITE_P(OneToOneInStep, SecretaryRole,
                               ::testing::Types<OneToOneInStepSecretaries>, ByPlaceInTheList);

}  // namespace
