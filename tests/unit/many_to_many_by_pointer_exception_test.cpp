#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <new>
#include <ostream>
#include <string>
#include <vector>

#include "Office.h"
#include "Secretary.h"
#include "failing_allocation.h"

namespace {

// Which side makes the link.
enum class From { Office, Secretary };

// A link that the allocator cannot complete: office 101 and secretary1,
// each already linked to the given number of other partners, are linked
// from one side while one allocation of the call fails.
struct FailedLinkCase {
    const char* name;
    From from;
    int officePartners;
    int secretaryPartners;
};

std::ostream& operator<<(std::ostream& out, const FailedLinkCase& c) {
    return out << c.name;
}

// Both lists empty, so each side's push_back allocates; partners already
// linked, so each side's list is full and grows; and a secretary with spare
// room in its list (three partners, room for four in the libraries tested),
// from either side.
const FailedLinkCase kFailedLinkCases[] = {
    {"FromTheOfficeBothUnlinked", From::Office, 0, 0},
    {"FromTheSecretaryBothUnlinked", From::Secretary, 0, 0},
    {"FromTheOfficeBothLinkedElsewhere", From::Office, 1, 1},
    {"FromTheSecretaryBothLinkedElsewhere", From::Secretary, 2, 1},
    {"FromTheOfficeSecretaryWithRoom", From::Office, 1, 3},
    {"FromTheSecretarySecretaryWithRoom", From::Secretary, 1, 3},
};

// Office 101 and secretary1, each linked to the case's number of other
// partners.
class Scene {
public:
    explicit Scene(const FailedLinkCase& c) {
        for (int i = 0; i < c.officePartners; i++) {
            otherSecretaries.emplace_back(new Secretary(("other" + std::to_string(i)).c_str()));
            office.addSecretary(otherSecretaries.back().get());
        }
        for (int i = 0; i < c.secretaryPartners; i++) {
            otherOffices.emplace_back(new Office(200 + i));
            secretary.addOffice(otherOffices.back().get());
        }
    }

    // The one call under test, from the given side.
    void link(From from) {
        if (from == From::Office) {
            office.addSecretary(&secretary);
        } else {
            secretary.addOffice(&office);
        }
    }

    // Made before the other partners, so they end after them: each other
    // partner unlinks itself from them as it ends.
    Office office{101};
    Secretary secretary{"secretary1"};
    std::vector<std::unique_ptr<Secretary>> otherSecretaries;
    std::vector<std::unique_ptr<Office>> otherOffices;
};

class ManyToManyByPointerFailedLink : public ::testing::TestWithParam<FailedLinkCase> {};

// Makes each allocation of the call fail in turn, on a fresh scene each
// time, until the call needs no more than it gets. After every failure, both
// sides are as they were: no half-link. Then the link is made whole.
TEST_P(ManyToManyByPointerFailedLink, LeavesBothSidesAsTheyWere) {
    if (!failing_allocation::inEffect()) {
        GTEST_SKIP() << "operator new is not the failing one here";
    }
    const FailedLinkCase& c = GetParam();
    std::size_t failures = 0;
    std::size_t allocations = 0;
    for (std::size_t n = 0;; n++) {
        ASSERT_LE(n, 4u) << "the call never succeeds";
        Scene scene(c);
        const std::vector<Secretary*> officeBefore = scene.office.getSecretaries();
        const std::vector<Office*> secretaryBefore = scene.secretary.getOffices();
        bool threw = false;
        failing_allocation::failAt(n);
        try {
            scene.link(c.from);
        } catch (const std::bad_alloc&) {
            threw = true;
        }
        allocations = failing_allocation::stop();
        if (threw) {
            failures++;
            ASSERT_EQ(scene.office.getSecretaries(), officeBefore)
                << "allocation " << n << " failed";
            ASSERT_EQ(scene.secretary.getOffices(), secretaryBefore)
                << "allocation " << n << " failed";
            continue;
        }
        std::vector<Secretary*> officeAfter = officeBefore;
        officeAfter.push_back(&scene.secretary);
        std::vector<Office*> secretaryAfter = secretaryBefore;
        secretaryAfter.push_back(&scene.office);
        EXPECT_EQ(scene.office.getSecretaries(), officeAfter);
        EXPECT_EQ(scene.secretary.getOffices(), secretaryAfter);
        break;
    }

    // Each allocation that the call makes when nothing fails was made to
    // fail once, on its own.
    EXPECT_EQ(failures, allocations);
    EXPECT_GE(failures, 1u);
    if (c.officePartners == 0 && c.secretaryPartners == 0) {
        // One allocation for each side's empty list: the failure of the
        // second side's was among them.
        EXPECT_EQ(failures, 2u);
    }
}

INSTANTIATE_TEST_SUITE_P(Allocations, ManyToManyByPointerFailedLink,
                         ::testing::ValuesIn(kFailedLinkCases),
                         [](const ::testing::TestParamInfo<FailedLinkCase>& param) {
                             return std::string(param.param.name);
                         });

// A link whose second side could not grow, then the secretary deleted before
// the office: the office must not still list it. Without the rollback the
// office's destructor would follow the deleted secretary.
TEST(ManyToManyByPointerFailedLinkEnding, NoObjectKeepsAPartnerThatEnded) {
    if (!failing_allocation::inEffect()) {
        GTEST_SKIP() << "operator new is not the failing one here";
    }
    for (const From from : {From::Office, From::Secretary}) {
        std::unique_ptr<Office> office(new Office(101));
        std::unique_ptr<Secretary> secretary(new Secretary("secretary1"));
        bool threw = false;
        failing_allocation::failAt(1);
        try {
            if (from == From::Office) {
                office->addSecretary(secretary.get());
            } else {
                secretary->addOffice(office.get());
            }
        } catch (const std::bad_alloc&) {
            threw = true;
        }
        failing_allocation::stop();
        ASSERT_TRUE(threw);
        secretary.reset();
        EXPECT_TRUE(office->getSecretaries().empty());
        EXPECT_EQ(office->getSecretariesToString(), "101: ");
    }
}

}  // namespace
