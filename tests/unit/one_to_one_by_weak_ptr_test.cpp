#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <type_traits>
#include <utility>

#include "Office.h"
#include "Secretary.h"
#include "explicit_cases.h"
#include "role_cases.h"

namespace {

static_assert(std::is_nothrow_move_constructible<Office>::value &&
                  std::is_nothrow_move_constructible<Secretary>::value,
              "the rule of zero keeps the moves, which do not throw");
// Every member function that does not change the object is const, and the
// role is handed out to be read only.
static_assert(std::is_same<decltype(std::declval<const Office&>().getRoom()), int>::value,
              "getRoom() is const");
static_assert(std::is_same<decltype(std::declval<const Office&>().getSecretary()),
                           std::shared_ptr<Secretary>>::value,
              "getSecretary() is const and returns an owner");
static_assert(
    std::is_same<decltype(std::declval<const Secretary&>().getRole()), const char*>::value,
    "getRole() is const and returns a const char*");
static_assert(std::is_same<decltype(std::declval<const Secretary&>().getOffice()),
                           std::shared_ptr<Office>>::value,
              "getOffice() is const and returns an owner");

// An office and a secretary owned as main owns them: each by one shared_ptr.
struct Pair {
    std::shared_ptr<Office> office = std::make_shared<Office>(101);
    std::shared_ptr<Secretary> secretary = std::make_shared<Secretary>("facultySecretary");

    void linkBoth() {
        office->addSecretary(secretary);
        secretary->addOffice(office);
    }
};

TEST(OneToOneByWeakPtrLinking, UnlinkedObjectsReadAsNull) {
    const Pair pair;
    EXPECT_EQ(pair.office->getSecretary(), nullptr);
    EXPECT_EQ(pair.secretary->getOffice(), nullptr);
    EXPECT_EQ(pair.office->getRoom(), 101);
    EXPECT_STREQ(pair.secretary->getRole(), "facultySecretary");
}

TEST(OneToOneByWeakPtrLinking, BothAddsLinkTheVeryObjects) {
    Pair pair;
    pair.linkBoth();
    EXPECT_EQ(pair.office->getSecretary(), pair.secretary);
    EXPECT_EQ(pair.secretary->getOffice(), pair.office);
    EXPECT_EQ(pair.secretary->getOffice()->getRoom(), 101);
    EXPECT_STREQ(pair.office->getSecretary()->getRole(), "facultySecretary");
}

TEST(OneToOneByWeakPtrLinking, LinkingAddsNoOwner) {
    Pair pair;
    pair.linkBoth();
    EXPECT_EQ(pair.office.use_count(), 1);
    EXPECT_EQ(pair.secretary.use_count(), 1);
}

TEST(OneToOneByWeakPtrLinking, AddSecretaryAloneLinksOnlyTheOfficesSide) {
    Pair pair;
    pair.office->addSecretary(pair.secretary);
    EXPECT_EQ(pair.office->getSecretary(), pair.secretary);
    EXPECT_EQ(pair.secretary->getOffice(), nullptr);
}

TEST(OneToOneByWeakPtrLinking, AddOfficeAloneLinksOnlyTheSecretarysSide) {
    Pair pair;
    pair.secretary->addOffice(pair.office);
    EXPECT_EQ(pair.secretary->getOffice(), pair.office);
    EXPECT_EQ(pair.office->getSecretary(), nullptr);
}

// As in one_to_one: the office's link is replaced, and the first secretary,
// whom nothing unlinks, still links to the office.
TEST(OneToOneByWeakPtrLinking, SecondSecretaryReplacesTheOfficesLinkOnly) {
    Pair pair;
    pair.linkBoth();
    const std::shared_ptr<Secretary> second = std::make_shared<Secretary>("second");
    pair.office->addSecretary(second);
    second->addOffice(pair.office);
    EXPECT_EQ(pair.office->getSecretary(), second);
    EXPECT_EQ(pair.secretary->getOffice(), pair.office);
}

TEST(OneToOneByWeakPtrLinking, NullArgumentsLeaveTheLinksAsTheyWere) {
    Pair pair;
    pair.office->addSecretary(nullptr);
    pair.secretary->addOffice(nullptr);
    EXPECT_EQ(pair.office->getSecretary(), nullptr);
    EXPECT_EQ(pair.secretary->getOffice(), nullptr);

    pair.linkBoth();
    pair.office->addSecretary(std::shared_ptr<Secretary>());
    pair.secretary->addOffice(std::shared_ptr<Office>());
    EXPECT_EQ(pair.office->getSecretary(), pair.secretary);
    EXPECT_EQ(pair.secretary->getOffice(), pair.office);
}

// As in one_to_one, a copy of an office links to the secretary, who links to
// the original only.
TEST(OneToOneByWeakPtrLinking, CopyOfAnOfficeIsNotLinkedBack) {
    Pair pair;
    pair.linkBoth();
    const Office copy = *pair.office;
    EXPECT_EQ(copy.getSecretary(), pair.secretary);
    EXPECT_EQ(pair.secretary->getOffice().get(), pair.office.get());
    EXPECT_NE(pair.secretary->getOffice().get(), &copy);
    EXPECT_EQ(pair.secretary.use_count(), 1);
}

// Which of the two ends, and how: its last owner is reset, or goes out of
// scope, or is moved away and then reset. The other's link then reads as
// null.
struct EndingCase {
    const char* name;
    bool secretaryEnds;
    void (*letGo)(Pair&);
};

void PrintTo(const EndingCase& c, std::ostream* out) {
    *out << c.name;
}

const EndingCase kEndingCases[] = {
    {"SecretaryReset", true, [](Pair& p) { p.secretary.reset(); }},
    {"OfficeReset", false, [](Pair& p) { p.office.reset(); }},
    {"SecretaryMovedAwayAndReset", true,
     [](Pair& p) {
         std::shared_ptr<Secretary> moved = std::move(p.secretary);
         moved.reset();
     }},
    {"OfficeReplacedByAnother", false, [](Pair& p) { p.office = std::make_shared<Office>(102); }},
    {"SecretaryReplacedByAnother", true,
     [](Pair& p) { p.secretary = std::make_shared<Secretary>("newSecretary"); }},
};

class OneToOneByWeakPtrEnding : public ::testing::TestWithParam<EndingCase> {};

TEST_P(OneToOneByWeakPtrEnding, TheOthersLinkReadsAsNull) {
    Pair pair;
    pair.linkBoth();
    const std::weak_ptr<Office> office = pair.office;
    const std::weak_ptr<Secretary> secretary = pair.secretary;
    GetParam().letGo(pair);
    if (GetParam().secretaryEnds) {
        ASSERT_TRUE(secretary.expired());
        EXPECT_EQ(office.lock()->getSecretary(), nullptr);
    } else {
        ASSERT_TRUE(office.expired());
        EXPECT_EQ(secretary.lock()->getOffice(), nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(Ends, OneToOneByWeakPtrEnding, ::testing::ValuesIn(kEndingCases),
                         ::testing::PrintToStringParamName());

// Linked both ways, each object still ends as soon as main lets go of it:
// the links make no cycle of owners.
TEST(OneToOneByWeakPtrEnding, BothEndWhenTheirOwnersLetGo) {
    std::weak_ptr<Office> office;
    std::weak_ptr<Secretary> secretary;
    {
        Pair pair;
        pair.linkBoth();
        office = pair.office;
        secretary = pair.secretary;
    }
    EXPECT_TRUE(office.expired());
    EXPECT_TRUE(secretary.expired());
}

TEST(OneToOneByWeakPtrKept, GetSecretarysResultKeepsTheSecretaryAlive) {
    Pair pair;
    pair.linkBoth();
    std::shared_ptr<Secretary> kept = pair.office->getSecretary();
    EXPECT_EQ(pair.secretary.use_count(), 2);
    pair.secretary.reset();
    // The kept result is now the secretary's only owner.
    ASSERT_EQ(kept.use_count(), 1);
    EXPECT_STREQ(kept->getRole(), "facultySecretary");
    EXPECT_EQ(pair.office->getSecretary(), kept);
    kept.reset();
    EXPECT_EQ(pair.office->getSecretary(), nullptr);
}

TEST(OneToOneByWeakPtrKept, GetOfficesResultKeepsTheOfficeAlive) {
    Pair pair;
    pair.linkBoth();
    std::shared_ptr<Office> kept = pair.secretary->getOffice();
    pair.office.reset();
    ASSERT_EQ(kept.use_count(), 1);
    EXPECT_EQ(kept->getRoom(), 101);
    EXPECT_EQ(pair.secretary->getOffice(), kept);
    kept.reset();
    EXPECT_EQ(pair.secretary->getOffice(), nullptr);
}

// The secretaries of this example, for the shared role cases. An office
// links to a secretary through a shared_ptr, and a secretary made on the
// stack has none: one that owns nothing (its deleter does nothing) lends it
// for the link.
struct OneToOneByWeakPtrSecretaries {
    using SecretaryType = Secretary;
    static void expectLinkedWithRole(Secretary& secretary, const std::string& role) {
        const std::shared_ptr<Secretary> lent(&secretary, [](Secretary*) {});
        const std::shared_ptr<Office> office = std::make_shared<Office>(101);
        office->addSecretary(lent);
        lent->addOffice(office);
        EXPECT_EQ(office->getSecretary(), lent);
        EXPECT_EQ(secretary.getOffice(), office);
        EXPECT_EQ(std::string(office->getSecretary()->getRole()), role);
    }
};

using Constructors = ::testing::Types<explicit_cases::MadeFrom<Office, int>,
                                      explicit_cases::MadeFrom<Secretary, const char*>>;
INSTANTIATE_TYPED_TEST_SUITE_P(OneToOneByWeakPtr, OneArgumentConstructor, Constructors,
                               ByPlaceInTheList);
INSTANTIATE_TYPED_TEST_SUITE_P(OneToOneByWeakPtr, SecretaryRole,
                               ::testing::Types<OneToOneByWeakPtrSecretaries>, ByPlaceInTheList);

}  // namespace
